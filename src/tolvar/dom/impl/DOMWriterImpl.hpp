// The DOM writer that serializes a node and its subtree as XML text. Made
// by the DOM implementation from the global allocator, given back with
// release. Serializing is not there yet: writeNode and writeToString answer
// NOT_SUPPORTED_ERR (9).
#ifndef TOLVAR_DOM_IMPL_DOMWRITERIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMWRITERIMPL_HPP

#include <tolvar/dom/DOMWriter.hpp>
#include <tolvar/util/PlatformUtils.hpp>

namespace tolvar {

class MemoryManager;

class DOMWriterImpl : public DOMWriter {
public:
    explicit DOMWriterImpl(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~DOMWriterImpl() override;

    bool writeNode(XMLFormatTarget* const destination, const DOMNode& nodeToWrite) override;
    XMLCh* writeToString(const DOMNode& nodeToWrite) override;
    // Deletes the writer.
    void release() override;

    MemoryManager* getMemoryManager() const { return fMemoryManager; }

private:
    DOMWriterImpl(const DOMWriterImpl&) = delete;
    DOMWriterImpl& operator=(const DOMWriterImpl&) = delete;

    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
