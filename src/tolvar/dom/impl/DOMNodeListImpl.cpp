#include <tolvar/dom/impl/DOMNodeListImpl.hpp>

#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/util/CleanupEntry.hpp>
#include <tolvar/util/PlatformUtils.hpp>

namespace tolvar {

static_assert(sizeof(DOMNodeListImpl) == 2 * sizeof(void*), "a child list is a vtable pointer and a node");

namespace {

DOMNodeListImpl* gEmptyList = 0;
CleanupEntry gEmptyListCleanup;

} // namespace

DOMNodeListImpl::~DOMNodeListImpl()
{
}

DOMNode* DOMNodeListImpl::item(unsigned long index) const
{
    if (!fListNode)
        return 0;
    DOMNode* child = castToParentImpl(fListNode)->fFirstChild;
    for (; child && index; --index)
        child = nextSiblingOf(child);
    return child;
}

unsigned long DOMNodeListImpl::getLength() const
{
    if (!fListNode)
        return 0;
    unsigned long count = 0;
    for (DOMNode* child = castToParentImpl(fListNode)->fFirstChild; child; child = nextSiblingOf(child))
        ++count;
    return count;
}

DOMNodeListImpl* DOMNodeListImpl::getEmptyList()
{
    DOMNodeListImpl* const installed = loadInstalled(gEmptyList);
    if (installed)
        return installed;

    DOMNodeListImpl* const candidate = new DOMNodeListImpl(0);
    void* const winner = XMLPlatformUtils::compareAndSwap(reinterpret_cast<void**>(&gEmptyList), candidate, 0);
    if (winner) {
        delete candidate;
        return static_cast<DOMNodeListImpl*>(winner);
    }
    gEmptyListCleanup.enlist(reinitEmptyList);
    return candidate;
}

void DOMNodeListImpl::reinitEmptyList()
{
    delete gEmptyList;
    gEmptyList = 0;
}

} // namespace tolvar
