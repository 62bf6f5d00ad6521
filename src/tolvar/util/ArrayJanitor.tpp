// Template definitions of ArrayJanitor, included by ArrayJanitor.hpp.

namespace tolvar {

template <class T>
ArrayJanitor<T>::ArrayJanitor(T* const toDelete)
    : fData(toDelete)
    , fMemoryManager(0)
{
}

template <class T>
ArrayJanitor<T>::ArrayJanitor(T* const toDelete, MemoryManager* const manager)
    : fData(toDelete)
    , fMemoryManager(manager)
{
}

template <class T>
ArrayJanitor<T>::~ArrayJanitor()
{
    freeHeld();
}

template <class T>
void ArrayJanitor<T>::freeHeld()
{
    if (!fData)
        return;
    if (fMemoryManager)
        fMemoryManager->deallocate(fData);
    else
        delete[] fData;
    fData = 0;
}

template <class T>
void ArrayJanitor<T>::reset(T* p)
{
    reset(p, 0);
}

template <class T>
void ArrayJanitor<T>::reset(T* p, MemoryManager* const manager)
{
    if (p && p == fData)
        return;
    freeHeld();
    fData = p;
    fMemoryManager = manager;
}

template <class T>
T* ArrayJanitor<T>::release()
{
    T* held = fData;
    fData = 0;
    return held;
}

template <class T>
T* ArrayJanitor<T>::orphan()
{
    return release();
}

} // namespace tolvar
