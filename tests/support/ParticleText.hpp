// The schema traversal's particle trees written out for tests, one node
// after the other as the tree holds them:
//   a  {urn:t}a      element leaves (the namespace when it is not empty)
//   #text            the character-data leaf of mixed content
//   any  other{urn:t}  ns{urn:t}  ns{}   wildcards, ~lax or ~skip after them
//   sequence(p, q)  choice(p, q)  all(p, q)   groups; an absent child is none
// and bounds other than (1, 1) after the node: a[0,1], any~lax[0,u].
#ifndef TOLVAR_TESTS_SUPPORT_PARTICLETEXT_HPP
#define TOLVAR_TESTS_SUPPORT_PARTICLETEXT_HPP

#include <tolvar/util/StringPool.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>

#include <string>

namespace tolvar::test {

// "none" for a null tree. Recursive: for trees of test size only.
std::string particleText(const ContentSpecNode* node, const XMLStringPool& uris);

} // namespace tolvar::test

#endif
