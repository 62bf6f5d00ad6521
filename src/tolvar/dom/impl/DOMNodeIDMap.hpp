// The document's index of ID attributes: an open-addressing hash table of
// attribute pointers keyed on each attribute's current value, with double
// hashing over prime sizes. The values are not copied, so whoever changes
// the value of a registered attribute takes it out first and puts it back
// after. Removed entries leave a mark that lookups step over; live entries
// and marks are counted apart, and a table whose marks fill it is rebuilt
// at its size rather than grown.
#ifndef TOLVAR_DOM_IMPL_DOMNODEIDMAP_HPP
#define TOLVAR_DOM_IMPL_DOMNODEIDMAP_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class DOMAttr;
class DOMDocument;
class DOMDocumentImpl;
class DOMElement;

class DOMNodeIDMap {
public:
    // The first size of the list not below initialSize; above the largest,
    // RuntimeException 369.
    DOMNodeIDMap(unsigned long initialSize, DOMDocument* doc);
    virtual ~DOMNodeIDMap();

    // Places attr under its current value. 369 when the largest table holds
    // its limit of live entries.
    void add(DOMAttr* attr);
    // Takes attr out, found by its current value (or, when its value changed
    // behind the map's back, by a scan).
    void remove(DOMAttr* attr);
    // The first attribute in probe order whose value is id, or null.
    DOMAttr* find(const XMLCh* id) const;
    // What getElementById answers: among the attributes of value id, the
    // owner of the first whose owner element is in the document's tree,
    // else the first owner found.
    DOMElement* findElement(const XMLCh* id) const;
    // Makes sure that one more add will not need room: grows or rebuilds
    // now, so that callers can secure it before they change anything.
    void reserve();

    unsigned long getTableSize() const { return fTableSize; }
    unsigned long getEntryLimit() const { return fEntryLimit; }
    unsigned long getLiveCount() const { return fLiveCount; }
    unsigned long getMarkCount() const { return fMarkCount; }

private:
    DOMNodeIDMap(const DOMNodeIDMap&) = delete;
    DOMNodeIDMap& operator=(const DOMNodeIDMap&) = delete;

    // Moves the entries into a table of the size at primeIndex (the same
    // size rebuilds it without its marks).
    void growTable(unsigned int primeIndex);
    void place(DOMAttr* attr);
    unsigned long probeStep(const XMLCh* value) const;

    DOMAttr** fSlots;
    unsigned int fPrimeIndex;
    unsigned long fTableSize;
    unsigned long fLiveCount;
    unsigned long fMarkCount;
    unsigned long fEntryLimit;
    DOMDocumentImpl* fDocument;
};

} // namespace tolvar

#endif
