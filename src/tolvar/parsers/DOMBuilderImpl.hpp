// The DOM builder that reads documents into DOM trees. Made by the DOM
// implementation, given back with release, which deletes it and the
// validator it adopted. Parsing is not there yet: parse and parseURI
// answer NOT_SUPPORTED_ERR (9).
#ifndef TOLVAR_PARSERS_DOMBUILDERIMPL_HPP
#define TOLVAR_PARSERS_DOMBUILDERIMPL_HPP

#include <tolvar/dom/DOMBuilder.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;
class XMLValidator;

class DOMBuilderImpl : public XMemory, public DOMBuilder {
public:
    // valToAdopt may be null.
    DOMBuilderImpl(XMLValidator* const valToAdopt = 0,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~DOMBuilderImpl() override;

    DOMDocument* parse(const DOMInputSource& source) override;
    DOMDocument* parseURI(const XMLCh* const systemId) override;
    DOMDocument* parseURI(const char* const systemId) override;
    void release() override;

    MemoryManager* getMemoryManager() const { return fMemoryManager; }

private:
    DOMBuilderImpl(const DOMBuilderImpl&) = delete;
    DOMBuilderImpl& operator=(const DOMBuilderImpl&) = delete;

    XMLValidator* fValidator;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
