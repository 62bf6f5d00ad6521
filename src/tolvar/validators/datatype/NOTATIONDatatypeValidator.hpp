// The type NOTATION, as the schema validator hands its values over: the
// namespace URI of the prefix, a colon and the local name (an empty URI
// leaves the colon first). The split is at the last colon, so the URI may
// hold colons of its own.
#ifndef TOLVAR_VALIDATORS_DATATYPE_NOTATIONDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_NOTATIONDATATYPEVALIDATOR_HPP

#include <tolvar/validators/datatype/AbstractStringValidator.hpp>

namespace tolvar {

class NOTATIONDatatypeValidator : public AbstractStringValidator {
public:
    NOTATIONDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    NOTATIONDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~NOTATIONDatatypeValidator() override;

    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;

protected:
    void checkValueSpace(const XMLCh* const content) override;
    unsigned int getLength(const XMLCh* const content) const override;
};

} // namespace tolvar

#endif
