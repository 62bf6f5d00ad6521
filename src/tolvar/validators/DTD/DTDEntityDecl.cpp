/*
 * Stores the DTD-specific flags of an entity at construction; whichever constructor runs, the
 * parameter-entity flag starts as false, so the code that declares one has to turn it on
 * afterwards.
 */
#include <tolvar/validators/DTD/DTDEntityDecl.hpp>

namespace tolvar {

DTDEntityDecl::DTDEntityDecl(MemoryManager* const manager)
    : XMLEntityDecl(manager)
    , fDeclaredInIntSubset(false)
    , fParameterEntity(false)
    , fSpecialChar(false)
{
}

DTDEntityDecl::DTDEntityDecl(const XMLCh* const entName, const bool fromIntSubset, MemoryManager* const manager)
    : XMLEntityDecl(entName, manager)
    , fDeclaredInIntSubset(fromIntSubset)
    , fParameterEntity(false)
    , fSpecialChar(false)
{
}

// The special-character flag can be set to true here alone: the class has no setter for it.
DTDEntityDecl::DTDEntityDecl(const XMLCh* const entName, const XMLCh value, const bool fromIntSubset,
    const bool specialChar, MemoryManager* const manager)
    : XMLEntityDecl(entName, value, manager)
    , fDeclaredInIntSubset(fromIntSubset)
    , fParameterEntity(false)
    , fSpecialChar(specialChar)
{
}

DTDEntityDecl::~DTDEntityDecl()
{
}

} // namespace tolvar
