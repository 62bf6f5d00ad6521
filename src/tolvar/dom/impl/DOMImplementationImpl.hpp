// The library's DOM implementation, one for the process: it makes
// documents, document types, builders and writers, answers feature queries
// ("XML", "Core", "Traversal", "Range", "LS" with their versions), is the
// implementation source the registry always knows, and owns the message
// loader of the DOM exception texts. It and the loader are made on first
// use and go with Terminate.
#ifndef TOLVAR_DOM_IMPL_DOMIMPLEMENTATIONIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMIMPLEMENTATIONIMPL_HPP

#include <tolvar/dom/DOMImplementation.hpp>
#include <tolvar/dom/DOMImplementationSource.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class XMLMsgLoader;

class DOMImplementationImpl : public XMemory, public DOMImplementation, public DOMImplementationSource {
public:
    ~DOMImplementationImpl() override;

    // Mode MODE_ASYNCHRONOUS is NOT_SUPPORTED_ERR (9); the schema type is
    // not used.
    DOMBuilder* createDOMBuilder(const short mode, const XMLCh* const schemaType,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager) override;
    DOMWriter* createDOMWriter(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager) override;
    // NOT_SUPPORTED_ERR (9).
    DOMInputSource* createDOMInputSource() override;

    // Feature names ignore case; versions match exactly.
    bool hasFeature(const XMLCh* feature, const XMLCh* version) const override;
    // INVALID_CHARACTER_ERR (5) unless qualifiedName is an XML 1.0 name.
    DOMDocumentType* createDocumentType(const XMLCh* qualifiedName, const XMLCh* publicId,
        const XMLCh* systemId) override;
    DOMDocument* createDocument(const XMLCh* namespaceURI, const XMLCh* qualifiedName, DOMDocumentType* doctype,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager) override;
    DOMDocument* createDocument(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager) override;
    // NOT_SUPPORTED_ERR (9).
    DOMImplementation* getInterface(const XMLCh* feature) override;

    // This implementation when it supports every feature of the list.
    DOMImplementation* getDOMImplementation(const XMLCh* features) const override;

    static DOMImplementationImpl* getDOMImplementationImpl();
    // Panics (Panic_MessageDomainNotLoadable) when none can be made.
    static XMLMsgLoader* getMsgLoader4DOM();

private:
    DOMImplementationImpl() {}
    DOMImplementationImpl(const DOMImplementationImpl&) = delete;
    DOMImplementationImpl& operator=(const DOMImplementationImpl&) = delete;

    friend struct DOMImplementationImplMaker;
};

} // namespace tolvar

#endif
