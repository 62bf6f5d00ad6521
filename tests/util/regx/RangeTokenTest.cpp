/*
 * Checks the character-class token of the regular-expression engine: how its list of inclusive
 * pairs is built, ordered and joined, how the set operations rewrite it in place, and how matching
 * follows those changes. Tests build tokens through the fixture's factory, apply an operation to
 * the left-hand token and compare the resulting pairs as text. The order of calls matters, since
 * sorting, compacting, matching and asking for the case-insensitive copy leave state behind that a
 * later change has to reset. The last test replays the operations on random classes and compares
 * them with plain vectors of bool.
 */
#include <tolvar/util/IllegalArgumentException.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/regx/CharToken.hpp>
#include <tolvar/util/regx/RangeToken.hpp>
#include <tolvar/util/regx/TokenFactory.hpp>

#include "support/ExpectXMLException.hpp"
#include "support/TokenFactoryFixture.hpp"
#include "support/TokenText.hpp"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace tolvar::test {
namespace {

// First and last character of a range, both inclusive. Overlaps, disorder and even a reversed pair
// are passed on as given, because handling them is the token's job.
typedef std::vector<std::pair<int, int>> Pairs;

class RangeTokenTest : public TokenFactoryFixture {
protected:
    // A class of the pairs, added one by one.
    RangeToken* make(const Pairs& pairs, const bool negated = false)
    {
        // No test deletes a token that came from fFactory.
        RangeToken* const tok = fFactory->createRange(negated);
        for (const auto& p : pairs)
            tok->addRange(p.first, p.second);
        return tok;
    }

