// Date, time and duration values over arbitrary text: every text parses or
// is refused with an XMLException, never anything worse and never slowly
// (fields of any size), and the orders hang together: a value equals
// itself, two values compare the other way round in the other order, and
// a validator from the registry accepts exactly what its form parses.
// Input: two values separated by a line feed, one unit per byte; the first
// byte picks the form.
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLDateTime.hpp>
#include <tolvar/util/XMLException.hpp>
#include <tolvar/validators/datatype/DatatypeValidatorFactory.hpp>

#include "support/FuzzSupport.hpp"

#include <cstdint>
#include <vector>

using namespace tolvar;
using namespace tolvar::fuzz;

namespace {

struct Form {
    const char16_t* type;
    void (XMLDateTime::*parse)();
};

const Form kForms[] = {
    { u"duration", &XMLDateTime::parseDuration },
    { u"dateTime", &XMLDateTime::parseDateTime },
    { u"date", &XMLDateTime::parseDate },
    { u"time", &XMLDateTime::parseTime },
    { u"gDay", &XMLDateTime::parseDay },
    { u"gMonth", &XMLDateTime::parseMonth },
    { u"gMonthDay", &XMLDateTime::parseMonthDay },
    { u"gYear", &XMLDateTime::parseYear },
    { u"gYearMonth", &XMLDateTime::parseYearMonth },
};

bool parses(XMLDateTime& value, const Form& form)
{
    try {
        (value.*form.parse)();
    } catch (const XMLException&) {
        return false;
    }
    return true;
}

int order(const XMLDateTime& left, const XMLDateTime& right, const bool duration, const bool strict)
{
    return duration ? XMLDateTime::compare(&left, &right, strict) : XMLDateTime::compare(&left, &right);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    startLibrary();
    static DatatypeValidatorFactory* factory = [] {
        DatatypeValidatorFactory* const made = new DatatypeValidatorFactory();
        made->expandRegistryToFullSchemaSet();
        return made;
    }();
    if (size == 0)
        return 0;
    const Form& form = kForms[data[0] % (sizeof(kForms) / sizeof(kForms[0]))];
    const bool duration = &form == &kForms[0];
    const std::vector<Text> input = lines(data + 1, size - 1, 2, true);
    const Text& leftText = input[0];
    const Text& rightText = input[1];

    XMLDateTime left(leftText.data());
    XMLDateTime right(rightText.data());
    const bool leftParses = parses(left, form);
    const bool rightParses = parses(right, form);
    const std::string shown = show(leftText.data()) + " | " + show(rightText.data());

    std::vector<XMLCh> typeName(form.type, form.type + std::char_traits<char16_t>::length(form.type) + 1);
    DatatypeValidator* const validator = factory->getDatatypeValidator(typeName.data());
    bool accepted = true;
    try {
        validator->validate(leftText.data());
    } catch (const XMLException&) {
        accepted = false;
    }
    check(accepted == leftParses, "the validator accepts what its form parses", shown);

    if (leftParses) {
        check(order(left, left, duration, true) == 0, "a value equals itself", shown);
        XMLDateTime copy(left);
        check(order(copy, left, duration, true) == 0, "a copy equals its original", shown);
    }
    if (leftParses && rightParses) {
        for (const bool strict : { true, false }) {
            const int forward = order(left, right, duration, strict);
            const int backward = order(right, left, duration, strict);
            check(forward >= -1 && forward <= 2, "an order is -1, 0, 1 or 2", shown);
            check(backward == (forward == 2 ? 2 : -forward), "the other order is the other way round", shown);
        }
    }
    return 0;
}
