// Template definitions of Janitor, included by Janitor.hpp.

namespace tolvar {

template <class T>
Janitor<T>::Janitor(T* const toDelete)
    : fData(toDelete)
{
}

template <class T>
Janitor<T>::~Janitor()
{
    reset(0);
}

template <class T>
void Janitor<T>::reset(T* p)
{
    if (p == fData)
        return;
    delete fData;
    fData = p;
}

template <class T>
T* Janitor<T>::release()
{
    T* held = fData;
    fData = 0;
    return held;
}

template <class T>
T* Janitor<T>::orphan()
{
    return release();
}

} // namespace tolvar
