// A registry entry that makes a TType(name, blockSize).
#ifndef TOLVAR_UTIL_ENAMEMAPFOR_HPP
#define TOLVAR_UTIL_ENAMEMAPFOR_HPP

#include <tolvar/util/ENameMap.hpp>

namespace tolvar {

template <class TType>
class ENameMapFor : public ENameMap {
public:
    explicit ENameMapFor(const XMLCh* const encodingName);
    ~ENameMapFor() override;

    XMLTranscoder* makeNew(const unsigned int blockSize, MemoryManager* const manager) const override;
};

} // namespace tolvar

#include <tolvar/util/ENameMapFor.tpp>

#endif
