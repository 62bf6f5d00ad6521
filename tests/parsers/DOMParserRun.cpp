/*
 * Runs a document through one of the two DOM parsers and turns what happened into strings a test
 * can compare. The constructor translates the settings into the chosen parser's own calls and
 * registers the run itself as the error handler. During a parse, reports come back through the SAX
 * callbacks or through handleError, and both end in record, which appends to one string. That
 * string only grows here, so whoever reuses a run for another parse must clear it. The finished
 * tree is written out separately by shapeOf, a recursive walk that needs no run.
 */
#include "DOMParserRun.hpp"

#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMError.hpp>
#include <tolvar/dom/DOMLocator.hpp>
#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/framework/Wrapper4InputSource.hpp>
#include <tolvar/framework/XMLPScanToken.hpp>
#include <tolvar/parsers/DOMBuilderImpl.hpp>
#include <tolvar/parsers/TolvarDOMParser.hpp>
#include <tolvar/sax/SAXParseException.hpp>
#include <tolvar/util/XMLUni.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace tolvar::test {

// A namespace-scope const has internal linkage by default; the extern declaration in the included
// header is what lets other test files link to this one and to the table below.
const char* const kDocumentId = "doc.xml";

// The expected text is rebuilt, not copied from the input: literals come back in double quotes
// unless the value itself holds one, and '(b, c)' loses its space. Character references stay as
// typed in entity values, but in an attribute default they come back as named references. The size
// 12 is repeated in the header, so a new row changes both places.
const SubsetCase kSubsetCases[12] = {
    { "<!ELEMENT a (b, c)><!ATTLIST a n CDATA '1' e (x|y) #FIXED 'x'>",
        "<!ELEMENT a (b,c)><!ATTLIST a  n CDATA \"1\"  e (x|y) #FIXED \"x\">" },
    { "<!NOTATION na SYSTEM 'na'><!NOTATION nb PUBLIC 'nb'><!ATTLIST a t NOTATION (na|nb) #REQUIRED>",
        "<!NOTATION na SYSTEM \"na\"><!NOTATION nb PUBLIC \"nb\"><!ATTLIST a  t NOTATION (na|nb) #REQUIRED>" },
    { "<!-- c -->", "<!--  c  -->" },
    { "<!--c--><?pi data?>\n", "<!-- c --><?pi data?>\n" },
    { "<!NOTATION n SYSTEM 'n'><!ENTITY u PUBLIC 'p' 'u.bin' NDATA n>",
        "<!NOTATION n SYSTEM \"n\"><!ENTITY u PUBLIC \"p\" \"u.bin\" NDATA n>" },
    { "<!ENTITY q 'say \"hi\"'>", "<!ENTITY q 'say \"hi\"'>" },
    { "<!ENTITY b \"it's &#34;\">", "<!ENTITY b \"it's &#34;\">" },
    { "<!ENTITY s SYSTEM 's.xml'>", "<!ENTITY s SYSTEM \"s.xml\">" },
    { "<!ENTITY % pe 'x&#37;y'>", "<!ENTITY % pe \"x&#37;y\">" },
    { "<!ATTLIST a v CDATA '&#38;&#60;' w CDATA #IMPLIED>",
        "<!ATTLIST a  v CDATA \"&amp;&lt;\"  w CDATA #IMPLIED>" },
    { "<!ATTLIST a i ID #IMPLIED r IDREFS #IMPLIED k NMTOKEN 'k'>",
        "<!ATTLIST a  i ID #IMPLIED  r IDREFS #IMPLIED  k NMTOKEN \"k\">" },
    { "<!ATTLIST a w CDATA #IMPLIED><?pi?>", "<!ATTLIST a  w CDATA #IMPLIED><?pi ?>" },
};

std::ostream& operator<<(std::ostream& out, const Api api)
{
    return out << (api == Api::Tolvar ? "TolvarDOMParser" : "DOMBuilderImpl");
}

std::ostream& operator<<(std::ostream& out, const Steps steps)
{
    return out << (steps == Steps::Whole ? "whole" : "progressive");
}

Settings Settings::noNamespaces() const
{
    Settings s = *this;
    s.namespaces = false;
    return s;
}

Settings Settings::expanding() const
{
    Settings s = *this;
    s.entityNodes = false;
    return s;
}

Settings Settings::validating() const
{
    Settings s = *this;
    s.scheme = AbstractDOMParser::Val_Always;
    return s;
}

// Writes the same field as validating(), so in a chain the later of the two calls wins.
Settings Settings::autoValidating() const
{
    Settings s = *this;
    s.scheme = AbstractDOMParser::Val_Auto;
    return s;
}

