// Particles through the schema harness: the trees that sequence, choice,
// all, any and group references compile into, their occurrence bounds,
// named model groups, the particles of complex types and their
// derivations, and the limits that keep hostile nesting and long sibling
// lists cheap.
#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/validators/common/XMLContentModel.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>
#include <tolvar/validators/schema/ComplexTypeInfo.hpp>
#include <tolvar/validators/schema/SchemaElementDecl.hpp>
#include <tolvar/validators/schema/SchemaGrammar.hpp>
#include <tolvar/validators/schema/TolvarGroupInfo.hpp>
#include <tolvar/validators/schema/TraverseSchema.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/ParticleText.hpp"
#include "support/SchemaHarness.hpp"
#include "support/SchemaText.hpp"
#include "support/SmallStackThread.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

using namespace schematext;

// Compiles small schemas held in strings and compares the particle tree they leave behind, written
// out as text, along with the exact list of report codes. Table-driven cases go through
// expectParticles or a loop in the test, with a fresh SchemaHarness per case, so neither grammars
// nor reports carry over from one row to the next. Other tests compile with the fixture's own
// harness and look into the grammar's registries, element scopes and content model. Keys have the
// form namespace, comma, local name: "urn:t,T" for documents built with tdoc and ",T" for those
// built with doc. The last tests run on a small stack or against the clock, to show that deep
// nesting and long lists cost neither stack nor much time.
class TraverseSchemaParticlesTest : public SchemaHarnessTest {
protected:

    // Returns null for a missing grammar or registry as well as for an unknown key, so a failed
    // compile ends in the caller's ASSERT_NE and not in a crash.
    ComplexTypeInfo* typeOf(SchemaGrammar* const grammar, const char* const key)
    {
        if (!grammar || !grammar->getComplexTypeRegistry())
            return nullptr;
        return grammar->getComplexTypeRegistry()->get(XStr(key));
    }
    // Follows the same null rule as typeOf. A test that expects no group therefore can't tell a
    // missing group from a missing grammar by this result alone.
    TolvarGroupInfo* groupOf(SchemaGrammar* const grammar, const char* const key)
    {
        if (!grammar || !grammar->getGroupInfoRegistry())
            return nullptr;
        return grammar->getGroupInfoRegistry()->get(XStr(key));
    }
    // Namespace ids in the nodes are resolved through the fixture harness's pool, so this suits
    // grammars compiled by that harness. Tests that build their own SchemaHarness call
    // particleText with run.uriPool() instead.
    std::string text(const ContentSpecNode* const node) { return particleText(node, harness->uriPool()); }
    // The particle of the type, or "no type".
    std::string particleOf(SchemaGrammar* const grammar, const char* const key)
    {
        // "no type" stays distinct from "none", the text of a type that exists but has no
        // particle.
        const ComplexTypeInfo* const type = typeOf(grammar, key);
        return type ? text(type->getContentSpec()) : "no type";
    }
    // Ids belong to one pool: a number obtained here matches declarations compiled by the
    // fixture's harness, not those of a separate SchemaHarness. A URI the pool lacks is added, so
    // the call itself changes the pool.
    unsigned int uriId(const char* const uri) { return harness->uriPool().addOrFind(XStr(uri)); }
};

struct ParticleCase {
    const char* what;
    // The content of complex type T in urn:t.
    std::string content;
    // Written as particleText prints it: an operator with its two children, "none" for an absent
    // node, and bounds in brackets when they differ from 1,1. So a[0,u] is an optional, unbounded
    // a, while a plain a occurs exactly once.
    std::string particle;
    // The complete list in the order of reporting; an extra, missing or reordered report fails the
    // case. An empty list demands a compile without reports.
    std::vector<unsigned int> codes;
    // The text of the first report, when it matters.
    const char* firstText;
};

// Being a separate void function matters: the ASSERT below returns from here alone, so one row
// without a type doesn't keep the caller's loop from running the remaining rows.
void expectParticles(TraverseSchemaParticlesTest& test, const ParticleCase& c, const SchemaSettings& settings = {})
{
    SchemaHarness run;
    // The type is always named T and lies in urn:t, which is why the lookup key is fixed and why
    // wildcard rows can expect urn:t as the target namespace.
    SchemaGrammar* const grammar = run.compile(tdoc(complexType("T", c.content)), settings);
    const ComplexTypeInfo* const type
        = grammar && grammar->getComplexTypeRegistry() ? grammar->getComplexTypeRegistry()->get(XStr("urn:t,T")) : 0;
    ASSERT_NE(type, nullptr) << c.what;
    EXPECT_EQ(particleText(type->getContentSpec(), run.uriPool()), c.particle) << c.what;
    EXPECT_EQ(run.codes(), c.codes) << c.what << ": " << ::testing::PrintToString(run.texts());
    // The guard keeps the index valid when nothing was reported. That situation has already failed
    // the comparison of codes above, so nothing is lost by skipping the text.
    if (c.firstText && !run.texts().empty()) {
        EXPECT_EQ(run.texts()[0], c.firstText) << c.what;
    }
    (void)test;
}

