// Two borrowed pointers, a key and a value; the pair owns neither.
#ifndef TOLVAR_UTIL_KEYREFPAIR_HPP
#define TOLVAR_UTIL_KEYREFPAIR_HPP

#include <tolvar/util/XMemory.hpp>

namespace tolvar {

template <class TKey, class TValue>
class KeyRefPair : public XMemory {
public:
    KeyRefPair();
    KeyRefPair(TKey* key, TValue* value);
    // Copies both pointers of the pair pointed to.
    explicit KeyRefPair(const KeyRefPair<TKey, TValue>* toCopy);
    ~KeyRefPair();

    TKey* getKey() { return fKey; }
    const TKey* getKey() const { return fKey; }
    TValue* getValue() { return fValue; }
    const TValue* getValue() const { return fValue; }

    void setKey(TKey* newKey) { fKey = newKey; }
    void setValue(TValue* newValue) { fValue = newValue; }

private:
    KeyRefPair(const KeyRefPair<TKey, TValue>&) = delete;
    KeyRefPair<TKey, TValue>& operator=(const KeyRefPair<TKey, TValue>&) = delete;

    TKey* fKey;
    TValue* fValue;
};

} // namespace tolvar

#include <tolvar/util/KeyRefPair.tpp>

#endif
