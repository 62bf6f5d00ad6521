// The general category of a UTF-16 unit, by one table read. The numbers are
// those of the category keywords of the class registry, "Cn" first.
#ifndef TOLVAR_UTIL_REGX_XMLUNICHARACTER_HPP
#define TOLVAR_UTIL_REGX_XMLUNICHARACTER_HPP

#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/regx/RegxTables.hpp>

namespace tolvar {

class XMLUniCharacter {
public:
    enum Categories : unsigned short {
        UNASSIGNED = 0,
        UPPERCASE_LETTER = 1,
        LOWERCASE_LETTER = 2,
        TITLECASE_LETTER = 3,
        MODIFIER_LETTER = 4,
        OTHER_LETTER = 5,
        NON_SPACING_MARK = 6,
        ENCLOSING_MARK = 7,
        COMBINING_SPACING_MARK = 8,
        DECIMAL_DIGIT_NUMBER = 9,
        LETTER_NUMBER = 10,
        OTHER_NUMBER = 11,
        SPACE_SEPARATOR = 12,
        LINE_SEPARATOR = 13,
        PARAGRAPH_SEPARATOR = 14,
        CONTROL = 15,
        FORMAT = 16,
        PRIVATE_USE = 17,
        SURROGATE = 18,
        DASH_PUNCTUATION = 19,
        START_PUNCTUATION = 20,
        END_PUNCTUATION = 21,
        CONNECTOR_PUNCTUATION = 22,
        OTHER_PUNCTUATION = 23,
        MATH_SYMBOL = 24,
        CURRENCY_SYMBOL = 25,
        MODIFIER_SYMBOL = 26,
        OTHER_SYMBOL = 27,
        INITIAL_PUNCTUATION = 28,
        FINAL_PUNCTUATION = 29
    };

    static unsigned short getType(const XMLCh ch) { return gUniCharTypeTable[ch]; }

private:
    XMLUniCharacter() = delete;
};

} // namespace tolvar

#endif