TEST_F(TraverseSchemaParticlesTest, CompositorsLeanLeftAndKeepTheLevelOfAStrayChild)
{
    // Particles fold pairwise from the left: a, b, c, d give sequence(a, b), then that pair with
    // c, then the result with d. A lone particle keeps an empty right side, as in sequence(a,
    // none). A stray child adds no leaf, but after a complete pair it still opens a level, giving
    // sequence(sequence(a, b), none); between a and b it leaves the plain pair. An empty nested
    // compositor disappears without any report.
    const ParticleCase cases[] = {
        { "empty sequence", sequence(""), "none", {}, nullptr },
        { "one element", sequence(element("a")), "sequence(a, none)", {}, nullptr },
        { "two elements", sequence(element("a") + element("b")), "sequence(a, b)", {}, nullptr },
        { "three in a choice", "<xs:choice>" + element("a") + element("b") + element("c") + "</xs:choice>",
            "choice(choice(a, b), c)", {}, nullptr },
        { "four elements", sequence(element("a") + element("b") + element("c") + element("d")),
            "sequence(sequence(sequence(a, b), c), d)", {}, nullptr },
        { "a stray child after two particles keeps its level", sequence(element("a") + element("b") + "<xs:foo/>"),
            "sequence(sequence(a, b), none)", { 39 }, "Error: foo content must be one of element, group, modelGroupRef. Saw {null}" },
        { "a stray child between two particles", sequence(element("a") + "<xs:foo/>" + element("b")),
            "sequence(a, b)", { 39 }, nullptr },
        { "an empty nested compositor", sequence(element("a") + sequence("") + element("b")), "sequence(a, b)", {},
            nullptr },
        { "nested compositors with bounds",
            sequence("<xs:choice minOccurs='0' maxOccurs='unbounded'>" + element("a") + element("b") + "</xs:choice>"
                + element("c")),
            "sequence(choice(a, b)[0,u], c)", {}, nullptr },
        { "only a stray child", sequence("<xs:foo/>"), "none", { 39 }, nullptr },
        { "an element without name is skipped", sequence(element("a") + "<xs:element/>" + element("b")),
            "sequence(a, b)", { 15 }, nullptr },
        { "an all group", "<xs:all>" + element("a") + element("b", " minOccurs='0'") + "</xs:all>",
            "all(a, b[0,1])", {}, nullptr },
        { "something else in all", "<xs:all>" + element("a") + "<xs:any/></xs:all>", "all(a, none)", { 133 },
            "Content of <all> is restricted to elements only. 'any' encountered and ignored." },
        { "a particle is the type's first content",
            "<xs:annotation/>" + sequence(element("a")) + "<xs:attribute name='x'/>", "sequence(a, none)", {},
            nullptr },
    };
    for (const ParticleCase& c : cases)
        expectParticles(*this, c);
}

// What the traversal makes for the grammar stays with the grammar after the
// traversal is gone, and all of it goes back to the traversal's manager
// with the grammar.
TEST_F(TraverseSchemaParticlesTest, TheRecordsOutliveTheTraversalAndGoBackWithTheGrammar)
{
    CountingMemoryManager mm;
    SchemaSettings settings;
    // The manager is a local of the test while the harness is a fixture member that outlives it,
    // so the grammar has to be gone before the body ends. The explicit delete below takes care of
    // that.
    settings.manager = &mm;
    // The body mixes local elements, a reference to a group declared later and a simple type with
    // a facet, so that several kinds of record come from the counted manager.
    const std::string body = complexType("T",
        sequence(element("a", " type='xs:string'") + element("b", " minOccurs='0'") + "<xs:group ref='G'/>"))
        + "<xs:group name='G'>" + sequence(element("c") + element("d")) + "</xs:group>"
        + "<xs:simpleType name='S'><xs:restriction base='xs:string'><xs:maxLength value='3'/>"
          "</xs:restriction></xs:simpleType>";
    SchemaGrammar* const grammar = harness->compile(tdoc(body), settings);
    ASSERT_NE(grammar, nullptr);
    EXPECT_EQ(harness->codes(), std::vector<unsigned int> {});
    // Without this check the closing count of zero would prove nothing, since it would also hold
    // if the grammar had never allocated from this manager.
    EXPECT_GT(mm.liveBlocks(), 0u);
    // Reading the tree after compile has returned touches nodes that must not depend on the
    // traversal. The copied group shows up as sequence(c, d) on the right of the outer sequence.
    EXPECT_EQ(particleOf(grammar, "urn:t,T"), "sequence(sequence(a, b[0,1]), sequence(c, d))");
    EXPECT_NE(grammar->getDatatypeRegistry()->getDatatypeValidator(XStr("urn:t,S")), nullptr);

    // Orphaning takes the grammar out of the resolver, which leaves this delete as its single
    // release. Deleting it while the resolver still held it would free it twice.
    delete harness->resolver().orphanGrammar(XStr("urn:t"));
    // Zero covers the traversal's working storage too: a temporary block it had left behind would
    // still be counted after the grammar is gone.
    EXPECT_EQ(mm.liveBlocks(), 0u);
}

