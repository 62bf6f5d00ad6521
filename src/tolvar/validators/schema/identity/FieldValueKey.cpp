/*
 * Writes a typed value as a string key, so that values of one family that compare equal get the
 * same key and duplicates can be found without comparing pairs. makeKey turns away types without a
 * family and leaves empty values an empty key, and keyOf picks the writer for the rest by
 * validator type, coming back to itself for list items and union members. Keys do not name their
 * family, so they may be compared only when getFamily gives the same answer for both types. The
 * buffer counts as a key only when makeKey answers true.
 */
#include <tolvar/validators/schema/identity/FieldValueKey.hpp>

#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/Base64.hpp>
#include <tolvar/util/HexBin.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/XMLBigDecimal.hpp>
#include <tolvar/util/XMLDateTime.hpp>
#include <tolvar/util/XMLDouble.hpp>
#include <tolvar/util/XMLException.hpp>
#include <tolvar/util/XMLFloat.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/datatype/DateTimeValidator.hpp>
#include <tolvar/validators/datatype/ListDatatypeValidator.hpp>
#include <tolvar/validators/datatype/UnionDatatypeValidator.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>

#include <cstdint>
#include <cstring>

namespace tolvar {

namespace {

// The first unit of a key that has one: a value of its family, or a text
// that is none, which the family's comparison finds equal to nothing (or
// to the same text only).
constexpr XMLCh kValue = 'V';
constexpr XMLCh kNotAValue = 'I';

// Writes the lowest units of 16 bits, highest first, in a fixed width that needs no separator:
// 0x12345 in 2 units becomes 0x0001, 0x2345. Units can be zero, so a key must be read by its
// length and not up to a terminator.
void appendBits(XMLBuffer& toFill, const std::uint64_t bits, const int units)
{
    for (int i = units - 1; i >= 0; --i)
        toFill.append(static_cast<XMLCh>(bits >> (16 * i)));
}

void appendNotAValue(XMLBuffer& toFill, const XMLCh* const value)
{
    toFill.append(kNotAValue);
    toFill.append(value);
}

// The union at the root of a restriction chain holds the members.
const RefVectorOf<DatatypeValidator>* membersOf(const DatatypeValidator* validator)
{
    // A union without members of its own passes the search to its base. The answer is null when
    // the chain ends or leaves the unions first.
    while (validator && validator->getType() == DatatypeValidator::Union) {
        const RefVectorOf<DatatypeValidator>* const members =
            static_cast<const UnionDatatypeValidator*>(validator)->getMemberTypeValidators();
        if (members)
            return members;
        validator = validator->getBaseValidator();
    }
    return 0;
}

// Declared early because listKey and keyOf call each other. Once a union has been entered, lenient
// is true for everything below it.
bool keyOf(DatatypeValidator* const validator, const XMLCh* const value, XMLBuffer& toFill, const bool lenient);

// The key of a number, which the value class reads: a text it cannot read
// makes the comparison throw (no key), except inside a union, whose
// comparison passes over a member that throws.
template <class TValue, class TWrite>
bool numberKey(DatatypeValidator* const validator, const XMLCh* const value, XMLBuffer& toFill, const bool lenient,
    TWrite write)
{
    // Nothing is written until the number has been read, so a text that throws in the constructor
    // leaves no stray mark ahead of the not-a-value key.
    try {
        const TValue number(value, validator->getMemoryManager(), XMLNumber::BorrowText);
        toFill.append(kValue);
        write(number);
        return true;
    } catch (const XMLException&) {
        if (!lenient)
            return false;
    }
    appendNotAValue(toFill, value);
    return true;
}

template <class TValue>
bool floatingKey(DatatypeValidator* const validator, const XMLCh* const value, XMLBuffer& toFill,
    const bool lenient)
{
    return numberKey<TValue>(validator, value, toFill, lenient, [&toFill](const TValue& number) {
        // For a kind other than NORMAL this unit ends the key, so two values of the same special
        // kind get equal keys.
        toFill.append(static_cast<XMLCh>(number.getKind()));
        if (number.getKind() == XMLAbstractDoubleFloat::NORMAL) {
            // -0 equals 0.
            const double v = number.getValue() == 0 ? 0.0 : number.getValue();
            std::uint64_t bits;
            // Copies the bit pattern, which is then written in four units: 1.0 is
            // 0x3FF0000000000000 and gives 0x3FF0, 0, 0, 0.
            std::memcpy(&bits, &v, sizeof(bits));
            appendBits(toFill, bits, 4);
        }
    });
}

bool decimalKey(DatatypeValidator* const validator, const XMLCh* const value, XMLBuffer& toFill, const bool lenient)
{
    // Sign, the count of integer digits and the significant digits: what
    // the comparison of two decimals looks at.
    return numberKey<XMLBigDecimal>(validator, value, toFill, lenient, [&toFill](const XMLBigDecimal& number) {
        // Signs -1, 0 and 1 become '0', '1' and '2'.
        toFill.append(static_cast<XMLCh>('1' + number.getSign()));
        // Zero is complete with its sign, so different spellings of zero share a key.
        if (number.getSign() != 0) {
            // The digits alone do not fix the size: 12.5 and 1.25 both have the digits 125. With 3
            // - 1 = 2 and 3 - 2 = 1 integer digits their keys differ.
            appendBits(toFill, number.getTotalDigits() - number.getScale(), 2);
            toFill.append(number.getIntVal());
        }
    });
}

void dateTimeKey(DatatypeValidator* const validator, const XMLCh* const value, XMLBuffer& toFill)
{
    XMLDateTime* parsed = 0;
    try {
        // The cast relies on keyOf calling this for the date and time types only. The parsed
        // object is this function's to delete, hence the janitor below.
        parsed = static_cast<DateTimeValidator*>(validator)->parse(value);
    } catch (const XMLException&) {
        // The comparison finds such a text equal to nothing.
        appendNotAValue(toFill, value);
        return;
    }
    Janitor<XMLDateTime> janParsed(parsed);
    std::int64_t fields[XMLDateTime::TOTAL_SIZE];
    const XMLCh* fraction = 0;
    int fractionLength = 0;
    parsed->getOrderFields(fields, fraction, fractionLength);
    toFill.append(kValue);
    // Each field takes four units, so neighbours cannot run together, and a negative field keeps a
    // pattern of its own as an unsigned number. The fraction comes last because its length varies.
    for (int i = XMLDateTime::CentYear; i <= XMLDateTime::Second; ++i)
        appendBits(toFill, static_cast<std::uint64_t>(fields[i]), 4);
    toFill.append(static_cast<XMLCh>(fields[XMLDateTime::utc]));
    if (fractionLength > 0)
        toFill.append(fraction, static_cast<unsigned int>(fractionLength));
}

void hexKey(const XMLCh* const value, XMLBuffer& toFill)
{
    // The test for a first character lets an empty text through as a value, although its data
    // length is 0 as well.
    if (*value && HexBin::getDataLength(value) <= 0) {
        appendNotAValue(toFill, value);
        return;
    }
    toFill.append(kValue);
    // Hex digits mean the same in either case, so capitals are lowered by setting bit 0x20: 'A'
    // (0x41) becomes 'a' (0x61), and 0FB7 gives V0fb7.
    for (const XMLCh* p = value; *p; ++p)
        toFill.append(*p >= 'A' && *p <= 'F' ? static_cast<XMLCh>(*p | 0x20) : *p);
}

void base64Key(DatatypeValidator* const validator, const XMLCh* const value, XMLBuffer& toFill)
{
    MemoryManager* const manager = validator->getMemoryManager();
    unsigned int length = 0;
    // The key is built from the decoded octets, not from the text, so different spellings of the
    // same data agree. TWFu decodes to 0x4D, 0x61, 0x6E and gives VMan.
    XMLCh* const octets = Base64::decode(value, &length, manager);
    ArrayJanitor<XMLCh> janOctets(octets, manager);
    if (!octets) {
        appendNotAValue(toFill, value);
        return;
    }
    // Octets may be zero: the count decides, not a terminator.
    toFill.append(kValue);
    for (unsigned int i = 0; i < length; ++i)
        toFill.append(octets[i]);
}

bool listKey(DatatypeValidator* const validator, const XMLCh* const value, XMLBuffer& toFill, const bool lenient)
{
    // A missing item type is refused here and not by getFamily, which counts a null validator as
    // Text.
    DatatypeValidator* const itemType = static_cast<ListDatatypeValidator*>(validator)->getItemTypeDTV();
    if (!itemType)
        return false;
    MemoryManager* const manager = validator->getMemoryManager();
    Janitor<RefArrayVectorOf<XMLCh>> items(ListDatatypeValidator::tokenize(value, manager));
    // Each item is built in a buffer of its own, because its length has to be written ahead of it.
    XMLBuffer itemKey(63, manager);
    for (unsigned int i = 0; i < items->size(); ++i) {
        itemKey.clear();
        // One item without a key leaves the whole list without one. The keys of earlier items are
        // then still in toFill.
        if (!keyOf(itemType, items->elementAt(i), itemKey, lenient))
            return false;
        // Each item's key behind its length, so that items cannot run into
        // each other.
        appendBits(toFill, itemKey.length(), 2);
        // With text items, "ab c" gives 0, 2, a, b, 0, 1, c, but "a bc" gives 0, 1, a, 0, 2, b, c.
        // Passing the length also keeps zero units inside an item's key.
        toFill.append(itemKey.terminatedText(), itemKey.length());
    }
    return true;
}

bool keyOf(DatatypeValidator* const validator, const XMLCh* const value, XMLBuffer& toFill, const bool lenient)
{
    // A null value is read as an empty text, so the writers can look at its first character
    // without a test.
    const XMLCh* const text = value ? value : XMLUni::fgZeroLenString;
    if (!validator) {
        toFill.append(text);
        return true;
    }
    switch (validator->getType()) {
    case DatatypeValidator::Boolean:
        // The validator's own reading of the four forms.
        if (validator->compare(text, SchemaSymbols::fgATTVAL_TRUE) == 0)
            toFill.append('1');
        else if (validator->compare(text, SchemaSymbols::fgATTVAL_FALSE) == 0)
            toFill.append('0');
        else
            appendNotAValue(toFill, text);
        return true;
    case DatatypeValidator::Decimal:
        return decimalKey(validator, text, toFill, lenient);
    case DatatypeValidator::Float:
        return floatingKey<XMLFloat>(validator, text, toFill, lenient);
    case DatatypeValidator::Double:
        return floatingKey<XMLDouble>(validator, text, toFill, lenient);
    case DatatypeValidator::HexBinary:
        hexKey(text, toFill);
        return true;
    case DatatypeValidator::Base64Binary:
        base64Key(validator, text, toFill);
        return true;
    // getFamily answers NoKey for this type, so makeKey has already turned it away, even as a list
    // item or union member.
    case DatatypeValidator::Duration:
        return false;
    case DatatypeValidator::DateTime:
    case DatatypeValidator::Date:
    case DatatypeValidator::Time:
    case DatatypeValidator::MonthDay:
    case DatatypeValidator::YearMonth:
    case DatatypeValidator::Year:
    case DatatypeValidator::Month:
    case DatatypeValidator::Day:
        dateTimeKey(validator, text, toFill);
        return true;
    case DatatypeValidator::List:
        return listKey(validator, text, toFill, lenient);
    case DatatypeValidator::Union: {
        // All members are of one family (getFamily): any of them reads the
        // value as the others would.
        const RefVectorOf<DatatypeValidator>* const members = membersOf(validator);
        if (!members || members->size() == 0)
            return false;
        // Lenient from here down: for a union of decimals the text abc gets the key Iabc, while a
        // plain decimal type would give no key.
        return keyOf(const_cast<DatatypeValidator*>(members->elementAt(0)), text, toFill, true);
    }
    // The text itself is the key, as for a null validator. The cases here and in getFamily must
    // stay in step: a type with its own form of key needs a family of its own, or its keys could
    // be taken for plain texts.
    default:
        toFill.append(text);
        return true;
    }
}

} // namespace

unsigned int FieldValueKey::getFamily(const DatatypeValidator* const validator)
{
    if (!validator)
        return Text;
    switch (validator->getType()) {
    case DatatypeValidator::Boolean:
        return Boolean;
    case DatatypeValidator::Decimal:
        return Decimal;
    case DatatypeValidator::Float:
        return Float;
    case DatatypeValidator::Double:
        return Double;
    case DatatypeValidator::HexBinary:
        return HexBinary;
    case DatatypeValidator::Base64Binary:
        return Base64Binary;
    case DatatypeValidator::Duration:
        return NoKey;
    case DatatypeValidator::DateTime:
        return DateTime;
    case DatatypeValidator::Date:
        return Date;
    case DatatypeValidator::Time:
        return Time;
    case DatatypeValidator::MonthDay:
        return MonthDay;
    case DatatypeValidator::YearMonth:
        return YearMonth;
    case DatatypeValidator::Year:
        return Year;
    case DatatypeValidator::Month:
        return Month;
    case DatatypeValidator::Day:
        return Day;
    case DatatypeValidator::List: {
        // The item type may itself be a union, so its family is worked out by the same rules.
        const unsigned int item =
            getFamily(static_cast<const ListDatatypeValidator*>(validator)->getItemTypeDTV());
        // Refuses items that are lists themselves, such as a union of list types. The test relies
        // on the simple families being numbered below List.
        if (item == NoKey || item >= List)
            return NoKey;
        // Puts the item's family above the low eight bits, so a list of decimals and a list of
        // booleans are different families.
        return List + 256 * item;
    }
    case DatatypeValidator::Union: {
        const RefVectorOf<DatatypeValidator>* const members = membersOf(validator);
        if (!members || members->size() == 0)
            return NoKey;
        const unsigned int first = getFamily(members->elementAt(0));
        // keyOf reads a union's value through the first member alone, so a single member of
        // another family rules out a key: decimal with string gives NoKey. If every member is
        // NoKey, that is also what is returned.
        for (unsigned int i = 1; i < members->size(); ++i) {
            if (getFamily(members->elementAt(i)) != first)
                return NoKey;
        }
        return first;
    }
    default:
        return Text;
    }
}

bool FieldValueKey::makeKey(DatatypeValidator* const validator, const XMLCh* const value, XMLBuffer& toFill)
{
    // Cleared before any test, so a refused type or an empty value leaves nothing of an earlier
    // key behind.
    toFill.clear();
    // Looks through lists and unions as well, so keyOf is not started on a type that has no
    // family.
    if (getFamily(validator) == NoKey)
        return false;
    // An empty value is a duplicate of an empty one only, whatever the
    // family (and is never compared): the empty key is its alone.
    if (!value || !*value)
        return true;
    // This can still answer false, for instance for a number that cannot be read outside a union.
    // The caller then has to fall back on comparing values.
    return keyOf(validator, value, toFill, false);
}

} // namespace tolvar