    // The expected strings show the form: pairs in list order joined by commas, a one-character
    // pair written once, printable ASCII as itself and other values as U+ and hex. An empty list
    // gives an empty string.
    static std::string text(const RangeToken* tok) { return rangeText(tok, 64); }
};

TEST_F(RangeTokenTest, AddRangeKeepsTheListSorted)
{
    // Pairs are ordered by first value, then by last, and a reversed pair is turned round. A pair
    // that begins right after the end of the list extends the last one: ':' follows '9', so 0-9
    // and :-< become 0-<. Overlapping pairs stay separate, as a-c,b shows; joining them is left to
    // compactRanges.
    const struct {
        Pairs added;
        const char* text;
    } cases[] = {
        { { { 9, 0 } }, "U+0000-U+0009" },
        { { { '0', '9' }, { ':', '<' } }, "0-<" },
        { { { 'x', 'z' }, { 'e', 'e' } }, "e,x-z" },
        { { { 'x', 'z' }, { 'a', 'c' }, { 'm', 'm' }, { 'e', 'f' } }, "a-c,e-f,m,x-z" },
        { { { 'a', 'c' }, { 'b', 'b' } }, "a-c,b" },
        { { { 'a', 'c' }, { 'a', 'b' } }, "a-b,a-c" },
    };
    for (const auto& c : cases) {
        RangeToken* const tok = make(c.added);
        EXPECT_EQ(text(tok), c.text);
        // sortRanges is not called here, so the order has to come from addRange itself.
        EXPECT_TRUE(tok->isSorted()) << c.text;
    }
}

TEST_F(RangeTokenTest, TheListGrowsByAQuarter)
{
    // Counts are in ints, two for each pair, and the values lie ten apart so that no pair extends
    // another. The eighth pair finds 14 ints in use: 14 * 1.25 is 17.5, cut to 17. The ninth finds
    // 16 in use and gets 20. The quarter is taken of the ints in use; taken of the old capacity of
    // 17 it would give 21.
    RangeToken* const tok = fFactory->createRange();
    for (int i = 0; i < 7; ++i)
        tok->addRange(10 * i, 10 * i);
    EXPECT_EQ(tok->getElemCount(), 14u);
    EXPECT_EQ(tok->getMaxCount(), RangeToken::INITIALSIZE);
    tok->addRange(70, 70);
    EXPECT_EQ(tok->getMaxCount(), 17u);
    tok->addRange(80, 80);
    EXPECT_EQ(tok->getMaxCount(), 20u);
    EXPECT_EQ(tok->getElemCount(), 18u);
}

TEST_F(RangeTokenTest, CompactJoinsOverlappingAndTouchingPairs)
{
    // 1-3 and 2-5 overlap and give 1-5, which 6-8 touches, so they become 1-8. 9 is missing, so 10
    // stays apart.
    RangeToken* const tok = make({ { 1, 3 }, { 2, 5 }, { 6, 8 }, { 10, 10 } });
    tok->compactRanges();
    EXPECT_EQ(text(tok), "U+0001-U+0008,U+000A");
    EXPECT_TRUE(tok->isCompacted());

    // A single pair has nothing to join, and the call leaves the flag unset. A false isCompacted()
    // therefore does not prove that the list has overlaps.
    RangeToken* const single = make({ { 1, 3 } });
    single->compactRanges();
    EXPECT_EQ(text(single), "U+0001-U+0003");
    EXPECT_FALSE(single->isCompacted());
}

TEST_F(RangeTokenTest, SetOperations)
{
    // The three helpers build fresh operands for each call, because the operation rewrites its
    // left-hand token.
    const auto merged = [this](const Pairs& a, const Pairs& b) {
        RangeToken* const tok = make(a);
        tok->mergeRanges(make(b));
        return text(tok);
    };
    const auto subtracted = [this](const Pairs& a, const Pairs& b, const bool bNegated = false) {
        RangeToken* const tok = make(a);
        tok->subtractRanges(make(b, bNegated));
        return text(tok);
    };
    const auto intersected = [this](const Pairs& a, const Pairs& b) {
        RangeToken* const tok = make(a);
        tok->intersectRanges(make(b));
        return text(tok);
    };

    // A merge joins no overlaps.
    EXPECT_EQ(merged({ { 'a', 'c' }, { 'x', 'z' } }, { { 'b', 'm' } }), "a-c,b-m,x-z");
    EXPECT_EQ(merged({}, { { 'b', 'm' } }), "b-m");
    EXPECT_EQ(merged({ { 'b', 'm' } }, {}), "b-m");
    // A hole inside a pair splits it in two, so a subtraction can lengthen the list.
    EXPECT_EQ(subtracted({ { 1, 9 } }, { { 3, 4 } }), "U+0001-U+0002,U+0005-U+0009");
    EXPECT_EQ(subtracted({ { 1, 9 } }, { { 0, 100 } }), "");
    // Subtracting a negated class keeps what its pairs list: 1-9 without "all but 3-4" is 3-4.
    EXPECT_EQ(subtracted({ { 1, 9 } }, { { 3, 4 } }, true), "U+0003-U+0004");
    // One subtracted pair cuts the tail of 1-9 and the head of 20-30, so it must stay in play
    // after the first pair is done. U+001A is 26.
    EXPECT_EQ(subtracted({ { 1, 9 }, { 20, 30 } }, { { 5, 25 } }), "U+0001-U+0004,U+001A-U+001E");
    // 1-2 and 30-40 lie outside 10-20 and change nothing; 12 and 15-16 leave 10-11, 13-14 and
    // 17-20.
    EXPECT_EQ(subtracted({ { 10, 20 } }, { { 1, 2 }, { 12, 12 }, { 15, 16 }, { 30, 40 } }),
        "U+000A-U+000B,U+000D-U+000E,U+0011-U+0014");
    // Here 4-9 meets two pairs on the left, and in the next case one left pair meets two on the
    // right, so neither side may be dropped after its first overlap.
    EXPECT_EQ(intersected({ { 1, 5 }, { 8, 12 } }, { { 4, 9 } }), "U+0004-U+0005,U+0008-U+0009");
    EXPECT_EQ(intersected({ { 1, 20 } }, { { 2, 3 }, { 5, 6 }, { 30, 40 } }), "U+0002-U+0003,U+0005-U+0006");
    // 5 and 6 touch, but touching pairs share no character.
    EXPECT_EQ(intersected({ { 1, 5 } }, { { 6, 9 } }), "");
}

TEST_F(RangeTokenTest, MergingDifferentTypesIsRefused)
{
    RangeToken* const pos = make({ { 'a', 'z' } });
    RangeToken* const neg = make({ { '0', '9' } }, true);
    ThrownInfo info;
    EXPECT_TRUE(throwsCode<IllegalArgumentException>(
        [&] { pos->mergeRanges(neg); }, XMLExcepts::MergeRangesMismatchedType, &info));
    EXPECT_EQ(info.message, u"Merge Ranges - Mismatched type");
    // A token that is no class at all is refused with the same code as a class of the other sign.
    EXPECT_TRUE(throwsCode<IllegalArgumentException>(
        [&] { pos->mergeRanges(fFactory->createChar('a')); }, XMLExcepts::MergeRangesMismatchedType));
    // Both refusals must come before anything is written to the target.
    EXPECT_EQ(text(pos), "a-z");
}

TEST_F(RangeTokenTest, OperationsAfterAMergeSeeItsOverlaps)
{
    // The compacted flag must not survive a merge that brings overlaps, or
    // the subtraction walks past the overlapping pair and keeps 4.
    RangeToken* const tok = make({ { 1, 5 }, { 10, 12 } });
    tok->compactRanges();
    ASSERT_TRUE(tok->isCompacted());
    tok->mergeRanges(make({ { 3, 11 } }));
    EXPECT_FALSE(tok->isCompacted());
    // The list is now 1-5, 3-11, 10-12. It has to be joined to 1-12 first, so that taking out 4
    // leaves 1-3 and 5-12.
    tok->subtractRanges(make({ { 4, 4 } }));
    EXPECT_EQ(text(tok), "U+0001-U+0003,U+0005-U+000C");
    EXPECT_FALSE(tok->match(4));

    RangeToken* const other = make({ { 1, 5 }, { 10, 12 } });
    other->compactRanges();
    // addRange has to clear the flag as well: 1-5, 2-11, 10-12 must become 1-12 before the
    // intersection with 6-9.
    other->addRange(2, 11);
    EXPECT_FALSE(other->isCompacted());
    other->intersectRanges(make({ { 6, 9 } }));
    EXPECT_EQ(text(other), "U+0006-U+0009");
}

TEST_F(RangeTokenTest, IntersectingWithAnEmptyClassLeavesNothing)
{
    RangeToken* const tok = make({ { 'a', 'z' } });
    tok->intersectRanges(fFactory->createRange());
    EXPECT_EQ(text(tok), "");
    EXPECT_FALSE(tok->match('m'));
    // An emptied class stays usable, and the new pair must not bring back any of a-z.
    tok->addRange('q', 'q');
    EXPECT_EQ(text(tok), "q");
}

TEST_F(RangeTokenTest, ComplementListsWhatIsNotListed)
{
    // Both ends of the character range are covered, so the only gap is 10, between 9 and 11.
    RangeToken* const tok = make({ { 0, 9 }, { 11, Token::UTF16_MAX } });
    RangeToken* const comp = RangeToken::complementRanges(tok, fFactory);
    EXPECT_EQ(text(comp), "U+000A");
    EXPECT_EQ(comp->getTokenType(), Token::TOK_RANGE);
    EXPECT_TRUE(comp->isCompacted());

    EXPECT_EQ(text(RangeToken::complementRanges(fFactory->createRange(), fFactory)), "U+0000-U+10FFFF");
    // The argument is sorted and compacted in place; its type plays no part.
    RangeToken* const unordered = make({ { 'x', 'y' }, { 'b', 'c' }, { 'a', 'a' } }, true);
    // a and b-c join to a-c, which leaves gaps before a, between c and x, and after y. The
    // backquote is the character just before 'a'.
    EXPECT_EQ(text(RangeToken::complementRanges(unordered, fFactory)), "U+0000-`,d-w,z-U+10FFFF");
    EXPECT_EQ(text(unordered), "a-c,x-y");
    EXPECT_TRUE(unordered->isCompacted());
    EXPECT_EQ(text(RangeToken::complementRanges(make({ { 0, Token::UTF16_MAX } }), fFactory)), "");

    // The object is a RangeToken that carries a character type, so the refusal must go by the type
    // value and not by the C++ class.
    RangeToken notAClass(Token::TOK_CHAR, XMLPlatformUtils::fgMemoryManager);
    EXPECT_TRUE(
        throwsCode<IllegalArgumentException>([&] { RangeToken::complementRanges(&notAClass, fFactory); },
            XMLExcepts::ComplementRangesArgumentMustRangeToken));
}

TEST_F(RangeTokenTest, MatchUsesTheMapBelow256AndThePairsAbove)
{
    // The pairs of a negated class are stored as given and the answer is turned round, both in the
    // map ('A') and above it (0x10000).
    RangeToken* const neg = make({ { 'a', 'z' } }, true);
    EXPECT_FALSE(neg->match('a'));
    EXPECT_TRUE(neg->match('A'));
    EXPECT_TRUE(neg->match(0x10000));

    // The pair crosses 256: 250 is answered by the map and 260 by the pairs. The search above the
    // map must therefore start at this pair, index 0, although it begins below 256.
    RangeToken* const straddle = make({ { 200, 300 } });
    EXPECT_TRUE(straddle->match(250));
    EXPECT_TRUE(straddle->match(260));
    EXPECT_FALSE(straddle->match(199));
    EXPECT_FALSE(straddle->match(301));
    EXPECT_EQ(straddle->getNonMapIndex(), 0u);

    RangeToken* const high = make({ { 'a', 'a' }, { 0x300, 0x310 }, { 0x1000, 0x1000 } });
    // This match has the map and the index built. The index counts ints, so skipping the pair for
    // 'a' gives 2.
    high->match('a');
    EXPECT_EQ(high->getNonMapIndex(), 2u);
    // Shrinking the list after the map was built keeps the search inside it.
    high->subtractRanges(make({ { 0x100, 0x2000 } }));
    EXPECT_EQ(text(high), "a");
    EXPECT_FALSE(high->match(0x1000));
    EXPECT_LE(high->getNonMapIndex(), high->getElemCount());

    EXPECT_FALSE(fFactory->createRange()->match('a'));
    EXPECT_TRUE(fFactory->createRange(true)->match('a'));
}

TEST_F(RangeTokenTest, CaseInsensitiveCopyHoldsTheSameRanges)
{
    RangeToken* const tok = make({ { 'a', 'c' }, { 0x400, 0x410 } }, true);
    // Without a factory and with no cached copy there is nothing to return.
    EXPECT_EQ(tok->getCaseInsensitiveToken(0), nullptr);
    RangeToken* const copy = tok->getCaseInsensitiveToken(fFactory);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, tok);
    EXPECT_EQ(copy->getTokenType(), Token::TOK_NRANGE);
    EXPECT_EQ(text(copy), text(tok));
    EXPECT_FALSE(copy->match('b'));
    EXPECT_TRUE(copy->match('B'));
    EXPECT_EQ(tok->getCaseInsensitiveToken(fFactory), copy);
    // Once a copy is cached, no factory is needed to get it.
    EXPECT_EQ(tok->getCaseInsensitiveToken(0), copy);