TEST_F(TraverseSchemaParticlesTest, WildcardsByNamespaceAndProcessing)
{
    // A namespace list becomes a left-leaning choice with one leaf per distinct namespace, and the
    // processing mode is repeated on each leaf: target, local, urn:u and urn:u again yield three
    // leaves, not four. Strict processing prints without a suffix. The comparison is
    // case-sensitive, so LAX is reported and falls back to strict. An empty or blank list makes no
    // leaf and no report, so a, blank wildcard, b gives sequence(a, b).
    const ParticleCase cases[] = {
        { "any namespace", sequence("<xs:any/>"), "sequence(any, none)", {}, nullptr },
        { "##any, skip", sequence("<xs:any namespace='##any' processContents='skip'/>"), "sequence(any~skip, none)",
            {}, nullptr },
        { "##other, lax", sequence("<xs:any namespace='##other' processContents='lax'/>"),
            "sequence(other{urn:t}~lax, none)", {}, nullptr },
        { "a list without repeats",
            sequence("<xs:any namespace='##targetNamespace ##local urn:u urn:u' processContents='lax'/>"),
            "sequence(choice(choice(ns{urn:t}~lax, ns{}~lax), ns{urn:u}~lax), none)", {}, nullptr },
        { "processing spelt otherwise is strict (and reported)",
            sequence("<xs:any namespace='urn:u' processContents='LAX'/>"), "sequence(ns{urn:u}, none)", { 82 },
            nullptr },
        { "an empty namespace admits nothing", sequence(element("a") + "<xs:any namespace=''/>"),
            "sequence(a, none)", {}, nullptr },
        { "white space only admits nothing", sequence(element("a") + "<xs:any namespace='  '/>" + element("b")),
            "sequence(a, b)", {}, nullptr },
        { "a URI that is no anyURI is still used", sequence("<xs:any namespace='a%zz'/>"),
            "sequence(ns{a%zz}, none)", { 156 }, nullptr },
        { "one annotation, and no more", sequence("<xs:any><xs:annotation/><xs:annotation/></xs:any>"),
            "sequence(any, none)", { 92 }, "At most one <annotation> element is expected in the content." },
    };
    for (const ParticleCase& c : cases)
        expectParticles(*this, c);
}

TEST_F(TraverseSchemaParticlesTest, OccurrenceBounds)
{
    // Bounds default to 1 and are repaired after a report, so the tree stays usable. With
    // minOccurs 3 and maxOccurs 2 the maximum is raised, giving [3,3]; minOccurs 2 alone meets the
    // default maximum of 1 and gives [2,2]. Counts saturate at 2147483647: 4294967296 is 2 to the
    // power 32 and would wrap to 0 in 32 bits. Both bounds 0 remove the particle, and a group
    // reference so marked isn't even looked up, since the unknown name nowhere draws no report.
    // Inside all, bounds above 1 are brought back to 1 while a minimum of 0 is kept.
    const ParticleCase cases[] = {
        { "maxOccurs 0 alone", sequence(element("a", " maxOccurs='0'")), "sequence(a, none)", { 82 },
            "Invalid value '0' for attribute: 'maxOccurs'." },
        { "both 0 stands for nothing", sequence(element("a", " minOccurs='0' maxOccurs='0'") + element("b")),
            "sequence(b, none)", {}, nullptr },
        { "both 0 on a compositor",
            sequence(element("a") + sequence(element("b"), " minOccurs='0' maxOccurs='0'") + element("c")),
            "sequence(a, c)", {}, nullptr },
        { "both 0 on the type's particle", sequence(element("a"), " minOccurs='0' maxOccurs='0'"), "none", {},
            nullptr },
        { "both 0 on a group reference", sequence("<xs:group ref='nowhere' minOccurs='0' maxOccurs='0'/>"
                                             + element("b")),
            "sequence(b, none)", {}, nullptr },
        { "both 0 on a wildcard", sequence("<xs:any minOccurs='0' maxOccurs='0'/>"), "none", {}, nullptr },
        { "both 0 on a stray child is still stray", sequence("<xs:foo minOccurs='0' maxOccurs='0'/>"), "none",
            { 39 }, nullptr },
        { "minimum above maximum", sequence(element("a", " minOccurs='3' maxOccurs='2'")), "sequence(a[3,3], none)",
            { 96 }, "Value of minOccurs '3' must not be greater than value of maxOccurs '2'" },
        { "minimum alone above the default maximum", sequence(element("a", " minOccurs='2'")),
            "sequence(a[2,2], none)", { 96 }, nullptr },
        { "unbounded", sequence(element("a", " minOccurs='0' maxOccurs='unbounded'")), "sequence(a[0,u], none)", {},
            nullptr },
        // The attribute check refuses the blanks; the bound is read without them.
        { "white space around a bound", sequence(element("a", " maxOccurs=' 5 '")), "sequence(a[1,5], none)",
            { 156 }, nullptr },
        { "a maximum past 32 bits saturates", sequence(element("a", " maxOccurs='4294967296'")),
            "sequence(a[1,2147483647], none)", {}, nullptr },
        { "a minimum past 32 bits saturates",
            sequence(element("a", " minOccurs='99999999999999999999' maxOccurs='unbounded'")),
            "sequence(a[2147483647,u], none)", {}, nullptr },
        // The attribute check reports the bad value; the bound falls back.
        { "a negative maximum is no count", sequence(element("a", " maxOccurs='-1'")), "sequence(a, none)", { 156 },
            nullptr },
        { "a minimum that is no count", sequence(element("a", " minOccurs='x' maxOccurs='3'")),
            "sequence(a[1,3], none)", { 156 }, nullptr },
        { "unbounded in all", "<xs:all>" + element("a", " maxOccurs='unbounded' minOccurs='0'") + "</xs:all>",
            "all(a[0,1], none)", { 120 },
            "In an 'all' schema component, the value of minOccurs/maxOccurs of an element must be '0' or '1'." },
        { "two and two in all", "<xs:all>" + element("a", " minOccurs='2' maxOccurs='2'") + "</xs:all>",
            "all(a, none)", { 120 }, nullptr },
        { "a minimum of two alone in all", "<xs:all>" + element("a", " minOccurs='2'") + "</xs:all>",
            "all(a, none)", { 96, 120 }, nullptr },
        { "an optional all", "<xs:all minOccurs='0'>" + element("a") + "</xs:all>", "all(a, none)[0,1]", {},
            nullptr },
        { "all that repeats", "<xs:all maxOccurs='2'>" + element("a") + "</xs:all>", "all(a, none)", { 82, 119 },
            nullptr },
    };
    // Rows don't influence each other, because expectParticles builds a new harness every time;
    // the order of the table carries no meaning.
    for (const ParticleCase& c : cases)
        expectParticles(*this, c);
}

