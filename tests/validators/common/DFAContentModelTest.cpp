#include <tolvar/validators/common/DFAContentModel.hpp>

#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/validators/common/ContentLeafNameTypeVector.hpp>

#include "support/ContentSpecText.hpp"
#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/FailEachAllocation.hpp"
#include "support/LimitedMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/SmallStackThread.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <new>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

struct Case {
    const char* children;
    int expected;
};

struct ModelRow {
    const char* spec;
    std::vector<Case> cases;
};

// Answers of DTD models; every row is also checked chained to the left and
// padded past 64 positions.
const ModelRow kDtdRows[] = {
    { "(a,b)*", { { "a b a b", -1 }, { "a b a", 3 }, { "b", 0 }, { "", -1 }, { "a a", 1 } } },
    { "(a|b)+", { { "", 0 }, { "b a b", -1 }, { "a c", 1 } } },
    { "(a|b)*", { { "", -1 }, { "b b", -1 }, { "c", 0 } } },
    { "a*", { { "a a a", -1 }, { "a b", 1 } } },
    { "(a,b,c)", { { "a b c", -1 }, { "a b", 2 }, { "a c", 1 }, { "a b c c", 3 } } },
    { "(a|(b,c))", { { "a", -1 }, { "b c", -1 }, { "b", 1 }, { "a b", 1 }, { "c", 0 } } },
    { "((a,b)*,c)", { { "c", -1 }, { "a b a b c", -1 }, { "a c", 1 }, { "", 0 } } },
    { "(a?,b?,c?)", { { "", -1 }, { "b", -1 }, { "a c", -1 }, { "c a", 1 } } },
    { "(a,(b|c)*,d+)", { { "a d", -1 }, { "a b c b d d", -1 }, { "a b", 2 }, { "a d b", 2 } } },
    { "(p:a,q:b)", { { "p:a q:b", -1 }, { "a b", 0 }, { "p:a b", 1 } } },
};

class DFAContentModelTest : public LibraryFixture {
protected:
    // (tree | (zz, zz, ..., zz)): never entered by the children of the
    // cases, it takes the model past 64 positions.
    std::string padded(const std::string& spec)
    {
        std::string text = "(" + spec + "|(zz";
        for (int index = 1; index < 70; ++index)
            text += ",zz";
        return text + "))";
    }

    // With expanded, the tree with its bounds written out as plain copies
    // must give the same answers.
    void checkRow(const bool dtd, const std::string& spec, const std::vector<Case>& cases, const bool isMixed = false,
        const bool expanded = false)
    {
        for (const Chain chain : { Chain::Right, Chain::Left }) {
            for (const std::string& text : { spec, padded(spec) }) {
                std::unique_ptr<ContentSpecNode> tree(specOf(text, &mm, chain));
                checkCases(DFAContentModel(dtd, tree.get(), isMixed, &mm), cases, text, chain, "");
                if (!expanded)
                    continue;
                std::unique_ptr<ContentSpecNode> copies(expandBounds(*tree, &mm));
                checkCases(DFAContentModel(dtd, copies.get(), isMixed, &mm), cases, text, chain, " expanded");
            }
        }
    }

    void checkCases(const DFAContentModel& model, const std::vector<Case>& cases, const std::string& text,
        const Chain chain, const char* form)
    {
        for (const Case& c : cases) {
            Children children(c.children, &mm);
            EXPECT_EQ(model.validateContent(children.data(), children.size(), 0), c.expected)
                << text << form << " with '" << c.children << "'" << (chain == Chain::Left ? " chained left" : "");
        }
    }

    CountingMemoryManager mm;
};

TEST_F(DFAContentModelTest, DtdModels)
{
    for (const ModelRow& row : kDtdRows)
        checkRow(true, row.spec, row.cases);
}

