// A growable array of nodes in a document's arena, kept by the named node
// maps. It never frees: a full array is copied to a larger one from the
// arena of the first node's document and the old one is abandoned.
// insertElementAt takes an index of at most size(); removeElementAt and
// setElementAt one below it.
#ifndef TOLVAR_DOM_IMPL_DOMNODEVECTOR_HPP
#define TOLVAR_DOM_IMPL_DOMNODEVECTOR_HPP

namespace tolvar {

class DOMDocument;
class DOMNode;

class DOMNodeVector {
public:
    // Ten slots.
    explicit DOMNodeVector(DOMDocument* doc);
    DOMNodeVector(DOMDocument* doc, unsigned long size);
    ~DOMNodeVector();

    unsigned long size() const { return fSize; }
    unsigned long capacity() const { return fCapacity; }
    // Null at or past the end.
    DOMNode* elementAt(unsigned long index) const { return index < fSize ? fData[index] : 0; }
    DOMNode* lastElement() const { return fSize ? fData[fSize - 1] : 0; }

    void addElement(DOMNode* node)
    {
        checkSpace();
        fData[fSize++] = node;
    }
    void insertElementAt(DOMNode* node, unsigned long index)
    {
        checkSpace();
        // Maps fill mostly in name order, so most insertions append.
        if (index < fSize)
            openSlot(index);
        fData[index] = node;
        ++fSize;
    }
    void setElementAt(DOMNode* node, unsigned long index) { fData[index] = node; }
    void removeElementAt(unsigned long index);
    void reset() { fSize = 0; }

private:
    DOMNodeVector(const DOMNodeVector&) = delete;
    DOMNodeVector& operator=(const DOMNodeVector&) = delete;

    void init(DOMDocument* doc, unsigned long size);
    void checkSpace()
    {
        if (fSize == fCapacity)
            grow();
    }
    void grow();
    void openSlot(unsigned long index);

    DOMNode** fData;
    unsigned int fCapacity;
    unsigned int fSize;
};

} // namespace tolvar

#endif
