// Template definitions of KeyRefPair, included by KeyRefPair.hpp.

namespace tolvar {

template <class TKey, class TValue>
KeyRefPair<TKey, TValue>::KeyRefPair()
    : fKey(0)
    , fValue(0)
{
}

template <class TKey, class TValue>
KeyRefPair<TKey, TValue>::KeyRefPair(TKey* key, TValue* value)
    : fKey(key)
    , fValue(value)
{
}

template <class TKey, class TValue>
KeyRefPair<TKey, TValue>::KeyRefPair(const KeyRefPair<TKey, TValue>* toCopy)
    : fKey(toCopy ? toCopy->fKey : 0)
    , fValue(toCopy ? toCopy->fValue : 0)
{
}

template <class TKey, class TValue>
KeyRefPair<TKey, TValue>::~KeyRefPair()
{
}

} // namespace tolvar
