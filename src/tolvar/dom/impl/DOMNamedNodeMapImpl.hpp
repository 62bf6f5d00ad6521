// The nodes of a named node map in a vector of the document's arena, sorted
// by node name so that a lookup by name halves its range at every step
// (lookups by namespace scan); the DOM parser puts many at once. The map owns its nodes in the DOM sense: it
// marks them owned and points them at its owner node, and is read-only
// exactly when its owner is. It never releases them.
#ifndef TOLVAR_DOM_IMPL_DOMNAMEDNODEMAPIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMNAMEDNODEMAPIMPL_HPP

#include <tolvar/dom/DOMNamedNodeMap.hpp>

namespace tolvar {

class DOMDocumentImpl;
class DOMNodeVector;
class MemoryManager;

class DOMNamedNodeMapImpl : public DOMNamedNodeMap {
public:
    explicit DOMNamedNodeMapImpl(DOMNode* ownerNode);
    ~DOMNamedNodeMapImpl() override;

    DOMNode* setNamedItem(DOMNode* arg) override;
    DOMNode* item(unsigned long index) const override;
    DOMNode* getNamedItem(const XMLCh* name) const override;
    unsigned long getLength() const override;
    DOMNode* removeNamedItem(const XMLCh* name) override;
    DOMNode* getNamedItemNS(const XMLCh* namespaceURI, const XMLCh* localName) const override;
    DOMNode* setNamedItemNS(DOMNode* arg) override;
    DOMNode* removeNamedItemNS(const XMLCh* namespaceURI, const XMLCh* localName) override;

    // Replaces this map's nodes by deep clones of srcmap's, in its order.
    virtual void cloneContent(const DOMNamedNodeMapImpl* srcmap);
    // A map of deep clones for newOwner, in newOwner's document.
    virtual DOMNamedNodeMapImpl* cloneMap(DOMNode* newOwner);
    // The same with the map and its vector in store's arena (a document
    // type of no document keeps its maps in a document of its own).
    DOMNamedNodeMapImpl* cloneMapIn(DOMNode* newOwner, DOMDocumentImpl* store) const;
    // The index of the node named name, or -1 - the index where it belongs.
    virtual long findNamePoint(const XMLCh* name) const;
    // The index of the first node of that namespace URI and local name (a
    // node without a local name matches by its node name), or -1.
    virtual long findNamePoint(const XMLCh* namespaceURI, const XMLCh* localName) const;
    // Detaches every node; they stay listed.
    virtual void removeAll();
    virtual DOMNode* removeNamedItemAt(unsigned long index);
    virtual void setReadOnly(bool readOnly, bool deep);

    // The order a put of many nodes last sorted their names into, kept by
    // the DOM parser from put to put: the maps of one element, and the
    // elements of one type, mostly take the same names in the same order.
    // Its names are one document's: clear it before the next.
    class NameOrder {
    public:
        explicit NameOrder(MemoryManager* manager);
        ~NameOrder();
        void clear() { fCount = 0; }

    private:
        friend class DOMNamedNodeMapImpl;
        NameOrder(const NameOrder&) = delete;
        NameOrder& operator=(const NameOrder&) = delete;

        MemoryManager* fMemoryManager;
        // The names in the order they came, and for each place of the
        // sorted order the place it came from.
        const XMLCh** fNames;
        unsigned int* fOrder;
        unsigned long fCount;
        unsigned long fCapacity;
    };

    // For the DOM parser: puts count new nodes of this document, not owned
    // by any node, on a map it may write, each as setNamedItemNS (a node
    // with a local name) or setNamedItem (one without) would, one after
    // another and without the checks; the nodes they displace are released
    // (an ID attribute leaving the ID map). Many nodes are put in one pass
    // in time n log n rather than one by one; with order, names that come
    // as the last sorted ones did are not sorted again.
    void setNamedItemsByParser(DOMNode* const* nodes, unsigned long count, NameOrder* order = 0);
    // For the DOM parser: takes the nodes marked (by index, one mark per
    // listed node) out of the map in one pass and releases them.
    void releaseMarkedByParser(const bool* marked);
    // For the DOM parser: deep clones, specified flags kept, of the nodes
    // of srcmap that nothing listed here would have displaced, had they
    // been listed first and this map's nodes put after them, and whose
    // names nothing listed here has: the same map as cloneContent and those
    // puts, without the clones they displace or that would repeat a name.
    void addMissingClonesByParser(const DOMNamedNodeMapImpl* srcmap);

    bool readOnly() const;
    // The index of this very node, or -1.
    long indexOf(const DOMNode* node) const;
    // Moves a listed node whose name changed to its place in the order.
    void refile(DOMNode* node);

protected:
    DOMDocumentImpl* ownerDocument() const;
    // The refusals of the set operations, in order (4, also for a map of no
    // document; 7; and 10 for a node that another node owns).
    void checkSettable(const DOMNode* arg) const;
    // setNamedItem's steps after its checks, arg being named name.
    DOMNode* putByName(DOMNode* arg, const XMLCh* name);
    // setNamedItemNS's steps after its checks.
    DOMNode* putByNamespace(DOMNode* arg);
    // Whether arg sits at index (a node set where it already is).
    bool listedAt(const DOMNode* arg, long index) const;
    // Lists arg, owned by this map's owner, at index.
    void insertAt(DOMNode* arg, unsigned long index);
    // Puts arg in the place of the node at index and returns that node,
    // detached.
    DOMNode* replaceAt(DOMNode* arg, unsigned long index);
    void attach(DOMNode* arg) const;
    void detach(DOMNode* node) const;
    // Takes the node at index out of the list and detaches it.
    DOMNode* takeOut(unsigned long index);

    DOMNodeVector* fItems;
    DOMNode* fMapOwner;

private:
    // Whether listed, put after node, would displace it.
    static bool displacesListed(const DOMNode* node, const DOMNode* listed);
    // Whether each node of srcmap has a listed node of its own name that
    // displaces it; false when the walk cannot tell.
    bool displacesAllByName(const DOMNamedNodeMapImpl* srcmap) const;
    // setNamedItemsByParser in one pass; false, with nothing changed, for
    // the puts whose outcome hangs on their order (nodes of one name listed
    // twice, or meeting under two names).
    bool putAllInOnePass(DOMNode* const* nodes, unsigned long count, NameOrder* order);
    // Sorts count indexes by the names they pick, through order when given.
    static void sortByName(unsigned int* indexes, unsigned long count, const XMLCh* const* names, NameOrder* order,
        MemoryManager* manager);

    DOMNamedNodeMapImpl(const DOMNamedNodeMapImpl&) = delete;
    DOMNamedNodeMapImpl& operator=(const DOMNamedNodeMapImpl&) = delete;
};

} // namespace tolvar

#endif
