// Short texts of regular-expression token trees and character classes, so
// that tests can compare a parse with the shape they expect:
//   c(a) character, s(abc) string, cat[..] sequence list, cat(x,y) pair,
//   alt[..] alternatives, star{n,m}(x) / lazy{n,m}(x) repetitions, (1:x)
//   group, (?=x) (?!x) (?<=x) (?<!x) (?>x) look-arounds and independent
//   group, (?on-off:x) modifiers, (?(1)y|n) and (?(cond)y|n) conditions,
//   \1 back reference, . dot, e empty, @^ anchors, [a-c,x] and [^a] classes.
#ifndef TOLVAR_TESTS_SUPPORT_TOKENTEXT_HPP
#define TOLVAR_TESTS_SUPPORT_TOKENTEXT_HPP

#include <string>

namespace tolvar {
class RangeToken;
class Token;
} // namespace tolvar

namespace tolvar::test {

std::string tokenText(const Token* tok);

// The pairs of a class as "a-c,x,U+10000-U+10FFFF", classes of more than
// maxPairs pairs as "#n" with n the pair count.
std::string rangeText(const RangeToken* tok, unsigned int maxPairs = 8);

} // namespace tolvar::test

#endif