Settings Settings::continuing() const
{
    Settings s = *this;
    s.continueAfterFatal = true;
    return s;
}

Settings Settings::declining() const
{
    Settings s = *this;
    s.accept = false;
    return s;
}

std::string text(const XMLCh* chars)
{
    if (!chars)
        return "(null)";
    std::string out;
    for (; *chars; ++chars) {
        if (*chars < 0x80) {
            out += static_cast<char>(*chars);
            continue;
        }
        // Backslash, u, four hex digits and the terminator take seven bytes; snprintf would cut
        // longer output short, not overrun.
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned int>(*chars));
        out += escaped;
    }
    return out;
}

DOMParserRun::DOMParserRun(const Api api, const Settings& settings)
    : fApi(api)
    , fSettings(settings)
{
    // Exactly one of fTolvar and fBuilder is set, and the other stays null; parse, parser and
    // destroy choose their path by that.
    if (api == Api::Tolvar) {
        fTolvar = std::make_unique<TolvarDOMParser>();
        fTolvar->setDoNamespaces(settings.namespaces);
        fTolvar->setCreateEntityReferenceNodes(settings.entityNodes);
        fTolvar->setValidationScheme(settings.scheme);
        // The setting is negated because this parser asks whether to stop, while the builder's
        // feature below asks whether to continue.
        fTolvar->setExitOnFirstFatalError(!settings.continueAfterFatal);
        fTolvar->setErrorHandler(this);
        return;
    }
    // The builder is set up through its features, as an application does.
    fBuilder = new DOMBuilderImpl();
    fBuilder->setFeature(XMLUni::fgDOMNamespaces, settings.namespaces);
    fBuilder->setFeature(XMLUni::fgDOMEntities, settings.entityNodes);
    // The three schemes become two separate features here; Val_Never falls to the default branch.
    switch (settings.scheme) {
    case AbstractDOMParser::Val_Always:
        fBuilder->setFeature(XMLUni::fgDOMValidation, true);
        break;
    case AbstractDOMParser::Val_Auto:
        fBuilder->setFeature(XMLUni::fgDOMValidateIfSchema, true);
        break;
    default:
        fBuilder->setFeature(XMLUni::fgDOMValidation, false);
        break;
    }
    fBuilder->setFeature(XMLUni::fgTolvarContinueAfterFatalError, settings.continueAfterFatal);
    fBuilder->setErrorHandler(this);
}

DOMParserRun::~DOMParserRun()
{
    destroy();
}

// Can run twice: the reset and the null check make a second call, such as the destructor's after
// an explicit one, do nothing. The builder goes through release() instead of delete.
void DOMParserRun::destroy()
{
    fTolvar.reset();
    if (fBuilder)
        fBuilder->release();
    fBuilder = 0;
}

// Precondition: destroy() has not run, since afterwards both pointers are null.
AbstractDOMParser& DOMParserRun::parser()
{
    if (fTolvar)
        return *fTolvar;
    return *fBuilder;
}

DOMDocument* DOMParserRun::parse(const std::string& document, const Steps steps, const char* const systemId)
{
    // A heap copy that nothing here deletes: the true argument below passes it to the source, so
    // the caller's string need not outlive the call.
    XMLByte* const bytes = new XMLByte[document.size()];
    std::memcpy(bytes, document.data(), document.size());
    MemBufInputSource* const source
        = new MemBufInputSource(bytes, static_cast<unsigned int>(document.size()), systemId, true);
    // Each path gives source exactly one owner: the wrapper for the builder, a unique_ptr
    // otherwise. Adding a second owner would free it twice.
    if (steps == Steps::Whole) {
        if (fBuilder) {
            Wrapper4InputSource wrapped(source);
            return fBuilder->parse(wrapped);
        }
        // Frees the source also when parse throws, as it does when a declining handler rethrows.
        std::unique_ptr<MemBufInputSource> owned(source);
        fTolvar->parse(*owned);
        return fTolvar->getDocument();
    }
    // Must live through the whole loop, because the later steps still read from it.
    std::unique_ptr<MemBufInputSource> owned(source);
    XMLPScanToken token;
    AbstractDOMParser& target = parser();
    if (target.parseFirst(*owned, token)) {
        // The body is empty because parseNext does the work; false ends the loop. If parseFirst
        // fails, the loop is skipped and the parser's current document is returned anyway.
        while (target.parseNext(token)) {
        }
    }
    return target.getDocument();
}

// The hook runs first, so it sees reports without the current entry, while lastURI, set by the
// callers, is already the new one.
void DOMParserRun::record(const int severity, const XMLCh* const message, const long line, const long column)
{
    if (onReport)
        onReport();
    reports += std::to_string(severity) + " " + text(message) + " @" + std::to_string(line) + ":"
        + std::to_string(column) + ";";
}

