// One entry of a scanner's ID reference table: a name seen as an ID value
// (declared) or as an IDREF value (used), with the scanner's own copy of
// the name, under which the table keys it.
#ifndef TOLVAR_FRAMEWORK_XMLREFINFO_HPP
#define TOLVAR_FRAMEWORK_XMLREFINFO_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;

class XMLRefInfo : public XMemory {
public:
    XMLRefInfo(const XMLCh* const refName, const bool declared = false, const bool used = false,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~XMLRefInfo();

    XMLRefInfo(const XMLRefInfo&) = delete;
    XMLRefInfo& operator=(const XMLRefInfo&) = delete;

    bool getDeclared() const { return fDeclared; }
    bool getUsed() const { return fUsed; }
    const XMLCh* getRefName() const { return fRefName; }
    void setDeclared(const bool newValue) { fDeclared = newValue; }
    void setUsed(const bool newValue) { fUsed = newValue; }

private:
    bool fDeclared;
    bool fUsed;
    XMLCh* fRefName;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
