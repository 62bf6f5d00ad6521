#include <tolvar/validators/schema/NamespaceScope.hpp>

#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

NamespaceScope::NamespaceScope(MemoryManager* const manager)
    : fEmptyNamespaceId(0)
    , fDepth(0)
    , fPrefixPool(109, manager)
    , fBindings(16, manager)
{
}

NamespaceScope::~NamespaceScope()
{
}

unsigned int NamespaceScope::increaseDepth()
{
    return fDepth++;
}

unsigned int NamespaceScope::decreaseDepth()
{
    if (fDepth)
        --fDepth;
    return fDepth;
}

void NamespaceScope::addPrefix(const XMLCh* const prefixToAdd, const unsigned int uriId)
{
    const unsigned int prefId = fPrefixPool.addOrFind(prefixToAdd ? prefixToAdd : XMLUni::fgZeroLenString);
    const unsigned int depth = fDepth ? fDepth - 1 : 0;
    for (unsigned int i = 0; i < fBindings.size(); ++i) {
        const Binding& binding = fBindings.elementAt(i);
        if (binding.fDepth == depth && binding.fPrefId == prefId)
            return;
    }
    fBindings.addElement(Binding { depth, prefId, uriId });
}

unsigned int NamespaceScope::getNamespaceForPrefix(const XMLCh* const prefixToMap, const int depthToSearch) const
{
    const XMLCh* const prefix = prefixToMap ? prefixToMap : XMLUni::fgZeroLenString;
    if (!fPrefixPool.exists(prefix))
        return fEmptyNamespaceId;
    const unsigned int prefId = fPrefixPool.getId(prefix);
    unsigned int bestDepth = 0;
    unsigned int found = fEmptyNamespaceId;
    bool any = false;
    for (unsigned int i = 0; i < fBindings.size(); ++i) {
        const Binding& binding = fBindings.elementAt(i);
        if (binding.fPrefId != prefId || static_cast<int>(binding.fDepth) > depthToSearch)
            continue;
        if (!any || binding.fDepth > bestDepth) {
            any = true;
            bestDepth = binding.fDepth;
            found = binding.fURIId;
        }
    }
    return found;
}

void NamespaceScope::reset(const unsigned int emptyId)
{
    fEmptyNamespaceId = emptyId;
    fDepth = 0;
    fBindings.removeAllElements();
}

} // namespace tolvar
