/*
 * Answers the same questions as the XML 1.0 class from a table of its own, with names that may
 * also hold surrogate pairs. A single table byte cannot judge a pair, so the name test follows the
 * halves itself and uses the table for the other units. Public identifiers are passed on to
 * XMLChar1_0.
 */
#include <tolvar/util/XMLChar1_1.hpp>

#include <tolvar/util/XMLCharScans.hpp>

namespace tolvar {

namespace {

// High halves of U+10000 to U+EFFFF, the characters beyond the 16-bit range
// that XML 1.1 names accept.
bool isNameHighHalf(const XMLCh ch)
{
    // U+EFFFF, the last character allowed, has the high half 0xDB7F; high halves from 0xDB80 up
    // belong to characters beyond it.
    return ch >= 0xD800 && ch <= 0xDB7F;
}

bool isHighHalf(const XMLCh ch)
{
    return ch >= 0xD800 && ch <= 0xDBFF;
}

bool isLowHalf(const XMLCh ch)
{
    return ch >= 0xDC00 && ch <= 0xDFFF;
}

bool isNameOf(const XMLCh* const toCheck, const unsigned int count, const bool colonAllowed)
{
    const XMLByte* const table = XMLChar1_1::fgCharCharsTable1_1;
    if (!count)
        return false;

    // The first character is judged by the stricter start rule and may take two units, so the loop
    // begins at index 1 or 2.
    unsigned int i = 1;
    if (isNameHighHalf(toCheck[0])) {
        if (count < 2 || !isLowHalf(toCheck[1]))
            return false;
        i = 2;
    } else if (!(table[toCheck[0]] & XMLChar1_1::fgNameStartFlag)) {
        return false;
    } else if (!colonAllowed && toCheck[0] == ':') {
        return false;
    }

    bool highWaiting = false;
    for (; i < count; ++i) {
        const XMLCh ch = toCheck[i];
        if (isHighHalf(ch)) {
            if (ch > 0xDB7F || highWaiting)
                return false;
            // Remembers an open pair: the next unit must be a low half, or the name is refused.
            highWaiting = true;
        } else if (isLowHalf(ch)) {
            if (!highWaiting)
                return false;
            highWaiting = false;
        } else {
            if (highWaiting || !(table[ch] & XMLChar1_1::fgNameFlag))
                return false;
            if (!colonAllowed && ch == ':')
                return false;
        }
    }
    // A text that ends on a high half has an unfinished pair and is no name.
    return !highWaiting;
}

} // namespace

bool XMLChar1_1::isValidName(const XMLCh* const toCheck, const unsigned int count)
{
    return isNameOf(toCheck, count, true);
}

bool XMLChar1_1::isValidNCName(const XMLCh* const toCheck, const unsigned int count)
{
    return isNameOf(toCheck, count, false);
}

bool XMLChar1_1::isValidQName(const XMLCh* const toCheck, const unsigned int count)
{
    return detail::isQNameOf<isValidNCName>(toCheck, count);
}

bool XMLChar1_1::isAllSpaces(const XMLCh* const toCheck, const unsigned int count)
{
    return detail::allUnitsHave(fgCharCharsTable1_1, fgSpaceFlag, toCheck, count);
}

bool XMLChar1_1::containsWhiteSpace(const XMLCh* const toCheck, const unsigned int count)
{
    return detail::anyUnitHas(fgCharCharsTable1_1, fgSpaceFlag, toCheck, count);
}

bool XMLChar1_1::isPublicIdChar(const XMLCh toCheck, const XMLCh ch2)
{
    return XMLChar1_0::isPublicIdChar(toCheck, ch2);
}

} // namespace tolvar
