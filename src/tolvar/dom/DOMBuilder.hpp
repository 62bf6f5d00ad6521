// The DOM load interface: reads a document from an input source or a URI
// into a DOM tree, configured by named features and properties. Released
// by the application.
#ifndef TOLVAR_DOM_DOMBUILDER_HPP
#define TOLVAR_DOM_DOMBUILDER_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

// Declares, purely as virtual operations, the loading of documents and grammars. The caller
// installs handlers and sets features and properties on a builder, then calls a parse method or
// loadGrammar on that same object. Argument and result types appear only through pointers and
// references, so forward declarations are enough here.
class DOMBuilderFilter;
class DOMDocument;
class DOMEntityResolver;
class DOMErrorHandler;
class DOMInputSource;
class DOMNode;
class Grammar;

class DOMBuilder {
public:
    // parseWithContext takes its action as a short, to which these values convert implicitly.
    // Numbering starts at 1, so a zeroed short names no action.
    enum ActionType { ACTION_REPLACE = 1, ACTION_APPEND_AS_CHILDREN = 2, ACTION_INSERT_AFTER = 3,
        ACTION_INSERT_BEFORE = 4 };

    virtual ~DOMBuilder() {}

    virtual DOMErrorHandler* getErrorHandler() = 0;
    virtual const DOMErrorHandler* getErrorHandler() const = 0;
    virtual DOMEntityResolver* getEntityResolver() = 0;
    virtual const DOMEntityResolver* getEntityResolver() const = 0;
    virtual DOMBuilderFilter* getFilter() = 0;
    virtual const DOMBuilderFilter* getFilter() const = 0;
    virtual void setErrorHandler(DOMErrorHandler* const handler) = 0;
    virtual void setEntityResolver(DOMEntityResolver* const handler) = 0;
    virtual void setFilter(DOMBuilderFilter* const filter) = 0;
    virtual void setFeature(const XMLCh* const name, const bool state) = 0;
    virtual bool getFeature(const XMLCh* const name) const = 0;
    // The const query to make before setFeature when a name or state may be unsupported.
    virtual bool canSetFeature(const XMLCh* const name, const bool state) const = 0;
    virtual DOMDocument* parse(const DOMInputSource& source) = 0;
    virtual DOMDocument* parseURI(const XMLCh* const systemId) = 0;
    // Differs from the overload above only in character type, so a literal null argument is
    // ambiguous and needs a cast.
    virtual DOMDocument* parseURI(const char* const systemId) = 0;
    virtual void parseWithContext(const DOMInputSource& source, DOMNode* const contextNode, const short action) = 0;
    // The pointer is untyped: the caller must know from the name what type to cast it to.
    virtual void* getProperty(const XMLCh* const name) const = 0;
    virtual void setProperty(const XMLCh* const name, void* value) = 0;
    virtual void release() = 0;
    virtual void resetDocumentPool() = 0;
    virtual Grammar* loadGrammar(const DOMInputSource& source, const short grammarType, const bool toCache = false)
        = 0;
    virtual Grammar* loadGrammar(const XMLCh* const systemId, const short grammarType, const bool toCache = false) = 0;
    virtual Grammar* loadGrammar(const char* const systemId, const short grammarType, const bool toCache = false) = 0;
    virtual Grammar* getGrammar(const XMLCh* const nameSpaceKey) const = 0;
    virtual Grammar* getRootGrammar() const = 0;
    virtual const XMLCh* getURIText(unsigned int uriId) const = 0;
    virtual void resetCachedGrammarPool() = 0;
    virtual unsigned int getSrcOffset() const = 0;

protected:
    DOMBuilder() {}

private:
    DOMBuilder(const DOMBuilder&) = delete;
    DOMBuilder& operator=(const DOMBuilder&) = delete;
};

} // namespace tolvar

#endif
