/*
 * Checks the factory that makes the nodes of a regular expression tree, and the nodes themselves.
 * Tokens are built directly, without the parser, then examined through the common Token interface
 * or as the text that tokenText() makes of them. The factory owns what it creates, so tests hold
 * plain pointers and free nothing; the fixture deletes the factory after each test and expects its
 * memory manager to have no block left. Some tokens are shared between calls, which the tests
 * check by comparing pointers.
 */
#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/regx/CharToken.hpp>
#include <tolvar/util/regx/ClosureToken.hpp>
#include <tolvar/util/regx/ConcatToken.hpp>
#include <tolvar/util/regx/ConditionToken.hpp>
#include <tolvar/util/regx/ModifierToken.hpp>
#include <tolvar/util/regx/ParenToken.hpp>
#include <tolvar/util/regx/RangeToken.hpp>
#include <tolvar/util/regx/StringToken.hpp>
#include <tolvar/util/regx/TokenFactory.hpp>
#include <tolvar/util/regx/UnionToken.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"
#include "support/TokenText.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace tolvar::test {
namespace {

// Gives each test a factory of its own on a counting manager, so that a leak is reported by the
// test that caused it.
class TokenFactoryTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        // The library has to be set up before the factory is made, and the teardown undoes the two
        // in the opposite order.
        LibraryFixture::SetUp();
        fFactory = new TokenFactory(&fManager);
    }
    void TearDown() override
    {
        delete fFactory;
        // The count is taken after the factory is gone, since until then its tokens are rightly
        // alive. It would also reveal a block that a token allocated and did not give back, such
        // as the text of a string.
        EXPECT_EQ(fManager.liveBlocks(), 0u);
        LibraryFixture::TearDown();
    }

    // A sequence or union list holding the given tokens, added in order.
    UnionToken* listOf(const bool isConcat, std::initializer_list<Token*> children)
    {
        // The same class serves both kinds of list. With true it is a sequence, which merges
        // characters as they are added, and with false a union, which keeps its alternatives
        // apart.
        UnionToken* const list = fFactory->createUnion(isConcat);
        for (Token* const child : children)
            list->addChild(child, fFactory);
        return list;
    }

    // Must outlive the factory, whose tokens are returned to it. The teardown deletes the factory
    // while this member still exists.
    CountingMemoryManager fManager;
    TokenFactory* fFactory = nullptr;
};

TEST_F(TokenFactoryTest, TokensCarryTheirTypes)
{
    // One token may be the child of many parents: most rows below reuse this one. Parents
    // therefore must not delete their children, or the teardown would release it more than once.
    Token* const a = fFactory->createChar('a');
    // Some types share a class and differ by a flag alone, such as a character and an anchor, or a
    // greedy and a non-greedy closure. Code that walks a tree has to go by the token type, not by
    // the class.
    const struct {
        Token* tok;
        unsigned short type;
    } cases[] = {
        { a, Token::TOK_CHAR },
        { fFactory->createChar('b', true), Token::TOK_ANCHOR },
        { fFactory->createUnion(true), Token::TOK_CONCAT },
        { fFactory->createUnion(false), Token::TOK_UNION },
        { fFactory->createConcat(a, a), Token::TOK_CONCAT },
        { fFactory->createClosure(a), Token::TOK_CLOSURE },
        { fFactory->createClosure(a, true), Token::TOK_NONGREEDY_CLOSURE },
        { fFactory->createRange(), Token::TOK_RANGE },
        { fFactory->createRange(true), Token::TOK_NRANGE },
        { fFactory->createParenthesis(a, 3), Token::TOK_PAREN },
        { fFactory->createLook(Token::TOK_NEGATIVE_LOOKBEHIND, a), Token::TOK_NEGATIVE_LOOKBEHIND },
        { fFactory->createString(XStr(u"abc")), Token::TOK_STRING },
        { fFactory->createBackReference(2), Token::TOK_BACKREFERENCE },
        { fFactory->createModifierGroup(a, 2, 8), Token::TOK_MODIFIER },
        { fFactory->createCondition(1, 0, a, 0), Token::TOK_CONDITION },
        { fFactory->getDot(), Token::TOK_DOT },
        { fFactory->createToken(Token::TOK_EMPTY), Token::TOK_EMPTY },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.tok->getTokenType(), c.type) << tokenText(c.tok);
}