TEST_F(DFAContentModelTest, MixedModelsSkipCharacterDataWhereverItStands)
{
    checkRow(true, "(#PCDATA|a|b)*", { { "# a # b #", -1 }, { "#", -1 }, { "a c", 1 } }, true);
    checkRow(false, "(a{1},b{1})", { { "# a{1} # b{1} #", -1 }, { "# a{1} #", 3 } }, true);
    checkRow(false, "(a{1}[2,3],b{1})", { { "# a{1} # a{1} # b{1} #", -1 }, { "a{1} # b{1}", 2 } }, true, true);
    // Without the mixed flag, character data is a child like any other.
    checkRow(true, "(a,b)", { { "a # b", 1 } });
}

TEST_F(DFAContentModelTest, NamespaceModelsWithWildcards)
{
    checkRow(false, "(a{1},##other{1})", { { "a{1} x{2}", -1 }, { "a{1} x{1}", 1 }, { "a{1}", 1 }, { "a{2} x{2}", 0 } });
    checkRow(false, "(##ns{3}~lax,p:a{1}*)", { { "x{3} q:a{1} a{1}", -1 }, { "x{4}", 0 }, { "x{3} a{2}", 1 } });
    checkRow(false, "(##any~skip)+", { { "x{3} y{0} z{9}", -1 }, { "", 0 } });
    // The first entry in position order that has a transition wins: a{1}
    // takes the wildcard's branch and then needs b{1}.
    checkRow(false, "((##any,b{1})|(a{1},c{1}))", { { "a{1} b{1}", -1 }, { "a{1} c{1}", 1 }, { "x{5} b{1}", -1 } });
}

TEST_F(DFAContentModelTest, TheSpecialCheckUsesTheSubstitutionRulesForLeaves)
{
    std::unique_ptr<ContentSpecNode> tree(specOf("(a{1},##other{1})", &mm));
    DFAContentModel model(false, tree.get(), &mm);
    Children fitting("p:a{1} x{2}", &mm);
    EXPECT_EQ(model.validateContentSpecial(fitting.data(), fitting.size(), 0, 0, 0), -1);
    Children other("b{1}", &mm);
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { model.validateContentSpecial(other.data(), other.size(), 0, 0, 0); },
        XMLExcepts::SubstitutionGroupComparatorNoGrammarResolver));
    Children none("", &mm);
    EXPECT_EQ(model.validateContentSpecial(none.data(), 0, 0, 0, 0), 0);

    // Counted: the wildcard is tried only once a{1} may not repeat.
    std::unique_ptr<ContentSpecNode> countedTree(specOf("(a{1}[2,2],##other{1})", &mm));
    DFAContentModel counted(false, countedTree.get(), &mm);
    Children twice("p:a{1} a{1} x{2}", &mm);
    EXPECT_EQ(counted.validateContentSpecial(twice.data(), twice.size(), 0, 0, 0), -1);
    Children once("a{1}", &mm);
    EXPECT_EQ(counted.validateContentSpecial(once.data(), once.size(), 0, 0, 0), 1);
}

TEST_F(DFAContentModelTest, AnswersAgreeWithARegularExpressionOnRandomChildren)
{
    // Models over one-letter names, each with the same language as a
    // regular expression.
    struct Pair {
        const char* spec;
        const char* pattern;
    } pairs[] = {
        { "((a|b)*,a,(a|b),(a|b),(a|b),(a|b),(a|b))", "[ab]*a[ab]{5}" },
        { "((a,b?)+|(c,(a|b)*))", "(ab?)+|c[ab]*" },
        { "(a*,(b,c)*,a?)", "a*(bc)*a?" },
        { "((a|b),(b|c)?)*", "([ab][bc]?)*" },
    };
    std::mt19937 random(11);
    for (const Pair& pair : pairs) {
        const std::regex pattern(pair.pattern);
        for (const std::string& text : { std::string(pair.spec), padded(pair.spec) }) {
            std::unique_ptr<ContentSpecNode> tree(specOf(text, &mm));
            DFAContentModel model(true, tree.get(), &mm);
            for (int trial = 0; trial < 300; ++trial) {
                std::string letters;
                std::string children;
                const int length = static_cast<int>(random() % 10);
                for (int index = 0; index < length; ++index) {
                    const char letter = "abc"[random() % 3];
                    letters += letter;
                    children += std::string(index ? " " : "") + letter;
                }
                Children names(children, &mm);
                const int result = model.validateContent(names.data(), names.size(), 0);
                EXPECT_EQ(result == -1, std::regex_match(letters, pattern)) << text << " with '" << letters << "'";
                EXPECT_LE(result, length);
            }
        }
    }
}

