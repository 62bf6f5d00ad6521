// Hasher for keys that are zero-terminated XMLCh strings, compared by text;
// a null key equals an empty one. The default hasher of every table.
#ifndef TOLVAR_UTIL_HASHXMLCH_HPP
#define TOLVAR_UTIL_HASHXMLCH_HPP

#include <tolvar/util/HashBase.hpp>

namespace tolvar {

class HashXMLCh : public HashBase {
public:
    HashXMLCh() {}
    ~HashXMLCh() override;

    unsigned int getHashVal(const void* const key, const unsigned int hashModulus) override;
    bool equals(const void* const key1, const void* const key2) override;
};

} // namespace tolvar

#endif
