// The ancestors of a type that take part in checking a value, gathered
// while walking up its chain of restrictions so that they can be visited
// root first without recursion: a long chain cannot use up the stack. The
// nearest few live in the object itself; more go to the manager.
#ifndef TOLVAR_VALIDATORS_DATATYPE_ANCESTORSTACK_HPP
#define TOLVAR_VALIDATORS_DATATYPE_ANCESTORSTACK_HPP

#include <tolvar/util/ValueVectorOf.hpp>

namespace tolvar {

class MemoryManager;

namespace detail {

template <class TVal>
class AncestorStack {
public:
    explicit AncestorStack(MemoryManager* const manager);
    ~AncestorStack();

    void push(TVal* const ancestor);
    // The last pushed first, so the root when the walk went upwards.
    template <class TVisit>
    void visitRootFirst(TVisit&& visit) const;

    AncestorStack(const AncestorStack&) = delete;
    AncestorStack& operator=(const AncestorStack&) = delete;

private:
    static constexpr unsigned int kNear = 16;
    MemoryManager* fManager;
    unsigned int fNearCount;
    TVal* fNear[kNear];
    ValueVectorOf<TVal*>* fFar;
};

} // namespace detail
} // namespace tolvar

#include <tolvar/validators/datatype/AncestorStack.tpp>

#endif
