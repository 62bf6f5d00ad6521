/*
 * Turns SAX callbacks into one-line text records that tests compare with expected lists. Each
 * callback builds its whole entry from the string helpers of the record namespace and hands it to
 * RecordingSink::add, which logs it and then runs the hook. Handlers given the same EventLog write
 * into one sequence, so the order of calls across them can be checked; a handler given none writes
 * to its own log. The callbacks return nothing to the parser, and apart from the log the only
 * state they keep is the last locator.
 */
#include "support/RecordingSAXHandlers.hpp"

#include <tolvar/sax/AttributeList.hpp>
#include <tolvar/sax/Attributes.hpp>
#include <tolvar/sax/SAXParseException.hpp>

namespace tolvar::test {

using record::name;
using record::optional;
using record::quoted;

// The log gets the entry before the hook runs, so a hook can count on its record having been
// passed on. An exception thrown by the hook leaves through the handler call into the parser, with
// the logging already done. The test of hook matters because calling an empty std::function
// throws.
void RecordingSink::add(std::string entry)
{
    fLog->add(entry);
    if (hook)
        hook(entry);
}

namespace {

std::string errorRecord(const char* kind, const SAXParseException& exc)
{
    return std::string(kind) + " " + std::to_string(exc.getLineNumber()) + ":"
        + std::to_string(exc.getColumnNumber()) + " " + quoted(exc.getMessage());
}

} // namespace

// SAX 1 -----------------------------------------------------------------

void RecordingSAXDocumentHandler::characters(const XMLCh* const chars, const unsigned int length)
{
    // SAX gives text as a pointer and a count, and a parser may split one run of text over several
    // calls. Each call makes its own record; nothing is joined here.
    add("characters " + quoted(chars, length));
}

void RecordingSAXDocumentHandler::endDocument()
{
    add("endDocument");
}

void RecordingSAXDocumentHandler::endElement(const XMLCh* const elementName)
{
    add("endElement " + name(elementName));
}

void RecordingSAXDocumentHandler::ignorableWhitespace(const XMLCh* const chars, const unsigned int length)
{
    add("ignorableWhitespace " + quoted(chars, length));
}

void RecordingSAXDocumentHandler::processingInstruction(const XMLCh* const target, const XMLCh* const data)
{
    add("pi " + name(target) + " " + quoted(data));
}

void RecordingSAXDocumentHandler::resetDocument()
{
    add("resetDocument");
}

void RecordingSAXDocumentHandler::setDocumentLocator(const Locator* const newLocator)
{
    // Only the pointer is kept, so it is good for no longer than the parser's locator lives. It is
    // set before add so that a hook run for the "locator" record can already use it.
    locator = newLocator;
    add("locator");
}

void RecordingSAXDocumentHandler::startDocument()
{
    add("startDocument");
}

void RecordingSAXDocumentHandler::startElement(const XMLCh* const elementName, AttributeList& attrs)
{
    std::string entry = "startElement " + name(elementName);
    // Attributes follow the order of the list, unsorted, so an expected record must use the same
    // order. The entry is added once, after the loop, which gives the hook the complete element;
    // with no attributes it ends after the name.
    for (unsigned int index = 0; index < attrs.getLength(); ++index)
        entry += " " + name(attrs.getName(index)) + "=" + quoted(attrs.getValue(index));
    add(entry);
}

void RecordingDTDHandler::notationDecl(const XMLCh* const notName, const XMLCh* const publicId,
    const XMLCh* const systemId)
{
    // No space is written before either optional part, so the separator has to come from optional
    // itself.
    add("notationDecl " + name(notName) + optional("public", publicId) + optional("system", systemId));
}

void RecordingDTDHandler::unparsedEntityDecl(const XMLCh* const entName, const XMLCh* const publicId,
    const XMLCh* const systemId, const XMLCh* const notationName)
{
    // The notation is written without a condition, unlike the two identifiers, since in XML it is
    // the notation that makes an entity unparsed.
    add("unparsedEntityDecl " + name(entName) + optional("public", publicId) + optional("system", systemId)
        + " notation=" + name(notationName));
}

void RecordingDTDHandler::resetDocType()
{
    add("resetDocType");
}

void RecordingErrorHandler::warning(const SAXParseException& exc)
{
    add(errorRecord("warning", exc));
}

void RecordingErrorHandler::error(const SAXParseException& exc)
{
    add(errorRecord("error", exc));
}

void RecordingErrorHandler::fatalError(const SAXParseException& exc)
{
    // Like the other two severities this returns normally, so control goes back to the parser even
    // after a fatal error. A test that wants to break off there can throw from the hook.
    add(errorRecord("fatalError", exc));
}

void RecordingErrorHandler::resetErrors()
{
    add("resetErrors");
}

// SAX 2 -----------------------------------------------------------------

void RecordingContentHandler::characters(const XMLCh* const chars, const unsigned int length)
{
    add("characters " + quoted(chars, length));
}

void RecordingContentHandler::endDocument()
{
    add("endDocument");
}

void RecordingContentHandler::endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname)
{
    // The braces are written whatever the uri is, which keeps the fields in place for names
    // without a namespace. Local name a in namespace u with prefix p gives "endElement {u}a p:a".
    add("endElement {" + name(uri) + "}" + name(localname) + " " + name(qname));
}

