/*
 * Tests how a complex type turns its particle tree into a content model: bounds become operators
 * and copies or stay as counted positions, the class of the model follows from content type and
 * tree, and an attribution check reports ambiguous particles. A typical test writes a particle as
 * text, has the builder make the tree, gives it to a ComplexTypeInfo and compares the resulting
 * tree, model, child validation or thrown code. The function shape writes a tree back as text, so
 * that conversions can be listed as pairs of strings. Large and deep particles also run under
 * limits on time, memory or stack, which a recursive or fully expanded solution would break.
 */
#include <tolvar/validators/schema/ComplexTypeInfo.hpp>

#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>
#include <tolvar/validators/common/AllContentModel.hpp>
#include <tolvar/validators/common/DFAContentModel.hpp>
#include <tolvar/validators/common/MixedContentModel.hpp>
#include <tolvar/validators/common/SimpleContentModel.hpp>
#include <tolvar/validators/schema/SchemaElementDecl.hpp>
#include <tolvar/validators/schema/XSDLocator.hpp>

#include "support/ContentSpecText.hpp"
#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/LimitedMemoryManager.hpp"
#include "support/RecordingErrorReporter.hpp"
#include "support/SchemaGrammarBuilder.hpp"
#include "support/SmallStackThread.hpp"
#include "support/StandInValidator.hpp"
#include "support/TestScanner.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <typeinfo>
#include <vector>

namespace tolvar::test {
namespace {

typedef ContentSpecNode N;
typedef SchemaElementDecl E;

// The tree in operator form as text: "(a,a,a?,a?)", groups of one type
// flattened, a counted position with its bounds ("a{0,100}").
std::string shape(const ContentSpecNode* node)
{
    if (!node)
        return "-";
    // The low four bits hold the basic kind of a wildcard. Masking the rest away makes
    // "##other~lax" print as plain "##other", so the expected texts do not depend on how a
    // wildcard is processed.
    const int kind = node->getType() & 0x0F;
    std::string bounds;
    // Bounds of 1 and 1 print nothing. An unbounded maximum is stored as -1, so "a[65,u]" shows as
    // "a{65,-1}". The operators ?, * and + are printed without looking at their own bounds.
    if (node->getMinOccurs() != 1 || node->getMaxOccurs() != 1)
        bounds = "{" + std::to_string(node->getMinOccurs()) + "," + std::to_string(node->getMaxOccurs()) + "}";
    switch (node->getType()) {
    case N::Leaf:
        return narrow(node->getElement()->getLocalPart()) + bounds;
    case N::ZeroOrOne:
        return shape(node->getFirst()) + "?";
    case N::ZeroOrMore:
        return shape(node->getFirst()) + "*";
    case N::OneOrMore:
        return shape(node->getFirst()) + "+";
    case N::Choice:
    case N::Sequence:
    case N::All: {
        const char* const separator = node->getType() == N::Choice ? "|" : node->getType() == N::All ? "&" : ",";
        std::vector<const ContentSpecNode*> items;
        // Flattens nested groups of one type with a stack of its own. The second child is pushed
        // before the first, so the first is popped next and the items come out from left to right:
        // ((a,b),c) gives a, b, c.
        std::vector<const ContentSpecNode*> pending { node };
        while (!pending.empty()) {
            const ContentSpecNode* const next = pending.back();
            pending.pop_back();
            // A nested group of the same type is opened just when its minimum is 1; otherwise it
            // stays an item of its own and keeps its bounds in the text. A null child becomes an
            // item too and prints as "-".
            if (next && next->getType() == node->getType() && (next == node || next->getMinOccurs() == 1)) {
                pending.push_back(next->getSecond());
                pending.push_back(next->getFirst());
            } else {
                items.push_back(next);
            }
        }
        std::string out = "(";
        for (std::size_t index = 0; index < items.size(); ++index)
            out += (index ? separator : "") + shape(items[index]);
        return out + ")" + bounds;
    }
    default:
        if (kind == N::Any)
            return "##any" + bounds;
        if (kind == N::AnyOther)
            return "##other" + bounds;
        return "##ns" + bounds;
    }
}

class ComplexTypeInfoTest : public LibraryFixture {
protected:
    void TearDown() override
    {
        // The builder is released while the library is still up, since the base fixture's TearDown
        // runs after it.
        fBuilder.reset();
        LibraryFixture::TearDown();
    }

    // The type's tree after conversion.
    std::string converted(const std::string& particle)
    {
        ComplexTypeInfo type;
        // The conversion takes the tree over and may return another root, with the old one already
        // deleted. So just the result is deleted here, and the tree passed in must not be touched
        // again.
        ContentSpecNode* const result = type.convertContentSpecTree(builder().particle(particle));
        const std::string text = shape(result);
        delete result;
        return text;
    }

