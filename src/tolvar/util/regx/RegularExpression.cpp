#include <tolvar/util/regx/RegularExpression.hpp>

namespace tolvar {

int RegularExpression::getOptionValue(const XMLCh ch)
{
    switch (ch) {
    case 'i':
        return IGNORE_CASE;
    case 'm':
        return MULTIPLE_LINE;
    case 's':
        return SINGLE_LINE;
    case 'x':
        return EXTENDED_COMMENT;
    case 'u':
        return USE_UNICODE_CATEGORY;
    case 'w':
        return UNICODE_WORD_BOUNDARY;
    case 'F':
        return PROHIBIT_FIXED_STRING_OPTIMIZATION;
    case 'H':
        return PROHIBIT_HEAD_CHARACTER_OPTIMIZATION;
    case 'X':
        return XMLSCHEMA_MODE;
    case ',':
        return SPECIAL_COMMA;
    default:
        return 0;
    }
}

} // namespace tolvar
