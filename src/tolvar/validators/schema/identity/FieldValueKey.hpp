// Keys of identity-constraint field values, so that value stores can find
// equal tuples through a hash instead of comparing with every tuple. Values
// fall into families by the primitive type their validator compares by;
// within a family, two values have the same key whenever the validators'
// comparison can find them equal (and, for a valid value, only then), and
// whenever their texts are equal. A family or a value without such a key
// (durations, whose order is partial; a number that does not read, which
// makes the comparison throw) has none, and its store compares one by one.
#ifndef TOLVAR_VALIDATORS_SCHEMA_IDENTITY_FIELDVALUEKEY_HPP
#define TOLVAR_VALIDATORS_SCHEMA_IDENTITY_FIELDVALUEKEY_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class DatatypeValidator;
class XMLBuffer;

class FieldValueKey {
public:
    // Families whose keys can be compared; a list's family is List plus
    // 256 times its items' family.
    enum Families {
        NoKey = 0,
        Text,
        Boolean,
        Decimal,
        Float,
        Double,
        HexBinary,
        Base64Binary,
        DateTime,
        Date,
        Time,
        MonthDay,
        YearMonth,
        Year,
        Month,
        Day,
        List
    };

    // The family of a validator's values: Text without a validator (the
    // values are then compared as texts), NoKey when they have no key.
    static unsigned int getFamily(const DatatypeValidator* const validator);

    // The key of value under the validator, into toFill; false when it has
    // none. Only an empty value has the empty key.
    static bool makeKey(DatatypeValidator* const validator, const XMLCh* const value, XMLBuffer& toFill);

private:
    FieldValueKey() = delete;
};

} // namespace tolvar

#endif
