// The validator of documents checked against a DTD: element content by the
// declarations' content models, attribute values by their declared types
// (with the ID and IDREF bookkeeping in the scanner's reference table), and
// the DTD as a whole before content (undeclared elements, duplicate IDs,
// unknown notations).
#ifndef TOLVAR_VALIDATORS_DTD_DTDVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DTD_DTDVALIDATOR_HPP

#include <tolvar/framework/XMLValidator.hpp>

namespace tolvar {

class DTDGrammar;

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
    Grammar* getGrammar() const override;
    void setGrammar(Grammar* const aGrammar) override;
    bool handlesDTD() const override { return true; }
    bool handlesSchema() const override { return false; }

private:
    DTDValidator(const DTDValidator&) = delete;
    DTDValidator& operator=(const DTDValidator&) = delete;

    // Not owned.
    DTDGrammar* fDTDGrammar;
};

} // namespace tolvar

#endif
