/*
 * Checks how two element stacks map namespace prefixes to URI ids, how they grow and how they
 * fail, then covers the per-level fields and child lists that ElemStack alone is tested for. The
 * shared tests are typed: each runs once per stack kind, and a small ops struct supplies the one
 * call that differs, the push. Both fixtures build the stack on a recording memory manager and
 * reset it with four ids before the test body. Lookups go through a helper that folds id and
 * unknown flag into one string, while growth and reuse are judged by the sizes and counts the
 * manager has recorded.
 */
#include <tolvar/internal/ElemStack.hpp>
#include <tolvar/internal/WFElemStack.hpp>
#include <tolvar/util/EmptyStackException.hpp>
#include <tolvar/util/NoSuchElementException.hpp>
#include <tolvar/util/QName.hpp>

#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/RecordingMemoryManager.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace tolvar::test {
namespace {

// URI ids a scanner would hand over.
constexpr unsigned int kEmptyId = 1;
// Lookups of an unbound prefix give this id, so a miss reads "2?" in the tests. Most bindings
// below use ids from 10 up, which keeps a bound result distinct from these four.
constexpr unsigned int kUnknownId = 2;
constexpr unsigned int kXMLId = 3;
constexpr unsigned int kXMLNSId = 4;

// The prefix handling is the same in both stacks; only a push differs.
struct FullStack {
    using Stack = ElemStack;
    static void push(ElemStack& stack) { stack.addLevel(); }
};

struct LightStack {
    using Stack = WFElemStack;
    // The three arguments are the same for every level, since the shared tests look only at
    // prefixes, depth and allocations.
    static void push(WFElemStack& stack) { stack.addLevel(XStr(u"e"), 1, 0); }
};

// The base class depends on the template parameter, so test bodies must reach its members through
// this->.
template <class TOps>
class ElemStacksPrefixTest : public LibraryFixture {
protected:
    using Stack = typename TOps::Stack;

    void SetUp() override
    {
        // The base fixture is set up before the stack exists and torn down after it is deleted, so
        // the stack's whole life lies inside it.
        LibraryFixture::SetUp();
        stack = new Stack(&mm);
        stack->reset(kEmptyId, kUnknownId, kXMLId, kXMLNSId);
    }
    void TearDown() override
    {
        delete stack;
        LibraryFixture::TearDown();
    }

    void push() { TOps::push(*stack); }

    // The id and unknown flag, as "id" or "id?".
    std::string map(const char16_t* prefix, const bool element = true) const
    {
        // Starts as true so that a lookup which finds a prefix but forgets to clear the flag shows
        // up as a stray "?".
        bool unknown = true;
        const unsigned int id
            = stack->mapPrefixToURI(XStr(prefix), element ? Stack::Mode_Element : Stack::Mode_Attribute, unknown);
        return std::to_string(id) + (unknown ? "?" : "");
    }

