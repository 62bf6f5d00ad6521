// An XMLDocumentHandler that records each event in an EventLog:
//   docCharacters [cdata] "text"        ignorableWhitespace [cdata] "text"
//   docComment "text"                   docPI target "data"
//   startElement name uri=N [prefix=p] [empty] [root] {attribute}
//       each attribute: qname{uri}="value", then /Type (the AttTypes
//       enumerator) unless CDATA, and /default unless the tag wrote it
//   endElement name uri=N [prefix=p] [root]
//   startEntityReference name           endEntityReference name
//   XMLDecl version="1.0" encoding="" standalone="" actual="UTF-8"
//   resetDocument  startDocument  endDocument
#ifndef TOLVAR_TESTS_SUPPORT_RECORDINGDOCUMENTHANDLER_HPP
#define TOLVAR_TESTS_SUPPORT_RECORDINGDOCUMENTHANDLER_HPP

#include <tolvar/framework/XMLDocumentHandler.hpp>

#include "support/EventLog.hpp"

namespace tolvar::test {

class RecordingDocumentHandler : public XMLDocumentHandler {
public:
    // Records into log, or into a log of its own when none is given.
    explicit RecordingDocumentHandler(EventLog* log = nullptr)
        : fLog(log ? log : &fOwnLog)
    {
    }

    EventLog& log() { return *fLog; }
    const std::vector<std::string>& records() const { return fLog->records(); }

    void docCharacters(const XMLCh* const chars, const unsigned int length, const bool cdataSection) override;
    void docComment(const XMLCh* const comment) override;
    void docPI(const XMLCh* const target, const XMLCh* const data) override;
    void endDocument() override;
    void endElement(const XMLElementDecl& elemDecl, const unsigned int uriId, const bool isRoot,
        const XMLCh* const prefixName) override;
    void endEntityReference(const XMLEntityDecl& entDecl) override;
    void ignorableWhitespace(const XMLCh* const chars, const unsigned int length, const bool cdataSection) override;
    void resetDocument() override;
    void startDocument() override;
    void startElement(const XMLElementDecl& elemDecl, const unsigned int uriId, const XMLCh* const prefixName,
        const RefVectorOf<XMLAttr>& attrList, const unsigned int attrCount, const bool isEmpty,
        const bool isRoot) override;
    void startEntityReference(const XMLEntityDecl& entDecl) override;
    void XMLDecl(const XMLCh* const versionStr, const XMLCh* const encodingStr, const XMLCh* const standaloneStr,
        const XMLCh* const actualEncodingStr) override;

private:
    EventLog fOwnLog;
    EventLog* fLog;
};

} // namespace tolvar::test

#endif
