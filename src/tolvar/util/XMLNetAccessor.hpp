// Interface of a network accessor that would open non-local URLs. This
// platform has none; XMLPlatformUtils::fgNetAccessor stays null.
#ifndef TOLVAR_UTIL_XMLNETACCESSOR_HPP
#define TOLVAR_UTIL_XMLNETACCESSOR_HPP

#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class XMLNetAccessor : public XMemory {
public:
    virtual ~XMLNetAccessor() {}

protected:
    XMLNetAccessor() {}
};

} // namespace tolvar

#endif
