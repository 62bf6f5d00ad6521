/*
 * Builds decimal and derives the integer types from it by one narrowing restriction after another.
 * The validators are handed to held, and the struct keeps plain pointers to them. The order of the
 * assignments matters, because each restriction calls newInstance on a member that must already be
 * set.
 */
#include "NumericTestSupport.hpp"

#include <tolvar/validators/datatype/DecimalDatatypeValidator.hpp>

namespace tolvar::test {

IntegerFamily::IntegerFamily(Validators& held, MemoryManager* manager)
{
    if (!manager)
        manager = XMLPlatformUtils::fgMemoryManager;
    const auto restrict = [&](DatatypeValidator* base, FacetList facets) {
        return held.add(base->newInstance(makeFacets(facets, manager), 0, 0, manager));
    };
    decimal = held.add(new (manager) DecimalDatatypeValidator(manager));
    // The pattern works on the text, so '1.0' is refused for its point whatever its value.
    integer = restrict(decimal, { { u"fractionDigits", u"0" }, { u"pattern", u"[+\\-]?[0-9]+" } });
    nonPositiveInteger = restrict(integer, { { u"maxInclusive", u"0" } });
    negativeInteger = restrict(nonPositiveInteger, { { u"maxInclusive", u"-1" } });
    longType = restrict(integer,
        { { u"maxInclusive", u"9223372036854775807" }, { u"minInclusive", u"-9223372036854775808" } });
    intType = restrict(longType, { { u"maxInclusive", u"2147483647" }, { u"minInclusive", u"-2147483648" } });
    shortType = restrict(intType, { { u"maxInclusive", u"32767" }, { u"minInclusive", u"-32768" } });
    byteType = restrict(shortType, { { u"maxInclusive", u"127" }, { u"minInclusive", u"-128" } });
    nonNegativeInteger = restrict(integer, { { u"minInclusive", u"0" } });
    unsignedLong = restrict(nonNegativeInteger, { { u"maxInclusive", u"18446744073709551615" } });
    unsignedInt = restrict(unsignedLong, { { u"maxInclusive", u"4294967295" } });
    unsignedShort = restrict(unsignedInt, { { u"maxInclusive", u"65535" } });
    unsignedByte = restrict(unsignedShort, { { u"maxInclusive", u"255" } });
    // This branches from nonNegativeInteger and not from the unsigned types, so it has no upper
    // bound.
    positiveInteger = restrict(nonNegativeInteger, { { u"minInclusive", u"1" } });
}

} // namespace tolvar::test
