// A hash index from names to the entries of a content model's list, so
// that a child's entry is found in one probe rather than by a walk over
// the list. Names are keyed by their raw (prefixed) name, as a DTD
// compares them, or by URI id and local part, with or without the entry's
// type. The index holds pointers into the entries' names, which must stay
// unchanged while it is used (their URI ids may change if the index is
// then made again).
#ifndef TOLVAR_VALIDATORS_COMMON_CONTENTMODELNAMEINDEX_HPP
#define TOLVAR_VALIDATORS_COMMON_CONTENTMODELNAMEINDEX_HPP

#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>

namespace tolvar {

class MemoryManager;
class QName;

class ContentModelNameIndex : public XMemory {
public:
    enum KeyKinds { RawName, NameAndType, Name };

    static constexpr unsigned int kNotFound = 0xFFFFFFFF;

    ContentModelNameIndex(const KeyKinds kind, MemoryManager* const manager);
    ~ContentModelNameIndex();

    ContentModelNameIndex(const ContentModelNameIndex&) = delete;
    ContentModelNameIndex& operator=(const ContentModelNameIndex&) = delete;

    // Empties the index and makes room for count entries.
    void reset(const unsigned int count);

    // The entry stored under the key of name and type, or kNotFound.
    unsigned int find(const QName& name, const ContentSpecNode::NodeTypes type = ContentSpecNode::Leaf) const;

    // Stores entry under the key of name and type unless an entry is there
    // already; returns the entry the key then holds.
    unsigned int add(const QName& name, const ContentSpecNode::NodeTypes type, const unsigned int entry);

private:
    // The raw name or the local part, with the URI id and type where they
    // count (else 0).
    struct Slot {
        const XMLCh* text;
        unsigned int hash;
        unsigned int uri;
        unsigned int entry;
        ContentSpecNode::NodeTypes type;
        bool used;
    };

    void grow();

    KeyKinds fKind;
    MemoryManager* fMemoryManager;
    Slot* fSlots;
    unsigned int fMask;
    unsigned int fCount;
};

} // namespace tolvar

#endif