    SchemaGrammarBuilder& builder()
    {
        // Made on first use and kept for the test, so particles built in one test share one
        // grammar and one set of namespace ids.
        if (!fBuilder)
            fBuilder = std::make_unique<SchemaGrammarBuilder>();
        return *fBuilder;
    }

    std::unique_ptr<SchemaGrammarBuilder> fBuilder;
};

// The required copies come first, then the optional ones: "a[2,4]" is two of a and 4 - 2 = 2 of
// a?. Without a maximum the last required copy carries the repetition, so "a[3,u]" is a, a, a+. A
// leaf that would need more than 64 copies keeps its bounds, which is why 65 is the first count in
// the table that stays.
TEST_F(ComplexTypeInfoTest, ConversionWritesBoundsOutAsOperators)
{
    const struct Row {
        const char* particle;
        const char* expected;
    } rows[] = {
        { "a", "a" },
        { "a?", "a?" },
        { "a*", "a*" },
        { "a+", "a+" },
        { "(a)", "a" },
        { "(a)?", "a?" },
        { "a[2,4]", "(a,a,a?,a?)" },
        { "a[3,u]", "(a,a,a+)" },
        { "a[1,3]", "(a,a?,a?)" },
        { "a[2]", "(a,a)" },
        { "a[0,3]", "(a?,a?,a?)" },
        { "(a,b)", "(a,b)" },
        { "(a,b,c)", "(a,b,c)" },
        { "(a|b)?", "(a|b)?" },
        { "(a,b)[2]", "(a,b,a,b)" },
        { "(a|b)[0,2]", "((a|b)?,(a|b)?)" },
        { "((a)[2])[0,1]", "(a,a)?" },
        { "(a,b[0,2],c+)", "(a,b?,b?,c+)" },
        { "##any[0,2]", "(##any?,##any?)" },
        { "(##other~lax|##{urn:x}~skip)", "(##other|##ns)" },
        { "(a&b?)", "(a&b?)" },
        // Bounds beyond 64 copies stay on the leaf.
        { "a[0,65]", "a{0,65}" },
        { "a[100,100]", "a{100,100}" },
        { "a[65,u]", "a{65,-1}" },
        { "(a[0,100],b)", "(a{0,100},b)" },
        { "(a[0,100])", "a{0,100}" },
        { "(a)[0,100]", "a{0,100}" },
        { "((a)[0,100])[0,2]", "(a{0,100}?,a{0,100}?)" },
        { "##any[0,100]", "##any{0,100}" },
        // Under a repetition that could enter it again a leaf is written out.
        { "(a[0,100])*", "(a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,"
                         "a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,"
                         "a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,a?,"
                         "a?,a?,a?,a?,a?,a?,a?,a?,a?,a?)*" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(converted(row.particle), row.expected) << row.particle;
}

TEST_F(ComplexTypeInfoTest, AGroupOfOneParticleGoesAway)
{
    CountingMemoryManager manager;
    ComplexTypeInfo type(&manager);
    QName* const name = new (&manager) QName(XStr(u""), XStr(u"a"), 1, &manager);
    // The leaf takes this name over instead of copying it, as the final block count of 0 shows:
    // nothing here deletes the name.
    ContentSpecNode* const leaf = new (&manager) ContentSpecNode(name, false, &manager);
    ContentSpecNode* const sequence = new (&manager) ContentSpecNode(N::Sequence, leaf, 0, true, true, &manager);
    sequence->setMinOccurs(0);
    sequence->setMaxOccurs(1);
    // One operator node is made and the sequence goes.
    const std::size_t before = manager.liveBlocks();
    ContentSpecNode* const result = type.convertContentSpecTree(sequence);
    ASSERT_EQ(result->getType(), N::ZeroOrOne);
    // The very same leaf moves under the new operator; it is not copied. The block count stays
    // level because the new operator node replaces the sequence.
    EXPECT_EQ(result->getFirst(), leaf);
    EXPECT_EQ(manager.liveBlocks(), before);
    delete result;
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

TEST_F(ComplexTypeInfoTest, ExpandingSharesTheNode)
{
    // Copies are repeated pointers and not new nodes, so a change to the leaf afterwards would
    // show at each place it occurs. The root is the one node to delete; the leaf and the optional
    // node go with it.
    ComplexTypeInfo type;
    ContentSpecNode* const leaf = builder().particle("a");
    ContentSpecNode* const result = type.expandContentModel(leaf, 2, 4);
    // ((a,a),a?),a? over one leaf and one optional node.
    ASSERT_EQ(result->getType(), N::Sequence);
    const ContentSpecNode* const optional = result->getSecond();
    ASSERT_EQ(optional->getType(), N::ZeroOrOne);
    EXPECT_EQ(optional->getFirst(), leaf);
    EXPECT_EQ(result->getFirst()->getSecond(), optional);
    EXPECT_EQ(result->getFirst()->getFirst()->getFirst(), leaf);
    EXPECT_EQ(result->getFirst()->getFirst()->getSecond(), leaf);
    EXPECT_EQ(type.expandContentModel(0, 2, 4), nullptr);
    delete result;

    // Alone, a leaf keeps bounds that need more than 64 copies.
    ContentSpecNode* const big = builder().particle("b");
    // The leaf itself comes back with its bounds set on it. Result and argument are one node, so
    // it is deleted once.
    EXPECT_EQ(type.expandContentModel(big, 0, 1000), big);
    EXPECT_EQ(shape(big), "b{0,1000}");
    delete big;
}

// Copies that fit the budget are written out in leaf order; the rest stay
// counted positions.
TEST_F(ComplexTypeInfoTest, TheWholeModelStaysWithinItsBudget)
{
    // 64 copies of (a{0,60}, b{0,60}): a's 60 copies fit, then b's do not.
    ComplexTypeInfo type;
    // Writing out a alone takes 60 * 64 = 3840 positions, and b as well would make 7680. The
    // result shows the limit falling between the two: a is expanded and b stays counted.
    ContentSpecNode* const result = type.convertContentSpecTree(builder().particle("(a[0,60],b[0,60])[0,64]"));
    const ContentSpecNode* copy = result;
    // Copies are appended on the right, so following the second child leads from the root straight
    // to the last copy, an optional one.
    while (copy->getType() == N::Sequence)
        copy = copy->getSecond();
    ASSERT_EQ(copy->getType(), N::ZeroOrOne);
    const std::string one = shape(copy->getFirst());
    EXPECT_EQ(one.substr(0, 10), "(a?,a?,a?,");
    EXPECT_EQ(one.substr(one.size() - 14), "a?,a?,b{0,60})");
    delete result;

    // A sequence of 100 two-element copies is written out.
    EXPECT_EQ(converted("(a,b)[1,3]"), "(a,b,(a,b)?,(a,b)?)");
    ComplexTypeInfo hundred;
    hundred.setContentType(E::Children);
    // A group of two particles cannot become one counted position, so it is really copied: up to
    // 100 * 2 = 200 positions, which sends the model to the DFA.
    hundred.setContentSpec(builder().particle("(a,b)[1,100]"));
    XMLContentModel* const model = hundred.getContentModel();
    ASSERT_NE(model, nullptr);
    EXPECT_NE(dynamic_cast<DFAContentModel*>(model), nullptr);
    std::string children;
    for (int pair = 0; pair < 100; ++pair)
        children += "a{5} b{5} ";
    const unsigned int uri = builder().targetId();
    // The child texts below spell the namespace id out as {5}, so a builder that numbers its
    // namespaces differently must stop the test here instead of causing confusing failures later.
    ASSERT_EQ(uri, 5u) << "the children below name the builder's target namespace";
    Children valid(children);
    // The result is -1 for valid children, otherwise the index of the first child that does not
    // fit, or the number of children when they end too early. 201 children fail at index 200.
    EXPECT_EQ(model->validateContent(valid.data(), valid.size(), 0), -1);
    Children tooMany(children + "a{5}");
    EXPECT_EQ(model->validateContent(tooMany.data(), tooMany.size(), 0), 200);
    // Cutting the last five characters, "b{5} ", leaves 199 children with the final a lacking its
    // b, so the result is the child count, 199.
    Children odd(children.substr(0, children.size() - 5));
    EXPECT_EQ(model->validateContent(odd.data(), odd.size(), 0), 199);
}

// maxOccurs 1,000,000 is one counted position: it compiles at once, in
// little memory, and checks a million children in one pass.
TEST_F(ComplexTypeInfoTest, ALargeMaxOccursIsOneCountedPosition)
{
    LimitedMemoryManager manager;
    ComplexTypeInfo type(&manager);
    type.setContentType(E::Children);
    type.setContentSpec(builder().particle("(a[0,1000000])"));
    const std::size_t before = manager.live();
    // The peak is reset after the particle is in place, so the difference below measures the
    // making of the model alone: at most 1 MiB, far less than a million positions would take.
    manager.resetPeak();
    const auto start = std::chrono::steady_clock::now();
    XMLContentModel* const model = type.getContentModel();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_NE(model, nullptr);
    EXPECT_LT(seconds, 0.01 * slowdownFactor());
    EXPECT_LT(manager.peak() - before, std::size_t(1) << 20);
    // Making the model also converted the type's own particle: the group of one is gone and the
    // bounds sit on the leaf.
    EXPECT_EQ(shape(type.getContentSpec()), "a{0,1000000}");

    QName a(XStr(u""), XStr(u"a"), builder().targetId());
    a.getRawName();
    // One name is pointed to a million and one times, so the array stays cheap. The same array
    // serves three calls, with the count argument setting how much of it is read: the exact
    // maximum, one above it, and none, which the minimum of 0 allows.
    std::vector<QName*> children(1000001, &a);
    EXPECT_EQ(model->validateContent(children.data(), 1000000, 0), -1);
    EXPECT_EQ(model->validateContent(children.data(), 1000001, 0), 1000000);
    EXPECT_EQ(model->validateContent(children.data(), 0, 0), -1);

    // A minimum is counted too: the children end before it is reached.
    ComplexTypeInfo required;
    required.setContentType(E::Children);
    required.setContentSpec(builder().particle("(a[3,1000000],b)"));
    QName b(XStr(u""), XStr(u"b"), builder().targetId());
    std::vector<QName*> two { &a, &a, &b };
    // The b at index 2 arrives while a third a is still due, so it is the child reported. With
    // three of a before it the same b is accepted.
    EXPECT_EQ(required.getContentModel()->validateContent(two.data(), 3, 0), 2);
    std::vector<QName*> three { &a, &a, &a, &b };
    EXPECT_EQ(required.getContentModel()->validateContent(three.data(), 4, 0), -1);
}

TEST_F(ComplexTypeInfoTest, CopiesPastWhatAModelHoldsAreRefusedUntouched)
{
    // The repeated parts hold several particles, so they would have to be copied in full: 2 *
    // 20000 = 40000 positions, (2 * 200 + 1) * 100 = 40100, and two million.
    const char* const refused[] = { "(a,b)[0,20000]", "((a,b)[0,200],c)[100]", "(a|b)[1000000,u]" };
    for (const char* const particle : refused) {
        ComplexTypeInfo type;
        // A refused conversion does not take the tree over, so it stays owned here and is deleted
        // once. The limit has to be tested before the first change to the tree, or the comparison
        // of its text below would fail.
        std::unique_ptr<ContentSpecNode> tree(builder().particle(particle));
        const std::string before = shape(tree.get());
        const auto start = std::chrono::steady_clock::now();
        ThrownInfo info;
        EXPECT_TRUE(throwsCode<RuntimeException>([&] { type.convertContentSpecTree(tree.get()); }, XMLExcepts::Message, &info))
            << particle;
        EXPECT_EQ(info.message, u"The content model is too complex to compile");
        // The short time shows that the size is worked out from the bounds, not found out by
        // making copies until a limit is hit.
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.1 * slowdownFactor());
        EXPECT_EQ(shape(tree.get()), before) << particle;
    }
    // Within the limits the same shapes convert.
    EXPECT_EQ(converted("(a,b)[0,2]").size(), std::string("((a,b)?,(a,b)?)").size());
}

// A children type gets the simple model for one leaf, one operator over a leaf, or two leaves in a
// group; a third leaf, a repeated group, a wildcard or a counted position needs the DFA. With
// Mixed_Complex even a single leaf goes to the DFA, and an & group has its own model in either
// case.
TEST_F(ComplexTypeInfoTest, TheModelByContentType)
{
    enum Kind { NoModel, Simple, Mixed, All, DFA };
    const struct Row {
        E::ModelTypes content;
        const char* particle;
        Kind kind;
    } rows[] = {
        { E::Children, "a", Simple },
        { E::Children, "(a)", Simple },
        { E::Children, "(a|b)", Simple },
        { E::Children, "(a,b)", Simple },
        { E::Children, "a*", Simple },
        { E::Children, "(a|b|c)", DFA },
        { E::Children, "(a,b)*", DFA },
        { E::Children, "(a&b)", All },
        { E::Children, "(a&b)?", All },
        { E::Children, "##any", DFA },
        { E::Children, "a[0,100]", DFA },
        { E::Children, "(a,b[100])", DFA },
        { E::Mixed_Complex, "(a&b)", All },
        { E::Mixed_Complex, "(a&b)?", All },
        { E::Mixed_Complex, "(a|b)", DFA },
        { E::Mixed_Complex, "a", DFA },
        { E::Mixed_Simple, "(a|b)*", Mixed },
        { E::Simple, "a", NoModel },
        { E::Simple, "", NoModel },
    };
    for (const Row& row : rows) {
        ComplexTypeInfo type;
        // The content type and the particle are both set before the first getContentModel, because
        // the model is made then and kept. A row with an empty particle leaves the type without
        // one.
        type.setContentType(row.content);
        if (*row.particle)
            type.setContentSpec(builder().particle(row.particle));
        XMLContentModel* const model = type.getContentModel();
        // DFA is what remains when the other casts fail, so it is the fallback here and not tested
        // for by its own cast.
        const Kind kind = !model                               ? NoModel
            : dynamic_cast<SimpleContentModel*>(model) != 0 ? Simple
            : dynamic_cast<MixedContentModel*>(model) != 0  ? Mixed
            : dynamic_cast<AllContentModel*>(model) != 0    ? All
                                                             : DFA;
        EXPECT_EQ(kind, row.kind) << int(row.content) << " " << row.particle;
        EXPECT_EQ(type.getContentModel(), model) << "kept";
    }
}

TEST_F(ComplexTypeInfoTest, ModelsThatCannotBeMade)
{
    // The content type alone decides: a particle is present and usable, yet Empty and Any are
    // refused.
    for (const E::ModelTypes content : { E::Empty, E::Any }) {
        ComplexTypeInfo type;
        type.setContentType(content);
        type.setContentSpec(builder().particle("a"));
        ThrownInfo info;
        EXPECT_TRUE(throwsCode<RuntimeException>(
            [&] { type.getContentModel(); }, XMLExcepts::ContentTypeMustMixedChildren, &info));
        EXPECT_EQ(info.message, u"The content type must be mixed or children");
    }

    ComplexTypeInfo type;
    ContentSpecNode* const text = builder().particle("x");
    text->getElement()->setURI(XMLElementDecl::fgPCDataElemId);
    // A failed createChildModel does not take the node, so the test keeps owning it. The node is
    // an ordinary leaf until its URI is set to the id that marks character data.
    std::unique_ptr<ContentSpecNode> held(text);
    ThrownInfo info;
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { type.createChildModel(text, false); }, XMLExcepts::PCDATANodesNotValidHere, &info));
    EXPECT_EQ(info.message, u"PCDATA nodes are not valid here");
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { type.createChildModel(0, false); }, XMLExcepts::UnknownContentSpecType));

