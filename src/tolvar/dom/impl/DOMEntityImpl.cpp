/*
 * Keeps the declared data of an entity and fills in its children late. The parser attaches a
 * reference node, and the first child operation that finds one clones that node's children into
 * the entity through cloneEntityRefTree. After that the entity answers from its own parent part.
 * The entity is read-only from construction, so the copy runs inside a WritableScope that unlocks
 * it for just that time. Texts given to the setters are stored as copies held by the document.
 */
#include <tolvar/dom/impl/DOMEntityImpl.hpp>

#include <tolvar/dom/DOMEntityReference.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>

namespace tolvar {

namespace {

// Makes a node writable for a scope and read-only again on every exit.
class WritableScope {
public:
    explicit WritableScope(DOMNodeImpl& node)
        : fNode(node)
    {
        fNode.setReadOnly(false, true);
    }
    // Locks the node without restoring an earlier state, so the scope suits only nodes that are
    // meant to be read-only.
    ~WritableScope() { fNode.setReadOnly(true, true); }

private:
    // A copy would lock the node again when it is destroyed, while the first scope still needs it
    // writable.
    WritableScope(const WritableScope&) = delete;
    WritableScope& operator=(const WritableScope&) = delete;

    DOMNodeImpl& fNode;
};

} // namespace

DOMEntityImpl::DOMEntityImpl(DOMDocument* ownerDoc, const XMLCh* name)
    : DOMParentPartOf(ownerDoc)
    , fNodeLabel(0)
    , fPubId(0)
    , fSysId(0)
    , fNotation(0)
    , fRefNode(0)
    , fActualEnc(0)
    , fDeclaredEnc(0)
    , fDeclaredVersion(0)
    , fBase(0)
    , fChildrenCopied(false)
{
    TOLVAR_DOM_CHECK_NODE_LAYOUT(DOMEntityImpl, 0);
    TOLVAR_DOM_CHECK_PARENT_LAYOUT(DOMEntityImpl);
    fNodeLabel = ownerImpl()->getPooledString(name);
    fNode.setReadOnly(true, true);
}

// fChildrenCopied starts false whatever the other entity has. A deep copy that received children
// is kept from a second filling by the fFirstChild test in cloneEntityRefTree.
DOMEntityImpl::DOMEntityImpl(const DOMEntityImpl& other, bool deep)
    : DOMParentPartOf(other)
    , fNodeLabel(other.fNodeLabel)
    , fPubId(other.fPubId)
    , fSysId(other.fSysId)
    , fNotation(other.fNotation)
    , fRefNode(other.fRefNode)
    , fActualEnc(other.fActualEnc)
    , fDeclaredEnc(other.fDeclaredEnc)
    , fDeclaredVersion(other.fDeclaredVersion)
    , fBase(other.fBase)
    , fChildrenCopied(false)
{
    if (deep)
        fParent.cloneChildren(&other);
    // Comes after the cloning so that the deep flag reaches the new children too.
    fNode.setReadOnly(true, true);
}

DOMEntityImpl::~DOMEntityImpl()
{
}

DOMDocumentImpl* DOMEntityImpl::ownerImpl() const
{
    return static_cast<DOMDocumentImpl*>(fParent.fOwnerDocument);
}

void DOMEntityImpl::cloneEntityRefTree() const
{
    // With no reference node the flag stays false: if getFirstChild finds nothing and setEntityRef
    // is called afterwards, the next child operation still makes the copy.
    if (fChildrenCopied || fParent.fFirstChild || !fRefNode)
        return;
    // Set before the cloning, so a call that comes back here during the copy returns at once, and
    // a copy that throws is not tried again. It also keeps an entity whose children were all
    // removed from being filled anew.
    fChildrenCopied = true;
    DOMEntityImpl* const self = const_cast<DOMEntityImpl*>(this);
    // Declared before the cloning and destroyed after it, also when it throws, so the entity and
    // its new children end up read-only.
    const WritableScope writable(self->fNode);
    self->fParent.cloneChildren(fRefNode);
}

const XMLCh* DOMEntityImpl::getNodeName() const
{
    return fNodeLabel;
}

short DOMEntityImpl::getNodeType() const
{
    return DOMNode::ENTITY_NODE;
}

DOMNode* DOMEntityImpl::cloneNode(bool deep) const
{
    return ownerImpl()->cloneNodeOf(*this, DOMDocumentImpl::KIND_ENTITY, deep);
}

// The child operations from here to isEqualNode share one pattern: copy the expansion if it is
// still due, then let the parent part do the work. A new child operation has to do the same, or it
// would see an empty entity.
DOMNodeList* DOMEntityImpl::getChildNodes() const
{
    cloneEntityRefTree();
    return fParent.getChildNodes();
}

DOMNode* DOMEntityImpl::getFirstChild() const
{
    cloneEntityRefTree();
    return fParent.getFirstChild();
}

DOMNode* DOMEntityImpl::getLastChild() const
{
    cloneEntityRefTree();
    return fParent.getLastChild();
}

bool DOMEntityImpl::hasChildNodes() const
{
    cloneEntityRefTree();
    return fParent.hasChildNodes();
}

// The copy has to come first: a node inserted earlier would make the fFirstChild test skip the
// expansion for good.
DOMNode* DOMEntityImpl::insertBefore(DOMNode* newChild, DOMNode* refChild)
{
    cloneEntityRefTree();
    return fParent.insertBefore(newChild, refChild);
}

DOMNode* DOMEntityImpl::replaceChild(DOMNode* newChild, DOMNode* oldChild)
{
    cloneEntityRefTree();
    return fParent.replaceChild(newChild, oldChild);
}

DOMNode* DOMEntityImpl::removeChild(DOMNode* oldChild)
{
    cloneEntityRefTree();
    return fParent.removeChild(oldChild);
}

DOMNode* DOMEntityImpl::appendChild(DOMNode* newChild)
{
    cloneEntityRefTree();
    return fParent.appendChild(newChild);
}

void DOMEntityImpl::normalize()
{
    cloneEntityRefTree();
    fParent.normalize();
}

bool DOMEntityImpl::isEqualNode(const DOMNode* arg) const
{
    cloneEntityRefTree();
    // The other entity's children are compared as they are read, so it
    // copies its own first too.
    if (arg && arg != this && arg->getNodeType() == DOMNode::ENTITY_NODE)
        static_cast<const DOMEntityImpl*>(arg)->cloneEntityRefTree();
    return fParent.isEqualNode(arg);
}

const XMLCh* DOMEntityImpl::getBaseURI() const
{
    return fBase;
}

// The document pointer is kept in a local and the node is handed over last, after its children.
// Nothing may touch the members after that call.
void DOMEntityImpl::release()
{
    DOMDocumentImpl* const doc = fNode.prepareRelease();
    fParent.release();
    doc->release(this, DOMDocumentImpl::KIND_ENTITY);
}

const XMLCh* DOMEntityImpl::getPublicId() const
{
    return fPubId;
}

const XMLCh* DOMEntityImpl::getSystemId() const
{
    return fSysId;
}

const XMLCh* DOMEntityImpl::getNotationName() const
{
    return fNotation;
}

const XMLCh* DOMEntityImpl::getActualEncoding() const
{
    return fActualEnc;
}

// The caller keeps its own text. An earlier copy is not freed here, only no longer pointed to; the
// other text setters work the same way.
void DOMEntityImpl::setActualEncoding(const XMLCh* actualEncoding)
{
    fActualEnc = ownerImpl()->cloneString(actualEncoding);
}

const XMLCh* DOMEntityImpl::getEncoding() const
{
    return fDeclaredEnc;
}

void DOMEntityImpl::setEncoding(const XMLCh* encoding)
{
    fDeclaredEnc = ownerImpl()->cloneString(encoding);
}

const XMLCh* DOMEntityImpl::getVersion() const
{
    return fDeclaredVersion;
}

void DOMEntityImpl::setVersion(const XMLCh* version)
{
    fDeclaredVersion = ownerImpl()->cloneString(version);
}

void DOMEntityImpl::setNotationName(const XMLCh* arg)
{
    fNotation = ownerImpl()->cloneString(arg);
}

void DOMEntityImpl::setPublicId(const XMLCh* arg)
{
    fPubId = ownerImpl()->cloneString(arg);
}

void DOMEntityImpl::setSystemId(const XMLCh* arg)
{
    fSysId = ownerImpl()->cloneString(arg);
}

// Only the pointer is kept, and release does not release the node. It has to stay alive while this
// entity may still copy from it, and while new entity references read it through getEntityRef.
void DOMEntityImpl::setEntityRef(DOMEntityReference* other)
{
    fRefNode = other;
}

DOMEntityReference* DOMEntityImpl::getEntityRef() const
{
    return fRefNode;
}

// Entity references take this pointer when they are made, so a later change does not reach
// existing ones.
void DOMEntityImpl::setBaseURI(const XMLCh* arg)
{
    fBase = ownerImpl()->cloneFixedURI(arg);
}

} // namespace tolvar
