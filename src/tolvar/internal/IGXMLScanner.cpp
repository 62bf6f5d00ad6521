#include <tolvar/internal/IGXMLScanner.hpp>

#include <tolvar/framework/XMLValidator.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/DTD/DTDValidator.hpp>
#include <tolvar/validators/schema/SchemaValidator.hpp>

namespace tolvar {

IGXMLScanner::IGXMLScanner(XMLValidator* const valToAdopt, MemoryManager* const manager)
    : IGXMLScanner(0, 0, 0, 0, valToAdopt, manager)
{
}

IGXMLScanner::IGXMLScanner(XMLDocumentHandler* const docHandler, DocTypeHandler* const docTypeHandler,
    XMLEntityHandler* const entityHandler, XMLErrorReporter* const errReporter,
    XMLValidator* const valToAdopt, MemoryManager* const manager)
    : DGXMLScanner(docHandler, docTypeHandler, entityHandler, errReporter, valToAdopt, manager,
          AnyValidator::Accepted)
    , fOwnSchemaValidator(new (manager) SchemaValidator(0, manager))
{
    initValidator(fOwnSchemaValidator.get());
}

IGXMLScanner::~IGXMLScanner() { }

const XMLCh* IGXMLScanner::getName() const
{
    return XMLUni::fgIGXMLScanner;
}

void IGXMLScanner::takeDTDValidator()
{
    if (fValidator->handlesDTD())
        return;
    const bool fromUser = fValidator != ownDTDValidator() && fValidator != fOwnSchemaValidator.get();
    if (fromUser && fValidate)
        ThrowXML(RuntimeException, XMLExcepts::DOCTYPESeenButInstalledValidatorDoes);
    fValidator = ownDTDValidator();
    fValidator->setGrammar(fGrammar);
}

Grammar* IGXMLScanner::loadDTDGrammar(const InputSource& src, const bool toCache)
{
    takeDTDValidator();
    return DGXMLScanner::loadDTDGrammar(src, toCache);
}

void IGXMLScanner::scanDocTypeDecl()
{
    takeDTDValidator();
    DGXMLScanner::scanDocTypeDecl();
}

} // namespace tolvar
