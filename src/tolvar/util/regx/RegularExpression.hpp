// A regular expression made from a pattern and an option string. So far it
// offers the option bits, their letters and the word types of the matcher;
// the pattern itself is parsed by RegxParser or ParserForXMLSchema.
#ifndef TOLVAR_UTIL_REGX_REGULAREXPRESSION_HPP
#define TOLVAR_UTIL_REGX_REGULAREXPRESSION_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class RegularExpression {
public:
    // Option bits, each set by its letter in the option string.
    static constexpr int MARK_PARENS = 1;
    static constexpr int IGNORE_CASE = 2; // "i"
    static constexpr int SINGLE_LINE = 4; // "s"
    static constexpr int MULTIPLE_LINE = 8; // "m"
    static constexpr int EXTENDED_COMMENT = 16; // "x"
    static constexpr int USE_UNICODE_CATEGORY = 32; // "u"
    static constexpr int UNICODE_WORD_BOUNDARY = 64; // "w"
    static constexpr int PROHIBIT_HEAD_CHARACTER_OPTIMIZATION = 128; // "H"
    static constexpr int PROHIBIT_FIXED_STRING_OPTIMIZATION = 256; // "F"
    static constexpr int XMLSCHEMA_MODE = 512; // "X"
    static constexpr int SPECIAL_COMMA = 1024; // ","

    // Word types of a character for the word-boundary anchors.
    static constexpr unsigned short WT_IGNORE = 0;
    static constexpr unsigned short WT_LETTER = 1;
    static constexpr unsigned short WT_OTHER = 2;

    // The bit of an option letter, 0 for any other character.
    static int getOptionValue(const XMLCh ch);

private:
    RegularExpression() = delete;
};

} // namespace tolvar

#endif
