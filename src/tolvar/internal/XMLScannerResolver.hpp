// Where a parser gets its scanner: by name ("WFXMLScanner", "IGXMLScanner",
// "SGXMLScanner", "DGXMLScanner", compared exactly), or the default one.
// The scanner is the caller's, made from the memory manager given.
#ifndef TOLVAR_INTERNAL_XMLSCANNERRESOLVER_HPP
#define TOLVAR_INTERNAL_XMLSCANNERRESOLVER_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class DocTypeHandler;
class MemoryManager;
class XMLDocumentHandler;
class XMLEntityHandler;
class XMLErrorReporter;
class XMLScanner;
class XMLValidator;

class XMLScannerResolver {
public:
    // Null, with nothing made, for a name that is none of the four.
    static XMLScanner* resolveScanner(const XMLCh* const scannerName, XMLValidator* const valToAdopt,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    static XMLScanner* resolveScanner(const XMLCh* const scannerName, XMLDocumentHandler* const docHandler,
        DocTypeHandler* const docTypeHandler, XMLEntityHandler* const entityHandler,
        XMLErrorReporter* const errReporter, XMLValidator* const valToAdopt,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // An IGXMLScanner.
    static XMLScanner* getDefaultScanner(
        XMLValidator* const valToAdopt, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);

private:
    XMLScannerResolver() = delete;
};

} // namespace tolvar

#endif
