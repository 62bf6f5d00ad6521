// The DOM Level 3 builder: features and properties by name, errors to a
// DOMErrorHandler as DOMErrors, entities through a DOMEntityResolver.
// Made by the DOM implementation, given back with release, which deletes
// it with every document it still owns. Filters are not supported.
#ifndef TOLVAR_PARSERS_DOMBUILDERIMPL_HPP
#define TOLVAR_PARSERS_DOMBUILDERIMPL_HPP

#include <tolvar/dom/DOMBuilder.hpp>
#include <tolvar/parsers/AbstractDOMParser.hpp>

namespace tolvar {

// Joins two bases: AbstractDOMParser brings the scanner, the current node and most settings, and
// DOMBuilder is the interface that callers see. The object is also what the scanner calls back,
// which is why the reporter and entity methods are public here.
class DOMBuilderImpl : public AbstractDOMParser, public DOMBuilder {
public:
    // valToAdopt may be null.
    DOMBuilderImpl(XMLValidator* const valToAdopt = 0,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // Normally reached through release, which refuses while a parse runs; a direct delete skips
    // that check.
    ~DOMBuilderImpl() override;

    // DOMBuilder
    DOMErrorHandler* getErrorHandler() override { return fErrorHandler; }
    const DOMErrorHandler* getErrorHandler() const override { return fErrorHandler; }
    DOMEntityResolver* getEntityResolver() override { return fEntityResolver; }
    const DOMEntityResolver* getEntityResolver() const override { return fEntityResolver; }
    // Returns null throughout, since setFilter throws before it could store anything.
    DOMBuilderFilter* getFilter() override { return fFilter; }
    const DOMBuilderFilter* getFilter() const override { return fFilter; }
    void setErrorHandler(DOMErrorHandler* const handler) override;
    void setEntityResolver(DOMEntityResolver* const handler) override;
    // DOMException NOT_SUPPORTED_ERR (9).
    void setFilter(DOMBuilderFilter* const filter) override;
    // Names without regard to case; an unknown one is NOT_FOUND_ERR (8), a
    // value that cannot be set NOT_SUPPORTED_ERR (9).
    void setFeature(const XMLCh* const name, const bool state) override;
    // Throws NOT_FOUND_ERR for an unknown or null name, where canSetFeature returns false.
    bool getFeature(const XMLCh* const name) const override;
    bool canSetFeature(const XMLCh* const name, const bool state) const override;
    // The three parse methods return the document through parsedDocument, so the user-adopts
    // feature decides whether the caller must free it.
    DOMDocument* parse(const DOMInputSource& source) override;
    DOMDocument* parseURI(const XMLCh* const systemId) override;
    DOMDocument* parseURI(const char* const systemId) override;
    // DOMException NOT_SUPPORTED_ERR (9).
    void parseWithContext(const DOMInputSource& source, DOMNode* const contextNode, const short action) override;
    // The caller has to cast the result to the type that belongs to the name. The text it returns
    // for a schema location is const inside the parser and must not be written to.
    void* getProperty(const XMLCh* const name) const override;
    void setProperty(const XMLCh* const name, void* value) override;
    void release() override;
    void resetDocumentPool() override;
    // The three overloads differ only in how the source is named. Each one runs under the parse
    // flag, so none can be started from a callback of a running parse.
    Grammar* loadGrammar(const DOMInputSource& source, const short grammarType, const bool toCache = false) override;
    Grammar* loadGrammar(const XMLCh* const systemId, const short grammarType, const bool toCache = false) override;
    Grammar* loadGrammar(const char* const systemId, const short grammarType, const bool toCache = false) override;
    Grammar* getGrammar(const XMLCh* const nameSpaceKey) const override;
    Grammar* getRootGrammar() const override;
    const XMLCh* getURIText(unsigned int uriId) const override;
    void resetCachedGrammarPool() override;
    unsigned int getSrcOffset() const override;

    MemoryManager* getMemoryManager() const { return fMemoryManager; }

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
    // Copying is ruled out because the scanner holds a pointer back to this object once a handler
    // is set.
    DOMBuilderImpl(const DOMBuilderImpl&) = delete;
    DOMBuilderImpl& operator=(const DOMBuilderImpl&) = delete;

    DOMDocument* parsedDocument();

    bool fValidateIfSchema;
    // What the validation feature was last set to. The scheme that the parser acts on is kept by
    // the base class and can differ from this flag.
    bool fValidation;
    // Both handlers are borrowed: the setters store the pointer and the destructor does not delete
    // it, so each has to outlive its use by the builder.
    DOMEntityResolver* fEntityResolver;
    DOMErrorHandler* fErrorHandler;
    // Set to null in the constructor and not assigned anywhere else.
    DOMBuilderFilter* fFilter;
    bool fCharsetOverridesXMLEncoding;
    // Read after each parse, so a change applies to the next document returned and not to earlier
    // ones.
    bool fUserAdoptsDocument;
};

} // namespace tolvar

#endif
