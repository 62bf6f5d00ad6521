/*
 * Tests a stack of prefix bindings through its public calls. A reset sets the id answered for
 * unbound prefixes, opening a scope makes it the innermost one, and a new binding goes there. A
 * lookup starts at the depth it is given and walks outwards until a scope knows the prefix. The
 * last test hands the object a counting memory manager, so that growth and release can be observed
 * from outside.
 */
#include <tolvar/validators/schema/NamespaceScope.hpp>

#include <tolvar/util/EmptyStackException.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tolvar::test {
namespace {

class NamespaceScopeTest : public LibraryFixture {};

TEST_F(NamespaceScopeTest, UnboundPrefixesAnswerTheEmptyNamespace)
{
    NamespaceScope scope;
    scope.reset(7);
    EXPECT_EQ(scope.getNamespaceForPrefix(XStr(u"p"), 0), 7u);
    scope.increaseDepth();
    scope.addPrefix(XStr(u"p"), 3);
    EXPECT_EQ(scope.getNamespaceForPrefix(XStr(u"q"), 0), 7u);
    EXPECT_EQ(scope.getNamespaceForPrefix(XStr(u""), 0), 7u);
    EXPECT_EQ(scope.getNamespaceForPrefix(0, 0), 7u);
    // Depth -1 names no scope, so the search ends at once with the empty namespace although p is
    // bound in scope 0.
    EXPECT_EQ(scope.getNamespaceForPrefix(XStr(u"p"), -1), 7u);
    // A reset forgets the bindings and the scopes.
    scope.reset(9);
    EXPECT_EQ(scope.getDepth(), 0u);
    EXPECT_EQ(scope.getNamespaceForPrefix(XStr(u"p"), 0), 9u);
}

TEST_F(NamespaceScopeTest, InnerScopesHideOuterOnesAndTheFirstBindingWins)
{
    NamespaceScope scope;
    scope.reset(1);
    // increaseDepth answers the index of the scope it opens: 0 for the first, 1 for the second.
    EXPECT_EQ(scope.increaseDepth(), 0u);
    scope.addPrefix(XStr(u"p"), 3);
    scope.addPrefix(XStr(u"p"), 4);
    scope.addPrefix(XStr(u""), 8);
    EXPECT_EQ(scope.increaseDepth(), 1u);
    scope.addPrefix(XStr(u"p"), 5);

    EXPECT_EQ(scope.getNamespaceForPrefix(XStr(u"p"), 1), 5u);
    EXPECT_EQ(scope.getNamespaceForPrefix(XStr(u"p"), 0), 3u);
    EXPECT_EQ(scope.getNamespaceForPrefix(XStr(u""), 1), 8u);
    // A search never starts in a scope that is not open.
    EXPECT_EQ(scope.getNamespaceForPrefix(XStr(u"p"), 6), 5u);

    EXPECT_EQ(scope.decreaseDepth(), 1u);
    // Just scope 0 is open now, so a lookup from depth 1 starts there and answers 3, not the 5 of
    // the closed scope.
    EXPECT_EQ(scope.getNamespaceForPrefix(XStr(u"p"), 1), 3u);
    // A reused scope starts with no bindings.
    scope.increaseDepth();
    EXPECT_EQ(scope.getNamespaceForPrefix(XStr(u"p"), 1), 3u);
}

TEST_F(NamespaceScopeTest, NoScopeToCloseOrBindIn)
{
    NamespaceScope scope;
    ThrownInfo info;
    EXPECT_TRUE(throwsCode<EmptyStackException>(
        [&] { scope.decreaseDepth(); }, XMLExcepts::ElementStackAlreadyEmptyWhenPop, &info));
    EXPECT_EQ(info.message, u"The element stack was already empty when a pop request occurred");
    EXPECT_TRUE(throwsCode<EmptyStackException>([&] { scope.addPrefix(XStr(u"p"), 2); }, XMLExcepts::ElementStackEmpty, &info));
    EXPECT_EQ(info.message, u"The element stack is empty");
}

TEST_F(NamespaceScopeTest, StacksAndBindingsGrowByAQuarter)
{
    CountingMemoryManager manager;
    {
        NamespaceScope scope(&manager);
        scope.reset(1);
        EXPECT_EQ(scope.getStackCapacity(), 8u);
        // Entry i is the capacity once i + 1 scopes are open. The ninth scope takes 8 to 10, the
        // eleventh 10 to 12 (12.5 cut down) and the thirteenth 12 to 15.
        const unsigned int expected[] = { 8, 8, 8, 8, 8, 8, 8, 8, 10, 10, 12, 12, 15 };
        for (unsigned int depth = 0; depth < sizeof(expected) / sizeof(expected[0]); ++depth) {
            scope.increaseDepth();
            EXPECT_EQ(scope.getStackCapacity(), expected[depth]) << depth + 1 << " scopes";
        }

        // Scope 0 has no bindings and its map has no room reserved. The innermost scope, index 12,
        // gets 16 places with its first binding.
        EXPECT_EQ(scope.getMapCapacity(0), 0u);
        for (unsigned int prefix = 0; prefix < 21; ++prefix) {
            scope.addPrefix(XStr(("p" + std::to_string(prefix)).c_str()), prefix + 10);
            EXPECT_EQ(scope.getMapCapacity(scope.getDepth() - 1), prefix < 16 ? 16u : prefix < 20 ? 20u : 25u) << prefix + 1 << " bindings";
        }
        EXPECT_EQ(scope.getNamespaceForPrefix(XStr(u"p0"), 12), 10u);
        EXPECT_EQ(scope.getNamespaceForPrefix(XStr(u"p20"), 12), 30u);
        // Bindings in deep scopes survive the growth of the stack.
        scope.increaseDepth();
        EXPECT_EQ(scope.getNamespaceForPrefix(XStr(u"p20"), 13), 30u);
    }
    // The inner block has ended, so the scope is destroyed and the blocks it took from the manager
    // must be back.
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

} // namespace
} // namespace tolvar::test
