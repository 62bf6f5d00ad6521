// Reaching the parts of any node from its DOMNode pointer, without a virtual
// call. Every node class lays itself out the same way behind its DOMNode
// subobject (one vtable pointer): the node base, then the parent part when
// its nodes can have children, then the child part when they can be
// children. Leaf classes (DOMNodeImpl::LEAFNODETYPE) have no parent part, so
// their child part follows the node base directly. The node class templates
// build that layout and every concrete class checks it with the
// TOLVAR_DOM_CHECK_..._LAYOUT assertions below.
#ifndef TOLVAR_DOM_IMPL_DOMCASTS_HPP
#define TOLVAR_DOM_IMPL_DOMCASTS_HPP

#include <tolvar/dom/DOMNode.hpp>
#include <tolvar/dom/impl/DOMChildNode.hpp>
#include <tolvar/dom/impl/DOMNodeImpl.hpp>
#include <tolvar/dom/impl/DOMParentNode.hpp>

#include <cstddef>

namespace tolvar {

static_assert(sizeof(DOMNode) == sizeof(void*), "an interface is its vtable pointer alone");

inline DOMNodeImpl* castToNodeImpl(const DOMNode* node)
{
    return reinterpret_cast<DOMNodeImpl*>(
        reinterpret_cast<char*>(const_cast<DOMNode*>(node)) + sizeof(DOMNode));
}

// Only for nodes without LEAFNODETYPE.
inline DOMParentNode* castToParentImpl(const DOMNode* node)
{
    return reinterpret_cast<DOMParentNode*>(reinterpret_cast<char*>(castToNodeImpl(node)) + sizeof(DOMNodeImpl));
}

// Only for nodes that can be children.
inline DOMChildNode* castToChildImpl(const DOMNode* node)
{
    DOMNodeImpl* const base = castToNodeImpl(node);
    char* const behind = reinterpret_cast<char*>(base) + sizeof(DOMNodeImpl);
    if (base->isLeafNode())
        return reinterpret_cast<DOMChildNode*>(behind);
    return reinterpret_cast<DOMChildNode*>(behind + sizeof(DOMParentNode));
}

inline DOMNode* castToNode(const DOMNodeImpl* base)
{
    return reinterpret_cast<DOMNode*>(
        reinterpret_cast<char*>(const_cast<DOMNodeImpl*>(base)) - sizeof(DOMNode));
}

inline DOMNode* castToNode(const DOMParentNode* parent)
{
    return reinterpret_cast<DOMNode*>(reinterpret_cast<char*>(const_cast<DOMParentNode*>(parent))
        - sizeof(DOMNodeImpl) - sizeof(DOMNode));
}

// The parent of a node that sits in a tree, else null (what getParentNode
// answers for every node that can be a child).
inline DOMNode* parentOfChild(const DOMNode* node)
{
    const DOMNodeImpl* const base = castToNodeImpl(node);
    return base->isOwned() ? base->fOwnerNode : 0;
}

inline DOMNode* firstChildOf(const DOMNode* node)
{
    return castToNodeImpl(node)->isLeafNode() ? 0 : castToParentImpl(node)->fFirstChild;
}

inline DOMNode* nextSiblingOf(const DOMNode* node)
{
    return castToChildImpl(node)->fNextSibling;
}

} // namespace tolvar

// Statements that check, inside a member function of cls, that its parts sit
// where the casts above look for them: the node base right behind the DOMNode
// subobject (which starts nodeOffset bytes into the object), the parent part
// right behind the node base, the child part behind the parent part or, for
// leaf classes, behind the node base. The classes are polymorphic, so
// offsetof is a compiler extension here; g++ computes it exactly.
#define TOLVAR_DOM_IGNORE_OFFSETOF_BEGIN                                                               \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")
#define TOLVAR_DOM_IGNORE_OFFSETOF_END _Pragma("GCC diagnostic pop")

#define TOLVAR_DOM_CHECK_NODE_LAYOUT(cls, nodeOffset)                                                  \
    TOLVAR_DOM_IGNORE_OFFSETOF_BEGIN                                                                   \
    static_assert(offsetof(cls, fNode) == (nodeOffset) + sizeof(::tolvar::DOMNode),                     \
        #cls ": the node base must follow the DOMNode vtable pointer");                                \
    TOLVAR_DOM_IGNORE_OFFSETOF_END

#define TOLVAR_DOM_CHECK_PARENT_LAYOUT(cls)                                                            \
    TOLVAR_DOM_IGNORE_OFFSETOF_BEGIN                                                                   \
    static_assert(offsetof(cls, fParent) == offsetof(cls, fNode) + sizeof(::tolvar::DOMNodeImpl),       \
        #cls ": the parent part must follow the node base");                                           \
    TOLVAR_DOM_IGNORE_OFFSETOF_END

#define TOLVAR_DOM_CHECK_CHILD_LAYOUT(cls, hasParent)                                                  \
    TOLVAR_DOM_IGNORE_OFFSETOF_BEGIN                                                                   \
    static_assert(offsetof(cls, fChild)                                                                \
            == offsetof(cls, fNode) + sizeof(::tolvar::DOMNodeImpl)                                    \
                + ((hasParent) ? sizeof(::tolvar::DOMParentNode) : 0),                                 \
        #cls ": the child part must follow the parent part, or the node base of a leaf");              \
    TOLVAR_DOM_IGNORE_OFFSETOF_END

#endif