TEST_F(TraverseSchemaParticlesTest, AnElementThatStandsForNothingIsNotDeclared)
{
    // Its type differs from the other x of the scope, which is no conflict.
    SchemaGrammar* const grammar = harness->compile(doc(complexType("T",
        sequence(element("x", " type='xs:int'") + element("x", " type='xs:string' minOccurs='0' maxOccurs='0'")
            + element("y", " minOccurs='0' maxOccurs='0' foo='1'")))));
    // The single report is not the scope conflict, which has code 79 in
    // ACopiedElementOfAnotherTypeConflicts. It belongs to y and its foo attribute: an element with
    // both bounds 0 still has its attributes checked before it is dropped.
    EXPECT_EQ(harness->codes(), (std::vector<unsigned int> { 95 }));
    const ComplexTypeInfo* const type = typeOf(grammar, ",T");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(text(type->getContentSpec()), "sequence(x, none)");
    // Just the first x is counted. The second x and y left neither a particle nor an entry in the
    // type's element list.
    EXPECT_EQ(type->elementCount(), 1u);
    const unsigned int scope = static_cast<unsigned int>(type->getScopeDefined());
    // The lookup uses T's own scope, where a local y would have been entered; a search in another
    // scope would find nothing in any case and prove nothing.
    EXPECT_EQ(grammar->getElemDecl(uriId(""), XStr("y"), nullptr, scope), nullptr);
}

TEST_F(TraverseSchemaParticlesTest, ALargeMaximumStaysOneCountedLeaf)
{
    SchemaGrammar* grammar = nullptr;
    const auto start = std::chrono::steady_clock::now();
    grammar = harness->compile(doc(complexType("T", sequence(element("a", " maxOccurs='1000000'")))));
    const double compileSeconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(harness->codes().empty());
    // The wall-clock limit is stretched by the two factors so that slow builds and busy machines
    // don't fail it. Expanding the bound into a million nodes is the cost it is meant to catch.
    EXPECT_LT(compileSeconds, 0.5 * slowdownFactor() * machineLoadFactor());
    ComplexTypeInfo* const type = typeOf(grammar, ",T");
    ASSERT_NE(type, nullptr);
    // One leaf carries the count. If the bound were unrolled, the tree would hold a nested
    // operator for each further occurrence.
    EXPECT_EQ(text(type->getContentSpec()), "sequence(a[1,1000000], none)");

    XMLContentModel* const model = type->getContentModel();
    ASSERT_NE(model, nullptr);
    const unsigned int emptyId = uriId("");
    QName a(XStr(""), XStr("a"), emptyId);
    // All 1,000,001 entries point at the same QName, so the list costs one pointer per child. The
    // extra entry serves the second call, which passes one child too many.
    std::vector<QName*> children(1000001, &a);
    const auto check = std::chrono::steady_clock::now();
    // A result of -1 means the children are accepted; any other value is the zero-based index of
    // the first child that doesn't fit. With a million allowed, the child at index 1000000 is the
    // first one over the maximum.
    EXPECT_EQ(model->validateContent(children.data(), 1000000, emptyId), -1);
    EXPECT_EQ(model->validateContent(children.data(), 1000001, emptyId), 1000000);
    const double checkSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - check).count();
    // The limit covers both validations together, roughly two million children, so a check whose
    // cost grew with the square of the count would not pass.
    EXPECT_LT(checkSeconds, 1.0 * slowdownFactor() * machineLoadFactor());
}

TEST_F(TraverseSchemaParticlesTest, NamedGroupsAndTheirReferences)
{
    const std::string g = group("g", sequence(element("a") + element("b")));
    const std::string allGroup = group("ag", "<xs:all>" + element("a") + "</xs:all>");
    // A reference stands for the group's compositor itself: used as the whole content it yields
    // sequence(a, b) with no wrapper, and bounds on the reference go onto that copy, as in
    // sequence(a, b)[0,1] beside sequence(a, b)[1,3]. A refused reference, such as an all group
    // within a sequence or an unknown name, leaves no node. Child content under a reference is
    // reported but ignored, so the copy still stands.
    const ParticleCase cases[] = {
        { "a reference takes a copy", "<xs:group ref='g'/>", "sequence(a, b)", {}, nullptr },
        { "two references, each with its bounds",
            sequence("<xs:group ref='g' minOccurs='0'/><xs:group ref='g' maxOccurs='3'/>"),
            "sequence(sequence(a, b)[0,1], sequence(a, b)[1,3])", {}, nullptr },
        { "a reference to an all group inside a sequence", sequence(element("c") + "<xs:group ref='ag'/>"),
            "sequence(c, none)", { 118 },
            "A group whose content is 'all' must only appear as the content type of a complex type definition." },
        { "an all group as the whole content", "<xs:group ref='ag' maxOccurs='2'/>", "all(a, none)", { 119 },
            nullptr },
        { "a reference to nothing", sequence("<xs:group ref='nowhere'/>"), "none", { 117 },
            "The group -'urn:t:nowhere'- not found in the schema" },
        { "a reference with content", sequence("<xs:group ref='g'>" + element("z") + "</xs:group>"),
            "sequence(sequence(a, b), none)", { 42 },
            "A <group> declaration that has a ref attribute, cannot have child content." },
        { "a local group without ref", sequence("<xs:group/>"), "none", { 16 }, nullptr },
    };
    for (const ParticleCase& c : cases) {
        ParticleCase withGroups = c;
        // Groups must be top-level, yet expectParticles wraps its content in type T. The text
        // therefore closes T itself, adds both groups and opens a second type, whose end tag is
        // the one the wrapper appends. The references in T thus point forward to groups declared
        // after it.
        withGroups.content = c.content + "</xs:complexType>" + g + allGroup + "<xs:complexType name='unused'>";
        expectParticles(*this, withGroups);
    }
}

