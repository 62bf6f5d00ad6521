/*
 * Answers name, white space and public identifier questions about UTF-16 text. Names and spaces
 * are decided by flag bits in a table indexed by the unit, so a test costs one lookup per unit;
 * public identifier characters come from a small list instead. enableNELWS rewrites two table
 * entries, which changes the later answers of whatever reads that table.
 */
#include <tolvar/util/XMLChar1_0.hpp>

#include <tolvar/util/XMLCharScans.hpp>

namespace tolvar {

bool XMLChar1_0::enableNEL = false;

namespace {

const XMLCh chLF = 0x0A;
const XMLCh chNEL = 0x85;
const XMLCh chLineSeparator = 0x2028;

// PubidChar: inclusive ranges in ascending order, ended by 0, then single
// units, ended by 0.
const XMLCh gPublicIdChars[] = {
    '#', '%', '\'', ';', '?', 'Z', 'a', 'z', 0,
    0x0A, 0x0D, ' ', '!', '=', '_', 0
};

bool isNameOf(const XMLCh* const toCheck, const unsigned int count, const bool colonAllowed)
{
    const XMLByte* const table = XMLChar1_0::fgCharCharsTable1_0;
    // The count is tested first, so an empty text is refused without reading a unit.
    if (!count || !(table[toCheck[0]] & XMLChar1_0::fgNameStartFlag))
        return false;
    if (!colonAllowed && toCheck[0] == ':')
        return false;
    for (unsigned int i = 1; i < count; ++i) {
        if (!(table[toCheck[i]] & XMLChar1_0::fgNameFlag))
            return false;
        if (!colonAllowed && toCheck[i] == ':')
            return false;
    }
    return true;
}

} // namespace

bool XMLChar1_0::isValidName(const XMLCh* const toCheck, const unsigned int count)
{
    return isNameOf(toCheck, count, true);
}

bool XMLChar1_0::isValidNCName(const XMLCh* const toCheck, const unsigned int count)
{
    return isNameOf(toCheck, count, false);
}

bool XMLChar1_0::isValidQName(const XMLCh* const toCheck, const unsigned int count)
{
    return detail::isQNameOf<isValidNCName>(toCheck, count);
}

bool XMLChar1_0::isAllSpaces(const XMLCh* const toCheck, const unsigned int count)
{
    return detail::allUnitsHave(fgCharCharsTable1_0, fgSpaceFlag, toCheck, count);
}

bool XMLChar1_0::containsWhiteSpace(const XMLCh* const toCheck, const unsigned int count)
{
    return detail::anyUnitHas(fgCharCharsTable1_0, fgSpaceFlag, toCheck, count);
}

bool XMLChar1_0::isPublicIdChar(const XMLCh toCheck, const XMLCh ch2)
{
    if (ch2)
        return false;

    const XMLCh* p = gPublicIdChars;
    // Ascending ranges allow an early stop: '=' lies above ';' and below '?', so the search breaks
    // off and goes on to the single units.
    for (; *p; p += 2) {
        if (toCheck < p[0])
            break;
        if (toCheck <= p[1])
            return true;
    }
    // After an early stop p is still among the ranges; this moves it to their closing 0, behind
    // which the single units begin.
    while (*p)
        ++p;
    for (++p; *p; ++p) {
        if (toCheck == *p)
            return true;
    }
    return false;
}

void XMLChar1_0::enableNELWS()
{
    if (enableNEL)
        return;
    fgCharCharsTable1_0[chNEL] = fgCharCharsTable1_0[chLF];
    fgCharCharsTable1_0[chLineSeparator] = fgCharCharsTable1_0[chLF];
    enableNEL = true;
}

} // namespace tolvar
