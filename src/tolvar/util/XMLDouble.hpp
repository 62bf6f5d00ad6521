// An XML Schema double: the nearest double to the text; out of range it
// becomes 0 or an infinity.
#ifndef TOLVAR_UTIL_XMLDOUBLE_HPP
#define TOLVAR_UTIL_XMLDOUBLE_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLAbstractDoubleFloat.hpp>

namespace tolvar {

class XMLDouble : public XMLAbstractDoubleFloat {
public:
    XMLDouble(const XMLCh* const strValue, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager,
        const TextStorage storage = CopyText);
    ~XMLDouble() override;

protected:
    void checkBoundary(const char* const strValue) override;
};

} // namespace tolvar

#endif
