/*
 * Answers child list calls by computing the address of the enclosing parent part and walking its
 * sibling chain from the first child. Nothing is cached, so each call costs a walk and sees the
 * children as they are now. The shared empty list overrides both calls and is installed on first
 * use without a lock.
 */
#include <tolvar/dom/impl/DOMNodeListImpl.hpp>

#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMParentNode.hpp>
#include <tolvar/util/CleanupEntry.hpp>
#include <tolvar/util/PlatformUtils.hpp>

#include <cstddef>

namespace tolvar {

static_assert(sizeof(DOMNodeListImpl) == sizeof(void*), "a child list is a vtable pointer alone");

namespace {

// The parent class has a member with virtual functions, so offsetof on it is only conditionally
// supported.
TOLVAR_DOM_IGNORE_OFFSETOF_BEGIN
constexpr std::size_t kListInParent = offsetof(DOMParentNode, fChildNodeList);
TOLVAR_DOM_IGNORE_OFFSETOF_END

// The parent part that holds the list.
const DOMParentNode* parentOf(const DOMNodeListImpl* list)
{
    // Valid only for a list that really is some parent's fChildNodeList; the empty list never gets
    // here.
    return reinterpret_cast<const DOMParentNode*>(reinterpret_cast<const char*>(list) - kListInParent);
}

// The list of no node, which nodes without a parent part share.
class EmptyNodeList : public DOMNodeListImpl {
public:
    DOMNode* item(unsigned long) const override { return 0; }
    unsigned long getLength() const override { return 0; }
};

DOMNodeListImpl* gEmptyList = 0;
CleanupEntry gEmptyListCleanup;

} // namespace

DOMNodeListImpl::~DOMNodeListImpl()
{
}

DOMNode* DOMNodeListImpl::item(unsigned long index) const
{
    DOMNode* child = parentOf(this)->fFirstChild;
    for (; child && index; --index)
        child = nextSiblingOf(child);
    return child;
}

unsigned long DOMNodeListImpl::getLength() const
{
    unsigned long count = 0;
    for (DOMNode* child = parentOf(this)->fFirstChild; child; child = nextSiblingOf(child))
        ++count;
    return count;
}

DOMNodeListImpl* DOMNodeListImpl::getEmptyList()
{
    DOMNodeListImpl* const installed = loadInstalled(gEmptyList);
    if (installed)
        return installed;

    DOMNodeListImpl* const candidate = new EmptyNodeList();
    // Threads may race to this point. The swap returns the earlier pointer, so null means this
    // candidate went in; a loser deletes its own, and only the winner enlists the cleanup.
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
