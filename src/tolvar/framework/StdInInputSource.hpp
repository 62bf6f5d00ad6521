// The process's standard input; each stream reads a duplicate of its
// handle.
#ifndef TOLVAR_FRAMEWORK_STDININPUTSOURCE_HPP
#define TOLVAR_FRAMEWORK_STDININPUTSOURCE_HPP

#include <tolvar/sax/InputSource.hpp>

namespace tolvar {

class StdInInputSource : public InputSource {
public:
    StdInInputSource(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~StdInInputSource() override;

    // Null when standard input cannot be had.
    BinInputStream* makeStream() const override;
};

} // namespace tolvar

#endif
