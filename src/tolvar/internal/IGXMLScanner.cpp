#include <tolvar/internal/IGXMLScanner.hpp>

#include <tolvar/framework/XMLValidator.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/DTD/DTDValidator.hpp>
#include <tolvar/validators/schema/SchemaValidator.hpp>

namespace tolvar {

IGXMLScanner::IGXMLScanner(XMLValidator* const valToAdopt, MemoryManager* const manager)
    : IGXMLScanner(0, 0, 0, 0, valToAdopt, manager)
{
}

IGXMLScanner::IGXMLScanner(XMLDocumentHandler* const docHandler, DocTypeHandler* const docTypeHandler,
    XMLEntityHandler* const entityHandler, XMLErrorReporter* const errReporter, XMLValidator* const valToAdopt,
    MemoryManager* const manager)
    : WFXMLScanner(docHandler, docTypeHandler, entityHandler, errReporter, valToAdopt, manager)
    , fOwnDTDValidator(0)
    , fOwnSchemaValidator(0)
{
    try {
        commonInit();
    } catch (...) {
        cleanUp();
        throw;
    }
    if (!valToAdopt)
        fValidator = fOwnDTDValidator;
}

IGXMLScanner::~IGXMLScanner()
{
    cleanUp();
}

void IGXMLScanner::commonInit()
{
    fOwnDTDValidator = new (fMemoryManager) DTDValidator(0);
    initValidator(fOwnDTDValidator);
    fOwnSchemaValidator = new (fMemoryManager) SchemaValidator(0, fMemoryManager);
    initValidator(fOwnSchemaValidator);
}

void IGXMLScanner::cleanUp()
{
    delete fOwnDTDValidator;
    fOwnDTDValidator = 0;
    delete fOwnSchemaValidator;
    fOwnSchemaValidator = 0;
}

const XMLCh* IGXMLScanner::getName() const
{
    return XMLUni::fgIGXMLScanner;
}

} // namespace tolvar
