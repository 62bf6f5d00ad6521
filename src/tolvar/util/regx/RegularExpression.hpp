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
    static const int MARK_PARENS = 1;
    static const int IGNORE_CASE = 2; // "i"
    static const int SINGLE_LINE = 4; // "s"
    static const int MULTIPLE_LINE = 8; // "m"
    static const int EXTENDED_COMMENT = 16; // "x"
    static const int USE_UNICODE_CATEGORY = 32; // "u"
    static const int UNICODE_WORD_BOUNDARY = 64; // "w"
    static const int PROHIBIT_HEAD_CHARACTER_OPTIMIZATION = 128; // "H"
    static const int PROHIBIT_FIXED_STRING_OPTIMIZATION = 256; // "F"
    static const int XMLSCHEMA_MODE = 512; // "X"
    static const int SPECIAL_COMMA = 1024; // ","

    // Word types of a character for the word-boundary anchors.
    static const unsigned short WT_IGNORE = 0;
    static const unsigned short WT_LETTER = 1;
    static const unsigned short WT_OTHER = 2;

    // The bit of an option letter, 0 for any other character.
    static int getOptionValue(const XMLCh ch);

private:
    RegularExpression() = delete;
};

} // namespace tolvar

#endif