    // Must outlive the stack, which hands its memory back here; TearDown deletes the stack while
    // this member is still alive.
    RecordingMemoryManager mm;
    Stack* stack = 0;
};

using StackKinds = ::testing::Types<FullStack, LightStack>;
TYPED_TEST_SUITE(ElemStacksPrefixTest, StackKinds);

TYPED_TEST(ElemStacksPrefixTest, XmlAndXmlnsNeedNoDeclarationAndOthersAreUnknown)
{
    // These first lookups run with no level pushed at all; the same ones are repeated after a push
    // to show that a level without bindings changes nothing.
    EXPECT_EQ(this->map(u"xml"), "3");
    EXPECT_EQ(this->map(u"xmlns"), "4");
    EXPECT_EQ(this->map(u"xml", false), "3");
    EXPECT_EQ(this->map(u"q"), "2?");
    // Without a default namespace the empty prefix is still a known one: it yields the empty id
    // and no unknown flag.
    EXPECT_EQ(this->map(u""), "1");
    this->push();
    EXPECT_EQ(this->map(u"xml"), "3");
    EXPECT_EQ(this->map(u"q"), "2?");
    EXPECT_EQ(this->map(u"q", false), "2?");

    // Bound on a level that has gone, a prefix is unknown again.
    this->push();
    this->stack->addPrefix(XStr(u"q"), 20);
    EXPECT_EQ(this->map(u"q"), "20");
    this->stack->popTop();
    EXPECT_EQ(this->map(u"q"), "2?");
}

TYPED_TEST(ElemStacksPrefixTest, TheDefaultNamespaceAppliesToElementsOnly)
{
    this->push();
    EXPECT_EQ(this->map(u""), "1");
    this->stack->addPrefix(XStr(u""), 10);
    this->push();
    EXPECT_EQ(this->map(u""), "10");
    // An attribute without a prefix ignores the default namespace, so it gets the empty id
    // although 10 is bound on the level below.
    EXPECT_EQ(this->map(u"", false), "1");
    // An inner element can undeclare it again by binding the empty id.
    this->push();
    this->stack->addPrefix(XStr(u""), kEmptyId);
    EXPECT_EQ(this->map(u""), "1");
    this->stack->popTop();
    EXPECT_EQ(this->map(u""), "10");
}

TYPED_TEST(ElemStacksPrefixTest, AnInnerBindingHidesTheOuterUntilItsLevelIsPopped)
{
    this->push();
    this->stack->addPrefix(XStr(u"p"), 10);
    this->stack->addPrefix(XStr(u"r"), 12);
    // This middle level binds nothing. After the first pop it is on top, and p must then resolve
    // through it to 10.
    this->push();
    this->push();
    this->stack->addPrefix(XStr(u"p"), 11);
    EXPECT_EQ(this->map(u"p"), "11");
    EXPECT_EQ(this->map(u"p", false), "11");
    EXPECT_EQ(this->map(u"r"), "12");
    this->stack->popTop();
    EXPECT_EQ(this->map(u"p"), "10");
    this->stack->popTop();
    this->stack->popTop();
    EXPECT_EQ(this->map(u"p"), "2?");
    EXPECT_TRUE(this->stack->isEmpty());

    // A sibling does not see what an earlier sibling bound.
    this->push();
    this->push();
    this->stack->addPrefix(XStr(u"s"), 13);
    this->stack->popTop();
    // The new level sits at the same depth as the one just popped, so s would reappear if bindings
    // left over from the earlier use were still counted.
    this->push();
    EXPECT_EQ(this->map(u"s"), "2?");
    this->stack->addPrefix(XStr(u"t"), 14);
    EXPECT_EQ(this->map(u"t"), "14");
}

// The lookup passes over levels that bind nothing, however many.
TYPED_TEST(ElemStacksPrefixTest, BindingsFarBelowAreFoundAcrossLevelsThatBindNothing)
{
    this->push();
    this->stack->addPrefix(XStr(u"p"), 10);
    for (int depth = 0; depth < 50; ++depth)
        this->push();
    EXPECT_EQ(this->map(u"p"), "10");
    // Goes onto the 51st level, the last one pushed, not onto the level that holds p.
    this->stack->addPrefix(XStr(u"q"), 11);
    for (int depth = 0; depth < 20; ++depth)
        this->push();
    EXPECT_EQ(this->map(u"q"), "11");
    EXPECT_EQ(this->map(u"p"), "10");
    // Twenty pops remove the empty levels and the 21st removes the level that bound q, leaving 50
    // levels with p on the lowest.
    for (int depth = 0; depth < 21; ++depth)
        this->stack->popTop();
    EXPECT_EQ(this->map(u"q"), "2?");
    EXPECT_EQ(this->map(u"p"), "10");
    // A level that binds once its children are gone is seen by the next.
    this->stack->addPrefix(XStr(u"r"), 12);
    this->push();
    EXPECT_EQ(this->map(u"r"), "12");
    EXPECT_EQ(this->map(u"p"), "10");
}

// Within one level the full stack keeps the first binding of a prefix and
// the light stack the last; an inner level hides either until it ends.
TYPED_TEST(ElemStacksPrefixTest, APrefixBoundTwiceOnOneLevel)
{
    this->push();
    this->stack->addPrefix(XStr(u"p"), 10);
    this->stack->addPrefix(XStr(u"p"), 11);
    // Only the order within one level differs between the stacks, so the expected id is chosen by
    // type: 10 is the first binding and 11 the last.
    const std::string onLevel = std::is_same_v<TypeParam, FullStack> ? "10" : "11";
    EXPECT_EQ(this->map(u"p"), onLevel);
    this->push();
    this->stack->addPrefix(XStr(u"p"), 12);
    this->stack->addPrefix(XStr(u"p"), 13);
    EXPECT_EQ(this->map(u"p"), (std::is_same_v<TypeParam, FullStack> ? "12" : "13"));
    this->stack->popTop();
    EXPECT_EQ(this->map(u"p"), onLevel);
    this->stack->popTop();
    EXPECT_EQ(this->map(u"p"), "2?");
}

// Every level binds a prefix of its own: each is found at once below all
// the later ones, and each goes with its level.
TYPED_TEST(ElemStacksPrefixTest, ThousandsOfLevelsEachBindingAPrefix)
{
    const int depth = 5000;
    // Names repeat every 1000 levels, so over 5000 levels each prefix is bound five times and the
    // later bindings hide the earlier ones.
    const auto prefix = [](const int level) { return "p" + std::to_string(level % 1000); };
    for (int level = 0; level < depth; ++level) {
        this->push();
        this->stack->addPrefix(XStr(prefix(level).c_str()), 100 + level);
    }
    bool unknown = true;
    for (int level = depth; level > 0; --level) {
        // The innermost binding of each of the thousand prefixes.
        for (int n = 0; n < 1000 && n < level; n += 97) {
            // Finds the highest remaining level whose number is n modulo 1000. With 5000 levels
            // and n = 97 that is 4999 - 4902 % 1000 = 4097, so the expected id is 4197. The
            // condition n < level in the loop ensures that at least one such level is left.
            const int innermost = level - 1 - (level - 1 - n) % 1000;
            EXPECT_EQ(this->stack->mapPrefixToURI(
                          XStr(prefix(n).c_str()), TypeParam::Stack::Mode_Element, unknown),
                100u + innermost);
            EXPECT_FALSE(unknown);
        }
        this->stack->popTop();
    }
    // The last pop has emptied the stack; a lookup is still allowed then and reports the prefix as
    // unknown.
    EXPECT_EQ(this->map(u"p0"), "2?");
}

TYPED_TEST(ElemStacksPrefixTest, The33rdLevelGrowsTheLevelArrayTo40)
{
    for (int depth = 0; depth < 32; ++depth) {
        this->push();
        this->stack->addPrefix(XStr(("p" + std::to_string(depth)).c_str()), 100 + depth);
    }
    // Forgets the sizes requested while the first 32 levels were filled, so a request for 40
    // pointers can only come from the next push.
    this->mm.clearSizes();
    this->push();
    EXPECT_TRUE(this->mm.asked(40 * sizeof(void*)));
    EXPECT_EQ(this->stack->getLevel(), 33u);
    // The 32 bindings made before the growth must all survive the move to the larger array.
    for (int depth = 0; depth < 32; ++depth) {
        const XStr prefix(("p" + std::to_string(depth)).c_str());
        bool unknown = true;
        EXPECT_EQ(this->stack->mapPrefixToURI(prefix, TypeParam::Stack::Mode_Element, unknown),
            100u + depth);
        EXPECT_FALSE(unknown);
    }
    for (int depth = 33; depth < 51; ++depth)
        this->push();
    // Now 51 levels are in use. The 41st took the array from 40 to 50 and the 51st from 50 to 62,
    // a quarter more with the fraction dropped.
    EXPECT_TRUE(this->mm.asked(50 * sizeof(void*)));
    EXPECT_TRUE(this->mm.asked(62 * sizeof(void*)));
}

TYPED_TEST(ElemStacksPrefixTest, EmptyStacksRefuseTopLevelOperations)
{
    EXPECT_TRUE(throwsXML<EmptyStackException>(
        [&] { this->stack->popTop(); }, XMLExcepts::ElementStackAlreadyEmptyWhenPop,
        std::is_same_v<TypeParam, FullStack> ? "internal/ElemStack" : "internal/WFElemStack"));
    // The pop is repeated to capture the message. Popping an empty stack has an error code of its
    // own, while the other operations here share ElementStackEmpty.
    ThrownInfo info;
    EXPECT_TRUE(throwsCode<EmptyStackException>([&] { this->stack->popTop(); },
        XMLExcepts::ElementStackAlreadyEmptyWhenPop, &info));
    EXPECT_EQ(info.message, u"The element stack was already empty when a pop request occurred");
    EXPECT_TRUE(throwsCode<EmptyStackException>(
        [&] { this->stack->topElement(); }, XMLExcepts::ElementStackEmpty, &info));
    EXPECT_EQ(info.message, u"The element stack is empty");
    EXPECT_TRUE(throwsCode<EmptyStackException>(
        [&] { this->stack->addPrefix(XStr(u"p"), 5); }, XMLExcepts::ElementStackEmpty));
    EXPECT_TRUE(throwsCode<EmptyStackException>(
        [&] { this->stack->getElementURIId(); }, XMLExcepts::ElementStackEmpty));

    // Popped empty again after use.
    this->push();
    this->stack->popTop();
    EXPECT_TRUE(throwsCode<EmptyStackException>(
        [&] { this->stack->popTop(); }, XMLExcepts::ElementStackAlreadyEmptyWhenPop));
}

TYPED_TEST(ElemStacksPrefixTest, ReusedLevelsAllocateNothing)
{
    for (int round = 0; round < 2; ++round) {
        const std::size_t before = this->mm.allocations();
        // Forty levels exceed the initial 32, so the first round has to grow the array. The second
        // round, after the reset, must manage with what the first left behind.
        for (int depth = 0; depth < 40; ++depth) {
            this->push();
            this->stack->addPrefix(XStr(u"p"), 10 + depth);
            this->stack->addPrefix(XStr(u"q"), 10 + depth);
        }
        for (int depth = 0; depth < 40; ++depth)
            this->stack->popTop();
        this->stack->reset(kEmptyId, kUnknownId, kXMLId, kXMLNSId);
        if (round == 1) {
            EXPECT_EQ(this->mm.allocations(), before);
        }
    }
}

TYPED_TEST(ElemStacksPrefixTest, AResetTakesNewIdsAndEmptiesTheStack)
{
    this->push();
    this->stack->addPrefix(XStr(u"p"), 10);
    // Called with a level still pushed: the reset itself must drop that level and its binding, and
    // replace all four ids.
    this->stack->reset(5, 6, 7, 8);
    EXPECT_TRUE(this->stack->isEmpty());
    EXPECT_EQ(this->map(u"p"), "6?");
    EXPECT_EQ(this->map(u"xml"), "7");
    EXPECT_EQ(this->map(u"xmlns"), "8");
    EXPECT_EQ(this->map(u"", false), "5");
}

// ElemStack alone from here.

class ElemStackTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        stack = new ElemStack(&mm);
        stack->reset(kEmptyId, kUnknownId, kXMLId, kXMLNSId);
    }
    void TearDown() override
    {
        delete stack;
        LibraryFixture::TearDown();
    }

    RecordingMemoryManager mm;
    ElemStack* stack = 0;
};

