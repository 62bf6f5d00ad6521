// A registry entry that makes a TType(name, blockSize, swapped) for a
// Unicode encoding of a fixed byte order.
#ifndef TOLVAR_UTIL_EENDIANNAMEMAPFOR_HPP
#define TOLVAR_UTIL_EENDIANNAMEMAPFOR_HPP

#include <tolvar/util/ENameMap.hpp>

namespace tolvar {

template <class TType>
class EEndianNameMapFor : public ENameMap {
public:
    EEndianNameMapFor(const XMLCh* const encodingName, const bool swapped);
    ~EEndianNameMapFor() override;

    XMLTranscoder* makeNew(const unsigned int blockSize, MemoryManager* const manager) const override;

private:
    // Whether each code unit is in the opposite byte order to the host's.
    int fSwapped;
};

} // namespace tolvar

#include <tolvar/util/EEndianNameMapFor.tpp>

#endif
