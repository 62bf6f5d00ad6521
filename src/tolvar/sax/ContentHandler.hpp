// What a SAX 2 application receives of a document's content: elements by
// namespace, local and qualified name, prefix mappings, character data and
// processing instructions.
#ifndef TOLVAR_SAX_CONTENTHANDLER_HPP
#define TOLVAR_SAX_CONTENTHANDLER_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class Attributes;
class Locator;

class ContentHandler {
public:
    virtual ~ContentHandler() { }

    virtual void characters(const XMLCh* const chars, const unsigned int length) = 0;
    virtual void endDocument() = 0;
    virtual void endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname) = 0;
    virtual void ignorableWhitespace(const XMLCh* const chars, const unsigned int length) = 0;
    virtual void processingInstruction(const XMLCh* const target, const XMLCh* const data) = 0;
    // The locator is valid during the parse only.
    virtual void setDocumentLocator(const Locator* const locator) = 0;
    virtual void startDocument() = 0;
    // The attributes are valid until the call returns.
    virtual void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
        const Attributes& attrs)
        = 0;
    virtual void startPrefixMapping(const XMLCh* const prefix, const XMLCh* const uri) = 0;
    virtual void endPrefixMapping(const XMLCh* const prefix) = 0;

protected:
    ContentHandler() { }

private:
    ContentHandler(const ContentHandler&) = delete;
    ContentHandler& operator=(const ContentHandler&) = delete;
};

} // namespace tolvar

#endif