TEST_F(TraverseSchemaParticlesTest, GroupDefinitionReports)
{
    // Declared apart from ParticleCase because these rows supply whole schema bodies and inspect
    // the group, not a type T.
    struct Case {
        const char* what;
        std::string body;
        std::vector<unsigned int> codes;
        const char* firstText;
        // The particle the group g keeps.
        const char* particle;
    };
    // Most faults leave the group registered with whatever could be read: bounds on the compositor
    // are dropped, a second compositor is ignored, and a reference to itself vanishes, leaving
    // sequence(a, none). Here "none" means a registered group without a particle, whereas a null
    // particle means that no group is found under the key ",g". In the last row g refers to h
    // before h is declared, and no report results.
    const Case cases[] = {
        { "bounds on the compositor", group("g", sequence(element("a"), " minOccurs='2'")), { 116 },
            "The child of a model group definition must not specify either the minOccurs or maxOccurs attribute.",
            "sequence(a, none)" },
        { "no content", group("g", "<xs:annotation/>"), { 114 },
            "The group:'0' must contain (all | choice | sequence)", "none" },
        { "no compositor", group("g", element("a")), { 114 }, nullptr, "none" },
        { "something after the compositor", group("g", sequence(element("a")) + sequence("")), { 114 }, nullptr,
            "sequence(a, none)" },
        { "a reference to itself", group("g", sequence(element("a") + "<xs:group ref='g'/>")), { 99 },
            "No circular definitions are allowed: 'g'", "sequence(a, none)" },
        { "a name that is no NCName", "<xs:group name='1g'>" + sequence("") + "</xs:group>", { 59 },
            "Invalid group name:'1g' - declaration ignored", nullptr },
        { "no name", "<xs:group>" + sequence("") + "</xs:group>", { 98 }, "Global <group> must have a name - declaration ignored",
            nullptr },
        { "a sibling reference is traversed on demand",
            group("g", sequence("<xs:group ref='h'/>")) + group("h", "<xs:choice>" + element("a") + element("b") + "</xs:choice>"),
            {}, nullptr, "sequence(choice(a, b), none)" },
    };
    for (const Case& c : cases) {
        SchemaHarness run;
        SchemaGrammar* const grammar = run.compile(doc(c.body));
        EXPECT_EQ(run.codes(), c.codes) << c.what << ": " << ::testing::PrintToString(run.texts());
        if (c.firstText && !run.texts().empty()) {
            EXPECT_EQ(run.texts()[0], c.firstText) << c.what;
        }
        const TolvarGroupInfo* const info = groupOf(grammar, ",g");
        // Null has to be handled before the comparison below, which would build a string from it
        // and go through a group that isn't there.
        if (!c.particle) {
            EXPECT_EQ(info, nullptr) << c.what;
            continue;
        }
        // Unlike in expectParticles, a failure here returns from the test itself, so the rows
        // after it don't run.
        ASSERT_NE(info, nullptr) << c.what;
        EXPECT_EQ(particleText(info->getContentSpec(), run.uriPool()), c.particle) << c.what;
    }
}

TEST_F(TraverseSchemaParticlesTest, AGroupsElementsJoinTheScopeOfEachTypeThatRefersToIt)
{
    SchemaGrammar* const grammar = harness->compile(doc(group("g", sequence(element("a", " type='xs:int'")))
        + complexType("T", sequence("<xs:group ref='g'/><xs:group ref='g' minOccurs='0'/>"))
        + complexType("U", sequence("<xs:group ref='g'/>" + element("b")))));
    EXPECT_TRUE(harness->codes().empty()) << ::testing::PrintToString(harness->texts());
    const TolvarGroupInfo* const g = groupOf(grammar, ",g");
    const ComplexTypeInfo* const t = typeOf(grammar, ",T");
    const ComplexTypeInfo* const u = typeOf(grammar, ",U");
    // All three pointers are used without further checks below, so the test has to stop here if
    // one is missing.
    ASSERT_TRUE(g && t && u);
    ASSERT_EQ(g->elementCount(), 1u);
    SchemaElementDecl* const a = g->elementAt(0);
    // Joining the types' scopes doesn't move the declaration: its enclosing scope remains the
    // group's, even though lookups in the scopes of T and U find it as well.
    EXPECT_EQ(a->getEnclosingScope(), g->getScope());
    // Copies in two types are the group's tree, not the group's nodes.
    EXPECT_NE(t->getContentSpec()->getFirst(), g->getContentSpec());
    EXPECT_FALSE(g->getCheckElementConsistency());
    const unsigned int empty = uriId("");
    for (const ComplexTypeInfo* const type : { t, u }) {
        // The comparison is by address. Nodes are copied per reference, but the element
        // declaration is shared, so a change made to it through one type is visible in the group
        // and in the other type.
        EXPECT_EQ(grammar->getElemDecl(empty, XStr("a"), nullptr, static_cast<unsigned int>(type->getScopeDefined())),
            a);
        EXPECT_TRUE(type->containsElement(a));
    }
    // T refers to g twice and still lists a once, so the second copy adds no duplicate. U counts
    // the shared a and its own b.
    EXPECT_EQ(t->elementCount(), 1u);
    EXPECT_EQ(u->elementCount(), 2u);
}

