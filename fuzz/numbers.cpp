// The numeric values and validators over arbitrary text: every value is
// read or refused with a NumberFormatException and checked or refused with
// an XMLException, never anything worse, and the answers hang together: a
// decimal validator accepts what XMLBigDecimal reads, every decimal is a
// double, a double is the nearest to its text as the C library reads it in
// the "C" locale, values compare the other way round in the other order,
// and the quick checks of the integer types agree with the full ones. A
// third line gives derived types a facet, which must be made or refused
// and then check the value.
// Input: two values and a facet line separated by line feeds, one unit per
// byte; the facet line's first byte picks the facet.
#include <tolvar/util/NumberFormatException.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLBigDecimal.hpp>
#include <tolvar/util/XMLDouble.hpp>
#include <tolvar/util/XMLException.hpp>
#include <tolvar/util/XMLFloat.hpp>
#include <tolvar/validators/datatype/DecimalDatatypeValidator.hpp>
#include <tolvar/validators/datatype/DoubleDatatypeValidator.hpp>
#include <tolvar/validators/datatype/FloatDatatypeValidator.hpp>

#include "support/FuzzSupport.hpp"

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <memory>
#include <string>
#include <vector>

using namespace tolvar;
using namespace tolvar::fuzz;

namespace {

RefHashTableOf<KVStringPair>* facets(std::initializer_list<std::pair<const char16_t*, const XMLCh*>> pairs)
{
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    RefHashTableOf<KVStringPair>* const table = new RefHashTableOf<KVStringPair>(3, true, manager);
    for (const auto& p : pairs) {
        std::vector<XMLCh> key(p.first, p.first + std::char_traits<char16_t>::length(p.first) + 1);
        KVStringPair* const pair = new KVStringPair(key.data(), p.second, manager);
        table->put(pair->getKey(), pair);
    }
    return table;
}

std::vector<XMLCh> text(const char16_t* t)
{
    return std::vector<XMLCh>(t, t + std::char_traits<char16_t>::length(t) + 1);
}

// Made once for the run, as the built-in registry will hold them, and
// each integer type once more with its pattern written so that it takes
// the full check.
struct Types {
    Types()
    {
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
        decimal = new DecimalDatatypeValidator(manager);
        anyDecimal = decimal->newInstance(facets({ { u"pattern", text(u"(.|\\s)*").data() } }), 0, 0, manager);
        integer = derive(decimal, u"[+\\-]?[0-9]+");
        integerAgain = derive(decimal, u"[\\-+]?[0-9]+");
        intType = bounded(bounded(integer, u"9223372036854775807", u"-9223372036854775808"), u"2147483647",
            u"-2147483648");
        intAgain = bounded(bounded(integerAgain, u"9223372036854775807", u"-9223372036854775808"), u"2147483647",
            u"-2147483648");
        doubleType = new DoubleDatatypeValidator(manager);
        floatType = new FloatDatatypeValidator(manager);
        cLocale = newlocale(LC_ALL_MASK, "C", 0);
    }

    DatatypeValidator* derive(DatatypeValidator* base, const char16_t* pattern)
    {
        return base->newInstance(
            facets({ { u"fractionDigits", text(u"0").data() }, { u"pattern", text(pattern).data() } }), 0, 0,
            XMLPlatformUtils::fgMemoryManager);
    }
    DatatypeValidator* bounded(DatatypeValidator* base, const char16_t* max, const char16_t* min)
    {
        return base->newInstance(
            facets({ { u"maxInclusive", text(max).data() }, { u"minInclusive", text(min).data() } }), 0, 0,
            XMLPlatformUtils::fgMemoryManager);
    }

