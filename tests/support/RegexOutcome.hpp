// Runs a regular expression on a text for table-driven tests and tells what
// came of it in one short string: "(start,end)" of the match, "none", or
// the type and code of the exception.
#ifndef TOLVAR_TESTS_SUPPORT_REGEXOUTCOME_HPP
#define TOLVAR_TESTS_SUPPORT_REGEXOUTCOME_HPP

#include <string>

namespace tolvar::test {

// The first match of pattern (with the option letters) in text.
std::string searchOutcome(const char16_t* pattern, const char* options, const char16_t* text);

// "true", "false" or the exception, for option "X" and whole values.
std::string valueOutcome(const char16_t* pattern, const char16_t* text, const char* options = "X");

} // namespace tolvar::test

#endif