TEST_F(ElemStackTest, ALevelStartsWithItsDeclarationAndDefaults)
{
    // A made-up address is enough because the stack is expected only to store the pointer and hand
    // it back. Code that dereferenced or deleted a declaration would break this test.
    XMLElementDecl* const decl = reinterpret_cast<XMLElementDecl*>(0x1000);
    // addLevel returns the zero-based index of the new level, whereas getLevel counts levels: with
    // indexes 0 and 1 pushed and one popped, it gives 1.
    EXPECT_EQ(stack->addLevel(decl, 7), 0u);
    const ElemStack::StackElem* top = stack->topElement();
    EXPECT_EQ(top->fElementDecl, decl);
    EXPECT_EQ(top->fReaderNumber, 7u);
    EXPECT_EQ(top->fChildCount, 0u);
    EXPECT_EQ(top->fBindingCount, 0u);
    EXPECT_FALSE(top->fValidating);
    EXPECT_EQ(top->fScope, -1);
    EXPECT_EQ(top->fLevelGrammar, nullptr);
    // Until setElementURIId is called, a level carries the unknown id that was passed to reset.
    EXPECT_EQ(top->fElementURIId, kUnknownId);

    EXPECT_EQ(stack->addLevel(), 1u);
    // Fetched again because the earlier pointer refers to the level below.
    top = stack->topElement();
    EXPECT_EQ(top->fElementDecl, nullptr);
    EXPECT_EQ(top->fReaderNumber, 0xFFFFFFFFu);

    stack->setValidating(true);
    stack->setScope(4);
    Grammar* const grammar = reinterpret_cast<Grammar*>(0x2000);
    stack->setLevelGrammar(grammar);
    stack->setElementURIId(9);
    EXPECT_TRUE(stack->getValidating());
    EXPECT_EQ(stack->getScope(), 4);
    EXPECT_EQ(stack->getLevelGrammar(), grammar);
    EXPECT_EQ(stack->getElementURIId(), 9u);

    EXPECT_EQ(stack->setElement(decl, 3), stack->topElement());
    EXPECT_EQ(stack->topElement()->fReaderNumber, 3u);

    // The popped level keeps its values until the next push.
    const ElemStack::StackElem* const popped = stack->popTop();
    EXPECT_EQ(popped->fScope, 4);
    EXPECT_EQ(popped->fElementDecl, decl);
    EXPECT_EQ(stack->getLevel(), 1u);
    // The setters changed only the top level, so the one beneath still has its default scope.
    EXPECT_EQ(stack->getScope(), -1);

    // A reused level starts afresh.
    stack->addLevel();
    EXPECT_FALSE(stack->getValidating());
    EXPECT_EQ(stack->getScope(), -1);
    EXPECT_EQ(stack->getLevelGrammar(), nullptr);
}