TEST_F(TokenFactoryTest, SharedTokensAreMadeOnce)
{
    // The empty token carries no data, so one object can serve the whole tree. Asking for another
    // type through the same call gives a new object each time, and the shared dot has to be
    // fetched with getDot().
    Token* const empty = fFactory->createToken(Token::TOK_EMPTY);
    EXPECT_EQ(fFactory->createToken(Token::TOK_EMPTY), empty);
    EXPECT_NE(fFactory->createToken(Token::TOK_DOT), fFactory->createToken(Token::TOK_DOT));
    EXPECT_EQ(fFactory->getDot(), fFactory->getDot());

    TokenFactory& f = *fFactory;
    const struct {
        // Kept as a function and not as a token, because the getter has to run twice to show that
        // the second call returns the first call's object.
        std::function<Token*()> get;
        // An anchor is told from the others by the character it carries, not by its token type, so
        // these letters must stay distinct.
        char letter;
    } anchors[] = {
        { [&] { return f.getLineBegin(); }, '^' },
        { [&] { return f.getLineBegin2(); }, '@' },
        { [&] { return f.getLineEnd(); }, '$' },
        { [&] { return f.getStringBegin(); }, 'A' },
        { [&] { return f.getStringEnd(); }, 'z' },
        { [&] { return f.getStringEnd2(); }, 'Z' },
        { [&] { return f.getWordEdge(); }, 'b' },
        { [&] { return f.getNotWordEdge(); }, 'B' },
        { [&] { return f.getWordBegin(); }, '<' },
        { [&] { return f.getWordEnd(); }, '>' },
    };
    for (const auto& anchor : anchors) {
        Token* const tok = anchor.get();
        EXPECT_EQ(tok->getTokenType(), Token::TOK_ANCHOR);
        EXPECT_EQ(tok->getCharValue(), anchor.letter);
        EXPECT_EQ(anchor.get(), tok) << anchor.letter;
    }
}

TEST_F(TokenFactoryTest, SequenceListsMergeCharactersAndStrings)
{
    Token* const a = fFactory->createChar('a');
    Token* const b = fFactory->createChar('b');
    Token* const c = fFactory->createChar('c');
    Token* const x = fFactory->createChar('x');
    Token* const y = fFactory->createChar('y');
    Token* const w = fFactory->createChar('w');
    // The star points at a while a is also the first item of several lists below. Merging must
    // therefore build a new string token: writing the joined text into a would change the star as
    // well.
    Token* const star = fFactory->createClosure(a);
    // A class cannot be joined to a string, so it splits the run of characters around it. With the
    // range first, a and b still meet and become s(ab); with it between them they stay single.
    RangeToken* const range = fFactory->createRange();
    range->addRange('0', '9');

    // Nested sequences dissolve into the outer list. Adding x, star, y after w joins w and x into
    // s(wx), then appends the star and y unchanged. A null child is skipped without breaking the
    // run, and an empty inner list adds nothing. A character above U+FFFF enters the string as two
    // units.
    const struct {
        UnionToken* list;
        const char* text;
    } cases[] = {
        { listOf(true, { a, b, c }), "cat[s(abc)]" },
        { listOf(false, { a, b, c }), "alt[c(a),c(b),c(c)]" },
        { listOf(true, { a, fFactory->createChar(0x10000) }), "cat[s(aU+D800U+DC00)]" },
        { listOf(true, { w, fFactory->createConcat(x, y) }), "cat[s(wxy)]" },
        { listOf(true, { w, listOf(true, { x, star, y }) }), "cat[s(wx),star{-1,-1}(c(a)),c(y)]" },
        { listOf(true, { fFactory->createString(XStr(u"ab")), c, fFactory->createString(XStr(u"de")) }),
            "cat[s(abcde)]" },
        { listOf(true, { a, nullptr, b }), "cat[s(ab)]" },
        { listOf(true, { range, a, b }), "cat[[0-9],s(ab)]" },
        { listOf(true, { a, range, b }), "cat[c(a),[0-9],c(b)]" },
        { listOf(true, { listOf(true, {}) }), "cat[]" },
    };
    for (const auto& k : cases)
        EXPECT_EQ(tokenText(k.list), k.text);

    // The merged characters themselves are left as they were.
    EXPECT_EQ(tokenText(a), "c(a)");
    EXPECT_EQ(tokenText(x), "c(x)");
}

