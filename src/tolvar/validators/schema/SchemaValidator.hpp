// The validator of documents checked against XML Schema. For now it
// validates nothing: every element and attribute passes, and the grammar it
// is given is only kept.
#ifndef TOLVAR_VALIDATORS_SCHEMA_SCHEMAVALIDATOR_HPP
#define TOLVAR_VALIDATORS_SCHEMA_SCHEMAVALIDATOR_HPP

#include <tolvar/framework/XMLValidator.hpp>
#include <tolvar/util/PlatformUtils.hpp>

namespace tolvar {

class MemoryManager;

class SchemaValidator : public XMLValidator {
public:
    SchemaValidator(XMLErrorReporter* const errReporter = 0,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~SchemaValidator() override;

    int checkContent(
        XMLElementDecl* const elemDecl, QName** const children, const unsigned int childCount) override;
    void faultInAttr(XMLAttr& toFill, const XMLAttDef& attDef) const override;
    void preContentValidation(const bool reuseGrammar, const bool validateDefAttr = false) override;
    void postParseValidation() override;
    void reset() override;
    bool requiresNamespaces() const override { return true; }
    void validateAttrValue(const XMLAttDef* const attDef, const XMLCh* const attrValue,
        const bool preValidation = false, const XMLElementDecl* const elemDecl = 0) override;
    void validateElement(const XMLElementDecl* const elemDef) override;
    Grammar* getGrammar() const override { return fCurrentGrammar; }
    void setGrammar(Grammar* const aGrammar) override { fCurrentGrammar = aGrammar; }
    bool handlesDTD() const override { return false; }
    bool handlesSchema() const override { return true; }

private:
    // Not owned.
    Grammar* fCurrentGrammar;
};

} // namespace tolvar

#endif
