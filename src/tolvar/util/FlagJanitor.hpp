// Sets a flag to a new value for the length of a scope and puts the value it
// had back when the scope is left.
#ifndef TOLVAR_UTIL_FLAGJANITOR_HPP
#define TOLVAR_UTIL_FLAGJANITOR_HPP

namespace tolvar {

template <class T>
class FlagJanitor {
public:
    // A null flag makes a janitor that does nothing.
    FlagJanitor(T* const valPtr, const T newVal);
    ~FlagJanitor();

    // Keep whatever the flag holds when the scope is left.
    void release();

private:
    FlagJanitor(const FlagJanitor<T>&) = delete;
    FlagJanitor<T>& operator=(const FlagJanitor<T>&) = delete;

    T fOldValue;
    T* fFlag;
};

} // namespace tolvar

#include <tolvar/util/FlagJanitor.tpp>

#endif