    // A change drops the cached copy.
    tok->addRange('x', 'x');
    RangeToken* const fresh = tok->getCaseInsensitiveToken(fFactory);
    EXPECT_NE(fresh, copy);
    EXPECT_EQ(text(fresh), text(tok));
}

TEST_F(RangeTokenTest, SetRangeValuesAdoptsAList)
{
    RangeToken* const tok = make({ { 'a', 'c' } });
    // Matching first builds the map for a-c, so that the later check on 'b' can tell whether it
    // was dropped.
    EXPECT_TRUE(tok->match('b'));
    // The token takes over this array, so it comes from the library's memory manager rather than
    // new[], and the test never frees it.
    int* const values = static_cast<int*>(XMLPlatformUtils::fgMemoryManager->allocate(4 * sizeof(int)));
    values[0] = 'x';
    values[1] = 'z';
    values[2] = '0';
    values[3] = '9';
    // The 4 counts ints, not pairs. The pairs are out of order on purpose, so the sorted flag must
    // fall.
    tok->setRangeValues(values, 4);
    EXPECT_EQ(tok->getElemCount(), 4u);
    EXPECT_EQ(tok->getMaxCount(), 4u);
    EXPECT_FALSE(tok->isSorted());
    tok->sortRanges();
    EXPECT_EQ(text(tok), "0-9,x-z");
    EXPECT_FALSE(tok->match('b')) << "the old bit map was dropped";
    EXPECT_TRUE(tok->match('5'));
    // The adopted array is full at 4 ints, so this call also has to enlarge it.
    tok->addRange('m', 'm');
    EXPECT_EQ(text(tok), "0-9,m,x-z");
}

