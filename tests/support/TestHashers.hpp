// Hashers for table tests: one that records the modulus it is asked for and
// counts its destruction, one that buckets strings by their first unit (to
// force shared chains), and a faulty one that returns the modulus itself
// for the key "bad".
#ifndef TOLVAR_TESTS_SUPPORT_TESTHASHERS_HPP
#define TOLVAR_TESTS_SUPPORT_TESTHASHERS_HPP

#include <tolvar/util/HashXMLCh.hpp>

namespace tolvar::test {

class ModulusProbe : public HashXMLCh {
public:
    explicit ModulusProbe(int* destroyed = nullptr)
        : fDestroyed(destroyed)
    {
    }
    ~ModulusProbe() override
    {
        if (fDestroyed)
            ++*fDestroyed;
    }
    unsigned int getHashVal(const void* const key, const unsigned int hashModulus) override
    {
        lastModulus = hashModulus;
        return HashXMLCh::getHashVal(key, hashModulus);
    }

    unsigned int lastModulus = 0;

private:
    int* fDestroyed;
};

class FirstUnitHasher : public HashXMLCh {
public:
    unsigned int getHashVal(const void* const key, const unsigned int hashModulus) override
    {
        const XMLCh* text = static_cast<const XMLCh*>(key);
        return (text && *text) ? *text % hashModulus : 0;
    }
};

class FaultyHasher : public HashXMLCh {
public:
    unsigned int getHashVal(const void* const key, const unsigned int hashModulus) override
    {
        const XMLCh* text = static_cast<const XMLCh*>(key);
        if (text && text[0] == 'b' && text[1] == 'a' && text[2] == 'd' && text[3] == 0)
            return hashModulus;
        return 0;
    }
};

} // namespace tolvar::test

#endif