TEST_F(ElemStackTest, ChildrenGoToTheTopOrToTheParent)
{
    QName a(XStr(u"a"), 0, &mm);
    QName b(XStr(u"b"), 0, &mm);
    stack->addLevel();
    EXPECT_EQ(stack->addChild(&a, false), 0u);
    stack->addLevel();
    // The result is the child's index in the list it joined: 1 here, as the parent already holds
    // a, but 0 on the next line, where b's new level gets its first child.
    EXPECT_EQ(stack->addChild(&b, true), 1u);
    EXPECT_EQ(stack->addChild(&a, false), 0u);
    EXPECT_EQ(stack->topElement()->fChildCount, 1u);
    stack->popTop();
    const ElemStack::StackElem* const parent = stack->topElement();
    ASSERT_EQ(parent->fChildCount, 2u);
    // The list holds the very pointers passed in, not copies, so the caller keeps the names alive
    // for as long as they are read.
    EXPECT_EQ(parent->fChildren[0], &a);
    EXPECT_EQ(parent->fChildren[1], &b);

    // 32 slots at first, then a quarter more each time.
    mm.clearSizes();
    // Brings the list from 2 to 100 children, a on even indexes and b on odd ones. Capacity goes
    // 32, 40, 50, 62, 77, 96, 120, rounding down each time, so 120 is the last size requested.
    for (int i = 2; i < 100; ++i)
        stack->addChild(i % 2 ? &b : &a, false);
    EXPECT_TRUE(mm.asked(40 * sizeof(void*)));
    EXPECT_TRUE(mm.asked(120 * sizeof(void*)));
    for (unsigned int i = 0; i < 100; ++i)
        EXPECT_EQ(stack->topElement()->fChildren[i], i % 2 ? &b : &a) << i;

    // A reused level starts with no children but keeps its list.
    stack->popTop();
    // Taken after the pop, so the comparison covers just the new push and its first child.
    const std::size_t before = mm.allocations();
    stack->addLevel();
    EXPECT_EQ(stack->topElement()->fChildCount, 0u);
    stack->addChild(&a, false);
    EXPECT_EQ(mm.allocations(), before);
}

