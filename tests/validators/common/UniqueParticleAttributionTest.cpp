// The unique-particle-attribution check of the four content models: the
// URI ids put back from the caller's table, and each conflicting pair of
// particles reported once through the validator.
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/validators/common/AllContentModel.hpp>
#include <tolvar/validators/common/ContentLeafNameTypeVector.hpp>
#include <tolvar/validators/common/DFAContentModel.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>
#include <tolvar/validators/common/MixedContentModel.hpp>
#include <tolvar/validators/common/SimpleContentModel.hpp>

#include "support/ContentSpecText.hpp"
#include "support/LibraryFixture.hpp"
#include "support/RecordingErrorReporter.hpp"
#include "support/StandInValidator.hpp"
#include "support/TestScanner.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

// The names of the trees below carry, as URI ids, indexes into this table.
unsigned int gOrgURIs[] = { 50, 51, 52, 53 };

class UniqueParticleAttributionTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        fScanner = std::make_unique<TestScanner>(nullptr, nullptr, nullptr, &fErrors, &fValidator);
        fSource = std::make_unique<MemBufInputSource>(reinterpret_cast<const XMLByte*>("x"), 1, "mem");
        fScanner->scanReset(*fSource);
    }

    void TearDown() override
    {
        fScanner.reset();
        fSource.reset();
        LibraryFixture::TearDown();
    }

    void check(XMLContentModel& model) { model.checkUniqueParticleAttribution(0, 0, 0, &fValidator, gOrgURIs); }

    // With substitution rules, so that particles of different names can be
    // compared; indexes 0 and 1 stand for one namespace.
    void checkWithRules(XMLContentModel& model)
    {
        static unsigned int orgURIs[] = { 50, 50, 52, 53 };
        GrammarResolver resolver;
        model.checkUniqueParticleAttribution(0, &resolver, resolver.getStringPool(), &fValidator, orgURIs);
    }

    std::vector<std::u16string> texts() const
    {
        std::vector<std::u16string> out;
        for (const ErrorReport& report : fErrors.reports()) {
            EXPECT_EQ(report.code, 88u);
            EXPECT_EQ(report.severity, XMLErrorReporter::ErrType_Error);
            out.push_back(report.text);
        }
        return out;
    }

    RecordingErrorReporter fErrors;
    StandInValidator fValidator;
    std::unique_ptr<MemBufInputSource> fSource;
    std::unique_ptr<TestScanner> fScanner;
};

TEST_F(UniqueParticleAttributionTest, AnOptionalElementBeforeAWildcardIsReportedOnce)
{
    std::unique_ptr<ContentSpecNode> tree(specOf("(a{0}?,##any{1})"));
    DFAContentModel model(false, tree.get());
    check(model);
    EXPECT_EQ(texts(), (std::vector<std::u16string> { u"'a' and '##any' violate the Unique Particle Attribution rule" }));
    // The element map has its URI ids back; the end of content keeps its own.
    ContentLeafNameTypeVector* const names = model.getContentLeafNameTypeVector();
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->getLeafNameAt(0)->getURI(), 50u);
    EXPECT_EQ(names->getLeafNameAt(1)->getURI(), 51u);
    EXPECT_EQ(names->getLeafNameAt(2)->getURI(), XMLContentModel::gEOCFakeId);
}

TEST_F(UniqueParticleAttributionTest, AConflictOfManyStatesIsReportedOnce)
{
    // (a | ##other{other than 53})* with a in namespace 51: the pair has
    // transitions from both states.
    std::unique_ptr<ContentSpecNode> tree(specOf("(p:a{1}|##other{3}~lax)*"));
    DFAContentModel model(false, tree.get());
    check(model);
    EXPECT_EQ(texts(), (std::vector<std::u16string> { u"'p:a' and '##other' violate the Unique Particle Attribution rule" }));
}

TEST_F(UniqueParticleAttributionTest, ParticlesThatCannotMeetAreNotReported)
{
    // The same element twice shares one entry; a wildcard of another
    // namespace admits no element of this one.
    for (const char* spec : { "(a{0}?,a{0})", "(a{0}?,##ns{2})", "(a{0}?,##other{0})", "(a{0},##any{1})" }) {
        std::unique_ptr<ContentSpecNode> tree(specOf(spec));
        DFAContentModel model(false, tree.get());
        check(model);
        EXPECT_TRUE(texts().empty()) << spec;
    }
}

// A counted position both repeats and may be left only when its minimum
// is below its maximum; only then do its repeat and a way out on the same
// name compete.
TEST_F(UniqueParticleAttributionTest, ACountedPositionCompetesWithWhatFollowsIt)
{
    const std::u16string aAndA = u"'a' and 'a' violate the Unique Particle Attribution rule";
    const std::u16string aAndAny = u"'a' and '##any' violate the Unique Particle Attribution rule";
    const struct {
        const char* spec;
        std::vector<std::u16string> reports;
    } rows[] = {
        { "(a{0}[2,1000000],a{1})", { aAndA } },
        { "(a{0}[0,5],a{1})", { aAndA } },
        { "(a{0}[100,100],a{1})", {} },
        { "(a{0}[2,5],##any{1})", { aAndAny } },
        { "(a{0}[2,2],##any{1})", {} },
        { "(a{0}[2,5],b{1})", {} },
        { "(a{0}[3,*],a{1}?)", { aAndA } },
    };
    for (const auto& row : rows) {
        std::unique_ptr<ContentSpecNode> tree(specOf(row.spec));
        DFAContentModel model(false, tree.get());
        checkWithRules(model);
        EXPECT_EQ(texts(), row.reports) << row.spec;
        fErrors.clear();
    }
}

