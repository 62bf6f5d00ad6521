/*
 * Writes each document event as one line of text in the log. Names, values and flags are turned
 * into strings during the call, so the records don't depend on the scanner's buffers or
 * declarations afterwards. Start and end events are written separately and are not matched against
 * each other here, so a test checks nesting by comparing the sequence.
 */
#include "support/RecordingDocumentHandler.hpp"

#include <tolvar/framework/XMLAttr.hpp>
#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/framework/XMLEntityDecl.hpp>
#include <tolvar/util/RefVectorOf.hpp>

#include <string>

namespace tolvar::test {

namespace {

// Null and empty prefixes both give no text at all. The leading space belongs to the part, so
// callers can append it without checking.
std::string prefixPart(const XMLCh* const prefix)
{
    return prefix && *prefix ? " prefix=" + record::name(prefix) : std::string();
}

// A CDATA attribute a with URI id 2 and value v that the tag did not write gives a{2}="v"/default.
// The id is a number, so an expected record has to use the id the scanner's pool gave that URI.
std::string attrText(const XMLAttr& attr)
{
    std::string out = record::name(attr.getQName()) + "{" + std::to_string(attr.getURIId()) + "}=" +
        record::quoted(attr.getValue());
    if (attr.getType() != XMLAttDef::CDATA)
        out += "/" + record::attTypeName(attr.getType());
    if (!attr.getSpecified())
        out += "/default";
    return out;
}

} // namespace

// The flag stands before the text, so a CDATA run reads: docCharacters cdata "text".
void RecordingDocumentHandler::docCharacters(const XMLCh* const chars, const unsigned int length,
    const bool cdataSection)
{
    fLog->add("docCharacters" + record::flag("cdata", cdataSection) + " " + record::quoted(chars, length));
}

void RecordingDocumentHandler::docComment(const XMLCh* const comment)
{
    fLog->add("docComment " + record::quoted(comment));
}

void RecordingDocumentHandler::docPI(const XMLCh* const target, const XMLCh* const data)
{
    fLog->add("docPI " + record::name(target) + " " + record::quoted(data));
}

void RecordingDocumentHandler::endDocument()
{
    fLog->add("endDocument");
}

// Writes uri and prefix the way startElement does, so the two records of an element can be
// compared by eye.
void RecordingDocumentHandler::endElement(const XMLElementDecl& elemDecl, const unsigned int uriId,
    const bool isRoot, const XMLCh* const prefixName)
{
    fLog->add("endElement " + record::name(elemDecl.getFullName()) + " uri=" + std::to_string(uriId) +
        prefixPart(prefixName) + record::flag("root", isRoot));
}

void RecordingDocumentHandler::endEntityReference(const XMLEntityDecl& entDecl)
{
    fLog->add("endEntityReference " + record::name(entDecl.getName()));
}

void RecordingDocumentHandler::ignorableWhitespace(const XMLCh* const chars, const unsigned int length,
    const bool cdataSection)
{
    fLog->add("ignorableWhitespace" + record::flag("cdata", cdataSection) + " " + record::quoted(chars, length));
}

// Only adds a record; the log keeps what came before.
void RecordingDocumentHandler::resetDocument()
{
    fLog->add("resetDocument");
}

void RecordingDocumentHandler::startDocument()
{
    fLog->add("startDocument");
}

void RecordingDocumentHandler::startElement(const XMLElementDecl& elemDecl, const unsigned int uriId,
    const XMLCh* const prefixName, const RefVectorOf<XMLAttr>& attrList, const unsigned int attrCount,
    const bool isEmpty, const bool isRoot)
{
    std::string entry = "startElement " + record::name(elemDecl.getFullName()) + " uri=" + std::to_string(uriId) +
        prefixPart(prefixName) + record::flag("empty", isEmpty) + record::flag("root", isRoot);
    // attrCount sets the limit, not the size of the list, so entries beyond it are left out. It
    // must not exceed what the list holds, as every element up to it is dereferenced. Attributes
    // keep the list's order.
    for (unsigned int index = 0; index < attrCount; ++index)
        entry += " " + attrText(*attrList.elementAt(index));
    fLog->add(entry);
}

void RecordingDocumentHandler::startEntityReference(const XMLEntityDecl& entDecl)
{
    fLog->add("startEntityReference " + record::name(entDecl.getName()));
}

// All four fields are written each time, so a part the declaration lacks is visible in the record.
void RecordingDocumentHandler::XMLDecl(const XMLCh* const versionStr, const XMLCh* const encodingStr,
    const XMLCh* const standaloneStr, const XMLCh* const actualEncodingStr)
{
    fLog->add("XMLDecl version=" + record::quoted(versionStr) + " encoding=" + record::quoted(encodingStr) +
        " standalone=" + record::quoted(standaloneStr) + " actual=" + record::quoted(actualEncodingStr));
}

} // namespace tolvar::test
