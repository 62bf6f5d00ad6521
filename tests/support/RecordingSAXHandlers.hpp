// SAX 1 and SAX 2 application handlers that record each call in an
// EventLog, in the forms:
//   SAX 1: startElement name {qname="value"...}    endElement name
//          characters "text"  ignorableWhitespace "text"  pi target "data"
//          startDocument  endDocument  resetDocument  locator
//          notationDecl name [public=] [system=]
//          unparsedEntityDecl name [public=] [system=] notation=n  resetDocType
//   SAX 2: startElement {uri}local qname {qname="value"...}
//          endElement {uri}local qname
//          startPrefixMapping prefix uri    endPrefixMapping prefix
//          comment "text"  startCDATA  endCDATA  startDTD name [public=] [system=]
//          endDTD  startEntity name  endEntity name
//          elementDecl name "model"  attributeDecl e a "type" "mode" value
//          internalEntityDecl name "value"  externalEntityDecl name [public=] [system=]
//   errors: warning|error|fatalError line:col "message"   resetErrors
// Each handler can also run a hook after recording, with the record.
#ifndef TOLVAR_TESTS_SUPPORT_RECORDINGSAXHANDLERS_HPP
#define TOLVAR_TESTS_SUPPORT_RECORDINGSAXHANDLERS_HPP

#include <tolvar/sax/ContentHandler.hpp>
#include <tolvar/sax/DTDHandler.hpp>
#include <tolvar/sax/DeclHandler.hpp>
#include <tolvar/sax/DocumentHandler.hpp>
#include <tolvar/sax/ErrorHandler.hpp>
#include <tolvar/sax/LexicalHandler.hpp>

#include "support/EventLog.hpp"

#include <functional>
#include <string>

namespace tolvar::test {

class RecordingSink {
public:
    explicit RecordingSink(EventLog* log)
        : fLog(log ? log : &fOwnLog)
    {
    }
    EventLog& log() { return *fLog; }
    const std::vector<std::string>& records() const { return fLog->records(); }
    // Runs after each record.
    std::function<void(const std::string&)> hook;

protected:
    void add(std::string record);

private:
    EventLog fOwnLog;
    EventLog* fLog;
};

class RecordingSAXDocumentHandler : public DocumentHandler, public RecordingSink {
public:
    explicit RecordingSAXDocumentHandler(EventLog* log = nullptr)
        : RecordingSink(log)
    {
    }
    void characters(const XMLCh* const chars, const unsigned int length) override;
    void endDocument() override;
    void endElement(const XMLCh* const name) override;
    void ignorableWhitespace(const XMLCh* const chars, const unsigned int length) override;
    void processingInstruction(const XMLCh* const target, const XMLCh* const data) override;
    void resetDocument() override;
    void setDocumentLocator(const Locator* const locator) override;
    void startDocument() override;
    void startElement(const XMLCh* const name, AttributeList& attrs) override;
    const Locator* locator = nullptr;
};

class RecordingDTDHandler : public DTDHandler, public RecordingSink {
public:
    explicit RecordingDTDHandler(EventLog* log = nullptr)
        : RecordingSink(log)
    {
    }
    void notationDecl(const XMLCh* const name, const XMLCh* const publicId, const XMLCh* const systemId) override;
    void unparsedEntityDecl(const XMLCh* const name, const XMLCh* const publicId, const XMLCh* const systemId,
        const XMLCh* const notationName) override;
    void resetDocType() override;
};

class RecordingErrorHandler : public ErrorHandler, public RecordingSink {
public:
    explicit RecordingErrorHandler(EventLog* log = nullptr)
        : RecordingSink(log)
    {
    }
    void warning(const SAXParseException& exc) override;
    void error(const SAXParseException& exc) override;
    void fatalError(const SAXParseException& exc) override;
    void resetErrors() override;
};

class RecordingContentHandler : public ContentHandler, public RecordingSink {
public:
    explicit RecordingContentHandler(EventLog* log = nullptr)
        : RecordingSink(log)
    {
    }
    void characters(const XMLCh* const chars, const unsigned int length) override;
    void endDocument() override;
    void endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname) override;
    void ignorableWhitespace(const XMLCh* const chars, const unsigned int length) override;
    void processingInstruction(const XMLCh* const target, const XMLCh* const data) override;
    void setDocumentLocator(const Locator* const locator) override;
    void startDocument() override;
    void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
        const Attributes& attrs) override;
    void startPrefixMapping(const XMLCh* const prefix, const XMLCh* const uri) override;
    void endPrefixMapping(const XMLCh* const prefix) override;
    const Locator* locator = nullptr;
};

class RecordingLexicalHandler : public LexicalHandler, public RecordingSink {
public:
    explicit RecordingLexicalHandler(EventLog* log = nullptr)
        : RecordingSink(log)
    {
    }
    void comment(const XMLCh* const chars, const unsigned int length) override;
    void endCDATA() override;
    void endDTD() override;
    void endEntity(const XMLCh* const name) override;
    void startCDATA() override;
    void startDTD(const XMLCh* const name, const XMLCh* const publicId, const XMLCh* const systemId) override;
    void startEntity(const XMLCh* const name) override;
};

class RecordingDeclHandler : public DeclHandler, public RecordingSink {
public:
    explicit RecordingDeclHandler(EventLog* log = nullptr)
        : RecordingSink(log)
    {
    }
    void elementDecl(const XMLCh* const name, const XMLCh* const model) override;
    void attributeDecl(const XMLCh* const eName, const XMLCh* const aName, const XMLCh* const type,
        const XMLCh* const mode, const XMLCh* const value) override;
    void internalEntityDecl(const XMLCh* const name, const XMLCh* const value) override;
    void externalEntityDecl(const XMLCh* const name, const XMLCh* const publicId, const XMLCh* const systemId) override;
};

} // namespace tolvar::test

#endif
