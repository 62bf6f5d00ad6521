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
    XMLEntityHandler* const entityHandler, XMLErrorReporter* const errReporter,
    XMLValidator* const valToAdopt, MemoryManager* const manager)
    : WFXMLScanner(docHandler, docTypeHandler, entityHandler, errReporter, valToAdopt, manager)
    , fOwnDTDValidator(new (manager) DTDValidator())
{
    if (valToAdopt && !valToAdopt->handlesDTD())
        ThrowXML(RuntimeException, XMLExcepts::DOCTYPESeenButInstalledValidatorDoes);
    initValidator(fOwnDTDValidator.get());
    if (!valToAdopt)
        fValidator = fOwnDTDValidator.get();
}

DGXMLScanner::~DGXMLScanner() { }

const XMLCh* DGXMLScanner::getName() const
{
    return XMLUni::fgDGXMLScanner;
}

Grammar* DGXMLScanner::loadGrammar(const InputSource&, const short, const bool)
{
    startGrammarResolver(false, false);
    return 0;
}

void DGXMLScanner::scanReset(const InputSource& src)
{
    startGrammarResolver(fToCacheGrammar, fUseCachedGrammar);
    WFXMLScanner::scanReset(src);
}

} // namespace tolvar