    // A children type without a particle has nothing to make a model of.
    ComplexTypeInfo empty;
    empty.setContentType(E::Children);
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { empty.getContentModel(); }, XMLExcepts::UnknownContentSpecType));
}

TEST_F(ComplexTypeInfoTest, TheModelAsText)
{
    // ANY and EMPTY are written from the content type even when a particle is set. A mixed type
    // without a particle has no text and gives null, not an empty string.
    const struct Row {
        E::ModelTypes content;
        const char* particle;
        const char16_t* text;
    } rows[] = {
        { E::Any, "a", u"ANY" },
        { E::Empty, "", u"EMPTY" },
        { E::Children, "(a,(b|c))", u"(a,(b|c))" },
        { E::Mixed_Simple, "", nullptr },
    };
    for (const Row& row : rows) {
        ComplexTypeInfo type;
        type.setContentType(row.content);
        if (*row.particle)
            type.setContentSpec(builder().particle(row.particle));
        if (row.text)
            EXPECT_EQ(u16(type.getFormattedContentModel()), row.text);
        else
            EXPECT_EQ(type.getFormattedContentModel(), nullptr);
    }

    // Long models are written whole.
    std::string particle = "(";
    // The names take 10 * 8 + 90 * 9 + 300 * 10 = 3890 characters, and commas and brackets bring
    // the text to 4291, long enough to overrun a buffer of modest fixed size.
    for (int index = 0; index < 400; ++index)
        particle += (index ? ",element" : "element") + std::to_string(index);
    particle += ")";
    ComplexTypeInfo type;
    type.setContentType(E::Children);
    type.setContentSpec(builder().particle(particle));
    EXPECT_EQ(narrow(type.getFormattedContentModel()), particle);
}

