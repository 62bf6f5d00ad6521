/*
 * Gives a reference entry its own copy of the name, taking fgZeroLenString in place of null, and
 * returns that copy to the same manager on destruction.
 */
#include <tolvar/framework/XMLRefInfo.hpp>

#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

XMLRefInfo::XMLRefInfo(const XMLCh* const refName, const bool declared, const bool used, MemoryManager* const manager)
    : fDeclared(declared)
    , fUsed(used)
    , fRefName(XMLString::replicate(refName ? refName : XMLUni::fgZeroLenString, manager))
    , fMemoryManager(manager)
{
}

XMLRefInfo::~XMLRefInfo()
{
    fMemoryManager->deallocate(fRefName);
}

} // namespace tolvar
