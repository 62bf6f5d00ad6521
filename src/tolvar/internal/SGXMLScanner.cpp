/*
 * Adds schema processing to the well-formedness scanner by handing its scanning events to a schema
 * driver. The base class runs the scan and calls the methods here as tags, text and content are
 * read, and most of them pass straight on to the driver. The driver borrows this object's own
 * validator and fallback grammar. scanReset prepares the driver and grammars before the base
 * resets its own state.
 */
#include <tolvar/internal/SGXMLScanner.hpp>

#include <tolvar/framework/XMLValidator.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/schema/SchemaGrammar.hpp>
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
    , fFallbackSchemaGrammar(new (manager) SchemaGrammar(manager))
    , fSchemaDriver(*this, fOwnSchemaValidator.get(), 0, false, manager)
{
    // A validator that cannot handle schemas is rejected at construction, before a scan can depend
    // on it.
    if (valToAdopt && !valToAdopt->handlesSchema())
        ThrowXML(RuntimeException, XMLExcepts::SchemaSeenButInstalledValidatorDoes);
    // Initialized even when another validator was adopted, because the driver was given this one
    // in either case.
    initValidator(fOwnSchemaValidator.get());
    if (!valToAdopt)
        fValidator = fOwnSchemaValidator.get();
    fSchemaDriver.setFallbackGrammar(fFallbackSchemaGrammar.get());
    // An end tag that names another element still ends the open one.
    fMismatchedEndTagEnds = true;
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
    fSchemaDriver.reset();
    startGrammarResolver(fToCacheGrammar, fUseCachedGrammar);
    // Scanning starts on the empty fallback grammar, with no root grammar yet. The validator must
    // be given it after fGrammar is set.
    fGrammar = fFallbackSchemaGrammar.get();
    fRootGrammar = 0;
    fValidator->setGrammar(fGrammar);
    fIdRefTable->removeAll();
    WFXMLScanner::scanReset(src);
}

Grammar* SGXMLScanner::loadGrammar(const InputSource& src, const short grammarType, const bool toCache)
{
    // Work left from an earlier scan is ended and its readers dropped before the load starts.
    fSchemaDriver.contentEnded();
    fReaderMgr.reset();
    Grammar* loaded = 0;
    runGuarded(
        [&] {
            resetForGrammarLoad();
            fSchemaDriver.clearXsiSeen();
            // For any other grammar type nothing is read and the result stays null.
            if (grammarType == Grammar::SchemaGrammarType)
                loaded = fSchemaDriver.loadXMLSchemaGrammar(src, toCache);
            fReaderMgr.reset();
        },
        true);
    return loaded;
}

void SGXMLScanner::cachedGrammarsDeleted()
{
    fSchemaDriver.forgetEnded();
    WFXMLScanner::cachedGrammarsDeleted();
}

unsigned int SGXMLScanner::tagAttributesRead(XMLElementDecl* const decl, const unsigned int count, const bool)
{
    fSchemaDriver.tagStarted(*decl, count);
    return count;
}

unsigned int SGXMLScanner::tagNamesResolved(XMLElementDecl* const decl, const unsigned int uriId, const unsigned int count)
{
    // Starts as the count passed in, so a tag to which the driver adds no attributes keeps its
    // number.
    unsigned int newCount = count;
    fSchemaDriver.startTag(*decl, uriId, count, newCount);
    return newCount;
}

XMLElementDecl* SGXMLScanner::elementEnded(const ElemStack::StackElem* const top, const bool emptyTag)
{
    return fSchemaDriver.elementEnded(top, emptyTag);
}

void SGXMLScanner::contentEnded()
{
    fSchemaDriver.contentEnded();
    // ID references can point forward, so they can be checked only once the whole content has been
    // read.
    if (fValidate)
        checkIDRefs();
}

void SGXMLScanner::sendCharData(XMLBuffer& toSend)
{
    fCharDataHasRefChar = false;
    fSchemaDriver.sendCharData(toSend);
}

void SGXMLScanner::sendCDSection(XMLBuffer& section)
{
    // Outside any open element the section is not passed on.
    if (!fElemStack.isEmpty())
        fSchemaDriver.sendCDSection(section);
}

} // namespace tolvar
