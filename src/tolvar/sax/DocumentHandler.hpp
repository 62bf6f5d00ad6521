// What a SAX 1 application receives of a document's content: the document's
// start and end, elements with their attribute lists, character data,
// ignorable white space and processing instructions.
#ifndef TOLVAR_SAX_DOCUMENTHANDLER_HPP
#define TOLVAR_SAX_DOCUMENTHANDLER_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class AttributeList;
class Locator;

class DocumentHandler {
public:
    virtual ~DocumentHandler() { }

    virtual void characters(const XMLCh* const chars, const unsigned int length) = 0;
    virtual void endDocument() = 0;
    virtual void endElement(const XMLCh* const name) = 0;
    virtual void ignorableWhitespace(const XMLCh* const chars, const unsigned int length) = 0;
    virtual void processingInstruction(const XMLCh* const target, const XMLCh* const data) = 0;
    // Before each new document.
    virtual void resetDocument() = 0;
    // The locator is valid during the parse only.
    virtual void setDocumentLocator(const Locator* const locator) = 0;
    virtual void startDocument() = 0;
    // The list is valid until the call returns.
    virtual void startElement(const XMLCh* const name, AttributeList& attrs) = 0;

protected:
    DocumentHandler() { }

private:
    DocumentHandler(const DocumentHandler&) = delete;
    DocumentHandler& operator=(const DocumentHandler&) = delete;
};

} // namespace tolvar

#endif
