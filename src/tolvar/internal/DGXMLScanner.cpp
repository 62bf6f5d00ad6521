#include <tolvar/internal/DGXMLScanner.hpp>

#include <tolvar/framework/XMLValidator.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/DTD/DTDValidator.hpp>

namespace tolvar {

DGXMLScanner::DGXMLScanner(XMLValidator* const valToAdopt, MemoryManager* const manager)
    : DGXMLScanner(0, 0, 0, 0, valToAdopt, manager)
{
}

DGXMLScanner::DGXMLScanner(XMLDocumentHandler* const docHandler, DocTypeHandler* const docTypeHandler,
    XMLEntityHandler* const entityHandler, XMLErrorReporter* const errReporter, XMLValidator* const valToAdopt,
    MemoryManager* const manager)
    : WFXMLScanner(docHandler, docTypeHandler, entityHandler, errReporter, valToAdopt, manager)
    , fOwnDTDValidator(0)
{
    if (valToAdopt && !valToAdopt->handlesDTD())
        ThrowXML(RuntimeException, XMLExcepts::DOCTYPESeenButInstalledValidatorDoes);
    try {
        commonInit();
    } catch (...) {
        cleanUp();
        throw;
    }
    if (!valToAdopt)
        fValidator = fOwnDTDValidator;
}

DGXMLScanner::~DGXMLScanner()
{
    cleanUp();
}

void DGXMLScanner::commonInit()
{
    fOwnDTDValidator = new (fMemoryManager) DTDValidator(0);
    initValidator(fOwnDTDValidator);
}

void DGXMLScanner::cleanUp()
{
    delete fOwnDTDValidator;
    fOwnDTDValidator = 0;
}

const XMLCh* DGXMLScanner::getName() const
{
    return XMLUni::fgDGXMLScanner;
}

} // namespace tolvar
