// The validator of documents checked against a DTD. For now it validates
// nothing: every element and attribute passes, and the grammar it is given
// is only kept.
#ifndef TOLVAR_VALIDATORS_DTD_DTDVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DTD_DTDVALIDATOR_HPP

#include <tolvar/framework/XMLValidator.hpp>

namespace tolvar {

class DTDValidator : public XMLValidator {
public:
    DTDValidator(XMLErrorReporter* const errReporter = 0);
    ~DTDValidator() override;

    int checkContent(
        XMLElementDecl* const elemDecl, QName** const children, const unsigned int childCount) override;
    void faultInAttr(XMLAttr& toFill, const XMLAttDef& attDef) const override;
    void preContentValidation(const bool reuseGrammar, const bool validateDefAttr = false) override;
    void postParseValidation() override;
    void reset() override;
    bool requiresNamespaces() const override { return false; }
    void validateAttrValue(const XMLAttDef* const attDef, const XMLCh* const attrValue,
        const bool preValidation = false, const XMLElementDecl* const elemDecl = 0) override;
    void validateElement(const XMLElementDecl* const elemDef) override;
    Grammar* getGrammar() const override { return fDTDGrammar; }
    void setGrammar(Grammar* const aGrammar) override { fDTDGrammar = aGrammar; }
    bool handlesDTD() const override { return true; }
    bool handlesSchema() const override { return false; }

private:
    // Not owned.
    Grammar* fDTDGrammar;
};

} // namespace tolvar

#endif
