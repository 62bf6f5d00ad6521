// Character classes of XML 1.0: one flag byte for every UTF-16 unit, which
// the readers test inline, and the whole-string tests built on them.
#ifndef TOLVAR_UTIL_XMLCHAR1_0_HPP
#define TOLVAR_UTIL_XMLCHAR1_0_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class XMLChar1_0 {
public:
    // Bits of a table byte.
    static constexpr XMLByte fgLetterFlag = 0x01;
    static constexpr XMLByte fgNameStartFlag = 0x02;
    static constexpr XMLByte fgNameFlag = 0x04;
    static constexpr XMLByte fgPlainContentFlag = 0x08;
    static constexpr XMLByte fgTagDelimiterFlag = 0x10;
    static constexpr XMLByte fgControlFlag = 0x20;
    static constexpr XMLByte fgLegalFlag = 0x40;
    static constexpr XMLByte fgSpaceFlag = 0x80;

    // Indexed by the unit. Constant but for what enableNELWS changes.
    static XMLByte fgCharCharsTable1_0[0x10000];

    // Whether NEL and U+2028 have been made line ends (enableNELWS).
    static bool enableNEL;

    // These look at exactly count units; they do not stop at a terminator.
    static bool isValidName(const XMLCh* const toCheck, const unsigned int count);
    static bool isValidNCName(const XMLCh* const toCheck, const unsigned int count);
    static bool isValidQName(const XMLCh* const toCheck, const unsigned int count);
    static bool isAllSpaces(const XMLCh* const toCheck, const unsigned int count);
    static bool containsWhiteSpace(const XMLCh* const toCheck, const unsigned int count);

    // PubidChar; ch2 is the low half of a surrogate pair, 0 for one unit.
    static bool isPublicIdChar(const XMLCh toCheck, const XMLCh ch2);

    // Gives NEL and U+2028 the flags of LF in the table; once on, it stays on.
    static void enableNELWS();

private:
    XMLChar1_0() = delete;
};

} // namespace tolvar

#endif