TEST_F(ElemStackTest, ChildrenNeedALevelAndAParentNeedsTwo)
{
    QName a(XStr(u"a"), 0, &mm);
    ThrownInfo info;
    EXPECT_TRUE(throwsCode<EmptyStackException>(
        [&] { stack->addChild(&a, false); }, XMLExcepts::ElementStackEmpty, &info));
    // Emptiness is reported first: with no level at all, even a parent request gives
    // ElementStackEmpty, and the one-level error needs exactly one level.
    EXPECT_TRUE(throwsCode<EmptyStackException>([&] { stack->addChild(&a, true); }, XMLExcepts::ElementStackEmpty));
    stack->addLevel();
    try {
        // Caught by hand, not through the helper, so that the exception's type text can be checked
        // along with its code and message.
        stack->addChild(&a, true);
        FAIL() << "nothing was thrown";
    } catch (const NoSuchElementException& e) {
        EXPECT_EQ(e.getCode(), XMLExcepts::ParentOperationRequestedButOnlyOne);
        EXPECT_EQ(u16(e.getMessage()), u"A parent operation was requested, but only one element is on the stack");
        EXPECT_EQ(u16(e.getType()), u"NoSuhhEleementException");
    }
    // This stack has had neither a reset nor a level, so setElement has no top to work on.
    EXPECT_TRUE(throwsCode<EmptyStackException>(
        [&] { ElemStack(&mm).setElement(0, 0); }, XMLExcepts::ElementStackEmpty));
}

