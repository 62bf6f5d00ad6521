// A SAX 2 reader as an application drives it: its handlers, features and
// properties by name, whole and progressive parses, grammars and the
// advanced document handlers.
#ifndef TOLVAR_SAX_SAX2XMLREADER_HPP
#define TOLVAR_SAX_SAX2XMLREADER_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class ContentHandler;
class DTDHandler;
class DeclHandler;
class EntityResolver;
class ErrorHandler;
class Grammar;
class InputSource;
class LexicalHandler;
class XMLDocumentHandler;
class XMLPScanToken;
class XMLValidator;

// Abstract and with copying deleted, so callers hold readers by pointer or reference, and an
// implementation must supply every pure virtual below before it can be instantiated.
class SAX2XMLReader {
public:
    // detail::toScannerScheme compares a scheme as a plain int with XMLScanner's own constants, so
    // a value passed to it keeps its meaning only while the numbers agree; one that matches
    // neither never nor always becomes auto.
    enum ValSchemes { Val_Never = 0, Val_Always = 1, Val_Auto = 2 };

    virtual ~SAX2XMLReader() { }

    virtual ContentHandler* getContentHandler() const = 0;
    virtual DTDHandler* getDTDHandler() const = 0;
    virtual EntityResolver* getEntityResolver() const = 0;
    virtual ErrorHandler* getErrorHandler() const = 0;
    virtual bool getFeature(const XMLCh* const name) const = 0;
    virtual void* getProperty(const XMLCh* const name) const = 0;
    virtual void setContentHandler(ContentHandler* const handler) = 0;
    virtual void setDTDHandler(DTDHandler* const handler) = 0;
    virtual void setEntityResolver(EntityResolver* const resolver) = 0;
    virtual void setErrorHandler(ErrorHandler* const handler) = 0;
    virtual void setFeature(const XMLCh* const name, const bool value) = 0;
    // The void pointer carries no type, so the caller and the reader must agree on what each
    // property name points to; the compiler cannot catch a mismatch.
    virtual void setProperty(const XMLCh* const name, void* value) = 0;
    virtual void parse(const InputSource& source) = 0;
    virtual void parse(const XMLCh* const systemId) = 0;
    virtual void parse(const char* const systemId) = 0;

    virtual DeclHandler* getDeclarationHandler() const = 0;
    virtual LexicalHandler* getLexicalHandler() const = 0;
    virtual void setDeclarationHandler(DeclHandler* const handler) = 0;
    virtual void setLexicalHandler(LexicalHandler* const handler) = 0;
    virtual XMLValidator* getValidator() const = 0;
    virtual int getErrorCount() const = 0;
    virtual bool getExitOnFirstFatalError() const = 0;
    virtual bool getValidationConstraintFatal() const = 0;
    virtual Grammar* getGrammar(const XMLCh* const nameSpaceKey) = 0;
    virtual Grammar* getRootGrammar() = 0;
    virtual const XMLCh* getURIText(unsigned int uriId) const = 0;
    virtual unsigned int getSrcOffset() const = 0;
    virtual void setValidator(XMLValidator* valueToAdopt) = 0;
    virtual void setExitOnFirstFatalError(const bool newState) = 0;
    virtual void setValidationConstraintFatal(const bool newState) = 0;
    // The token is filled here and the same one then goes to parseNext for each further step, or
    // to parseReset, so the caller keeps it for the whole progressive parse.
    virtual bool parseFirst(const XMLCh* const systemId, XMLPScanToken& toFill) = 0;
    virtual bool parseFirst(const char* const systemId, XMLPScanToken& toFill) = 0;
    virtual bool parseFirst(const InputSource& source, XMLPScanToken& toFill) = 0;
    virtual bool parseNext(XMLPScanToken& token) = 0;
    virtual void parseReset(XMLPScanToken& token) = 0;
    // Default arguments of virtual methods come from the static type of the call, so an override
    // should repeat false for toCache, or calls through this class and through the derived one
    // would differ.
    virtual Grammar* loadGrammar(const InputSource& source, const short grammarType, const bool toCache = false) = 0;
    virtual Grammar* loadGrammar(const XMLCh* const systemId, const short grammarType, const bool toCache = false)
        = 0;
    virtual Grammar* loadGrammar(const char* const systemId, const short grammarType, const bool toCache = false)
        = 0;
    virtual void resetCachedGrammarPool() = 0;
    virtual void installAdvDocHandler(XMLDocumentHandler* const toInstall) = 0;
    // The shared helper in SAXParserSupport.hpp takes out only the first matching entry, so with
    // it a handler installed twice needs two removals.
    virtual bool removeAdvDocHandler(XMLDocumentHandler* const toRemove) = 0;

protected:
    SAX2XMLReader() { }

private:
    SAX2XMLReader(const SAX2XMLReader&) = delete;
    SAX2XMLReader& operator=(const SAX2XMLReader&) = delete;
};

} // namespace tolvar

#endif
