/*
 * Owns the strings of an entity declaration, each a separate copy from the declaration's memory
 * manager. The setters replace one string at a time, and which strings are non-null decides what
 * isExternal and isUnparsed answer. All string pointers start null, so cleanUp can run on a
 * declaration whose construction stopped at any copy.
 */
#include <tolvar/framework/XMLEntityDecl.hpp>

#include <tolvar/framework/RecordStrings.hpp>
#include <tolvar/util/CollectionSupport.hpp>

namespace tolvar {

XMLEntityDecl::XMLEntityDecl(MemoryManager* const manager)
    : fId(0)
    , fValueLen(0)
    , fValue(0)
    , fName(0)
    , fNotationName(0)
    , fPublicId(0)
    , fSystemId(0)
    , fBaseURI(0)
    , fMemoryManager(manager)
{
}

// The constructors below delegate, so a copy that fails runs the
// destructor and nothing already copied is lost.
XMLEntityDecl::XMLEntityDecl(const XMLCh* const entName, MemoryManager* const manager)
    : XMLEntityDecl(manager)
{
    setName(entName);
}

XMLEntityDecl::XMLEntityDecl(const XMLCh* const entName, const XMLCh* const value, MemoryManager* const manager)
    : XMLEntityDecl(manager)
{
    setValue(value);
    setName(entName);
}

XMLEntityDecl::XMLEntityDecl(const XMLCh* const entName, const XMLCh value, MemoryManager* const manager)
    : XMLEntityDecl(manager)
{
    // One unit for the character and one for the terminator. The length is set by hand rather than
    // measured, so it is 1 whatever the character is.
    fValue = detail::allocateArray<XMLCh>(manager, 2);
    fValue[0] = value;
    fValue[1] = 0;
    fValueLen = 1;
    setName(entName);
}

XMLEntityDecl::~XMLEntityDecl()
{
    cleanUp();
}

void XMLEntityDecl::setName(const XMLCh* const entName)
{
    // getKey returns this same string, and nothing here refiles a declaration that a pool already
    // keeps under its old name.
    detail::replaceString(fName, entName, fMemoryManager);
}

void XMLEntityDecl::setValue(const XMLCh* const newValue)
{
    detail::replaceString(fValue, newValue, fMemoryManager);
    // Measured on the stored copy, so getValueLen matches getValue; the text "abc" gives 3.
    fValueLen = XMLString::stringLen(fValue);
}

void XMLEntityDecl::setNotationName(const XMLCh* const newName)
{
    // A non-null name makes isUnparsed true, and null makes it false again.
    detail::replaceString(fNotationName, newName, fMemoryManager);
}

void XMLEntityDecl::setPublicId(const XMLCh* const newId)
{
    detail::replaceString(fPublicId, newId, fMemoryManager);
}

void XMLEntityDecl::setSystemId(const XMLCh* const newId)
{
    // Either this or the public id being non-null makes isExternal true. The test is on the
    // pointer, so an empty id counts as well.
    detail::replaceString(fSystemId, newId, fMemoryManager);
}

void XMLEntityDecl::setBaseURI(const XMLCh* const newId)
{
    detail::replaceString(fBaseURI, newId, fMemoryManager);
}

void XMLEntityDecl::cleanUp()
{
    detail::releaseString(fName, fMemoryManager);
    detail::releaseString(fNotationName, fMemoryManager);
    detail::releaseString(fValue, fMemoryManager);
    detail::releaseString(fPublicId, fMemoryManager);
    detail::releaseString(fSystemId, fMemoryManager);
    detail::releaseString(fBaseURI, fMemoryManager);
    fValueLen = 0;
}

} // namespace tolvar