TEST_F(TraverseSchemaParticlesTest, AGroupTraversedInsideATypeSharesItsScope)
{
    // g's element refers to T, whose particle refers to g: T comes first,
    // and g is traversed from inside it.
    SchemaGrammar* const grammar = harness->compile(doc(group("g", sequence(element("e", " type='T'")))
        + complexType("T", sequence("<xs:group ref='g'/>")) + complexType("U", sequence("<xs:group ref='h'/>"))
        + group("h", sequence(element("f")))));
    EXPECT_TRUE(harness->codes().empty()) << ::testing::PrintToString(harness->texts());
    const TolvarGroupInfo* const g = groupOf(grammar, ",g");
    const ComplexTypeInfo* const t = typeOf(grammar, ",T");
    ASSERT_TRUE(g && t);
    // The counterpart to the previous test, where the group had a scope of its own: here the group
    // takes over the scope of the type being traversed, and its element e is enclosed by that
    // scope directly.
    EXPECT_EQ(g->getScope(), t->getScopeDefined());
    ASSERT_EQ(g->elementCount(), 1u);
    EXPECT_EQ(g->elementAt(0)->getEnclosingScope(), t->getScopeDefined());
    EXPECT_TRUE(t->containsElement(g->elementAt(0)));
    // The inner sequence is the copy of g and the outer one belongs to T. The cycle through e's
    // type doesn't unfold the tree, because an element is a leaf whatever its type.
    EXPECT_EQ(text(t->getContentSpec()), "sequence(sequence(e, none), none)");
    // A group reached at the top gets a scope of its own.
    const TolvarGroupInfo* const h = groupOf(grammar, ",h");
    const ComplexTypeInfo* const u = typeOf(grammar, ",U");
    ASSERT_TRUE(h && u);
    EXPECT_NE(h->getScope(), u->getScopeDefined());
}

TEST_F(TraverseSchemaParticlesTest, ACopiedElementOfAnotherTypeConflicts)
{
    // T declares a as a string, then the reference brings in g's a, an int. The clash arises when
    // the copy joins T's scope; g on its own has a single a and no conflict.
    harness->compile(doc(group("g", sequence(element("a", " type='xs:int'")))
        + complexType("T", sequence(element("a", " type='xs:string'") + "<xs:group ref='g'/>"))));
    EXPECT_EQ(harness->codes(), (std::vector<unsigned int> { 79 }));
    EXPECT_EQ(harness->texts()[0], "Duplicate element decl in the same scope: a");
}

