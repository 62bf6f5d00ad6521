// Byte strings of UTF-16 text in the encodings the reader senses, for
// tables of entity bytes: code units as written (a surrogate pair stays a
// pair), with an optional byte-order mark.
#ifndef TOLVAR_TESTS_SUPPORT_ENCODEDBYTES_HPP
#define TOLVAR_TESTS_SUPPORT_ENCODEDBYTES_HPP

#include <string>

namespace tolvar::test {

std::string utf8Bytes(const std::u16string& text, bool mark = false);
std::string utf16LEBytes(const std::u16string& text, bool mark = false);
std::string utf16BEBytes(const std::u16string& text, bool mark = false);
std::string ucs4LEBytes(const std::u16string& text, bool mark = false);
std::string ucs4BEBytes(const std::u16string& text, bool mark = false);

} // namespace tolvar::test

#endif
