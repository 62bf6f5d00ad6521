#include <tolvar/internal/SGXMLScanner.hpp>

#include <tolvar/framework/XMLValidator.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/schema/SchemaValidator.hpp>

namespace tolvar {

SGXMLScanner::SGXMLScanner(XMLValidator* const valToAdopt, MemoryManager* const manager)
    : SGXMLScanner(0, 0, 0, 0, valToAdopt, manager)
{
}

SGXMLScanner::SGXMLScanner(XMLDocumentHandler* const docHandler, DocTypeHandler* const docTypeHandler,
    XMLEntityHandler* const entityHandler, XMLErrorReporter* const errReporter,
    XMLValidator* const valToAdopt, MemoryManager* const manager)
    : WFXMLScanner(docHandler, docTypeHandler, entityHandler, errReporter, valToAdopt, manager)
    , fOwnSchemaValidator(new (manager) SchemaValidator(0, manager))
{
    if (valToAdopt && !valToAdopt->handlesSchema())
        ThrowXML(RuntimeException, XMLExcepts::SchemaSeenButInstalledValidatorDoes);
    initValidator(fOwnSchemaValidator.get());
    if (!valToAdopt)
        fValidator = fOwnSchemaValidator.get();
}

SGXMLScanner::~SGXMLScanner() { }

const XMLCh* SGXMLScanner::getName() const
{
    return XMLUni::fgSGXMLScanner;
}

void SGXMLScanner::scanReset(const InputSource& src)
{
    fDoNamespaces = true;
    fDoSchema = true;
    startGrammarResolver(fToCacheGrammar, fUseCachedGrammar);
    WFXMLScanner::scanReset(src);
}

Grammar* SGXMLScanner::loadGrammar(const InputSource&, const short, const bool)
{
    startGrammarResolver(false, false);
    return 0;
}

} // namespace tolvar