TEST_F(TraverseSchemaParticlesTest, ComplexTypesCombineTheirParticlesWithTheBase)
{
    const std::string base = complexType("b", sequence(element("a")));
    const std::string mixedBase = complexType("m", sequence(element("a")), " mixed='true'");
    const std::string allBase = complexType("ab", "<xs:all>" + element("a") + "</xs:all>");
    const std::string optionalBase = complexType("ob", sequence(element("a", " minOccurs='0'")));
    struct Case {
        // Each row declares a type d derived from one of the bases above, or standing alone, and
        // fullChecking is passed on to the compile settings.
        const char* what;
        std::string type;
        bool fullChecking;
        std::string particle;
        int contentType;
        std::vector<unsigned int> codes;
        const char* firstText;
    };
    // An extension places the base's particle first and its own second, under a new sequence;
    // without a particle of its own it keeps the base's as it is. A refused extension leaves d
    // registered with content Any and no particle. The empty restriction of b appears twice
    // because its report depends on full checking, and restricting ob is accepted even then, since
    // its optional a can be empty. Mixed content alone becomes the single leaf #text[0,1], and
    // Mixed_Complex needs an element particle.
    const Case cases[] = {
        { "extension with both particles", complexType("d", "<xs:complexContent><xs:extension base='b'>"
                                                             + sequence(element("c")) + "</xs:extension></xs:complexContent>"),
            false, "sequence(sequence(a, none), sequence(c, none))", SchemaElementDecl::Children, {}, nullptr },
        { "extension without own particle",
            complexType("d", "<xs:complexContent><xs:extension base='b'/></xs:complexContent>"), false,
            "sequence(a, none)", SchemaElementDecl::Children, {}, nullptr },
        { "extension of an all base", complexType("d", "<xs:complexContent><xs:extension base='ab'>"
                                                          + sequence(element("c")) + "</xs:extension></xs:complexContent>"),
            false, "none", SchemaElementDecl::Any, { 160 },
            "An 'all' model group that's part of a complex type definition must constitute the entire content type "
            "of the definition" },
        { "mixed extension of an element-only base",
            complexType("d", "<xs:complexContent mixed='true'><xs:extension base='b'>" + sequence(element("c"))
                    + "</xs:extension></xs:complexContent>"),
            false, "none", SchemaElementDecl::Any, { 109 },
            "The content type of the base type:'b' and derived type:'d' must both be mixed or element-only." },
        { "element-only extension of a mixed base",
            complexType("d", "<xs:complexContent><xs:extension base='m'>" + sequence(element("c"))
                    + "</xs:extension></xs:complexContent>"),
            false, "none", SchemaElementDecl::Any, { 109 }, nullptr },
        { "restriction without particle, full checking",
            complexType("d", "<xs:complexContent><xs:restriction base='b'/></xs:complexContent>"), true, "none",
            SchemaElementDecl::Empty, { 108 },
            "The content of complexType is EMPTY, but base is not empty or does not have emptiable particle." },
        { "restriction without particle", complexType("d", "<xs:complexContent><xs:restriction base='b'/></xs:complexContent>"),
            false, "none", SchemaElementDecl::Empty, {}, nullptr },
        { "restriction of an emptiable base, full checking",
            complexType("d", "<xs:complexContent><xs:restriction base='ob'/></xs:complexContent>"), true, "none",
            SchemaElementDecl::Empty, {}, nullptr },
        { "mixed extension of anyType",
            complexType("d", "<xs:complexContent mixed='true'><xs:extension base='xs:anyType'>"
                    + sequence(element("c")) + "</xs:extension></xs:complexContent>"),
            false, "sequence(any~lax[0,u], sequence(c, none))", SchemaElementDecl::Mixed_Complex, {}, nullptr },
        { "element-only extension of anyType",
            complexType("d", "<xs:complexContent><xs:extension base='xs:anyType'>" + sequence(element("c"))
                    + "</xs:extension></xs:complexContent>"),
            false, "none", SchemaElementDecl::Any, { 109 }, nullptr },
        { "mixed with a particle", complexType("d", sequence(element("c")), " mixed='true'"), false,
            "sequence(c, none)", SchemaElementDecl::Mixed_Complex, {}, nullptr },
        { "mixed without a particle", complexType("d", "", " mixed='true'"), false, "#text[0,1]",
            SchemaElementDecl::Mixed_Simple, {}, nullptr },
    };
    for (const Case& c : cases) {
        SchemaHarness run;
        SchemaSettings settings;
        settings.fullChecking = c.fullChecking;
        // Every base is in every document, used or not, so the expected codes also assert that the
        // bases themselves compile without reports.
        SchemaGrammar* const grammar = run.compile(doc(base + mixedBase + allBase + optionalBase + c.type), settings);
        EXPECT_EQ(run.codes(), c.codes) << c.what << ": " << ::testing::PrintToString(run.texts());
        if (c.firstText && !run.texts().empty()) {
            EXPECT_EQ(run.texts()[0], c.firstText) << c.what;
        }
        const ComplexTypeInfo* const type
            = grammar && grammar->getComplexTypeRegistry() ? grammar->getComplexTypeRegistry()->get(XStr(",d")) : 0;
        ASSERT_NE(type, nullptr) << c.what;
        EXPECT_EQ(particleText(type->getContentSpec(), run.uriPool()), c.particle) << c.what;
        EXPECT_EQ(type->getContentType(), c.contentType) << c.what;
    }
}

TEST_F(TraverseSchemaParticlesTest, AnExtensionInheritsTheBasesElementsInItsOwnScope)
{
    SchemaGrammar* const grammar = harness->compile(doc(complexType("b", sequence(element("a", " type='xs:int'")))
        + complexType("d", "<xs:complexContent><xs:extension base='b'>" + sequence(element("c"))
                + "</xs:extension></xs:complexContent>")
        + complexType("x", "<xs:complexContent><xs:extension base='b'>" + sequence(element("a", " type='xs:string'"))
                + "</xs:extension></xs:complexContent>")));
    // x declares its own a of another type than the one it inherits.
    EXPECT_EQ(harness->codes(), (std::vector<unsigned int> { 79 }));
    const ComplexTypeInfo* const b = typeOf(grammar, ",b");
    const ComplexTypeInfo* const d = typeOf(grammar, ",d");
    ASSERT_TRUE(b && d);
    const SchemaElementDecl* const a = b->elementAt(0);
    // Both types lead to the same declaration object. The derived type's scope gains an entry for
    // the inherited element, not a second declaration.
    EXPECT_EQ(grammar->getElemDecl(uriId(""), XStr("a"), nullptr, static_cast<unsigned int>(d->getScopeDefined())), a);
    // The inherited a and d's own c.
    EXPECT_EQ(d->elementCount(), 2u);
    EXPECT_TRUE(d->containsElement(a));
}

TEST_F(TraverseSchemaParticlesTest, NestedCompositorsMeetTheNestingLimit)
{
    // Above the limit of 256 on purpose, so that the refusal happens in the middle of the document
    // and 44 or so levels remain unvisited.
    const int depth = 300;
    std::string particles;
    for (int i = 0; i < depth; ++i)
        particles += "<xs:sequence>";
    particles += element("a");
    for (int i = 0; i < depth; ++i)
        particles += "</xs:sequence>";
    // The small stack turns unbounded recursion into a visible failure. On an ordinary stack, 300
    // levels might pass even if the limit didn't work.
    runOnSmallStack([&] { harness->compile(doc(complexType("T", particles))); });
    // A single report shows that the traversal stops descending at the limit; levels below it
    // would otherwise add reports of their own. Code 156 also covers bad attribute values
    // elsewhere in these tests, so the text is checked as well.
    EXPECT_EQ(harness->codes(), (std::vector<unsigned int> { 156 }));
    EXPECT_EQ(harness->texts()[0], "Schema components are nested too deeply (limit 256)");
}

