/*
 * Connects the inherited DOM parser to an application's error handler and entity resolver, and
 * passes grammar work on to the inherited scanner and grammar resolver. The object registers
 * itself with the scanner as error reporter and entity handler, so scanner callbacks come back
 * into error and resolveEntity, which forward them to the stored pointers. Grammar loads and pool
 * resets consult the inherited fParseInProgress flag, so they cannot run inside a parse.
 */
#include <tolvar/parsers/TolvarDOMParser.hpp>

#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/parsers/SAXParserSupport.hpp>
#include <tolvar/sax/EntityResolver.hpp>
#include <tolvar/sax/ErrorHandler.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>

namespace tolvar {

TolvarDOMParser::TolvarDOMParser(XMLValidator* const valToAdopt, MemoryManager* const manager)
    : AbstractDOMParser(valToAdopt, manager)
    , fEntityResolver(0)
    , fErrorHandler(0)
{
}

TolvarDOMParser::~TolvarDOMParser()
{
}

void TolvarDOMParser::setErrorHandler(ErrorHandler* const handler)
{
    fErrorHandler = handler;
    // The scanner is given this object only while a handler is set, so a null handler detaches
    // both the reporter and the handler.
    fScanner->setErrorReporter(handler ? this : 0);
    fScanner->setErrorHandler(handler);
}

void TolvarDOMParser::setEntityResolver(EntityResolver* const handler)
{
    fEntityResolver = handler;
    fScanner->setEntityHandler(handler ? this : 0);
}

Grammar* TolvarDOMParser::loadGrammar(const InputSource& source, const short grammarType, const bool toCache)
{
    // runParse throws if the flag is already set, and its janitor clears the flag even when the
    // load throws, so a failed load does not block the next one.
    return detail::runParse(fParseInProgress, [&] { return fScanner->loadGrammar(source, grammarType, toCache); });
}

Grammar* TolvarDOMParser::loadGrammar(const XMLCh* const systemId, const short grammarType, const bool toCache)
{
    return detail::runParse(fParseInProgress, [&] { return fScanner->loadGrammar(systemId, grammarType, toCache); });
}

Grammar* TolvarDOMParser::loadGrammar(const char* const systemId, const short grammarType, const bool toCache)
{
    return detail::runParse(fParseInProgress, [&] { return fScanner->loadGrammar(systemId, grammarType, toCache); });
}

Grammar* TolvarDOMParser::getGrammar(const XMLCh* const nameSpaceKey)
{
    return fGrammarResolver->getGrammar(nameSpaceKey);
}

Grammar* TolvarDOMParser::getRootGrammar()
{
    return fScanner->getRootGrammar();
}

const XMLCh* TolvarDOMParser::getURIText(unsigned int uriId) const
{
    return fScanner->getURIText(uriId);
}

unsigned int TolvarDOMParser::getSrcOffset() const
{
    return fScanner->getSrcOffset();
}

void TolvarDOMParser::resetCachedGrammarPool()
{
    detail::resetCachedGrammarPool(fParseInProgress, fGrammarResolver, fScanner);
}

void TolvarDOMParser::cacheGrammarFromParse(const bool newState)
{
    fScanner->setToCacheGrammar(newState);
    // Turning caching off leaves use as it was: after true and then false here, cached grammars
    // stay in use until useCachedGrammarInParse(false), which takes effect only once caching is
    // off.
    if (newState)
        fScanner->setUseCachedGrammar(true);
}

void TolvarDOMParser::useCachedGrammarInParse(const bool newState)
{
    if (newState || !fScanner->getToCacheGrammar())
        fScanner->setUseCachedGrammar(newState);
}

bool TolvarDOMParser::isCachingGrammarFromParse() const
{
    return fScanner->getToCacheGrammar();
}

bool TolvarDOMParser::isUsingCachedGrammarInParse() const
{
    return fScanner->getUseCachedGrammar();
}

void TolvarDOMParser::error(const unsigned int, const XMLCh* const, const XMLErrorReporter::ErrTypes errType,
    const XMLCh* const errorText, const XMLCh* const systemId, const XMLCh* const publicId, const int lineNum,
    const int colNum)
{
    detail::reportToErrorHandler(fErrorHandler, errType, errorText, systemId, publicId, lineNum, colNum);
}

void TolvarDOMParser::resetErrors()
{
}

void TolvarDOMParser::endInputSource(const InputSource&)
{
}

bool TolvarDOMParser::expandSystemId(const XMLCh* const, XMLBuffer&)
{
    return false;
}

void TolvarDOMParser::resetEntities()
{
}

InputSource* TolvarDOMParser::resolveEntity(const XMLCh* const publicId, const XMLCh* const systemId, const XMLCh* const)
{
    // The base URI is dropped, as EntityResolver has no parameter for it. Without a resolver the
    // answer is null, the same one a resolver gives to have the entity read from its system id.
    return fEntityResolver ? fEntityResolver->resolveEntity(publicId, systemId) : 0;
}

void TolvarDOMParser::startInputSource(const InputSource&)
{
}

} // namespace tolvar