TEST_F(TokenFactoryTest, LongRunsOfMergedCharactersBuildOneString)
{
    // Merging has to extend the string it already built. Making a fresh copy for each of the 20000
    // characters would cost time, and memory until the factory is deleted, that grows with the
    // square of the length.
    UnionToken* const list = fFactory->createUnion(true);
    std::u16string expected;
    for (int i = 0; i < 20000; ++i) {
        // The letters repeat in a cycle of 26, so a lost or swapped character shifts the rest and
        // shows up in the comparison.
        const XMLCh ch = static_cast<XMLCh>('a' + i % 26);
        list->addChild(fFactory->createChar(ch), fFactory);
        expected.push_back(ch);
    }
    // Stops the test if the run was split, since the next line reads child 0 as the whole text.
    ASSERT_EQ(list->getChildCount(), 1);
    EXPECT_EQ(u16(list->getChildAt(0)->getText()), expected);
}

TEST_F(TokenFactoryTest, ChildAccessFollowsEachKind)
{
    Token* const a = fFactory->createChar('a');
    Token* const b = fFactory->createChar('b');
    Token* const cond = fFactory->getLineBegin();

    ConcatToken* const pair = fFactory->createConcat(a, b);
    EXPECT_EQ(pair->getChildCount(), 2);
    EXPECT_EQ(pair->getChildAt(0), a);
    EXPECT_EQ(pair->getChildAt(1), b);
    // The pair does not check the index: 0 gives the first child and 5 simply gives the second. A
    // loop must rely on getChildCount() to stop.
    EXPECT_EQ(pair->getChildAt(5), b);

    // The arguments are the group number, the condition token, the yes branch and the no branch.
    // The number is -1 when a token is tested instead of a group. The condition is not counted as
    // a child, so a walk over the children alone would miss it.
    ConditionToken* const withNo = fFactory->createCondition(-1, cond, a, b);
    EXPECT_EQ(withNo->getChildCount(), 2);
    EXPECT_EQ(withNo->getChildAt(0), a);
    EXPECT_EQ(withNo->getChildAt(1), b);
    EXPECT_EQ(withNo->getCondition(), cond);
    EXPECT_EQ(withNo->getBackRefNo(), -1);
    ThrownInfo info;
    EXPECT_TRUE(
        throwsCode<RuntimeException>([&] { withNo->getChildAt(2); }, XMLExcepts::InvalidChildIndex, &info));
    EXPECT_EQ(info.message, u"Invalid child index");
    // A negative index is refused too, not taken for the first child.
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { withNo->getChildAt(-1); }, XMLExcepts::InvalidChildIndex));
    // Without a no branch there is one child, so the count tells whether the branch exists.
    EXPECT_EQ(fFactory->createCondition(3, 0, a, 0)->getChildCount(), 1);

    // The casts give the list a single element type, without which it could not be deduced from
    // four different pointer types.
    for (Token* const single : { static_cast<Token*>(fFactory->createClosure(a)),
             static_cast<Token*>(fFactory->createParenthesis(a, 1)),
             static_cast<Token*>(fFactory->createModifierGroup(a, 0, 0)),
             static_cast<Token*>(fFactory->createLook(Token::TOK_LOOKAHEAD, a)) }) {
        EXPECT_EQ(single->getChildCount(), 1);
        // These kinds ignore the index altogether and return their one child even for 7.
        EXPECT_EQ(single->getChildAt(7), a);
    }

    UnionToken* const none = fFactory->createUnion();
    EXPECT_EQ(none->getChildCount(), 0);
    // Lists do check the index, but throw another exception type than a condition does, because
    // the error comes from the underlying vector.
    EXPECT_TRUE(throwsCode<ArrayIndexOutOfBoundsException>(
        [&] { none->getChildAt(0); }, XMLExcepts::PassedIndexPastEndVector));
    UnionToken* const two = listOf(false, { a, b });
    EXPECT_TRUE(throwsCode<ArrayIndexOutOfBoundsException>(
        [&] { two->getChildAt(2); }, XMLExcepts::PassedIndexPastEndVector));
}

