// An entity declared in a DTD: the entity record with whether it stood in
// the internal subset, whether it is a parameter entity, and whether it is
// one of the five predefined entities, whose one character is always data.
#ifndef TOLVAR_VALIDATORS_DTD_DTDENTITYDECL_HPP
#define TOLVAR_VALIDATORS_DTD_DTDENTITYDECL_HPP

#include <tolvar/framework/XMLEntityDecl.hpp>

namespace tolvar {

class DTDEntityDecl : public XMLEntityDecl {
public:
    DTDEntityDecl(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    DTDEntityDecl(const XMLCh* const entName, const bool fromIntSubset = false,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // A one-character entity.
    DTDEntityDecl(const XMLCh* const entName, const XMLCh value, const bool fromIntSubset = false,
        const bool specialChar = false, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~DTDEntityDecl() override;

    bool isDeclaredInIntSubset() const override { return fDeclaredInIntSubset; }
    bool isParameterEntity() const override { return fParameterEntity; }
    bool isSpecialChar() const override { return fSpecialChar; }

    void setDeclaredInIntSubset(const bool newValue) { fDeclaredInIntSubset = newValue; }
    void setParameterEntity(const bool newValue) { fParameterEntity = newValue; }

private:
    bool fDeclaredInIntSubset;
    bool fParameterEntity;
    bool fSpecialChar;
};

} // namespace tolvar

#endif
