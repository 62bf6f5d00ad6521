#include <tolvar/validators/schema/SchemaValidator.hpp>

namespace tolvar {

SchemaValidator::SchemaValidator(XMLErrorReporter* const errReporter, MemoryManager* const)
    : XMLValidator(errReporter)
    , fCurrentGrammar(0)
{
}

SchemaValidator::~SchemaValidator() { }

int SchemaValidator::checkContent(XMLElementDecl* const, QName** const, const unsigned int)
{
    return -1;
}

void SchemaValidator::faultInAttr(XMLAttr&, const XMLAttDef&) const { }

void SchemaValidator::preContentValidation(const bool, const bool) { }

void SchemaValidator::postParseValidation() { }

void SchemaValidator::reset() { }

void SchemaValidator::validateAttrValue(
    const XMLAttDef* const, const XMLCh* const, const bool, const XMLElementDecl* const)
{
}

void SchemaValidator::validateElement(const XMLElementDecl* const) { }

} // namespace tolvar