TEST_F(TokenFactoryTest, TokensReportTheirData)
{
    Token* const a = fFactory->createChar('a');
    ClosureToken* const closure = fFactory->createClosure(a);
    // -1 means that no bound was set, which is how a plain star appears in the tree text as
    // {-1,-1}. The parser's "a{2,}" keeps the same -1 for its open upper end.
    EXPECT_EQ(closure->getMinOccurs(), -1);
    EXPECT_EQ(closure->getMaxOccurs(), -1);
    closure->setMinOccurs(2);
    closure->setMaxOccurs(5);
    EXPECT_EQ(tokenText(closure), "star{2,5}(c(a))");

    EXPECT_EQ(fFactory->createParenthesis(a, 4)->getGroupNo(), 4);
    // Lookaheads use the same class as groups but capture nothing, so their number is 0.
    EXPECT_EQ(fFactory->createLook(Token::TOK_LOOKAHEAD, a)->getGroupNo(), 0);

    StringToken* const ref = fFactory->createBackReference(7);
    EXPECT_EQ(ref->getBackRefNo(), 7);
    // A back reference is a string token that holds a number in place of a text. Code that reads
    // the text of string tokens must be ready for null.
    EXPECT_EQ(ref->getText(), nullptr);
    EXPECT_EQ(fFactory->createString(0)->getText(), nullptr);
    EXPECT_EQ(u16(fFactory->createString(XStr(u"xyz"))->getText()), u"xyz");

    ModifierToken* const mod = fFactory->createModifierGroup(a, 2, 8);
    // The first number holds the options switched on and the second those switched off, as the
    // parser writes "(?i-m:a)" with 2 and 8.
    EXPECT_EQ(mod->getOptions(), 2);
    EXPECT_EQ(mod->getOptionsMask(), 8);

    // What a plain token does not carry.
    Token* const empty = fFactory->createToken(Token::TOK_EMPTY);
    EXPECT_EQ(empty->getChildCount(), 0);
    EXPECT_EQ(empty->getChildAt(0), nullptr);
    EXPECT_EQ(empty->getMinOccurs(), -1);
    // 0 stands for no group and no reference here, while the bounds and the character value use
    // -1, since 0 is a valid count and a valid character.
    EXPECT_EQ(empty->getGroupNo(), 0);
    EXPECT_EQ(empty->getBackRefNo(), 0);
    EXPECT_EQ(empty->getText(), nullptr);
    EXPECT_EQ(empty->getCharValue(), -1);
}

TEST_F(TokenFactoryTest, OnlyClassesTakeRangesAndOnlyListsTakeChildren)
{
    Token* const empty = fFactory->createToken(Token::TOK_EMPTY);
    Token* const ch = fFactory->createChar('a');
    RangeToken* const range = fFactory->createRange();
    ThrownInfo info;
    // The common interface declares these operations for all tokens, so a wrong call compiles and
    // has to be refused at run time, not ignored.
    EXPECT_TRUE(
        throwsCode<RuntimeException>([&] { empty->addRange(0, 1); }, XMLExcepts::NotSupported, &info));
    EXPECT_EQ(info.message, u"Not supported");
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { ch->mergeRanges(range); }, XMLExcepts::NotSupported));
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { ch->sortRanges(); }, XMLExcepts::NotSupported));
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { ch->compactRanges(); }, XMLExcepts::NotSupported));
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { ch->subtractRanges(range); }, XMLExcepts::NotSupported));
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { ch->intersectRanges(range); }, XMLExcepts::NotSupported));
    EXPECT_TRUE(
        throwsCode<RuntimeException>([&] { ch->addChild(empty, fFactory); }, XMLExcepts::NotSupported));
    // A class is refused as well: it takes ranges, but it is not a list.
    EXPECT_TRUE(
        throwsCode<RuntimeException>([&] { range->addChild(empty, fFactory); }, XMLExcepts::NotSupported));
}

