// Interface of a network accessor that would open non-local URLs. This
// platform has none; XMLPlatformUtils::fgNetAccessor stays null.
#ifndef TOLVAR_UTIL_XMLNETACCESSOR_HPP
#define TOLVAR_UTIL_XMLNETACCESSOR_HPP

#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class BinInputStream;
class XMLURL;

class XMLNetAccessor : public XMemory {
public:
    virtual ~XMLNetAccessor() {}

    // A stream on the URL's resource, owned by the caller.
    virtual BinInputStream* makeNew(const XMLURL& urlSource) = 0;

protected:
    XMLNetAccessor() {}
};

} // namespace tolvar

#endif
