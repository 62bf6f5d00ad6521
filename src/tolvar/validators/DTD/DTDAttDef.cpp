/*
 * Adds to the base definition a private copy of the attribute's name, allocated from the
 * definition's own memory manager. The element id stays invalid until setElemId is called, which
 * DTDElementDecl does when it takes a definition in.
 */
#include <tolvar/validators/DTD/DTDAttDef.hpp>

#include <tolvar/framework/RecordStrings.hpp>
#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {

DTDAttDef::DTDAttDef(MemoryManager* const manager)
    : XMLAttDef(CDATA, Implied, manager)
    , fElemId(XMLElementDecl::fgInvalidElemId)
    , fName(0)
{
}

DTDAttDef::DTDAttDef(const XMLCh* const attName, const XMLAttDef::AttTypes type,
    const XMLAttDef::DefAttTypes defType, MemoryManager* const manager)
    : XMLAttDef(type, defType, manager)
    , fElemId(XMLElementDecl::fgInvalidElemId)
    , fName(XMLString::replicate(attName, manager))
{
}

DTDAttDef::DTDAttDef(const XMLCh* const attName, const XMLCh* const attValue, const XMLAttDef::AttTypes type,
    const XMLAttDef::DefAttTypes defType, const XMLCh* const enumValues, MemoryManager* const manager)
    : XMLAttDef(attValue, type, defType, enumValues, manager)
    , fElemId(XMLElementDecl::fgInvalidElemId)
    , fName(XMLString::replicate(attName, manager))
{
}

DTDAttDef::~DTDAttDef()
{
    // The manager is held by the base class, which is still intact while this destructor body
    // runs.
    detail::releaseString(fName, getMemoryManager());
}

const XMLCh* DTDAttDef::getTypeInfoName() const
{
    return getAttTypeString(getType());
}

// DTDElementDecl passes the pointer from getFullName as the table key, so set the name before
// adding the definition there.
void DTDAttDef::setName(const XMLCh* const newName)
{
    detail::replaceString(fName, newName, getMemoryManager());
}

} // namespace tolvar