void DOMParserRun::warning(const SAXParseException& e)
{
    lastURI = text(e.getSystemId());
    record(0, e.getMessage(), e.getLineNumber(), e.getColumnNumber());
}

// Records before it throws, so a declined error still appears in reports. Warnings never throw,
// whatever accept says.
void DOMParserRun::error(const SAXParseException& e)
{
    lastURI = text(e.getSystemId());
    record(1, e.getMessage(), e.getLineNumber(), e.getColumnNumber());
    if (!fSettings.accept)
        throw e;
}

void DOMParserRun::fatalError(const SAXParseException& e)
{
    lastURI = text(e.getSystemId());
    record(2, e.getMessage(), e.getLineNumber(), e.getColumnNumber());
    if (!fSettings.accept)
        throw e;
}

// Returns accept for every severity, warnings included, unlike the SAX side. The severity number
// goes in as it is, so both handler kinds read alike only while the DOM constants run 0, 1, 2.
bool DOMParserRun::handleError(const DOMError& domError)
{
    const DOMLocator* const where = domError.getLocation();
    lastURI = text(where->getURI());
    lastOffset = where->getOffset();
    record(domError.getSeverity(), domError.getMessage(), where->getLineNumber(), where->getColumnNumber());
    return fSettings.accept;
}

namespace {

// Declared early because appendShape and appendChildren call each other. Stack use grows with the
// depth of the tree, so very deep documents are better walked with a loop.
void appendShape(std::string& out, const DOMNode* node);

void appendChildren(std::string& out, const DOMNode* parent)
{
    for (const DOMNode* kid = parent->getFirstChild(); kid; kid = kid->getNextSibling()) {
        if (kid != parent->getFirstChild())
            out += ',';
        appendShape(out, kid);
    }
}

void appendBracketedChildren(std::string& out, const DOMNode* parent)
{
    if (!parent->getFirstChild())
        return;
    out += '[';
    appendChildren(out, parent);
    out += ']';
}

// Writes nothing without attributes, so the element is just its name.
void appendAttributes(std::string& out, const DOMNode* element)
{
    const DOMNamedNodeMap* const attrs = element->getAttributes();
    if (!attrs || attrs->getLength() == 0)
        return;
    std::vector<std::string> items;
    for (unsigned long index = 0; index < attrs->getLength(); ++index) {
        const DOMAttr* const attr = static_cast<const DOMAttr*>(attrs->item(index));
        items.push_back(text(attr->getName()) + "=" + text(attr->getValue()) + (attr->getSpecified() ? "" : "~"));
    }
    // Makes the result independent of the map's order. Whole items are compared, and '-' sorts
    // before '=', so a-b=1 comes before a=1.
    std::sort(items.begin(), items.end());
    out += '{';
    for (std::size_t index = 0; index < items.size(); ++index)
        out += (index ? "," : "") + items[index];
    out += '}';
}

void appendShape(std::string& out, const DOMNode* node)
{
    switch (node->getNodeType()) {
    case DOMNode::TEXT_NODE:
        out += '\'' + text(node->getNodeValue()) + '\'';
        return;
    case DOMNode::COMMENT_NODE:
        out += "!'" + text(node->getNodeValue()) + '\'';
        return;
    case DOMNode::CDATA_SECTION_NODE:
        out += "%'" + text(node->getNodeValue()) + '\'';
        return;
    case DOMNode::PROCESSING_INSTRUCTION_NODE:
        out += '?' + text(node->getNodeName()) + '\'' + text(node->getNodeValue()) + '\'';
        return;
    // With t declared as 'x', an element a holding a reference to t gives a[&t['x']] when the
    // reference node is kept with its text below it, and a['x'] when it is expanded.
    case DOMNode::ENTITY_REFERENCE_NODE:
        out += '&' + text(node->getNodeName());
        appendBracketedChildren(out, node);
        return;
    case DOMNode::DOCUMENT_TYPE_NODE:
        out += "<!DOCTYPE " + text(node->getNodeName()) + '>';
        return;
    case DOMNode::DOCUMENT_NODE:
        appendChildren(out, node);
        return;
    default:
        out += text(node->getNodeName());
        appendAttributes(out, node);
        appendBracketedChildren(out, node);
        return;
    }
}

} // namespace

// Null gives the empty string, the same as a document without children.
std::string shapeOf(const DOMNode* node)
{
    std::string out;
    if (node)
        appendShape(out, node);
    return out;
}

} // namespace tolvar::test
