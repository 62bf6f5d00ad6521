// The namespace bindings a DOM writer has declared for the elements it has
// open: one frame per element, holding prefix -> URI pairs that point into
// the tree (nothing is copied). Lookups find the innermost binding of a
// prefix through a hash of the prefixes, so they cost the same at any
// depth; popping a frame brings back what its bindings hid. The storage is
// kept from one element and one call to the next.
#ifndef TOLVAR_DOM_IMPL_DOMWRITERNAMESPACESCOPE_HPP
#define TOLVAR_DOM_IMPL_DOMWRITERNAMESPACESCOPE_HPP

#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/ValueVectorOf.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;

class DOMWriterNamespaceScope : public XMemory {
public:
    explicit DOMWriterNamespaceScope(MemoryManager* const manager);
    ~DOMWriterNamespaceScope();

    // Forgets every frame and binding; the pointers into the last tree go.
    void reset();

    void pushFrame();
    void popFrame();
    unsigned int depth() const { return fFrames.size(); }

    // The URI the innermost open binding gives prefix ("" for the default
    // namespace), or null when no open frame binds it.
    const XMLCh* lookup(const XMLCh* const prefix) const;
    // Whether the current frame binds prefix.
    bool boundInCurrent(const XMLCh* const prefix) const;
    // Binds prefix to uri in the current frame. Both must outlive the frame.
    void bind(const XMLCh* const prefix, const XMLCh* const uri);

private:
    DOMWriterNamespaceScope(const DOMWriterNamespaceScope&) = delete;
    DOMWriterNamespaceScope& operator=(const DOMWriterNamespaceScope&) = delete;

    struct Binding {
        const XMLCh* uri;
        unsigned int slot;
        unsigned int depth;
        // The binding of the same prefix that this one hides, or kNone.
        unsigned int hidden;
    };

    struct Slot {
        const XMLCh* prefix;
        unsigned int innermost;
    };

    static constexpr unsigned int kNone = ~0u;

    // The slot of prefix, or of the empty place where it would go.
    unsigned int findSlot(const XMLCh* const prefix) const;
    void grow();

    ValueVectorOf<Binding> fBindings;
    ValueVectorOf<unsigned int> fFrames;
    Slot* fSlots;
    unsigned int fSlotCount;
    unsigned int fUsedSlots;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