// Models with counted positions (leaves with bounds of their own), each
// row also checked on the model with its bounds written out as copies.
const ModelRow kCountedDtdRows[] = {
    { "a[2,4]", { { "", 0 }, { "a", 1 }, { "a a", -1 }, { "a a a a", -1 }, { "a a a a a", 4 }, { "a b", 1 } } },
    // Leaving with fewer than the minimum fails at the child that leaves.
    { "(a[2,4],b)",
        { { "a a b", -1 }, { "a b", 1 }, { "a a a a b", -1 }, { "a a a a a b", 4 }, { "a a", 2 }, { "b", 0 } } },
    { "(a[0,3],b)", { { "b", -1 }, { "a a a b", -1 }, { "a a a a b", 3 }, { "", 0 }, { "a", 1 } } },
    { "(a[3,*],b)", { { "a a a a a a a b", -1 }, { "a a b", 2 }, { "a a a", 3 } } },
    // At the maximum the next a leaves for the a that follows.
    { "(a[3,3],a)", { { "a a a a", -1 }, { "a a a", 3 }, { "a a a a a", 4 } } },
    { "((b,a[2,3])?,c)", { { "c", -1 }, { "b a a c", -1 }, { "b a c", 2 }, { "b a a a a c", 4 }, { "b c", 1 } } },
    { "(a[2,3]|b[2,2])", { { "a a", -1 }, { "b b", -1 }, { "a b", 1 }, { "b", 1 }, { "b b b", 2 }, { "a a a", -1 } } },
    { "(a[2,3])?", { { "", -1 }, { "a", 1 }, { "a a", -1 }, { "a a a a", 3 } } },
    { "((c|d)*,a[2,3],(c|d)*)", { { "c d a a c", -1 }, { "a c", 1 }, { "a a a a", 3 }, { "d a a a d d", -1 } } },
    { "(x,a[0,2],y[1,3],z?)",
        { { "x y", -1 }, { "x a a y y y z", -1 }, { "x a a a y", 3 }, { "x z", 1 }, { "x a y y y y", 5 } } },
    // Bounds of (0, 1), (0, unbounded) and (1, unbounded) read as ?, * and +.
    { "(a[0,*],b[1,*],c[0,1])", { { "b", -1 }, { "a a b b c", -1 }, { "a c", 1 }, { "b c c", 2 } } },
    { "(a[0,1]|b[1,*])*", { { "", -1 }, { "a b b a", -1 }, { "c", 0 } } },
};

const ModelRow kCountedNamespaceRows[] = {
    { "(a{1},##other{1}[1,3])",
        { { "a{1} x{2} y{3}", -1 }, { "a{1} x{2} y{3} z{4} w{5}", 4 }, { "a{1}", 1 }, { "a{1} a{1}", 1 } } },
    // While it may repeat, a counted position takes a child before an
    // entry that comes earlier: here the wildcard, whose first position
    // precedes a's.
    { "(##other{2},a{1}[3,3],##other{2})",
        { { "x{3} a{1} a{1} a{1} y{3}", -1 }, { "x{3} a{1} a{1} a{1} a{1}", -1 }, { "x{3} a{1} a{1} y{3}", 3 },
            { "x{3} a{1} a{1} a{1}", 4 } } },
    { "(p:a{1}[2,2],b{1})", { { "a{1} q:a{1} b{1}", -1 }, { "a{1} b{1}", 1 }, { "a{2} a{2} b{1}", 0 } } },
};