// The copies of a group that the schema side writes out for its bounds
// share their particles, and with them the particles' indexes: (X, X?)
// with X = (a[2,5], c?), where a repeats or starts the second X.
TEST_F(UniqueParticleAttributionTest, ACountedPositionCompetesWithItsOwnCopy)
{
    ContentSpecNode* const group = parseSpec("(a{0}[2,5],c{1}?)");
    ContentSpecNode* const optional = new ContentSpecNode(ContentSpecNode::ZeroOrOne, group, 0, false, true);
    ContentSpecNode tree(ContentSpecNode::Sequence, group, optional, true, true);
    DFAContentModel model(false, &tree);
    checkWithRules(model);
    EXPECT_EQ(texts(), (std::vector<std::u16string> { u"'a' and 'a' violate the Unique Particle Attribution rule" }));
}

TEST_F(UniqueParticleAttributionTest, TwoWildcardsThatIntersect)
{
    std::unique_ptr<ContentSpecNode> tree(specOf("(##ns{2}~skip|##any{1})"));
    DFAContentModel model(false, tree.get());
    check(model);
    EXPECT_EQ(texts(), (std::vector<std::u16string> { u"'##any' and '##any' violate the Unique Particle Attribution rule" }));
}

TEST_F(UniqueParticleAttributionTest, MixedModelsPassCharacterDataOver)
{
    std::unique_ptr<ContentSpecNode> tree(specOf("(#PCDATA|##any{1})*"));
    DFAContentModel model(false, tree.get(), true);
    check(model);
    EXPECT_TRUE(texts().empty());
}

TEST_F(UniqueParticleAttributionTest, ReportsCarryLongNamesWhole)
{
    const std::string longName(3000, 'n');
    std::unique_ptr<ContentSpecNode> tree(specOf("(" + longName + "{0}?,##any{1})"));
    DFAContentModel model(false, tree.get());
    check(model);
    ASSERT_EQ(fErrors.reports().size(), 1u);
    // The report is cut where the validator's message buffer ends.
    EXPECT_EQ(fErrors.reports()[0].text.substr(0, 5), u"'nnnn");
    EXPECT_GE(fErrors.reports()[0].text.size(), 1023u);
    EXPECT_LE(fErrors.reports()[0].text.size(), 2047u);
}

TEST_F(UniqueParticleAttributionTest, TheSimpleModelChecksOnlyChoices)
{
    QName first(XStr("p:a"), 1);
    QName second(XStr("q:a"), 1);
    SimpleContentModel choice(false, &first, &second, ContentSpecNode::Choice);
    check(choice);
    EXPECT_EQ(texts(), (std::vector<std::u16string> { u"'p:a' and 'q:a' violate the Unique Particle Attribution rule" }));

    SimpleContentModel sequence(false, &first, &second, ContentSpecNode::Sequence);
    check(sequence);
    EXPECT_EQ(fErrors.reports().size(), 1u);
}

TEST_F(UniqueParticleAttributionTest, TheAllModelChecksEveryPair)
{
    // Members of different names need the substitution rules, which need
    // a resolver; two members of one name need none.
    std::unique_ptr<ContentSpecNode> same(specOf("(a{0}&p:a{0}?)"));
    AllContentModel pair(same.get(), false);
    check(pair);
    EXPECT_EQ(texts(), (std::vector<std::u16string> { u"'a' and 'p:a' violate the Unique Particle Attribution rule" }));
}

TEST_F(UniqueParticleAttributionTest, TheAllModelLeavesReservedIdsAlone)
{
    // A member of character data carries no index into the table.
    QName* const pcdata = new QName(XStr(""), XStr(""), XMLElementDecl::fgPCDataElemId);
    ContentSpecNode* const text = new ContentSpecNode(pcdata, false);
    std::unique_ptr<ContentSpecNode> tree(
        new ContentSpecNode(ContentSpecNode::All, parseSpec("a{3}"), text, true, true));
    AllContentModel model(tree.get(), true);
    check(model);
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(pcdata->getURI(), XMLElementDecl::fgPCDataElemId);
    EXPECT_EQ(tree->getFirst()->getElement()->getURI(), 53u);
}

TEST_F(UniqueParticleAttributionTest, TheMixedModelOnlyPutsTheIdsBack)
{
    std::unique_ptr<ContentSpecNode> tree(specOf("(#PCDATA|a{2}|##any{1})*"));
    MixedContentModel model(false, tree.get());
    check(model);
    EXPECT_TRUE(texts().empty());
    Children children("a{52} x{7}");
    EXPECT_EQ(model.validateContent(children.data(), children.size(), 0), -1);
    EXPECT_EQ(tree->getFirst()->getFirst()->getElement()->getURI(), XMLElementDecl::fgPCDataElemId);
    EXPECT_EQ(tree->getFirst()->getSecond()->getFirst()->getElement()->getURI(), 52u);
}

} // namespace
} // namespace tolvar::test
