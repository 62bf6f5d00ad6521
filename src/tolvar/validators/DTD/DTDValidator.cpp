#include <tolvar/validators/DTD/DTDValidator.hpp>

namespace tolvar {

DTDValidator::DTDValidator(XMLErrorReporter* const errReporter)
    : XMLValidator(errReporter)
    , fDTDGrammar(0)
{
    reset();
}

DTDValidator::~DTDValidator() { }

int DTDValidator::checkContent(XMLElementDecl* const, QName** const, const unsigned int)
{
    return -1;
}

void DTDValidator::faultInAttr(XMLAttr&, const XMLAttDef&) const { }

void DTDValidator::preContentValidation(const bool, const bool) { }

void DTDValidator::postParseValidation() { }

void DTDValidator::reset() { }

void DTDValidator::validateAttrValue(
    const XMLAttDef* const, const XMLCh* const, const bool, const XMLElementDecl* const)
{
}

void DTDValidator::validateElement(const XMLElementDecl* const) { }

} // namespace tolvar
