// The character-data part of text, CDATA section, comment and processing
// instruction nodes: the data in a DOMBuffer of the document, and the edits
// with their offset checks and the notices that keep the document's ranges
// in step. Operations that change data or tell ranges take the node that
// embeds this part.
#ifndef TOLVAR_DOM_IMPL_DOMCHARACTERDATAIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMCHARACTERDATAIMPL_HPP

#include <tolvar/dom/impl/DOMBuffer.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/util/TolvarDefs.hpp>

#include <new>

namespace tolvar {

class DOMNode;

class DOMCharacterDataImpl {
public:
    // Takes a parked buffer of the document when there is one.
    DOMCharacterDataImpl(DOMDocument* doc, const XMLCh* data)
        : fDataBuf(0)
        , fDocument(static_cast<DOMDocumentImpl*>(doc))
    {
        fDataBuf = fDocument->popBuffer();
        if (fDataBuf)
            fDataBuf->set(data);
        else
            fDataBuf = new (fDocument->allocate(sizeof(DOMBuffer))) DOMBuffer(fDocument, data);
    }
    // For the DOM parser: length units of chars, which need not be
    // terminated.
    DOMCharacterDataImpl(DOMDocument* doc, const XMLCh* chars, unsigned int length)
        : fDataBuf(0)
        , fDocument(static_cast<DOMDocumentImpl*>(doc))
    {
        fDataBuf = fDocument->popBuffer();
        if (!fDataBuf)
            fDataBuf = new (fDocument->allocate(sizeof(DOMBuffer))) DOMBuffer(fDocument, chars, length);
        else if (length)
            fDataBuf->set(chars, length);
        else
            fDataBuf->reset();
    }
    DOMCharacterDataImpl(const DOMCharacterDataImpl& other);
    ~DOMCharacterDataImpl();

    const XMLCh* getNodeValue() const;
    const XMLCh* getData() const { return getNodeValue(); }
    unsigned long getLength() const;

    void setNodeValue(DOMNode* node, const XMLCh* value);
    void setData(DOMNode* node, const XMLCh* data) { setNodeValue(node, data); }
    void appendData(DOMNode* node, const XMLCh* arg);
    void insertData(DOMNode* node, unsigned long offset, const XMLCh* arg);
    void deleteData(DOMNode* node, unsigned long offset, unsigned long count);
    void replaceData(DOMNode* node, unsigned long offset, unsigned long count, const XMLCh* arg);
    // A pooled string of the document.
    const XMLCh* substringData(const DOMNode* node, unsigned long offset, unsigned long count) const;

    // splitText in two halves: the checks before the new node is made, and
    // the steps after (insertion behind node, truncation, ranges told).
    void checkSplit(const DOMNode* node, unsigned long offset) const;
    void finishSplit(DOMNode* node, DOMNode* newNode, unsigned long offset);

    // Parks the buffer with the document, for the node's release.
    void releaseBuffer();

    DOMBuffer* fDataBuf;
    DOMDocumentImpl* fDocument;

private:
    DOMCharacterDataImpl& operator=(const DOMCharacterDataImpl&) = delete;

    void checkWritable(const DOMNode* node) const;
    void checkOffset(unsigned long offset) const;
};

} // namespace tolvar

#endif
