// Owns an array for the length of a scope and frees it when the scope is
// left: through the memory manager it came from, or with the global array
// delete when it has none.
#ifndef TOLVAR_UTIL_ARRAYJANITOR_HPP
#define TOLVAR_UTIL_ARRAYJANITOR_HPP

#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

template <class T>
class ArrayJanitor : public XMemory {
public:
    explicit ArrayJanitor(T* const toDelete);
    ArrayJanitor(T* const toDelete, MemoryManager* const manager);
    ~ArrayJanitor();

    // Free the array held, then hold the one passed, to be freed with the
    // global array delete or through the manager given. Passing the array
    // already held changes nothing.
    void reset(T* p);
    void reset(T* p, MemoryManager* const manager);

    // Hand the array back; nothing is freed.
    T* release();
    T* orphan();

    T* get() const { return fData; }
    T& operator[](int index) const { return fData[index]; }

private:
    ArrayJanitor(const ArrayJanitor<T>&) = delete;
    ArrayJanitor<T>& operator=(const ArrayJanitor<T>&) = delete;

    void freeHeld();

    T* fData;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#include <tolvar/util/ArrayJanitor.tpp>

#endif