TEST_F(ElemStackTest, WithinALevelTheFirstBindingOfAPrefixCounts)
{
    stack->addLevel();
    stack->addPrefix(XStr(u"p"), 10);
    stack->addPrefix(XStr(u"p"), 11);
    bool unknown = true;
    EXPECT_EQ(stack->mapPrefixToURI(XStr(u"p"), ElemStack::Mode_Element, unknown), 10u);
    // The second binding is stored, not rejected; the lookup simply settles on the earlier entry.
    EXPECT_EQ(stack->topElement()->fBindingCount, 2u);

    // The binding list grows past its first 16 entries.
    for (int i = 0; i < 40; ++i)
        stack->addPrefix(XStr(("n" + std::to_string(i)).c_str()), 200 + i);
    // With the two bindings of p the level now holds 42 entries. The last one, n39, maps to 200 +
    // 39, and n0 shows that early entries survived the growth.
    EXPECT_EQ(stack->mapPrefixToURI(XStr(u"n39"), ElemStack::Mode_Attribute, unknown), 239u);
    EXPECT_EQ(stack->mapPrefixToURI(XStr(u"n0"), ElemStack::Mode_Attribute, unknown), 200u);
    EXPECT_FALSE(unknown);
}

TEST_F(ElemStackTest, DestructionGivesEverythingBack)
{
    {
        // The inner scope destroys this stack and the name before the count is read. Its 45 levels
        // go past both 32 and 40, so arrays replaced during growth must have been given back too.
        ElemStack local(&mm);
        local.reset(kEmptyId, kUnknownId, kXMLId, kXMLNSId);
        QName a(XStr(u"a"), 0, &mm);
        for (int i = 0; i < 45; ++i) {
            local.addLevel();
            local.addPrefix(XStr(u"p"), 10);
            local.addChild(&a, false);
        }
    }
    delete stack;
    // Cleared so that the delete in TearDown does nothing; the fixture's stack had to go early for
    // its own blocks to be counted as returned.
    stack = 0;
    EXPECT_EQ(mm.liveBlocks(), 0u);
}

} // namespace
} // namespace tolvar::test
