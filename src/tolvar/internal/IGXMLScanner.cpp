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
    XMLEntityHandler* const entityHandler, XMLErrorReporter* const errReporter,
    XMLValidator* const valToAdopt, MemoryManager* const manager)
    : WFXMLScanner(docHandler, docTypeHandler, entityHandler, errReporter, valToAdopt, manager)
    , fOwnDTDValidator(new (manager) DTDValidator())
    , fOwnSchemaValidator(new (manager) SchemaValidator(0, manager))
{
    initValidator(fOwnDTDValidator.get());
    initValidator(fOwnSchemaValidator.get());
    if (!valToAdopt)
        fValidator = fOwnDTDValidator.get();
}

IGXMLScanner::~IGXMLScanner() { }

const XMLCh* IGXMLScanner::getName() const
{
    return XMLUni::fgIGXMLScanner;
}

Grammar* IGXMLScanner::loadGrammar(const InputSource&, const short, const bool)
{
    startGrammarResolver(false, false);
    return 0;
}

void IGXMLScanner::scanReset(const InputSource& src)
{
    startGrammarResolver(fToCacheGrammar, fUseCachedGrammar);
    WFXMLScanner::scanReset(src);
}

} // namespace tolvar