TEST_F(TraverseSchemaParticlesTest, NestedAnonymousTypesMeetTheNestingLimit)
{
    // e0 has an anonymous type holding e1, which has one holding e2, ...
    const int depth = 300;
    std::string body;
    // Each step leaves three elements open, and the second loop closes them in reverse order. The
    // innermost sequence, that of e299, stays empty.
    for (int i = 0; i < depth; ++i)
        body += "<xs:element name='e" + std::to_string(i) + "'><xs:complexType><xs:sequence>";
    for (int i = 0; i < depth; ++i)
        body += "</xs:sequence></xs:complexType></xs:element>";
    SchemaGrammar* grammar = nullptr;
    runOnSmallStack([&] { grammar = harness->compile(doc(body)); });
    // The type refused at the limit is unknown to its element, which is
    // then untyped; nothing is reported above it.
    EXPECT_EQ(harness->codes(), (std::vector<unsigned int> { 156, 36, 21 }));
    EXPECT_EQ(harness->texts()[0], "Schema components are nested too deeply (limit 256)");
    ASSERT_NE(grammar, nullptr);
    // The failure deep inside doesn't cost the outermost element its declaration. e0 is top-level,
    // and its scope is given as -1, cast because the lookup takes an unsigned scope.
    EXPECT_NE(grammar->getElemDecl(uriId(""), XStr("e0"), nullptr, static_cast<unsigned int>(-1)), nullptr);
}

TEST_F(TraverseSchemaParticlesTest, ReferenceChainsOfGroupsNeedNoDeepStack)
{
    // g0 refers to g1, ..., g299 holds one element: declared first, g0
    // comes last in the chain, which the traversal resolves far end first.
    const int length = 300;
    std::string body;
    for (int i = 0; i < length; ++i) {
        // With a length of 300, g0 to g298 hold a reference to the next group, and g299, where i +
        // 1 equals the length, holds the element that ends the chain.
        const std::string inner = i + 1 < length ? "<xs:group ref='g" + std::to_string(i + 1) + "'/>" : element("e");
        body += group("g" + std::to_string(i), sequence(inner));
    }
    body += complexType("T", "<xs:group ref='g0'/>");
    SchemaGrammar* grammar = nullptr;
    runOnSmallStack([&] { grammar = harness->compile(doc(body)); });
    // The chain is longer than the nesting limit of 256 and still draws no report: following
    // references from group to group doesn't count as nesting.
    EXPECT_TRUE(harness->codes().empty()) << ::testing::PrintToString(harness->texts());
    const ComplexTypeInfo* const type = typeOf(grammar, ",T");
    ASSERT_NE(type, nullptr);
    int depth = 0;
    const ContentSpecNode* node = type->getContentSpec();
    // Every group contributes one sequence whose first child is the copy of the next group, and T
    // adds none because the reference is its whole content. Walking down the first children
    // therefore meets exactly 300 sequences before the leaf e.
    for (; node && node->getType() == ContentSpecNode::Sequence; node = node->getFirst())
        ++depth;
    EXPECT_EQ(depth, length);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(narrow(node->getElement()->getLocalPart()), "e");
    // The one element reached T's scope through every group.
    EXPECT_EQ(type->elementCount(), 1u);
}

TEST_F(TraverseSchemaParticlesTest, ALongSiblingListIsALoop)
{
    // 200,000 local elements in one group, copied into a type by a
    // reference, and everything freed again, on a small stack.
    const int count = 200000;
    std::string particles;
    // The longest entry, <xs:element name='e199999'/>, has 28 characters, so 5,600,000 are
    // reserved and the string never has to grow while it is filled.
    particles.reserve(static_cast<std::size_t>(count) * 28);
    for (int i = 0; i < count; ++i)
        particles += "<xs:element name='e" + std::to_string(i) + "'/>";
    // This local hides the fixture's text() method for the rest of the test.
    const std::string text = doc(group("g", sequence(particles)) + complexType("T", "<xs:group ref='g'/>"));
    // The harness lives inside the lambda, so its destructor, and with it the freeing of the tree,
    // runs on the small stack and within the measured time. The tree leans left about 200,000
    // levels deep, and copying or deleting it by recursion would exhaust that stack.
    const double seconds = runOnSmallStack([&] {
        SchemaHarness run;
        SchemaGrammar* const grammar = run.compile(text);
        EXPECT_TRUE(run.codes().empty());
        const ComplexTypeInfo* const type = typeOf(grammar, ",T");
        // A failure returns from the lambda alone; the time check after it still runs.
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->elementCount(), static_cast<unsigned int>(count));
        // Each element has a minimum of 1, so the total is the number of elements. Computing it
        // visits the same deep tree and must get by on the small stack too.
        EXPECT_EQ(type->getContentSpec()->getMinTotalRange(), count);
        const unsigned int scope = static_cast<unsigned int>(type->getScopeDefined());
        // The last name in the list must be found in T's scope, which shows that the whole list
        // was taken over. The id comes from run's pool, because uriId would ask the pool of the
        // fixture's harness, which didn't compile this grammar.
        EXPECT_NE(grammar->getElemDecl(run.uriPool().addOrFind(XStr("")), XStr("e199999"), nullptr, scope),
            nullptr);
    });
    EXPECT_LT(seconds, 10.0 * slowdownFactor() * machineLoadFactor());
}

} // namespace
} // namespace tolvar::test
