// Owns one object for the length of a scope and deletes it when the scope is
// left, normally or by an exception, unless it was handed back first.
#ifndef TOLVAR_UTIL_JANITOR_HPP
#define TOLVAR_UTIL_JANITOR_HPP

#include <tolvar/util/XMemory.hpp>

namespace tolvar {

template <class T>
class Janitor : public XMemory {
public:
    explicit Janitor(T* const toDelete);
    ~Janitor();

    // Deletes the object held and holds the one passed; passing the object
    // already held keeps it.
    void reset(T* p);

    // Hand the object back; nothing is deleted.
    T* release();
    T* orphan();

    T* get() const { return fData; }
    T* operator->() const { return fData; }
    T& operator*() const { return *fData; }

private:
    Janitor(const Janitor<T>&) = delete;
    Janitor<T>& operator=(const Janitor<T>&) = delete;

    T* fData;
};

} // namespace tolvar

#include <tolvar/util/Janitor.tpp>

#endif