TEST_F(DFAContentModelTest, CountedPositionsAnswerAsTheirExpandedForm)
{
    for (const ModelRow& row : kCountedDtdRows)
        checkRow(true, row.spec, row.cases, false, true);
    for (const ModelRow& row : kCountedNamespaceRows)
        checkRow(false, row.spec, row.cases, false, true);
}

TEST_F(DFAContentModelTest, AnExactCountBeforeTheSameNameTakesExactlyOneMore)
{
    const std::string hundred = "(a[100,100],a)";
    std::string children = "a";
    for (int index = 1; index < 100; ++index)
        children += " a";
    const std::string more = children + " a";
    const std::string most = more + " a";
    checkRow(true, hundred, { { children.c_str(), 100 }, { more.c_str(), -1 }, { most.c_str(), 101 } }, false, true);
}

// A counted position in a group that the schema side writes out as copies
// sharing one subtree: (X, X?) with X = (b, a[2,3]) reached twice.
TEST_F(DFAContentModelTest, ACountedPositionInSharedCopiesOfAGroup)
{
    ContentSpecNode* const group = parseSpec("(b,a[2,3])", &mm);
    ContentSpecNode* const optional = new (&mm) ContentSpecNode(ContentSpecNode::ZeroOrOne, group, 0, false, true, &mm);
    ContentSpecNode tree(ContentSpecNode::Sequence, group, optional, true, true, &mm);
    std::unique_ptr<ContentSpecNode> copies(expandBounds(*specOf("((b,a[2,3]),(b,a[2,3])?)", &mm), &mm));
    const std::vector<Case> cases = { { "b a a", -1 }, { "b a a b a a a", -1 }, { "b a b a a", 2 }, { "b a a b a", 5 },
        { "b a a a a", 4 }, { "", 0 } };
    checkCases(DFAContentModel(true, &tree, &mm), cases, "(X,X?)", Chain::Right, "");
    checkCases(DFAContentModel(true, copies.get(), &mm), cases, "(X,X?)", Chain::Right, " expanded");
}

// A model that breaks unique particle attribution (the schema side reports
// it) is checked greedily: a counted position repeats while it may, so
// here the second a[2,2] gets too few.
TEST_F(DFAContentModelTest, AnAmbiguousCountedPositionRepeatsGreedily)
{
    checkRow(true, "(a[2,3],a[2,2])", { { "a a a a a", -1 }, { "a a a a", 4 }, { "a a a", 3 } });
}

TEST_F(DFAContentModelTest, BoundsThatMatchNothing)
{
    // A maximum of 0 is an empty particle; a minimum above the maximum can
    // never be met, so nothing reaches the end.
    checkRow(true, "(a,b[0,0],c)", { { "a c", -1 }, { "a b c", 1 } });
    checkRow(true, "(a,b[3,2],c)", { { "a c", 0 }, { "a b b b c", 0 }, { "", 0 } });
    checkRow(true, "(a|b[3,2])", { { "a", -1 }, { "b b b", 0 } });
    // Nothing can start this one.
    checkRow(true, "b[3,2]", { { "", 0 }, { "b b b", 0 } });
}

TEST_F(DFAContentModelTest, CountedPositionsWhereTheyCannotBeKeptAreRefused)
{
    // Under * or + a counted position could follow itself through the
    // repetition; in an all group it has no place either.
    for (const char* spec : { "(a[2,3])*", "((b,a[2,3])|c)+", "(b,(a?,c[0,5])*)", "(a[2,3]&b)" }) {
        std::unique_ptr<ContentSpecNode> tree(specOf(spec, &mm));
        ThrownInfo info;
        EXPECT_TRUE(throwsCode<RuntimeException>(
            [&] { DFAContentModel model(true, tree.get(), &mm); }, XMLExcepts::Message, &info))
            << spec;
        EXPECT_EQ(info.message, u"The content model is too complex to compile") << spec;
    }
    EXPECT_EQ(mm.liveBlocks(), 0u);
}

