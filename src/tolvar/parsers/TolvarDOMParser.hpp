// The DOM parser for applications with SAX-style handlers: errors go to an
// ErrorHandler as SAXParseExceptions, external entities to an
// EntityResolver; grammars can be loaded and cached.
#ifndef TOLVAR_PARSERS_TOLVARDOMPARSER_HPP
#define TOLVAR_PARSERS_TOLVARDOMPARSER_HPP

#include <tolvar/parsers/AbstractDOMParser.hpp>

namespace tolvar {

class EntityResolver;
class ErrorHandler;
class Grammar;

class TolvarDOMParser : public AbstractDOMParser {
public:
    // The validator, when given, is adopted.
    TolvarDOMParser(XMLValidator* const valToAdopt = 0,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~TolvarDOMParser() override;

    ErrorHandler* getErrorHandler() { return fErrorHandler; }
    const ErrorHandler* getErrorHandler() const { return fErrorHandler; }
    EntityResolver* getEntityResolver() { return fEntityResolver; }
    const EntityResolver* getEntityResolver() const { return fEntityResolver; }
    // Without a handler the scanner reports nothing.
    void setErrorHandler(ErrorHandler* const handler);
    void setEntityResolver(EntityResolver* const handler);

    // Grammar type 0 is a DTD, 1 a schema. IOException while a parse runs.
    Grammar* loadGrammar(const InputSource& source, const short grammarType, const bool toCache = false);
    Grammar* loadGrammar(const XMLCh* const systemId, const short grammarType, const bool toCache = false);
    Grammar* loadGrammar(const char* const systemId, const short grammarType, const bool toCache = false);
    Grammar* getGrammar(const XMLCh* const nameSpaceKey);
    Grammar* getRootGrammar();
    const XMLCh* getURIText(unsigned int uriId) const;
    // RuntimeException when source offsets are off or not known.
    unsigned int getSrcOffset() const;
    void resetCachedGrammarPool();
    void resetDocumentPool() { resetPool(); }

    // Caching grammars also uses them; false for use is ignored while
    // caching.
    void cacheGrammarFromParse(const bool newState);
    void useCachedGrammarInParse(const bool newState);
    bool isCachingGrammarFromParse() const;
    bool isUsingCachedGrammarInParse() const;

    // XMLErrorReporter
    void error(const unsigned int errCode, const XMLCh* const msgDomain, const XMLErrorReporter::ErrTypes errType,
        const XMLCh* const errorText, const XMLCh* const systemId, const XMLCh* const publicId, const int lineNum,
        const int colNum) override;
    void resetErrors() override;

    // XMLEntityHandler
    void endInputSource(const InputSource& inputSource) override;
    bool expandSystemId(const XMLCh* const systemId, XMLBuffer& toFill) override;
    void resetEntities() override;
    InputSource* resolveEntity(
        const XMLCh* const publicId, const XMLCh* const systemId, const XMLCh* const baseURI = 0) override;
    void startInputSource(const InputSource& inputSource) override;

private:
    TolvarDOMParser(const TolvarDOMParser&) = delete;
    TolvarDOMParser& operator=(const TolvarDOMParser&) = delete;

    EntityResolver* fEntityResolver;
    ErrorHandler* fErrorHandler;
};

} // namespace tolvar

#endif
