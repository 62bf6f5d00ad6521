// Character classes of XML 1.1: one flag byte for every UTF-16 unit (the
// bits are those of XMLChar1_0), and name tests that accept the characters
// of U+10000 to U+EFFFF as surrogate pairs.
#ifndef TOLVAR_UTIL_XMLCHAR1_1_HPP
#define TOLVAR_UTIL_XMLCHAR1_1_HPP

#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMLChar1_0.hpp>

namespace tolvar {

class XMLChar1_1 {
public:
    static constexpr XMLByte fgLetterFlag = XMLChar1_0::fgLetterFlag;
    static constexpr XMLByte fgNameStartFlag = XMLChar1_0::fgNameStartFlag;
    static constexpr XMLByte fgNameFlag = XMLChar1_0::fgNameFlag;
    static constexpr XMLByte fgPlainContentFlag = XMLChar1_0::fgPlainContentFlag;
    static constexpr XMLByte fgTagDelimiterFlag = XMLChar1_0::fgTagDelimiterFlag;
    static constexpr XMLByte fgControlFlag = XMLChar1_0::fgControlFlag;
    static constexpr XMLByte fgLegalFlag = XMLChar1_0::fgLegalFlag;
    static constexpr XMLByte fgSpaceFlag = XMLChar1_0::fgSpaceFlag;

    // Indexed by the unit; never changes.
    static const XMLByte fgCharCharsTable1_1[0x10000];

    // These look at exactly count units; they do not stop at a terminator.
    static bool isValidName(const XMLCh* const toCheck, const unsigned int count);
    static bool isValidNCName(const XMLCh* const toCheck, const unsigned int count);
    static bool isValidQName(const XMLCh* const toCheck, const unsigned int count);
    static bool isAllSpaces(const XMLCh* const toCheck, const unsigned int count);
    static bool containsWhiteSpace(const XMLCh* const toCheck, const unsigned int count);

    // PubidChar, the same set as in XML 1.0.
    static bool isPublicIdChar(const XMLCh toCheck, const XMLCh ch2);

private:
    XMLChar1_1() = delete;
};

} // namespace tolvar

#endif
