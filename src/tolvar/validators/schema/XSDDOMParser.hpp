// The DOM parser that reads schema documents. Its elements remember the
// line and column just after their start tags, for the schema compiler's
// messages, and it hands errors and entity resolution to the handlers of
// the scanner that loads the schema. Entity references are expanded in the
// tree, since the compiler walks element children only.
#ifndef TOLVAR_VALIDATORS_SCHEMA_XSDDOMPARSER_HPP
#define TOLVAR_VALIDATORS_SCHEMA_XSDDOMPARSER_HPP

#include <tolvar/parsers/TolvarDOMParser.hpp>

namespace tolvar {

class XMLScanner;

class XSDDOMParser : public TolvarDOMParser {
public:
    // Callers pass no validator.
    XSDDOMParser(XMLValidator* const valToAdopt = 0,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~XSDDOMParser() override;

    // The parser stays its scanner's entity handler and error reporter;
    // the user's handlers only receive what it passes on.
    void setUserEntityHandler(XMLEntityHandler* const entityHandler);
    void setUserErrorReporter(XMLErrorReporter* const errorReporter);

    // What a schema load takes from the scanner that loads it: validation
    // never, namespaces on, its entity handler and error reporter, its
    // security manager (and so its amplification guard) and its
    // load-external-DTD setting.
    void useLoadingScanner(const XMLScanner& loader);

    // Parses with the source's fatal-if-not-found flag cleared, so that a
    // schema document that cannot be opened is no fatal error; answers
    // whether a fatal error was reported.
    bool parseSchemaDocument(InputSource& source);

    bool getSawFatal() const { return fSawFatal; }

    // XMLErrorReporter
    void error(const unsigned int errCode, const XMLCh* const msgDomain, const XMLErrorReporter::ErrTypes errType,
        const XMLCh* const errorText, const XMLCh* const systemId, const XMLCh* const publicId, const int lineNum,
        const int colNum) override;

    // XMLEntityHandler
    void endInputSource(const InputSource& inputSource) override;
    bool expandSystemId(const XMLCh* const systemId, XMLBuffer& toFill) override;
    void resetEntities() override;
    InputSource* resolveEntity(
        const XMLCh* const publicId, const XMLCh* const systemId, const XMLCh* const baseURI = 0) override;
    void startInputSource(const InputSource& inputSource) override;

    DOMElement* createElementNSNode(const XMLCh* namespaceURI, const XMLCh* qualifiedName) override;

protected:
    bool fSawFatal;
    XMLErrorReporter* fUserErrorHandler;
    XMLEntityHandler* fUserEntityResolver;

private:
    XSDDOMParser(const XSDDOMParser&) = delete;
    XSDDOMParser& operator=(const XSDDOMParser&) = delete;
};

} // namespace tolvar

#endif
