// The type base64Binary: Base64 text of an octet string, whose length
// facets count octets. Values and enumeration texts match whatever their
// white space, and values compare by their octets.
#ifndef TOLVAR_VALIDATORS_DATATYPE_BASE64BINARYDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_BASE64BINARYDATATYPEVALIDATOR_HPP

#include <tolvar/validators/datatype/AbstractStringValidator.hpp>

namespace tolvar {

class Base64BinaryDatatypeValidator : public AbstractStringValidator {
public:
    Base64BinaryDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    Base64BinaryDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~Base64BinaryDatatypeValidator() override;

    // By the decoded octets: 0 when they are equal, else -1 or 1 by the
    // first octet that differs (a prefix first). A text that does not
    // decode compares as text.
    int compare(const XMLCh* const value1, const XMLCh* const value2) override;
    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;

protected:
    // The empty text is zero octets; any other must decode to at least one.
    void checkValueSpace(const XMLCh* const content) override;
    unsigned int getLength(const XMLCh* const content) const override;
    void normalizeEnumeration() override;
    void normalizeContent(XMLCh* const content) const override;
};

} // namespace tolvar

#endif