void RecordingContentHandler::ignorableWhitespace(const XMLCh* const chars, const unsigned int length)
{
    add("ignorableWhitespace " + quoted(chars, length));
}

void RecordingContentHandler::processingInstruction(const XMLCh* const target, const XMLCh* const data)
{
    add("pi " + name(target) + " " + quoted(data));
}

void RecordingContentHandler::setDocumentLocator(const Locator* const newLocator)
{
    locator = newLocator;
    add("locator");
}

void RecordingContentHandler::startDocument()
{
    add("startDocument");
}

void RecordingContentHandler::startElement(const XMLCh* const uri, const XMLCh* const localname,
    const XMLCh* const qname, const Attributes& attrs)
{
    std::string entry = "startElement {" + name(uri) + "}" + name(localname) + " " + name(qname);
    // Attributes show only their qualified name and value; a test that needs their uri or local
    // name must get it another way.
    for (unsigned int index = 0; index < attrs.getLength(); ++index)
        entry += " " + name(attrs.getQName(index)) + "=" + quoted(attrs.getValue(index));
    add(entry);
}

void RecordingContentHandler::startPrefixMapping(const XMLCh* const prefix, const XMLCh* const uri)
{
    // The prefix is quoted rather than passed through name, because SAX 2 reports the default
    // namespace with an empty prefix.
    add("startPrefixMapping " + quoted(prefix) + " " + quoted(uri));
}

void RecordingContentHandler::endPrefixMapping(const XMLCh* const prefix)
{
    add("endPrefixMapping " + quoted(prefix));
}

void RecordingLexicalHandler::comment(const XMLCh* const chars, const unsigned int length)
{
    add("comment " + quoted(chars, length));
}

void RecordingLexicalHandler::endCDATA()
{
    add("endCDATA");
}

void RecordingLexicalHandler::endDTD()
{
    add("endDTD");
}

void RecordingLexicalHandler::endEntity(const XMLCh* const entName)
{
    add("endEntity " + name(entName));
}

void RecordingLexicalHandler::startCDATA()
{
    add("startCDATA");
}

void RecordingLexicalHandler::startDTD(const XMLCh* const rootName, const XMLCh* const publicId,
    const XMLCh* const systemId)
{
    add("startDTD " + name(rootName) + optional("public", publicId) + optional("system", systemId));
}

void RecordingLexicalHandler::startEntity(const XMLCh* const entName)
{
    add("startEntity " + name(entName));
}

void RecordingDeclHandler::elementDecl(const XMLCh* const elemName, const XMLCh* const model)
{
    add("elementDecl " + name(elemName) + " " + quoted(model));
}

void RecordingDeclHandler::attributeDecl(const XMLCh* const eName, const XMLCh* const aName,
    const XMLCh* const type, const XMLCh* const mode, const XMLCh* const value)
{
    // All five values are written each time, with no optional parts, so a field keeps its position
    // whatever the declaration leaves out.
    add("attributeDecl " + name(eName) + " " + name(aName) + " " + quoted(type) + " " + quoted(mode) + " "
        + quoted(value));
}

void RecordingDeclHandler::internalEntityDecl(const XMLCh* const entName, const XMLCh* const value)
{
    add("internalEntityDecl " + name(entName) + " " + quoted(value));
}

void RecordingDeclHandler::externalEntityDecl(const XMLCh* const entName, const XMLCh* const publicId,
    const XMLCh* const systemId)
{
    add("externalEntityDecl " + name(entName) + optional("public", publicId) + optional("system", systemId));
}

} // namespace tolvar::test