TEST_F(TokenFactoryTest, CombiningSequenceIsANonMarkThenMarks)
{
    // The sequence stands for one character that is not a mark, followed by any number of marks.
    // It is built once and shared between calls.
    Token* const seq = fFactory->getCombiningCharacterSequence();
    EXPECT_EQ(fFactory->getCombiningCharacterSequence(), seq);
    EXPECT_EQ(seq->getTokenType(), Token::TOK_CONCAT);

    RangeToken* const base = static_cast<RangeToken*>(seq->getChildAt(0));
    Token* const marks = seq->getChildAt(1);
    EXPECT_EQ(marks->getTokenType(), Token::TOK_CLOSURE);
    RangeToken* const mark = static_cast<RangeToken*>(marks->getChildAt(0));
    // Both classes come straight from the registry and are shared with other patterns, so changing
    // them through this tree would change them everywhere.
    EXPECT_EQ(mark, fFactory->getRange(XStr(u"M")));
    EXPECT_EQ(base, fFactory->getRange(XStr(u"M"), true));
    EXPECT_TRUE(base->match('a'));
    EXPECT_FALSE(base->match(0x0300));
    EXPECT_TRUE(mark->match(0x0300));
}

TEST_F(TokenFactoryTest, GraphemePatternJoinsLettersAcrossViramas)
{
    // The pattern is a pair. Its left half is an optional base character, and its right half
    // repeats a choice of what may follow: a virama with a letter, or a combining character.
    Token* const pattern = fFactory->getGraphemePattern();
    EXPECT_EQ(fFactory->getGraphemePattern(), pattern);

    Token* const left = pattern->getChildAt(0);
    ASSERT_EQ(left->getTokenType(), Token::TOK_UNION);
    RangeToken* const base = static_cast<RangeToken*>(left->getChildAt(0));
    // The empty alternative lets a cluster begin with a mark that has no base before it.
    EXPECT_EQ(left->getChildAt(1)->getTokenType(), Token::TOK_EMPTY);
    EXPECT_TRUE(base->match('a'));
    EXPECT_TRUE(base->match(0x4E00));
    EXPECT_FALSE(base->match(0x0300)) << "a mark";
    EXPECT_FALSE(base->match(0x0007)) << "a control";
    EXPECT_FALSE(base->match(0x03F4)) << "unassigned";

    Token* const rest = pattern->getChildAt(1);
    ASSERT_EQ(rest->getTokenType(), Token::TOK_CLOSURE);
    Token* const joined = rest->getChildAt(0);
    ASSERT_EQ(joined->getChildCount(), 2);
    Token* const viramaThenLetter = joined->getChildAt(0);
    RangeToken* const virama = static_cast<RangeToken*>(viramaThenLetter->getChildAt(0));
    // A range stores its start and end even when they are equal, so 11 single characters take 22
    // elements.
    EXPECT_EQ(virama->getElemCount(), 22u) << "eleven single viramas";
    EXPECT_TRUE(virama->match(0x094D));
    EXPECT_TRUE(virama->match(0x0F84));
    // The letter has to follow the virama inside the repeated part. That is what keeps two
    // consonants joined by a virama in one cluster, where otherwise the second would start a new
    // one.
    EXPECT_EQ(viramaThenLetter->getChildAt(1), fFactory->getRange(XStr(u"L")));
    RangeToken* const combiner = static_cast<RangeToken*>(joined->getChildAt(1));
    EXPECT_TRUE(combiner->match(0x0300));
    // 0x1160 and 0x11FF are the two ends of the Hangul medial vowels and final consonants, which
    // attach to the syllable before them.
    EXPECT_TRUE(combiner->match(0x1160));
    EXPECT_TRUE(combiner->match(0x11FF));
    EXPECT_TRUE(combiner->match(0xFF9F));
    EXPECT_FALSE(combiner->match('a'));
}

TEST_F(TokenFactoryTest, EveryTokenComesFromTheFactorysManager)
{
    const std::size_t before = fManager.liveBlocks();
    Token* const tok = fFactory->createString(XStr(u"abc"));
    EXPECT_GT(fManager.liveBlocks(), before);
    // The manager records where the block starts, but the token begins after a header placed in
    // front of it. The header size has to be taken off before the address can be looked up.
    EXPECT_TRUE(fManager.owns(reinterpret_cast<const char*>(tok) - XMemory::kHeaderSize));
    // The teardown checks that deleting the factory gives every block back.
}

} // namespace
} // namespace tolvar::test
