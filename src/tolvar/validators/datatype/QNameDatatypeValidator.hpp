// The type QName: an NCName, or two joined by one colon. Prefixes are not
// resolved here.
#ifndef TOLVAR_VALIDATORS_DATATYPE_QNAMEDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_QNAMEDATATYPEVALIDATOR_HPP

#include <tolvar/validators/datatype/AbstractStringValidator.hpp>

namespace tolvar {

// Derives from AbstractStringValidator directly, not from StringDatatypeValidator, so it has none
// of the whiteSpace code found there.
class QNameDatatypeValidator : public AbstractStringValidator {
public:
    QNameDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    QNameDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~QNameDatatypeValidator() override;

    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;

protected:
    // Throws InvalidDatatypeValueException when the text is not a well-formed qualified name.
    void checkValueSpace(const XMLCh* const content) override;
    // The length of the text as written, not of an expanded name with its namespace.
    unsigned int getLength(const XMLCh* const content) const override;
};

} // namespace tolvar

#endif