TEST_F(RangeTokenTest, SharedClassesAreNotWrittenByReaders)
{
    RangeToken* const shared = make({ { 'a', 'c' }, { 'b', 'f' }, { 0x400, 0x500 } });
    // Sorting, joining and making the case-insensitive copy are done here, ahead of use, so that
    // later readers have nothing left to write.
    shared->prepareForSharing(fFactory);
    EXPECT_TRUE(shared->isSorted());
    EXPECT_TRUE(shared->isCompacted());
    EXPECT_EQ(text(shared), "a-f,U+0400-U+0500");
    RangeToken* const copy = shared->getCaseInsensitiveToken(0);
    ASSERT_NE(copy, nullptr);
    // The copy answers with itself, so asking it creates no further token.
    EXPECT_EQ(copy->getCaseInsensitiveToken(fFactory), copy);

    // The snapshot is taken after the preparation; from here on the shared token is only an
    // operand or is read, and its pairs must stay as they are.
    const std::vector<int> before(
        shared->getRangeValues(), shared->getRangeValues() + shared->getElemCount());
    RangeToken* const user = make({ { 'x', 'x' } });
    user->mergeRanges(shared);
    user->subtractRanges(shared);
    user->intersectRanges(shared);
    RangeToken::complementRanges(shared, fFactory);
    shared->match(0x450);
    EXPECT_EQ(shared->getCaseInsensitiveToken(fFactory), copy);
    EXPECT_EQ(std::vector<int>(shared->getRangeValues(), shared->getRangeValues() + shared->getElemCount()),
        before);
}

