// The least concrete validator: every check passes and nothing is kept.
// Tests of the validator base and of scanners that hand a validator around
// use it; it can tell a flag when it is deleted.
#ifndef TOLVAR_TESTS_SUPPORT_STANDINVALIDATOR_HPP
#define TOLVAR_TESTS_SUPPORT_STANDINVALIDATOR_HPP

#include <tolvar/framework/XMLValidator.hpp>

namespace tolvar::test {

class StandInValidator : public XMLValidator {
public:
    explicit StandInValidator(bool* deleted = nullptr, XMLErrorReporter* const reporter = 0)
        : XMLValidator(reporter)
        , fDeleted(deleted)
    {
    }
    ~StandInValidator() override
    {
        if (fDeleted)
            *fDeleted = true;
    }

    int checkContent(XMLElementDecl* const, QName** const, const unsigned int) override { return -1; }
    void faultInAttr(XMLAttr&, const XMLAttDef&) const override {}
    void preContentValidation(const bool, const bool) override {}
    void postParseValidation() override {}
    void reset() override {}
    bool requiresNamespaces() const override { return false; }
    void validateAttrValue(const XMLAttDef* const, const XMLCh* const, const bool, const XMLElementDecl* const) override
    {
    }
    void validateElement(const XMLElementDecl* const) override {}
    Grammar* getGrammar() const override { return 0; }
    void setGrammar(Grammar* const) override {}
    bool handlesDTD() const override { return true; }
    bool handlesSchema() const override { return false; }

    using XMLValidator::getBufferMgr;
    using XMLValidator::getErrorReporter;
    using XMLValidator::getReaderMgr;
    using XMLValidator::getScanner;

private:
    bool* fDeleted;
};

} // namespace tolvar::test

#endif
