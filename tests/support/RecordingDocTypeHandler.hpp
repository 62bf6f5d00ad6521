// A DocTypeHandler that records each event in an EventLog:
//   doctypeDecl root [public="p"] [system="s"] [intSubset] [extSubset]
//   elementDecl name [model="(a|b)*"] [ignored]
//   startAttList elem    endAttList elem
//   attDef elem attr Type DefType ["value"] [enum="a b"] [ignored]
//   entityDecl name [pe] ["value"] [public="p"] [system="s"] [ndata=n] [ignored]
//   notationDecl name [public="p"] [system="s"] [ignored]
//   doctypeComment "text"   doctypePI target "data"   doctypeWhitespace "text"
//   TextDecl version="1.0" encoding="UTF-8"
//   resetDocType  startIntSubset  endIntSubset  startExtSubset  endExtSubset
// Declaration names print as ? until the DTD classes exist in the tree.
#ifndef TOLVAR_TESTS_SUPPORT_RECORDINGDOCTYPEHANDLER_HPP
#define TOLVAR_TESTS_SUPPORT_RECORDINGDOCTYPEHANDLER_HPP

#include <tolvar/framework/DocTypeHandler.hpp>

#include "support/EventLog.hpp"

namespace tolvar::test {

class RecordingDocTypeHandler : public DocTypeHandler {
public:
    explicit RecordingDocTypeHandler(EventLog* log = nullptr)
        : fLog(log ? log : &fOwnLog)
    {
    }

    EventLog& log() { return *fLog; }
    const std::vector<std::string>& records() const { return fLog->records(); }

    void attDef(const DTDElementDecl& elemDecl, const DTDAttDef& attDef, const bool ignoring) override;
    void doctypeComment(const XMLCh* const comment) override;
    void doctypeDecl(const DTDElementDecl& elemDecl, const XMLCh* const publicId, const XMLCh* const systemId,
        const bool hasIntSubset, const bool hasExtSubset) override;
    void doctypePI(const XMLCh* const target, const XMLCh* const data) override;
    void doctypeWhitespace(const XMLCh* const chars, const unsigned int length) override;
    void elementDecl(const DTDElementDecl& decl, const bool isIgnored) override;
    void endAttList(const DTDElementDecl& elemDecl) override;
    void endIntSubset() override;
    void endExtSubset() override;
    void entityDecl(const DTDEntityDecl& entityDecl, const bool isPEDecl, const bool isIgnored) override;
    void resetDocType() override;
    void notationDecl(const XMLNotationDecl& notDecl, const bool isIgnored) override;
    void startAttList(const DTDElementDecl& elemDecl) override;
    void startIntSubset() override;
    void startExtSubset() override;
    void TextDecl(const XMLCh* const versionStr, const XMLCh* const encodingStr) override;

private:
    EventLog fOwnLog;
    EventLog* fLog;
};

} // namespace tolvar::test

#endif
