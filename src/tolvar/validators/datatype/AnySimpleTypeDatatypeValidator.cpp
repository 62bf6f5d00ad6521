/*
 * Accepts every text as valid and every type as a substitute, tells values apart only as equal or
 * unequal, and refuses to be the base of a restriction.
 */
#include <tolvar/validators/datatype/AnySimpleTypeDatatypeValidator.hpp>

#include <tolvar/util/RuntimeException.hpp>

namespace tolvar {

AnySimpleTypeDatatypeValidator::AnySimpleTypeDatatypeValidator(MemoryManager* const manager)
    : DatatypeValidator(0, 0, 4, AnySimpleType, manager)
{
}

AnySimpleTypeDatatypeValidator::~AnySimpleTypeDatatypeValidator()
{
}

void AnySimpleTypeDatatypeValidator::validate(const XMLCh* const)
{
}

bool AnySimpleTypeDatatypeValidator::isSubstitutableBy(const DatatypeValidator* const)
{
    return true;
}

int AnySimpleTypeDatatypeValidator::compare(const XMLCh* const value1, const XMLCh* const value2)
{
    return compareForEquality(value1, value2);
}

DatatypeValidator* AnySimpleTypeDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int, MemoryManager* const)
{
    // The caller has handed both over, so they are deleted before the throw; no object is made
    // whose destructor could free them later.
    delete facets;
    delete enums;
    ThrowXML(RuntimeException, XMLExcepts::OperationNotAllowed);
}

} // namespace tolvar
