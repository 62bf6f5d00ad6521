#include <tolvar/dom/impl/DOMNormalizer.hpp>

namespace tolvar {

DOMNormalizer::DOMNormalizer(MemoryManager* const manager)
    : fMemoryManager(manager)
{
}

DOMNormalizer::~DOMNormalizer()
{
}

void DOMNormalizer::normalizeDocument(DOMDocumentImpl*)
{
}

} // namespace tolvar
