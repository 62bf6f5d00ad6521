// Template definitions of FlagJanitor, included by FlagJanitor.hpp.

namespace tolvar {

template <class T>
FlagJanitor<T>::FlagJanitor(T* const valPtr, const T newVal)
    : fOldValue()
    , fFlag(valPtr)
{
    if (fFlag) {
        fOldValue = *fFlag;
        *fFlag = newVal;
    }
}

template <class T>
FlagJanitor<T>::~FlagJanitor()
{
    if (fFlag)
        *fFlag = fOldValue;
}

template <class T>
void FlagJanitor<T>::release()
{
    fFlag = 0;
}

} // namespace tolvar