TEST_F(ComplexTypeInfoTest, NamesAttributesAndOwnership)
{
    CountingMemoryManager manager;
    {
        ComplexTypeInfo type(&manager);
        EXPECT_EQ(type.getTypeLocalName(), nullptr);
        // The name is split at the comma, namespace first: "urn:x,t" gives "urn:x" and "t".
        // Without a comma the whole text is the local name and the namespace is empty. Both parts
        // must follow when the name is set again.
        type.setTypeName(XStr(u"urn:x,t"));
        EXPECT_EQ(u16(type.getTypeLocalName()), u"t");
        EXPECT_EQ(u16(type.getTypeUri()), u"urn:x");
        type.setTypeName(XStr(u",u"));
        EXPECT_EQ(u16(type.getTypeLocalName()), u"u");
        EXPECT_EQ(u16(type.getTypeUri()), u"");
        type.setTypeName(XStr(u"plain"));
        EXPECT_EQ(u16(type.getTypeUri()), u"");
        EXPECT_EQ(u16(type.getTypeLocalName()), u"plain");

        // Set before the attributes are added, because addAttDef stamps the type's current element
        // id on the declaration.
        type.setElementId(12);
        EXPECT_FALSE(type.hasAttDefs());
        SchemaAttDef* const first = new (&manager) SchemaAttDef(XStr(u""), XStr(u"a"), 1, XMLAttDef::CDATA,
            XMLAttDef::Implied, &manager);
        type.addAttDef(first);
        EXPECT_EQ(first->getElemId(), 12u);
        EXPECT_TRUE(type.hasAttDefs());
        // A second declaration of the name replaces the first.
        SchemaAttDef* const second = new (&manager) SchemaAttDef(XStr(u""), XStr(u"a"), 1, XMLAttDef::ID,
            XMLAttDef::Required, &manager);
        // The replaced declaration is deleted by the type, so first must not be used after this
        // call. Lookup goes by local name and namespace id together, hence null for id 2 below.
        type.addAttDef(second);
        EXPECT_EQ(type.getAttDef(XStr(u"a"), 1), second);
        EXPECT_EQ(type.getAttDef(XStr(u"a"), 2), nullptr);

        bool wasAdded = false;
        // With AddIfMissing an unknown name gets a new CDATA declaration that belongs to the type,
        // and wasAdded tells it from one that was found.
        XMLAttDef* const faulted = type.findAttr(XStr(u"b"), 1, XStr(u"b"), XStr(u""), XMLElementDecl::AddIfMissing, wasAdded);
        EXPECT_TRUE(wasAdded);
        EXPECT_EQ(faulted->getType(), XMLAttDef::CDATA);
        faulted->setProvided(true);
        second->setProvided(true);
        // The reset has to reach both sorts of declaration, the one added by hand and the one
        // findAttr made.
        type.resetDefs();
        EXPECT_FALSE(faulted->getProvided());
        EXPECT_FALSE(second->getProvided());

        type.setAttWildCard(new (&manager) SchemaAttDef(&manager));
        type.setLocator(new (&manager) XSDLocator());
        // The second locator replaces the first, which the type must delete; otherwise the block
        // count at the end would not be 0.
        type.setLocator(new (&manager) XSDLocator());
        type.setContentType(E::Children);
        type.setContentSpec(builder().particle("(a,b)"));
        ASSERT_NE(type.getContentModel(), nullptr);
        // A new particle drops the model made from the old one.
        type.setContentSpec(builder().particle("(c|d|e)"));
        EXPECT_NE(dynamic_cast<DFAContentModel*>(type.getContentModel()), nullptr);
        EXPECT_EQ(u16(type.getFormattedContentModel()), u"(c|d|e)");
    }
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

TEST_F(ComplexTypeInfoTest, AParticleTheTypeDoesNotAdoptStaysTheCallers)
{
    std::unique_ptr<ContentSpecNode> shared(builder().particle("(a,b,c)"));
    {
        ComplexTypeInfo type;
        // Set before the particle is handed over, so that the type does not take ownership of a
        // tree that shared will delete. The inner block then destroys the type, and the particle
        // must still be readable after it.
        type.setAdoptContentSpec(false);
        type.setContentType(E::Children);
        type.setContentSpec(shared.get());
        ASSERT_NE(type.getContentModel(), nullptr);
        EXPECT_FALSE(type.getAdoptContentSpec());
        EXPECT_EQ(type.getContentSpec(), shared.get());
    }
    EXPECT_EQ(shape(shared.get()), "(a,b,c)");
}

// Unique particle attribution runs on a copy whose leaves carry indexes
// into the org-URI array; the type's own particle is left as it was.
class ComplexTypeInfoUPATest : public ComplexTypeInfoTest {
protected:
    void SetUp() override
    {
        ComplexTypeInfoTest::SetUp();
        fScanner = std::make_unique<TestScanner>(nullptr, nullptr, nullptr, &fErrors, &fValidator);
        fSource = std::make_unique<MemBufInputSource>(reinterpret_cast<const XMLByte*>("x"), 1, "mem");
        fScanner->scanReset(*fSource);
        fResolver = std::make_unique<GrammarResolver>();
        fResolver->cacheGrammarFromParse(false);
        // Registered last, once the resolver exists, so that the check can find the builder's
        // grammar through it.
        builder().registerWith(*fResolver);
    }

    void TearDown() override
    {
        fScanner.reset();
        fSource.reset();
        // The builder goes before the resolver it was registered with. The base TearDown resets it
        // once more, which does nothing on an empty pointer.
        fBuilder.reset();
        fResolver.reset();
        ComplexTypeInfoTest::TearDown();
    }

    std::vector<std::u16string> check(const E::ModelTypes content, const std::string& particle, ComplexTypeInfo& type)
    {
        type.setContentType(content);
        type.setContentSpec(builder().particle(particle));
        // Cleared just before the check, so a row sees its own reports and none from the row
        // before.
        fErrors.clear();
        type.checkUniqueParticleAttribution(&builder().grammar(), fResolver.get(), &builder().uris(), &fValidator);
        std::vector<std::u16string> texts;
        for (const ErrorReport& report : fErrors.reports())
            texts.push_back(report.text);
        return texts;
    }

    RecordingErrorReporter fErrors;
    StandInValidator fValidator;
    std::unique_ptr<MemBufInputSource> fSource;
    std::unique_ptr<TestScanner> fScanner;
    std::unique_ptr<GrammarResolver> fResolver;
};

// A pair is reported when one child could belong to two different particles. In "(a?,a)" a first a
// fits both. In "(a[2,4],b)" the written-out copies of a compete just with each other, and copies
// of one particle are no violation. Names in different namespaces do not clash either, and ##other
// does not cover a name without a namespace.
TEST_F(ComplexTypeInfoUPATest, ViolationsAreReportedWithTheOriginalNames)
{
    const struct Row {
        E::ModelTypes content;
        const char* particle;
        std::vector<std::u16string> reports;
    } rows[] = {
        { E::Children, "(a,b)", {} },
        { E::Children, "(a?,a)", { u"'a' and 'a' violate the Unique Particle Attribution rule" } },
        { E::Children, "(a[2,4],b)", {} },
        { E::Children, "(a[0,2],a)", { u"'a' and 'a' violate the Unique Particle Attribution rule" } },
        // A counted position can be left or repeated only below its maximum.
        { E::Children, "(a[100,100],a)", {} },
        { E::Children, "(a[2,1000000],a)", { u"'a' and 'a' violate the Unique Particle Attribution rule" } },
        { E::Children, "({urn:x}a?,a)", {} },
        { E::Children, "(a?,##any)", { u"'a' and '##any' violate the Unique Particle Attribution rule" } },
        { E::Children, "({}a?,##other)", {} },
        { E::Children, "(a&b)", {} },
        { E::Mixed_Complex, "(a|b|c)*", {} },
    };
    for (const Row& row : rows) {
        ComplexTypeInfo type;
        EXPECT_EQ(check(row.content, row.particle, type), row.reports) << row.particle;
        // The type's particle still names its namespaces, and nothing of
        // the check is kept.
        const ContentSpecNode* leftmost = type.getContentSpec();
        while (leftmost->getFirst())
            leftmost = leftmost->getFirst();
        EXPECT_LT(leftmost->getElement()->getURI(), 100u) << row.particle;
        EXPECT_EQ(type.getSpecNodesToDelete()->size(), 0u);
    }
}

// With a count of exactly 100 the following a can match just the 101st child, so there is nothing
// ambiguous. Validation agrees: 101 children fit, 100 end too early and give 100, and of 102 the
// one at index 101 is too many.
TEST_F(ComplexTypeInfoUPATest, AnExactCountIsNoAttributionError)
{
    ComplexTypeInfo type;
    EXPECT_TRUE(check(E::Children, "(a[100,100],a)", type).empty());
    XMLContentModel* const model = type.getContentModel();
    QName a(XStr(u""), XStr(u"a"), builder().targetId());
    a.getRawName();
    std::vector<QName*> children(102, &a);
    EXPECT_EQ(model->validateContent(children.data(), 101, 0), -1);
    EXPECT_EQ(model->validateContent(children.data(), 100, 0), 100);
    EXPECT_EQ(model->validateContent(children.data(), 102, 0), 101);
}

TEST_F(ComplexTypeInfoUPATest, TheOrgUriArrayGrowsAsLeavesAreNumbered)
{
    const struct Row {
        int leaves;
        // The array stays larger than the number of leaves: 15 fit into 16, the sixteenth takes it
        // to 32, and 40 leaves need 64. Entries must survive the growth, so the last leaf's slot
        // is checked for its original namespace id.
        unsigned int size;
    } rows[] = { { 15, 16 }, { 16, 32 }, { 40, 64 } };
    for (const Row& row : rows) {
        std::string particle = "(";
        for (int index = 0; index < row.leaves; ++index)
            particle += (index ? "|e" : "e") + std::to_string(index);
        ComplexTypeInfo type;
        EXPECT_TRUE(check(E::Children, particle + ")", type).empty());
        EXPECT_EQ(type.getContentSpecOrgURICount(), static_cast<unsigned int>(row.leaves));
        EXPECT_EQ(type.getContentSpecOrgURISize(), row.size) << row.leaves;
        EXPECT_EQ(type.getContentSpecOrgURI()[row.leaves - 1], builder().targetId());
    }
}

TEST_F(ComplexTypeInfoUPATest, ATypeWithoutParticleOrModelChecksNothing)
{
    ComplexTypeInfo none;
    // No content type or particle is set, so the call has to return without a tree to walk. The
    // particle of the second type would be reported for a children type; a simple type makes no
    // model and reports nothing.
    none.checkUniqueParticleAttribution(&builder().grammar(), fResolver.get(), &builder().uris(), &fValidator);
    ComplexTypeInfo simple;
    EXPECT_TRUE(check(E::Simple, "(a?,a)", simple).empty());
    EXPECT_TRUE(fErrors.reports().empty());
}

// A chain of 200,000 particles is converted, copied and deleted with the
// work on the heap.
TEST_F(ComplexTypeInfoTest, DeepTreesTakeNoStack)
{
    const int kParticles = 200000;
    const unsigned int uri = builder().targetId();
    std::string leftmost;
    const double seconds = runOnSmallStack([&] {
        QName name(XStr(u""), XStr(u"a"), uri);
        ContentSpecNode* tree = new ContentSpecNode(&name);
        // Grows the tree to the left, one level for each particle. Those with an odd index have a
        // minimum of 1 and those with an even index 0, so about half become optional. The last,
        // 199999, is a plain leaf, and 199998 below it sits under ?, which is what the checks on
        // the result look for.
        for (int index = 1; index < kParticles; ++index) {
            ContentSpecNode* const next = new ContentSpecNode(&name);
            next->setMinOccurs(index % 2);
            tree = new ContentSpecNode(N::Sequence, tree, next);
        }
        ContentSpecNode* const copy = new ContentSpecNode(*tree);
        // The original goes before the copy is converted, so a copy that still pointed into it
        // would fail here.
        delete tree;
        ComplexTypeInfo type;
        // The second argument asks for the leaves to be numbered as for the attribution check,
        // which is why the count of namespace entries must equal the number of particles.
        ContentSpecNode* const result = type.convertContentSpecTree(copy, true);
        const ContentSpecNode* walk = result;
        // Walks down in a loop, so the test itself does not recurse on the small stack; shape then
        // gets a single leaf.
        while (walk->getType() == N::Sequence)
            walk = walk->getFirst();
        leftmost = shape(walk);
        EXPECT_EQ(result->getSecond()->getType(), N::Leaf);
        EXPECT_EQ(result->getFirst()->getSecond()->getType(), N::ZeroOrOne);
        EXPECT_EQ(type.getContentSpecOrgURICount(), static_cast<unsigned int>(kParticles));
        delete result;
    });
    EXPECT_EQ(leftmost, "a");
    EXPECT_LT(seconds, 5.0 * slowdownFactor());
}

// Its content model is refused by the DFA's size budget, quickly and in
// bounded memory, and so is the model of its attribution check.
TEST_F(ComplexTypeInfoUPATest, ADeepModelIsRefusedQuickly)
{
    const int kParticles = 200000;
    LimitedMemoryManager manager;
    const unsigned int uri = builder().targetId();
    std::size_t peakAboveTree = 0;
    std::size_t modelPeak = 0;
    std::size_t treeBytes = 0;
    double refusal = 0;
    const double seconds = runOnSmallStack([&] {
        // Declared before the type, so it is destroyed after it. The nodes, the type and the name
        // all draw on this manager, and its live total must be back to 0 when the thread's work is
        // done.
        QName name(XStr(u""), XStr(u"a"), uri, &manager);
        ContentSpecNode* tree = new (&manager) ContentSpecNode(&name, &manager);
        for (int index = 1; index < kParticles; ++index) {
            ContentSpecNode* const next = new (&manager) ContentSpecNode(&name, &manager);
            next->setMinOccurs(index % 2);
            tree = new (&manager) ContentSpecNode(N::Sequence, tree, next, true, true, &manager);
        }
        ComplexTypeInfo type(&manager);
        type.setContentType(E::Children);
        type.setContentSpec(tree);
        const std::size_t withTree = manager.live();
        treeBytes = withTree;
        // Building the tree must not count towards the peak. It is reset again before the
        // attribution check, so the two peaks are measured separately against the same base,
        // withTree.
        manager.resetPeak();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(throwsCode<RuntimeException>([&] { type.getContentModel(); }, XMLExcepts::Message));
        refusal = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        modelPeak = manager.peak() - withTree;
        manager.resetPeak();
        // Runs on the type whose model has just been refused, so the failure must leave the
        // particle and the type usable. The check has to free its own copy of the tree when it
        // throws, and no nodes may stay on the list to delete.
        EXPECT_TRUE(throwsCode<RuntimeException>(
            [&] { type.checkUniqueParticleAttribution(&builder().grammar(), fResolver.get(), &builder().uris(), &fValidator); },
            XMLExcepts::Message));
        peakAboveTree = manager.peak() - withTree;
        EXPECT_EQ(type.getSpecNodesToDelete()->size(), 0u);
    });
    EXPECT_LT(refusal, 0.5 * slowdownFactor());
    EXPECT_LT(seconds, 10.0 * slowdownFactor());
    // The refusal takes far less than the tree itself; the attribution
    // check takes its copy of the tree and no more than that again.
    EXPECT_LT(modelPeak, std::size_t(32) << 20);
    EXPECT_LT(peakAboveTree, treeBytes + (std::size_t(32) << 20));
    EXPECT_EQ(manager.live(), 0u);
}

} // namespace
} // namespace tolvar::test
