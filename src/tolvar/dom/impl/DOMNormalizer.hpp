// The work of DOMDocument::normalizeDocument. A document makes one on first
// use, from its memory manager, and deletes it with itself. For now a
// document is left as it is.
#ifndef TOLVAR_DOM_IMPL_DOMNORMALIZER_HPP
#define TOLVAR_DOM_IMPL_DOMNORMALIZER_HPP

#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class DOMDocumentImpl;
class MemoryManager;

class DOMNormalizer : public XMemory {
public:
    explicit DOMNormalizer(MemoryManager* const manager);
    ~DOMNormalizer();

    void normalizeDocument(DOMDocumentImpl* doc);

private:
    DOMNormalizer(const DOMNormalizer&) = delete;
    DOMNormalizer& operator=(const DOMNormalizer&) = delete;

    [[maybe_unused]] MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