// Every operation against a plain set model, over random classes that reach
// above the bit map and above U+FFFF.
TEST_F(RangeTokenTest, OperationsAgreeWithASetModel)
{
    const int universe = 1200;
    // The fixed seed gives the same classes on every run, so a failure can be repeated.
    std::mt19937 random(20);
    const auto randomPairs = [&](const int count) {
        Pairs pairs;
        for (int i = 0; i < count; ++i) {
            const int first = static_cast<int>(random() % universe);
            const int length = static_cast<int>(random() % 40);
            pairs.emplace_back(first, first + length);
        }
        return pairs;
    };
    const auto model = [&](const Pairs& pairs) {
        // The largest last value is 1199 + 39 = 1238, so 64 spare entries keep the writes below in
        // bounds.
        std::vector<bool> set(universe + 64, false);
        for (const auto& p : pairs)
            for (int c = p.first; c <= p.second; ++c)
                set[c] = true;
        return set;
    };
    const auto check = [&](RangeToken* tok, const std::vector<bool>& want, const char* what) {
        for (int c = 0; c < universe + 64; ++c) {
            // Model point c stands for character c * 97. The highest, 1263 * 97 = 122511, lies
            // above U+FFFF, while 0, 97 and 194 fall in the bit map.
            if (tok->match(c * 97) != want[c]) {
                ADD_FAILURE() << what << ": " << c;
                return;
            }
        }
    };
    // Stretch the values so that most lie above the bit map.
    const auto stretched = [](Pairs pairs) {
        // Scaling both ends keeps the model valid: c * 97 lies in the stretched pair exactly when
        // c lies in the original one.
        for (auto& p : pairs)
            p = { p.first * 97, p.second * 97 };
        return pairs;
    };

    for (int round = 0; round < 40; ++round) {
        const Pairs a = randomPairs(1 + round % 12);
        const Pairs b = randomPairs(1 + (round * 7) % 9);
        const std::vector<bool> ma = model(a);
        const std::vector<bool> mb = model(b);
        std::vector<bool> uni(ma.size()), diff(ma.size()), inter(ma.size()), comp(ma.size());
        for (std::size_t c = 0; c < ma.size(); ++c) {
            uni[c] = ma[c] || mb[c];
            diff[c] = ma[c] && !mb[c];
            inter[c] = ma[c] && mb[c];
            comp[c] = !ma[c];
        }

        // The operand is built anew for each operation, since the one before has rewritten it.
        RangeToken* tok = make(stretched(a));
        tok->mergeRanges(make(stretched(b)));
        tok->compactRanges();
        check(tok, uni, "union");

        tok = make(stretched(a));
        tok->subtractRanges(make(stretched(b)));
        check(tok, diff, "difference");

        tok = make(stretched(a));
        tok->intersectRanges(make(stretched(b)));
        check(tok, inter, "intersection");

        // Stretched gaps between the model's points are outside every pair,
        // so only the points themselves are compared.
        RangeToken* const complement = RangeToken::complementRanges(make(stretched(a)), fFactory);
        for (int c = 0; c < universe + 64; ++c)
            ASSERT_EQ(complement->match(c * 97), bool(comp[c])) << c;
    }
}

} // namespace
} // namespace tolvar::test
