// The built-in decimal and integer types made as the registry makes them:
// decimal, then each integer type by newInstance of its base with the
// registry's facets.
#ifndef TOLVAR_TESTS_VALIDATORS_DATATYPE_NUMERICTESTSUPPORT_HPP
#define TOLVAR_TESTS_VALIDATORS_DATATYPE_NUMERICTESTSUPPORT_HPP

#include "DatatypeTestSupport.hpp"

namespace tolvar::test {

struct IntegerFamily {
    explicit IntegerFamily(Validators& held, MemoryManager* manager = 0);
    DatatypeValidator* decimal;
    DatatypeValidator* integer;
    DatatypeValidator* nonPositiveInteger;
    DatatypeValidator* negativeInteger;
    DatatypeValidator* longType;
    DatatypeValidator* intType;
    DatatypeValidator* shortType;
    DatatypeValidator* byteType;
    DatatypeValidator* nonNegativeInteger;
    DatatypeValidator* unsignedLong;
    DatatypeValidator* unsignedInt;
    DatatypeValidator* unsignedShort;
    DatatypeValidator* unsignedByte;
    DatatypeValidator* positiveInteger;
};

} // namespace tolvar::test

#endif
