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
#include "support/LibraryFixture.hpp"
#include "support/SmallStackThread.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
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

    void checkRow(const bool dtd, const std::string& spec, const std::vector<Case>& cases, const bool isMixed = false)
    {
        for (const Chain chain : { Chain::Right, Chain::Left }) {
            for (const std::string& text : { spec, padded(spec) }) {
                std::unique_ptr<ContentSpecNode> tree(specOf(text, &mm, chain));
                DFAContentModel model(dtd, tree.get(), isMixed, &mm);
                for (const Case& c : cases) {
                    Children children(c.children, &mm);
                    EXPECT_EQ(model.validateContent(children.data(), children.size(), 0), c.expected)
                        << text << " with '" << c.children << "'" << (chain == Chain::Left ? " chained left" : "");
                }
            }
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
    Children children("p:a b c c d d", &mm);
    Children nsChildren("a{1} x{2} y{3}", &mm);
    for (unsigned int index = 0; index < children.size(); ++index)
        children.data()[index]->getRawName();
    const std::size_t before = mm.allocations();
    EXPECT_EQ(dtdModel.validateContent(children.data(), children.size(), 0), -1);
    EXPECT_EQ(nsModel.validateContent(nsChildren.data(), nsChildren.size(), 0), -1);
    EXPECT_EQ(mm.allocations(), before);
}

// Counts the bytes it has handed out and refuses to pass a limit.
class LimitedMemoryManager : public MemoryManager {
public:
    explicit LimitedMemoryManager(const std::size_t limit)
        : fLimit(limit)
    {
    }

    void* allocate(std::size_t size) override
    {
        if (fLive + size > fLimit)
            throw std::bad_alloc();
        std::size_t* const block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::size_t) * 2));
        if (!block)
            throw std::bad_alloc();
        block[0] = size;
        fLive += size;
        if (fLive > fPeak)
            fPeak = fLive;
        return block + 2;
    }

    void deallocate(void* p) override
    {
        if (!p)
            return;
        std::size_t* const block = static_cast<std::size_t*>(p) - 2;
        fLive -= block[0];
        std::free(block);
    }

    std::size_t peak() const { return fPeak; }
    std::size_t live() const { return fLive; }

private:
    std::size_t fLimit;
    std::size_t fLive = 0;
    std::size_t fPeak = 0;
};

TEST_F(DFAContentModelTest, AnAutomatonTooLargeToBuildIsRefusedInBoundedTimeAndMemory)
{
    // a at the 25th position from the end: 2^25 states.
    std::string spec = "((a|b)*,a";
    for (int index = 0; index < 24; ++index)
        spec += ",(a|b)";
    spec += ")";
    LimitedMemoryManager limited(64u << 20);
    std::unique_ptr<ContentSpecNode> tree(specOf(spec));
    const double seconds = runOnSmallStack([&] {
        ThrownInfo info;
        EXPECT_TRUE(throwsCode<RuntimeException>(
            [&] { DFAContentModel model(true, tree.get(), &limited); }, XMLExcepts::Message, &info));
        EXPECT_EQ(info.message, u"The content model is too complex to compile");
    });
    EXPECT_LT(seconds, 1.0 * slowdownFactor() * machineLoadFactor());
    EXPECT_LT(limited.peak(), 64u << 20);
    EXPECT_EQ(limited.live(), 0u);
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
