// A DOM implementation: the factory of documents and document types, the
// answer to feature queries, and (statically) the library's own
// implementation and the texts of the DOM exception codes.
#ifndef TOLVAR_DOM_DOMIMPLEMENTATION_HPP
#define TOLVAR_DOM_DOMIMPLEMENTATION_HPP

#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/DOMImplementationLS.hpp>
#include <tolvar/dom/DOMRangeException.hpp>

namespace tolvar {

class DOMDocument;
class DOMDocumentType;

class DOMImplementation : public DOMImplementationLS {
public:
    ~DOMImplementation() override {}

    // A null or empty version matches every version of the feature.
    virtual bool hasFeature(const XMLCh* feature, const XMLCh* version) const = 0;
    // A document type that belongs to no document until one adopts it.
    virtual DOMDocumentType* createDocumentType(const XMLCh* qualifiedName, const XMLCh* publicId,
        const XMLCh* systemId) = 0;
    virtual DOMDocument* createDocument(const XMLCh* namespaceURI, const XMLCh* qualifiedName,
        DOMDocumentType* doctype, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager) = 0;
    virtual DOMDocument* createDocument(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager) = 0;
    virtual DOMImplementation* getInterface(const XMLCh* feature) = 0;

    // The library's own implementation, made on first use.
    static DOMImplementation* getImplementation();
    // The text of a code into toFill (room for maxChars + 1 units); false
    // when there is none.
    static bool loadDOMExceptionMsg(const DOMException::ExceptionCode msgToLoad, XMLCh* const toFill,
        const unsigned int maxChars);
    static bool loadDOMExceptionMsg(const DOMRangeException::RangeExceptionCode msgToLoad, XMLCh* const toFill,
        const unsigned int maxChars);

protected:
    DOMImplementation() {}
};

} // namespace tolvar

#endif
