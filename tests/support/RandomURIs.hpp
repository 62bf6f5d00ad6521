// Random URI references built from the pieces that make parsers and
// rebuilders disagree: empty and "//" authorities, dot segments, paths that
// begin with "//", empty queries and fragments, escapes, colons in odd
// places, and now and then a character no URI may hold.
#ifndef TOLVAR_TESTS_SUPPORT_RANDOMURIS_HPP
#define TOLVAR_TESTS_SUPPORT_RANDOMURIS_HPP

#include <random>
#include <string>

namespace tolvar::test {

// A text with a scheme (or, rarely, none).
std::u16string randomAbsoluteURI(std::mt19937& random);

// A text without a scheme most of the time, to resolve against a base.
std::u16string randomRelativeURI(std::mt19937& random);

} // namespace tolvar::test

#endif
