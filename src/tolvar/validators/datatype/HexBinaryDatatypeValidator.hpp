// The type hexBinary: two hexadecimal digits (of either case) per octet;
// the length facets count octets, and values compare and match the
// enumeration by their octets, so "0a" equals "0A".
#ifndef TOLVAR_VALIDATORS_DATATYPE_HEXBINARYDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_HEXBINARYDATATYPEVALIDATOR_HPP

#include <tolvar/validators/datatype/AbstractStringValidator.hpp>

namespace tolvar {

class HexBinaryDatatypeValidator : public AbstractStringValidator {
public:
    HexBinaryDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    HexBinaryDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~HexBinaryDatatypeValidator() override;

    // By the octets, as base64Binary's compare.
    int compare(const XMLCh* const value1, const XMLCh* const value2) override;
    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;

protected:
    // The empty text is zero octets; any other must be whole octets of hex.
    void checkValueSpace(const XMLCh* const content) override;
    unsigned int getLength(const XMLCh* const content) const override;
};

} // namespace tolvar

#endif
