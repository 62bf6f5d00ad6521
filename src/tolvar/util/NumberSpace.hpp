// How a number's text is laid out: the white space it may have around it
// (space, tab, line feed and carriage return, whatever the locale calls
// white space), and the form of a double or float.
#ifndef TOLVAR_UTIL_NUMBERSPACE_HPP
#define TOLVAR_UTIL_NUMBERSPACE_HPP

#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMLExcepts.hpp>

namespace tolvar::detail {

inline bool isNumberSpace(const XMLCh c)
{
    return c == 0x20 || c == 0x09 || c == 0x0A || c == 0x0D;
}

// Moves begin forward and end back over the white space at either side.
inline void trimNumberSpace(const XMLCh*& begin, const XMLCh*& end)
{
    while (begin < end && isNumberSpace(*begin))
        ++begin;
    while (end > begin && isNumberSpace(end[-1]))
        --end;
}

inline bool isNumberDigit(const XMLCh c)
{
    return static_cast<unsigned int>(c - '0') <= 9;
}

// What the text of a double or float holds: a special value, written
// exactly so, or a number as XML Schema writes it (optional sign, digits
// with at most one point and at least one digit, optional exponent); begin
// and end enclose it without its white space.
struct FloatingForm {
    enum Kind { Number, PositiveInfinity, NegativeInfinity, NotANumber };
    Kind kind = Number;
    const XMLCh* begin = 0;
    const XMLCh* end = 0;
};

// The rest of a special value's text, after its first unit.
inline bool restIs(const XMLCh*& p, const char* rest)
{
    const XMLCh* q = p;
    for (; *rest; ++rest, ++q) {
        if (*q != static_cast<XMLCh>(*rest))
            return false;
    }
    p = q;
    return true;
}

// One pass over the text: NoError, or the NumberFormatException code it
// deserves (254 null or empty, 255 white space only, 257 anything else).
inline XMLExcepts::Codes readFloatingForm(const XMLCh* const text, FloatingForm& form)
{
    if (!text || !*text)
        return XMLExcepts::EmptyStringEncountered;
    const XMLCh* p = text;
    while (isNumberSpace(*p))
        ++p;
    if (!*p)
        return XMLExcepts::StringContainsWhitespacesOnly;
    form.begin = p;

    if (*p == 'I' && restIs(p, "INF")) {
        form.kind = FloatingForm::PositiveInfinity;
    } else if (*p == 'N' && restIs(p, "NaN")) {
        form.kind = FloatingForm::NotANumber;
    } else if (*p == '-' && p[1] == 'I' && restIs(p, "-INF")) {
        form.kind = FloatingForm::NegativeInfinity;
    } else {
        // Without a branch: signs come and go at random.
        p += (*p == '-') | (*p == '+');
        const XMLCh* const intStart = p;
        while (isNumberDigit(*p))
            ++p;
        bool sawDigit = p != intStart;
        if (*p == '.') {
            const XMLCh* const fractionStart = ++p;
            while (isNumberDigit(*p))
                ++p;
            sawDigit |= p != fractionStart;
        }
        if (!sawDigit)
            return XMLExcepts::InvalidCharsEncountered;
        if (*p == 'e' || *p == 'E') {
            ++p;
            p += (*p == '-') | (*p == '+');
            if (!isNumberDigit(*p))
                return XMLExcepts::InvalidCharsEncountered;
            while (isNumberDigit(*p))
                ++p;
        }
    }
    form.end = p;
    while (isNumberSpace(*p))
        ++p;
    return *p ? XMLExcepts::InvalidCharsEncountered : XMLExcepts::NoError;
}

} // namespace tolvar::detail

#endif