TEST_F(DFAContentModelTest, TheRepeatOfACountedPositionIsATransitionToItsOwnState)
{
    std::unique_ptr<ContentSpecNode> tree(specOf("(a[2,5],b)", &mm));
    DFAContentModel model(true, tree.get(), &mm);
    // Entries: a, b, the end of content.
    const unsigned int inA = model.getTransition(0, 0);
    ASSERT_NE(inA, XMLContentModel::gInvalidTrans);
    EXPECT_EQ(model.getTransition(inA, 0), inA);
    EXPECT_NE(model.getTransition(inA, 1), XMLContentModel::gInvalidTrans);
    EXPECT_EQ(model.getTransition(0, 1), XMLContentModel::gInvalidTrans);
}

TEST_F(DFAContentModelTest, AMillionOccurrencesCompileInLittleMemory)
{
    LimitedMemoryManager limited;
    std::unique_ptr<ContentSpecNode> tree(specOf("(a{1}[0,1000000])"));
    std::string text = "a{1}";
    for (int index = 1; index < 2000; ++index)
        text += " a{1}";
    Children children(text);
    {
        DFAContentModel model(false, tree.get(), &limited);
        EXPECT_LT(limited.peak(), 1u << 20);
        EXPECT_EQ(model.validateContent(children.data(), children.size(), 0), -1);
    }
    EXPECT_EQ(limited.live(), 0u);

    std::unique_ptr<ContentSpecNode> thousand(specOf("(a{1}[0,1000])"));
    DFAContentModel model(false, thousand.get(), &mm);
    EXPECT_EQ(model.validateContent(children.data(), 1000, 0), -1);
    EXPECT_EQ(model.validateContent(children.data(), 1001, 0), 1000);
}

TEST_F(DFAContentModelTest, TheStartSetIsNotAStateOfTheTable)
{
    std::unique_ptr<ContentSpecNode> tree(specOf("a*", &mm));
    DFAContentModel model(true, tree.get(), &mm);
    // Entry 0 is a, entry 1 the end of content; the set after a equals the
    // start set and still becomes state 1.
    EXPECT_EQ(model.getTransition(0, 0), 1u);
    EXPECT_EQ(model.getTransition(1, 0), 1u);
    EXPECT_EQ(model.getTransition(0, 1), XMLContentModel::gInvalidTrans);
    EXPECT_EQ(model.getTransition(XMLContentModel::gInvalidTrans, 9), XMLContentModel::gInvalidTrans);

    ThrownInfo info;
    EXPECT_TRUE(throwsCode<ArrayIndexOutOfBoundsException>(
        [&] { model.getTransition(2, 0); }, XMLExcepts::IndexBeyondArrayBounds, &info));
    EXPECT_EQ(info.message, u"The index is beyond the array bounds ");
    EXPECT_TRUE(throwsCode<ArrayIndexOutOfBoundsException>(
        [&] { model.getTransition(0, 2); }, XMLExcepts::IndexBeyondArrayBounds));
    EXPECT_EQ(model.getContentLeafNameTypeVector(), nullptr);
}

TEST_F(DFAContentModelTest, TheAlphabetOfAModelWithWildcards)
{
    // Two particles for one element share an entry.
    std::unique_ptr<ContentSpecNode> tree(specOf("(a{1},##ns{2}~lax,a{1})", &mm));
    DFAContentModel model(false, tree.get(), &mm);
    ContentLeafNameTypeVector* const vector = model.getContentLeafNameTypeVector();
    ASSERT_NE(vector, nullptr);
    ASSERT_EQ(vector->getLeafCount(), 3u);
    EXPECT_EQ(u16(vector->getLeafNameAt(0)->getLocalPart()), u"a");
    EXPECT_EQ(vector->getLeafTypeAt(0), ContentSpecNode::Leaf);
    EXPECT_EQ(vector->getLeafNameAt(1)->getURI(), 2u);
    EXPECT_EQ(vector->getLeafTypeAt(1), ContentSpecNode::AnyNamespaceLax);
    EXPECT_EQ(vector->getLeafNameAt(2)->getURI(), XMLContentModel::gEOCFakeId);

    // Stepping one child at a time, as the scanners do.
    unsigned int state = model.getTransition(0, 0);
    state = model.getTransition(state, 1);
    state = model.getTransition(state, 0);
    EXPECT_NE(state, XMLContentModel::gInvalidTrans);
    EXPECT_EQ(model.getTransition(state, 0), XMLContentModel::gInvalidTrans);
}