    DatatypeValidator* decimal;
    DatatypeValidator* anyDecimal;
    DatatypeValidator* integer;
    DatatypeValidator* integerAgain;
    DatatypeValidator* intType;
    DatatypeValidator* intAgain;
    DatatypeValidator* doubleType;
    DatatypeValidator* floatType;
    locale_t cLocale;
};

// The code of the refusal, 0 when accepted.
int outcome(DatatypeValidator* const type, const XMLCh* const value)
{
    try {
        type->validate(value);
    } catch (const XMLException& e) {
        return e.getCode();
    }
    return 0;
}

std::unique_ptr<XMLBigDecimal> readDecimal(const XMLCh* const value)
{
    try {
        return std::unique_ptr<XMLBigDecimal>(new XMLBigDecimal(value));
    } catch (const NumberFormatException&) {
        return 0;
    }
}

template <class TValue>
std::unique_ptr<TValue> readFloating(const XMLCh* const value)
{
    try {
        return std::unique_ptr<TValue>(new TValue(value));
    } catch (const NumberFormatException&) {
        return 0;
    }
}

// The C library's reading of the trimmed text in the "C" locale.
double cReading(Types& types, const XMLCh* value, const bool asFloat)
{
    std::string chars;
    for (; *value; ++value) {
        if (*value != ' ' && *value != '\t' && *value != '\n' && *value != '\r')
            chars.push_back(static_cast<char>(*value));
    }
    return asFloat ? strtof_l(chars.c_str(), 0, types.cLocale) : strtod_l(chars.c_str(), 0, types.cLocale);
}

void checkOneValue(Types& types, const XMLCh* const value)
{
    const std::string shown = show(value);
    const std::unique_ptr<XMLBigDecimal> decimal = readDecimal(value);
    check((outcome(types.decimal, value) == 0) == (decimal != 0), "the decimal type accepts what reads as one", shown);
    check(outcome(types.anyDecimal, value) == outcome(types.decimal, value), "a quick decimal check is the full one",
        shown);
    check(outcome(types.integer, value) == outcome(types.integerAgain, value), "a quick integer check is the full one",
        shown);
    check(outcome(types.intType, value) == outcome(types.intAgain, value), "a quick int check is the full one", shown);
    if (decimal)
        check(XMLBigDecimal::compareValues(decimal.get(), decimal.get()) == 0, "a decimal equals itself", shown);

    const std::unique_ptr<XMLDouble> number = readFloating<XMLDouble>(value);
    const std::unique_ptr<XMLFloat> single = readFloating<XMLFloat>(value);
    check((number != 0) == (single != 0), "double and float read the same texts", shown);
    check(!decimal || number, "every decimal is a double", shown);
    check((outcome(types.doubleType, value) == 0) == (number != 0), "the double type accepts what reads as one", shown);
    check((outcome(types.floatType, value) == 0) == (single != 0), "the float type accepts what reads as one", shown);
    if (number && number->getKind() == XMLAbstractDoubleFloat::NORMAL && !number->isDataConverted())
        check(number->getValue() == cReading(types, value, false), "a double is the nearest to its text", shown);
    if (single && single->getKind() == XMLAbstractDoubleFloat::NORMAL && !single->isDataConverted())
        check(single->getValue() == cReading(types, value, true), "a float is the nearest to its text", shown);
}

void checkTwoValues(Types&, const XMLCh* const left, const XMLCh* const right)
{
    const std::string shown = show(left) + " | " + show(right);
    const std::unique_ptr<XMLBigDecimal> a = readDecimal(left);
    const std::unique_ptr<XMLBigDecimal> b = readDecimal(right);
    if (a && b)
        check(XMLBigDecimal::compareValues(a.get(), b.get()) == -XMLBigDecimal::compareValues(b.get(), a.get()),
            "decimals compare the other way round in the other order", shown);
    const std::unique_ptr<XMLDouble> x = readFloating<XMLDouble>(left);
    const std::unique_ptr<XMLDouble> y = readFloating<XMLDouble>(right);
    if (x && y) {
        const int forward = XMLAbstractDoubleFloat::compareValues(x.get(), y.get());
        const int backward = XMLAbstractDoubleFloat::compareValues(y.get(), x.get());
        check(forward == 2 ? backward == 2 : forward == -backward, "doubles compare the other way round", shown);
    }
}

// Derived types with one facet from the third line: made or refused, and
// when made they check the first value without anything worse than a
// refusal.
void checkFacet(Types& types, const Text& facetLine, const XMLCh* const value)
{
    static const char16_t* const kKeys[] = { u"maxInclusive", u"maxExclusive", u"minInclusive", u"minExclusive",
        u"totalDigits", u"fractionDigits", u"pattern", u"fixed" };
    const char16_t* const key = kKeys[facetLine[0] % (sizeof(kKeys) / sizeof(kKeys[0]))];
    const XMLCh* const facetText = facetLine.size() > 1 ? facetLine.data() + 1 : facetLine.data();
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    for (DatatypeValidator* const base : { types.decimal, types.intType, types.doubleType, types.floatType }) {
        std::unique_ptr<DatatypeValidator> derived;
        try {
            derived.reset(base->newInstance(facets({ { key, facetText } }), 0, 0, manager));
        } catch (const XMLException&) {
            continue;
        }
        outcome(derived.get(), value);
        // Whatever the derived type accepts, its base accepts.
        if (outcome(derived.get(), value) == 0)
            check(outcome(base, value) == 0, "a restriction accepts only what its base accepts", show(value));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    startLibrary();
    static Types* types = new Types();
    const std::vector<Text> input = lines(data, size, 3, true);
    checkOneValue(*types, input[0].data());
    checkTwoValues(*types, input[0].data(), input[1].data());
    checkFacet(*types, input[2], input[0].data());
    return 0;
}
