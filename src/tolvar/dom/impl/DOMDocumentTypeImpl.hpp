// The document type node: node base, parent part and child part, then the
// pooled name, the maps of entities, notations and element definitions (an
// element per declared element, holding its default attributes), the
// identifiers and the internal subset. A document makes one in its arena;
// the DOM implementation makes one on the heap that belongs to no document
// until a document adopts it, and keeps its strings and maps meanwhile in a
// process-wide document of its own. That document is shared by every
// thread, so each use of it is made under one mutex.
#ifndef TOLVAR_DOM_IMPL_DOMDOCUMENTTYPEIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMDOCUMENTTYPEIMPL_HPP

#include <tolvar/dom/DOMDocumentType.hpp>
#include <tolvar/dom/impl/DOMChildPartOf.hpp>
#include <tolvar/dom/impl/DOMNodeBaseOf.hpp>
#include <tolvar/dom/impl/DOMParentPartOf.hpp>

namespace tolvar {

class DOMDocumentImpl;
class DOMNamedNodeMapImpl;

class DOMDocumentTypeImpl : public DOMChildPartOf<DOMParentPartOf<DOMNodeBaseOf<DOMDocumentType>>> {
public:
    // ownerDoc null: a document type of no document (heap true for the one
    // the implementation makes). NAMESPACE_ERR (14) for a malformed
    // qualified name or a prefix or local part that is no XML name.
    DOMDocumentTypeImpl(DOMDocument* ownerDoc, const XMLCh* qualifiedName, const XMLCh* publicId,
        const XMLCh* systemId, bool heap);
    // The name is not checked.
    DOMDocumentTypeImpl(DOMDocument* ownerDoc, const XMLCh* name, bool heap);
    // Clones the entities, notations and element definitions whatever deep
    // says.
    DOMDocumentTypeImpl(const DOMDocumentTypeImpl& other, bool heap, bool deep = false);
    ~DOMDocumentTypeImpl() override;

    const XMLCh* getNodeName() const override;
    short getNodeType() const override;
    DOMNode* cloneNode(bool deep) const override;
    bool isEqualNode(const DOMNode* arg) const override;
    // A heap document type outside any document is deleted; one that a
    // document made is parked; one in a document goes with the document.
    void release() override;

    const XMLCh* getName() const override;
    DOMNamedNodeMap* getEntities() const override;
    DOMNamedNodeMap* getNotations() const override;
    const XMLCh* getPublicId() const override;
    const XMLCh* getSystemId() const override;
    const XMLCh* getInternalSubset() const override;

    // A null public id leaves the old one; the other two store null.
    virtual void setPublicId(const XMLCh* value);
    virtual void setSystemId(const XMLCh* value);
    virtual void setInternalSubset(const XMLCh* value);
    // Adoption by a document: a document type of no document copies its
    // strings and maps into doc.
    virtual void setOwnerDocument(DOMDocument* doc);
    virtual DOMNamedNodeMap* getElements() const;
    // Entities and notations follow, whatever deep says.
    virtual void setReadOnly(bool readOnly, bool deep);

    // While the DOM parser reads the internal subset.
    bool isIntSubsetReading() const { return fReadingSubset; }
    void setIntSubsetReading(bool reading) { fReadingSubset = reading; }

    // The implementation's document type: on the heap (from the process
    // memory manager), of no document.
    static DOMDocumentTypeImpl* makeOnHeap(const XMLCh* qualifiedName, const XMLCh* publicId,
        const XMLCh* systemId);

    // Whether the identifiers, subsets, entities and notations of two
    // document types agree (their node bases and children aside).
    static bool detailsEqual(const DOMNode* node, const DOMNode* other);

private:
    DOMDocumentTypeImpl& operator=(const DOMDocumentTypeImpl&) = delete;

    // Where the strings and maps of this node live: its document, or the
    // shared one.
    DOMDocumentImpl* store() const;
    void checkName(const XMLCh* qualifiedName) const;
    void makeMaps(DOMDocumentImpl* store);

    const XMLCh* fNodeLabel = 0;
    DOMNamedNodeMapImpl* fEntityMap = 0;
    DOMNamedNodeMapImpl* fNotationMap = 0;
    DOMNamedNodeMapImpl* fElementMap = 0;
    const XMLCh* fPubId = 0;
    const XMLCh* fSysId = 0;
    const XMLCh* fSubsetText = 0;
    bool fReadingSubset = false;
    bool fOnHeap;
};

} // namespace tolvar

#endif
