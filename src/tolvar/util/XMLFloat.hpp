// An XML Schema float: the nearest float to the text, kept as a double;
// out of the float range it becomes 0 or an infinity.
#ifndef TOLVAR_UTIL_XMLFLOAT_HPP
#define TOLVAR_UTIL_XMLFLOAT_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLAbstractDoubleFloat.hpp>

namespace tolvar {

class XMLFloat : public XMLAbstractDoubleFloat {
public:
    XMLFloat(const XMLCh* const strValue, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager,
        const TextStorage storage = CopyText);
    ~XMLFloat() override;

protected:
    void checkBoundary(const char* const strValue) override;
};

} // namespace tolvar

#endif