TEST_F(DFAContentModelTest, TreesTheAutomatonCannotTakeThrow)
{
    for (const char* spec : { "(a&b)", "(a,(b&c))" }) {
        std::unique_ptr<ContentSpecNode> tree(specOf(spec, &mm));
        ThrownInfo info;
        EXPECT_TRUE(throwsCode<RuntimeException>(
            [&] { DFAContentModel model(true, tree.get(), &mm); }, XMLExcepts::UnknownContentSpecType, &info))
            << spec;
        EXPECT_EQ(info.message, u"Unknown content spec type");
    }
    // A unary node without its operand.
    ContentSpecNode empty(ContentSpecNode::ZeroOrMore, 0, 0, true, true, &mm);
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { DFAContentModel model(true, &empty, &mm); }, XMLExcepts::UnknownContentSpecType));
    EXPECT_EQ(mm.liveBlocks(), 0u);
}

TEST_F(DFAContentModelTest, AGroupOfOneParticleIsThatParticle)
{
    QName a(XStr("a"), 0, &mm);
    ContentSpecNode group(ContentSpecNode::Sequence, new (&mm) ContentSpecNode(&a, &mm), 0, true, true, &mm);
    DFAContentModel model(true, &group, &mm);
    Children one("a", &mm);
    Children two("a a", &mm);
    EXPECT_EQ(model.validateContent(one.data(), one.size(), 0), -1);
    EXPECT_EQ(model.validateContent(two.data(), two.size(), 0), 1);
}

TEST_F(DFAContentModelTest, AFailedBuildLeavesNothingBehind)
{
    std::unique_ptr<ContentSpecNode> tree(specOf("((a|b{2})*,##other{3},(c,d)+,a?)", &mm));
    const long allocations = failEachAllocation(mm, [&] { DFAContentModel model(false, tree.get(), &mm); });
    EXPECT_GT(allocations, 30);
}

TEST_F(DFAContentModelTest, CheckingAllocatesNothing)
{
    std::unique_ptr<ContentSpecNode> tree(specOf(padded("(p:a,(b|c)*,d+)"), &mm));
    DFAContentModel dtdModel(true, tree.get(), &mm);
    std::unique_ptr<ContentSpecNode> nsTree(specOf("(a{1},##other{1}*)", &mm));
    DFAContentModel nsModel(false, nsTree.get(), &mm);
    std::unique_ptr<ContentSpecNode> countedTree(specOf(padded("(p:a[1,3],(b|c)*,d[2,9])"), &mm));
    DFAContentModel countedModel(true, countedTree.get(), &mm);
    std::unique_ptr<ContentSpecNode> nsCountedTree(specOf("(a{1}[0,5],##other{1}[1,*])", &mm));
    DFAContentModel nsCountedModel(false, nsCountedTree.get(), &mm);
    Children children("p:a b c c d d", &mm);
    Children nsChildren("a{1} x{2} y{3}", &mm);
    for (unsigned int index = 0; index < children.size(); ++index)
        children.data()[index]->getRawName();
    const std::size_t before = mm.allocations();
    EXPECT_EQ(dtdModel.validateContent(children.data(), children.size(), 0), -1);
    EXPECT_EQ(nsModel.validateContent(nsChildren.data(), nsChildren.size(), 0), -1);
    EXPECT_EQ(countedModel.validateContent(children.data(), children.size(), 0), -1);
    EXPECT_EQ(nsCountedModel.validateContent(nsChildren.data(), nsChildren.size(), 0), -1);
    EXPECT_EQ(mm.allocations(), before);
}

