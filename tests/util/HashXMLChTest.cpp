/*
 * Checks the hasher for text keys: it hashes the characters, compares by content and treats a null
 * pointer as the empty text in both operations.
 */
#include <tolvar/util/HashXMLCh.hpp>
#include <tolvar/util/IllegalArgumentException.hpp>

#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"
#include "support/ExpectXMLException.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

using HashXMLChTest = LibraryFixture;

TEST_F(HashXMLChTest, HashesWithTheStringHashAndComparesTextWithNullAsEmpty)
{
    HashXMLCh hasher;
    // The code of "a" is 97, and 97 modulo 10 is 7.
    EXPECT_EQ(hasher.getHashVal(XStr("a"), 10), 7u);
    EXPECT_EQ(hasher.getHashVal(XStr("abc"), 101), 67u);
    EXPECT_EQ(hasher.getHashVal(nullptr, 13), 0u);
    EXPECT_EQ(hasher.getHashVal(XStr(""), 13), 0u);

    // a and otherA hold the same text in separate buffers, so comparing addresses would fail their
    // case.
    XStr a("a"), otherA("a"), b("b"), ab("ab"), empty("");
    struct Case {
        const XMLCh* left;
        const XMLCh* right;
        bool equal;
    };
    const Case cases[] = {
        {nullptr, empty, true}, {nullptr, nullptr, true}, {a, nullptr, false},
        {a, otherA, true}, {a, b, false}, {a, ab, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hasher.equals(c.left, c.right), c.equal) << narrow(c.left) << " vs " << narrow(c.right);
}

TEST_F(HashXMLChTest, RefusesAZeroModulus)
{
    HashXMLCh hasher;
    // The expected source is the string class, since the zero modulus is refused there.
    EXPECT_TRUE(throwsXML<IllegalArgumentException>(
        [&] { hasher.getHashVal(XStr("a"), 0); }, XMLExcepts::ModulusValueCannotZero, "util/XMLString"));
}

} // namespace
} // namespace tolvar::test
