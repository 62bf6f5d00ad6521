// Union types: a value is valid when one of the member types accepts it. A
// union made from its members owns the member list; a restriction of a
// union has none and reaches the members of the union at the root of its
// base chain. Only pattern and enumeration restrict a union. It remembers
// which member accepted the last value, so it serves one parse at a time.
#ifndef TOLVAR_VALIDATORS_DATATYPE_UNIONDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_UNIONDATATYPEVALIDATOR_HPP

#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/validators/datatype/DatatypeValidator.hpp>

namespace tolvar {

class UnionDatatypeValidator : public DatatypeValidator {
public:
    // Without members every value is refused (252) and compare gives -1.
    UnionDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // Adopts the list (which itself may or may not own its members).
    UnionDatatypeValidator(RefVectorOf<DatatypeValidator>* const memberTypeValidators, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // A restriction of the union baseValidator.
    UnionDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~UnionDatatypeValidator() override;

    bool isAtomic() const override;
    RefArrayVectorOf<XMLCh>* getEnumString() const override { return fEnumeration; }
    void validate(const XMLCh* const content) override;
    bool isSubstitutableBy(const DatatypeValidator* const toCheck) override;
    // 0 when a member finds the values equal, else -1; a member whose
    // comparison throws is passed over.
    int compare(const XMLCh* const value1, const XMLCh* const value2) override;
    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;

    // With asBase the members and the patterns down from the root only.
    void checkContent(const XMLCh* const content, const bool asBase);

    RefVectorOf<DatatypeValidator>* getMemberTypeValidators() const { return fMemberTypeValidators; }
    // The member that accepted the last value validated by this union or by
    // any restriction of its root; null before any, or once cleared.
    DatatypeValidator* getMatchedMemberType() const { return rootUnion()->fMatchedMemberType; }
    void clearMatchedMemberType() { rootUnion()->fMatchedMemberType = 0; }

private:
    void init(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums);
    // The union at the end of the base chain, which holds the members.
    UnionDatatypeValidator* rootUnion();
    const UnionDatatypeValidator* rootUnion() const;

    bool fEnumerationInherited;
    RefArrayVectorOf<XMLCh>* fEnumeration;
    RefVectorOf<DatatypeValidator>* fMemberTypeValidators;
    DatatypeValidator* fMatchedMemberType;
    UnionDatatypeValidator* fBaseUnion;
};

} // namespace tolvar

#endif