// A sequence of count particles: prefix + index + suffix, or one name.
std::string sequenceOf(const unsigned int count, const std::string& prefix, const std::string& suffix = "",
    const bool numbered = true)
{
    std::string spec = "(";
    for (unsigned int index = 0; index < count; ++index)
        spec += (index ? "," : "") + prefix + (numbered ? std::to_string(index) : "") + suffix;
    return spec + ")";
}

TEST_F(DFAContentModelTest, AnAutomatonTooLargeToBuildIsRefusedInBoundedTimeAndMemory)
{
    std::string ambiguous = "((a|b)*,a";
    for (unsigned int index = 1; index < 25; ++index)
        ambiguous += ",(a|b)";
    ambiguous += ")";
    const std::string rows[] = {
        // a at the 25th position from the end: 2^25 states, past the state cap.
        ambiguous,
        // 5,000 times a?: each state the union of the follow sets of
        // thousands of a's, past the budget of steps.
        sequenceOf(5000, "a", "?", false),
        // More positions than a model may have.
        sequenceOf(16385, "a", "", false),
        // 4,090 optional names: a row of 4,091 entries for each of 4,091
        // states passes the byte budget.
        sequenceOf(4090, "n", "?"),
    };
    for (const std::string& spec : rows) {
        LimitedMemoryManager limited(64u << 20);
        std::unique_ptr<ContentSpecNode> tree(specOf(spec));
        const double seconds = runOnSmallStack([&] {
            ThrownInfo info;
            EXPECT_TRUE(throwsCode<RuntimeException>(
                [&] { DFAContentModel model(true, tree.get(), &limited); }, XMLExcepts::Message, &info));
            EXPECT_EQ(info.message, u"The content model is too complex to compile");
        });
        EXPECT_LT(seconds, 1.0 * slowdownFactor() * machineLoadFactor()) << spec.substr(0, 20);
        EXPECT_LT(limited.peak(), 64u << 20) << spec.substr(0, 20);
        EXPECT_EQ(limited.live(), 0u);
    }
}

TEST_F(DFAContentModelTest, ModelsJustInsideTheBoundsCompile)
{
    const std::string rows[] = { sequenceOf(16384, "a", "", false), sequenceOf(3000, "n", "?") };
    for (const std::string& spec : rows) {
        std::unique_ptr<ContentSpecNode> tree(specOf(spec));
        LimitedMemoryManager limited(64u << 20);
        runOnSmallStack([&] {
            DFAContentModel model(true, tree.get(), &limited);
            Children one("n0");
            EXPECT_EQ(model.validateContent(one.data(), one.size(), 0), spec[1] == 'a' ? 0 : -1);
        });
    }
}

TEST_F(DFAContentModelTest, ALongSequenceIsCompiledAndCheckedWithoutRecursion)
{
    const unsigned int count = 10000;
    for (const Chain chain : { Chain::Right, Chain::Left }) {
        std::string spec = "(a";
        for (unsigned int index = 1; index < count; ++index)
            spec += ",a";
        spec += ")";
        std::unique_ptr<ContentSpecNode> tree(specOf(spec, XMLPlatformUtils::fgMemoryManager, chain));
        std::string exact = "a";
        for (unsigned int index = 1; index < count; ++index)
            exact += " a";
        Children fits(exact);
        Children more(exact + " a");
        const double seconds = runOnSmallStack([&] {
            DFAContentModel model(true, tree.get());
            EXPECT_EQ(model.validateContent(fits.data(), fits.size(), 0), -1);
            EXPECT_EQ(model.validateContent(fits.data(), fits.size() - 1, 0), static_cast<int>(count - 1));
            EXPECT_EQ(model.validateContent(more.data(), more.size(), 0), static_cast<int>(count));
        });
        EXPECT_LT(seconds, 5 * slowdownFactor());
    }
}

} // namespace
} // namespace tolvar::test
