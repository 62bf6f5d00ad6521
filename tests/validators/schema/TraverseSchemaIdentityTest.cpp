// Unique, key and keyref declarations compiled by the traversal: their
// names, selector and field expressions, the references of key references,
// and the reports of each, through the schema harness. The constraints are
// compiled for a declaration of the test's own at each <xs:probe>.
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/schema/NamespaceScope.hpp>
#include <tolvar/validators/schema/SchemaElementDecl.hpp>
#include <tolvar/validators/schema/SchemaInfo.hpp>
#include <tolvar/validators/schema/TraverseSchema.hpp>
#include <tolvar/validators/schema/XUtil.hpp>
#include <tolvar/validators/schema/identity/IC_Field.hpp>
#include <tolvar/validators/schema/identity/IC_KeyRef.hpp>
#include <tolvar/validators/schema/identity/IC_Selector.hpp>
#include <tolvar/validators/schema/identity/IdentityConstraint.hpp>
#include <tolvar/validators/schema/identity/TolvarNodeTest.hpp>
#include <tolvar/validators/schema/identity/TolvarStep.hpp>
#include <tolvar/validators/schema/identity/TolvarXPath.hpp>

#include "support/LibraryFixture.hpp"
#include "support/SchemaHarness.hpp"
#include "support/SchemaText.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolvar {

// Runs the identity-constraint traversals from inside a compilation.
class TraverseSchemaIdentityTestAccess {
public:
    // Each wrapper takes the declaration by reference and passes its address on, so the traversal
    // gets a real object. The constraint it compiles is attached to that declaration, where
    // constraintsOf() reads it back.
    static void unique(TraverseSchema& schema, const DOMElement* const elem, SchemaElementDecl& decl)
    {
        schema.traverseUnique(elem, &decl);
    }
    static void key(TraverseSchema& schema, const DOMElement* const elem, SchemaElementDecl& decl)
    {
        schema.traverseKey(elem, &decl);
    }
    // The level is the namespace scope level of the document holding the key reference. It is
    // passed in because the call comes later than the visit to the element, and prefixes in refer
    // and in the expressions resolve against it.
    static void keyRef(
        TraverseSchema& schema, const DOMElement* const elem, SchemaElementDecl& decl, const unsigned int level)
    {
        schema.traverseKeyRef(elem, &decl, level);
    }
    // Reads the level of the document current at the moment of the call, so it has to be asked
    // while the probe is being handled.
    static unsigned int documentLevel(const TraverseSchema& schema)
    {
        return schema.fCurrentDoc->getNamespaceScopeLevel();
    }
    // Opens a level of the namespace scope, as preprocessing a later
    // document does, with prefix bound there.
    static void openLevel(TraverseSchema& schema, const XMLCh* const prefix, const XMLCh* const uri)
    {
        // The depth goes up before the prefix is added; in the other order the binding would land
        // in the level already open and replace what the document itself declared. Nothing here
        // closes the level again, so it stays open for the rest of the compilation.
        schema.fNamespaceScope->increaseDepth();
        // The scope stores URI ids rather than text, so the URI is entered in the schema's own
        // string pool first.
        schema.fNamespaceScope->addPrefix(prefix, schema.fURIStringPool->addOrFind(uri));
    }
    static bool isIdentityConstraintName(TraverseSchema& schema, const XMLCh* const name)
    {
        return schema.isIdentityConstraintName(name);
    }
    // Returns the first element from elem onwards that is not an identity constraint, or null when
    // the run reaches the end of the siblings.
    static const DOMElement* afterConstraints(TraverseSchema& schema, const DOMElement* const elem)
    {
        return schema.checkIdentityConstraintContent(elem);
    }
};

namespace test {
namespace {

using schematext::doc;

// The constraints of one element declaration; the keyrefs are traversed
// after every probe of the document, as the driver defers them.
std::string probe(const std::string& constraints, const std::string& element = "r")
{
    return "<xs:probe name='" + element + "'>" + constraints + "</xs:probe>";
}

// Builds the markup of one constraint. For example ("keyref", "kr", "ref", { "@to" }, "
// refer='k'") gives <xs:keyref name='kr' refer='k'> holding a selector with xpath='ref' and one
// field with xpath='@to'. Nothing is escaped, so an argument must not hold an apostrophe, an
// ampersand or a less-than sign.
std::string constraint(const std::string& kind, const std::string& name, const std::string& selector,
    const std::vector<std::string>& fields, const std::string& more = "")
{
    // An empty name leaves the attribute out altogether instead of writing name='', which is how
    // the "no name" case is made. more follows directly, so it has to bring its own leading space.
    std::string text = "<xs:" + kind + (name.empty() ? "" : " name='" + name + "'") + more + ">";
    text += "<xs:selector xpath='" + selector + "'/>";
    // One field element for each entry, in the order given; that order is the one constraintsOf()
    // prints. An empty list would give a constraint with no field.
    for (const std::string& field : fields)
        text += "<xs:field xpath='" + field + "'/>";
    return text + "</xs:" + kind + ">";
}

std::string key(const std::string& name, const std::string& selector, const std::vector<std::string>& fields)
{
    return constraint("key", name, selector, fields);
}

std::string keyref(const std::string& name, const std::string& refer, const std::string& selector,
    const std::vector<std::string>& fields)
{
    return constraint("keyref", name, selector, fields, " refer='" + refer + "'");
}

// Hands each <xs:probe> to the identity traversals with a declaration of
// the probe's name, and keeps the declarations.
class IdentitySeam : public TraverseSchema::Seam {
public:
    // Returns true only for a probe, which it has then dealt with completely; other top-level
    // elements are left alone. The key references wait until the last top-level element, so a test
    // document has to end with a probe or they would not be traversed.
    bool traverseTopLevel(TraverseSchema& schema, const DOMElement* const child) override
    {
        if (!XMLString::equals(child->getLocalName(), XStr("probe")))
            return false;
        // Held by unique_ptr so that a declaration keeps its address when the vector grows for a
        // later probe; deferred keeps raw pointers to these objects across probes.
        decls.push_back(std::make_unique<SchemaElementDecl>(
            XStr(""), child->getAttribute(XStr("name")), 1, SchemaElementDecl::Any, -1));
        SchemaElementDecl& decl = *decls.back();
        // The hook runs before any constraint of this probe is compiled, so a level it opens is
        // already in place when the prefixes are resolved.
        if (beforeProbe)
            beforeProbe(schema);
        // Uniques and keys are compiled at once in document order, key references are only noted.
        // A child of another kind is passed over without a report.
        for (const DOMElement* ic = XUtil::getFirstChildElement(child); ic; ic = XUtil::getNextSiblingElement(ic)) {
            const std::string kind = narrow(ic->getLocalName());
            if (kind == "unique")
                TraverseSchemaIdentityTestAccess::unique(schema, ic, decl);
            else if (kind == "key")
                TraverseSchemaIdentityTestAccess::key(schema, ic, decl);
            else if (kind == "keyref")
                deferred.push_back({ ic, &decl, TraverseSchemaIdentityTestAccess::documentLevel(schema) });
        }
        // After the last probe (the last child): the deferred key references.
        if (!XUtil::getNextSiblingElement(child)) {
            // By now the keys of every probe have been compiled, so a reference may name a key of
            // a later element. Each goes back to the declaration and the level noted at its own
            // probe.
            for (const Deferred& each : deferred)
                TraverseSchemaIdentityTestAccess::keyRef(schema, each.elem, *each.decl, each.level);
            // The entries point into this document's tree and declarations; left in place, they
            // would be traversed again by the next compilation that uses this seam.
            deferred.clear();
        }
        return true;
    }

    // What a key reference needs once its probe has been left. Neither pointer is owned: the
    // element belongs to the document, the declaration to decls.
    struct Deferred {
        const DOMElement* elem;
        SchemaElementDecl* decl;
        unsigned int level;
    };
    // One entry for each probe in document order, including probes whose constraints were all
    // refused, so an index here is the index of the probe.
    std::vector<std::unique_ptr<SchemaElementDecl>> decls;
    std::vector<Deferred> deferred;
    // Called once for each probe; empty by default, and assigning nullptr empties it again.
    std::function<void(TraverseSchema&)> beforeProbe;
};

// "kind name: selector | field | field" for each constraint of a
// declaration, with "-> key" for a key reference.
std::vector<std::string> constraintsOf(const SchemaElementDecl& decl)
{
    // Indexed by the value of getType(), so the order of the strings must follow the enumerators.
    static const char* const kinds[] = { "unique", "key", "keyref" };
    std::vector<std::string> out;
    for (unsigned int i = 0; i < decl.getIdentityConstraintCount(); ++i) {
        const IdentityConstraint* const ic = decl.getIdentityConstraintAt(i);
        // Prints the expression as the compiled XPath holds it, not as the schema wrote it: a
        // selector "item" comes out as "./item".
        std::string text = std::string(kinds[ic->getType()]) + " " + narrow(ic->getIdentityConstraintName()) + ": "
            + narrow(ic->getSelector()->getXPath()->getExpression());
        for (unsigned int f = 0; f < ic->getFieldCount(); ++f)
            text += " | " + narrow(ic->getFieldAt(f)->getXPath()->getExpression());
        // The type test is what makes the static_cast valid; only a key reference has a key to
        // name.
        if (ic->getType() == IdentityConstraint::ICType_KEYREF)
            text += " -> " + narrow(static_cast<const IC_KeyRef*>(ic)->getKey()->getIdentityConstraintName());
        // A check on the side, made for each constraint printed: it must carry the local name of
        // the declaration it hangs on. Being an EXPECT, it fails the test without cutting the list
        // short.
        EXPECT_EQ(narrow(ic->getElementName()), narrow(decl.getLocalPart()));
        out.push_back(text);
    }
    return out;
}

// Owns the harness, the seam and the settings that join them. Tests set seam.beforeProbe where
// needed, call compile(), and then read the reports from the harness and the declarations from the
// seam.
class TraverseSchemaIdentityTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the harness exists only inside the span
        // the base provides.
        LibraryFixture::SetUp();
        harness = std::make_unique<SchemaHarness>();
        settings.seam = &seam;
    }
    void TearDown() override
    {
        // The seam is a member and would outlive this method, so its declarations are released
        // here by hand, while the harness and the base set-up are still there.
        seam.decls.clear();
        harness.reset();
        LibraryFixture::TearDown();
    }
    // The constraints of every probe, in order.
    std::vector<std::vector<std::string>> compile(const std::string& text)
    {
        // Declarations of the previous compilation go before the harness they were compiled with
        // is replaced.
        seam.decls.clear();
        // A new harness for each text keeps the reports and the constraint names apart; many cases
        // use the name 'k', which may be taken only once in a compilation.
        harness = std::make_unique<SchemaHarness>();
        harness->compile(text, settings);
        std::vector<std::vector<std::string>> out;
        for (const auto& decl : seam.decls)
            out.push_back(constraintsOf(*decl));
        return out;
    }

    std::unique_ptr<SchemaHarness> harness;
    IdentitySeam seam;
    SchemaSettings settings;
};

TEST_F(TraverseSchemaIdentityTest, ConstraintsAndTheirReports)
{
    // One inner list for each probe, so Attached { {} } means one probe that ended with no
    // constraint, not a document without probes.
    typedef std::vector<std::vector<std::string>> Attached;
    // In the attached column " | " with spaces separates the selector from the fields, while a
    // bare "|" belongs to an expression: selector "a|b" with field "." reads "./a|./b | .". Each
    // report is its code, a space and its text, in the order reported.
    const struct {
        const char* what;
        std::string body;
        Attached attached;
        std::vector<std::string> reports;
    } cases[] = {
        { "a key with two fields", probe(key("k", "item", { "@id", "@code" })),
            Attached { { "key k: ./item | ./@id | ./@code" } }, {} },
        { "a unique", probe(constraint("unique", "u", "a|b", { "." })), Attached { { "unique u: ./a|./b | ." } }, {} },
        { "expressions from the context or the root stay",
            probe(key("k", ".//item", { "./@id" }) + key("k2", "./a| b", { " @x " })),
            Attached { { "key k: .//item | ./@id", "key k2: ./a|./ b | ./@x" } }, {} },
        { "a selector at the root",
            probe(key("k", "/item", { "@id" }) + key("k2", "item", { "@id" })),
            Attached { { "key k2: ./item | ./@id" } },
            { "156 Not allowed to have '/' at the beginning of an xpath value" } },
        { "a field that selects nothing the subset knows",
            probe(key("k", "item", { "self::a" }) + key("k2", "item", { "@id" })),
            Attached { { "key k2: ./item | ./@id" } }, { "156 XPath token not supported" } },
        // The number the general lexer would refuse by an exception of its
        // own is refused as a token; the traversal goes on.
        { "a number in an expression",
            probe(key("k", "item", { ".5" }) + key("k2", "item", { "@id" })),
            Attached { { "key k2: ./item | ./@id" } }, { "156 XPath token not supported" } },
        { "a selector of an attribute", probe(key("k", "@id", { "." })), Attached { {} },
            { "156 Selectors cannot select attributes" } },
        { "no field",
            probe("<xs:unique name='u'><xs:annotation/><xs:selector xpath='a'/></xs:unique>"), Attached { {} },
            { "147 The content of an identity constraint must match (annotation?, selector, field+)" } },
        { "no selector", probe("<xs:key name='k'><xs:field xpath='@id'/></xs:key>"), Attached { {} },
            { "147 The content of an identity constraint must match (annotation?, selector, field+)" } },
        { "nothing inside", probe("<xs:key name='k'/>"), Attached { {} },
            { "34 Content (annotation?,..) is incorrect for type k" } },
        { "another element among the fields",
            probe("<xs:key name='k'><xs:selector xpath='a'/><xs:field xpath='@x'/><xs:annotation/>"
                  "<xs:field xpath='@y'/></xs:key>"),
            Attached { { "key k: ./a | ./@x | ./@y" } },
            { "147 The content of an identity constraint must match (annotation?, selector, field+)" } },
        { "a missing expression", probe(key("k", "a", { "  " })), Attached { {} },
            { "150 Xpath expression is either missing or empty" } },
        { "a missing selector expression", probe(key("k", "", { "@id" })), Attached { {} },
            { "150 Xpath expression is either missing or empty" } },
        { "no name", probe(constraint("key", "", "a", { "@id" })), Attached { {} }, { "..." } },
        { "a name that is no NCName", probe(key("1k", "a", { "@id" })), Attached { {} },
            { "59 Invalid key name:'1k' - declaration ignored" } },
        { "a second key of one name, and a third after it",
            probe(key("k", "a", { "@id" }) + key("k", "b", { "@id" })) + probe(key("k", "c", { "@id" }), "s"),
            Attached { { "key k: ./a | ./@id" }, {} },
            { "146 More than one identity constraint named 'k'.", "146 More than one identity constraint named 'k'." } },
        { "a name blocked by a rejected constraint",
            probe(key("k", "/a", { "@id" }) + key("k", "b", { "@id" })), Attached { {} },
            { "156 Not allowed to have '/' at the beginning of an xpath value",
                "146 More than one identity constraint named 'k'." } },
        // Key references are traversed after the document.
        { "a key reference to a key declared later",
            probe(keyref("kr", "k", "ref", { "@to" })) + probe(key("k", "item", { "@id" }), "s"),
            Attached { { "keyref kr: ./ref | ./@to -> k" }, { "key k: ./item | ./@id" } }, {} },
        { "a key reference to a unique on the same element",
            probe(constraint("unique", "u", "item", { "@id" }) + keyref("kr", "u", "ref", { "@to" })),
            Attached { { "unique u: ./item | ./@id", "keyref kr: ./ref | ./@to -> u" } }, {} },
        { "fields that do not match",
            probe(key("k", "item", { "@id", "@code" }) + keyref("kr", "k", "ref", { "@to" })),
            Attached { { "key k: ./item | ./@id | ./@code" } },
            { "149 Cardinality of fields for keyref 'kr' and key 'k' must match." } },
        { "an unknown key", probe(keyref("kr", "nokey", "ref", { "@to" })), Attached { {} },
            { "148 Key reference declaration 'kr' refers to unknown key with name 'nokey'." } },
        { "a key reference named as a key",
            probe(key("k", "item", { "@id" }) + keyref("k", "k", "ref", { "@to" })),
            Attached { { "key k: ./item | ./@id" } }, { "146 More than one identity constraint named 'k'." } },
        { "a key reference without refer", probe(constraint("keyref", "kr", "ref", { "@to" })), Attached { {} },
            { "..." } },
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, since all cases share the same assertions.
        SCOPED_TRACE(c.what);
        const std::vector<std::vector<std::string>> attached = compile(doc(c.body));
        EXPECT_EQ(attached, c.attached);
        std::vector<std::string> got;
        for (const ErrorReport& report : harness->reports())
            got.push_back(std::to_string(report.code) + " " + narrow(XStr(report.text.c_str())));
        // "..." stands for reports of the attribute check, counted only.
        if (c.reports.size() == 1 && c.reports[0] == "...") {
            // One report or more is enough here; the comparison of the attached constraints above
            // has already been made for this case too.
            EXPECT_FALSE(got.empty());
            continue;
        }
        EXPECT_EQ(got, c.reports);
    }
}

// The document holds two faulty constraints, so that one report belongs to a child of a constraint
// and the other to the constraint element itself.
TEST_F(TraverseSchemaIdentityTest, ReportsStandAtTheElementConcerned)
{
    compile(doc(probe(key("k", "/a", { "@id" }) + "<xs:unique name='u'><xs:selector xpath='a'/></xs:unique>")));
    // The schema element starts at column 1; the probe's children follow.
    const std::vector<std::string> positions = harness->positions();
    // An ASSERT, because the two positions are indexed below.
    ASSERT_EQ(positions.size(), 2u);
    // The same text as compiled above, searched for the tags. find() counts from 0 and columns
    // from 1: a tag of 5 characters at offset 10 fills columns 11 to 15, and 10 + 5 + 1 = 16 is
    // the column after it. The tags must be spelt exactly as constraint() writes them.
    const std::string text = doc(probe(key("k", "/a", { "@id" }) + "<xs:unique name='u'><xs:selector xpath='a'/></xs:unique>"));
    // An element's position is the column after its start tag.
    auto columnAfter = [&](const std::string& tag) { return std::to_string(text.find(tag) + tag.size() + 1); };
    // 156 at the selector; 147 at the unique itself.
    EXPECT_EQ(positions[0], "156 1:" + columnAfter("<xs:selector xpath='/a'/>"));
    EXPECT_EQ(positions[1], "147 1:" + columnAfter("<xs:unique name='u'>"));
}

TEST_F(TraverseSchemaIdentityTest, PrefixesResolveInTheDocumentThatHoldsTheConstraint)
{
    // Added to the attributes of the schema element by doc(), hence the leading space.
    const std::string bindings = " xmlns:p='urn:p'";
    // Reads the URI id of the name in the selector and turns it back into text. Ids mean something
    // only in the pool that gave them, and harness is looked up at each call, so a declaration has
    // to be checked before the next compile().
    const auto uriOfFirstStep = [&](const SchemaElementDecl& decl) {
        const TolvarXPath* const xpath = decl.getIdentityConstraintAt(0)->getSelector()->getXPath();
        // ./p:item: self, then the child step with the name.
        const QName* const name = xpath->getLocationPaths()->elementAt(0)->getStep(1)->getNodeTest()->getName();
        return narrow(harness->uriPool().getValueForId(name->getURI()));
    };

    compile(doc(probe(key("k", "p:item", { "@p:id" })), bindings));
    ASSERT_EQ(seam.decls.size(), 1u);
    ASSERT_EQ(seam.decls[0]->getIdentityConstraintCount(), 1u);
    EXPECT_EQ(uriOfFirstStep(*seam.decls[0]), "urn:p");
    EXPECT_EQ(harness->codes(), std::vector<unsigned int> {});

    // A document preprocessed after this one binds p otherwise: its level
    // is not this document's.
    seam.beforeProbe = [](TraverseSchema& schema) {
        TraverseSchemaIdentityTestAccess::openLevel(schema, XStr("p"), XStr("urn:later"));
    };
    // The target namespace puts key k in urn:p, so refer='p:k' finds it only if p still means
    // urn:p. Had the level opened by the hook been used, p would mean urn:later, and both the
    // selector's URI and the reference would come out wrong.
    compile(doc(probe(key("k", "p:item", { "@id" }) + keyref("kr", "p:k", "p:ref", { "@to" })),
        bindings + " targetNamespace='urn:p'"));
    // Otherwise the documents compiled below would get the extra level as well.
    seam.beforeProbe = nullptr;
    ASSERT_EQ(seam.decls.size(), 1u);
    // Two constraints prove that the deferred key reference was resolved and attached; on failure
    // the report texts are printed to show why it was not.
    ASSERT_EQ(seam.decls[0]->getIdentityConstraintCount(), 2u) << testing::PrintToString(harness->texts());
    EXPECT_EQ(uriOfFirstStep(*seam.decls[0]), "urn:p");
    EXPECT_EQ(harness->codes(), std::vector<unsigned int> {});

    // Bindings on the schema's own elements around the expression count.
    compile(doc(probe("<xs:key name='k' xmlns:q='urn:q'><xs:selector xpath='q:item'/>"
                      "<xs:field xpath='@q:id' xmlns:q='urn:inner'/></xs:key>")));
    ASSERT_EQ(seam.decls[0]->getIdentityConstraintCount(), 1u);
    // The selector has no binding of its own and takes q from the key around it; the field binds q
    // again, and the nearer binding wins there.
    EXPECT_EQ(uriOfFirstStep(*seam.decls[0]), "urn:q");
    // The same walk as uriOfFirstStep, but through the first field: "@q:id" is held as "./@q:id",
    // so step 0 is self and step 1 the attribute.
    const QName* const field = seam.decls[0]
                                   ->getIdentityConstraintAt(0)
                                   ->getFieldAt(0)
                                   ->getXPath()
                                   ->getLocationPaths()
                                   ->elementAt(0)
                                   ->getStep(1)
                                   ->getNodeTest()
                                   ->getName();
    EXPECT_EQ(narrow(harness->uriPool().getValueForId(field->getURI())), "urn:inner");

    // Here q is bound on no element at all, so the selector is refused with a report.
    compile(doc(probe(key("k", "q:item", { "@id" }))));
    EXPECT_EQ(harness->texts(), std::vector<std::string> { "Prefix 'q' not bound to namespace URI in an xpath value" });
}

TEST_F(TraverseSchemaIdentityTest, TheNamesOfConstraints)
{
    std::vector<bool> names;
    std::vector<std::string> after;
    // The comparison is by exact case and whole name: "Key" and the empty string are refused, and
    // so is "selector", which occurs inside a constraint but is none itself.
    seam.beforeProbe = [&](TraverseSchema& schema) {
        for (const char* name : { "unique", "key", "keyref", "selector", "Key", "" })
            names.push_back(TraverseSchemaIdentityTestAccess::isIdentityConstraintName(schema, XStr(name)));
    };
    // One empty probe is enough: the hook runs once and leaves six answers in the order of the
    // names.
    compile(doc(probe("")));
    EXPECT_EQ(names, (std::vector<bool> { true, true, true, false, false, false }));

    // The first element after a run of constraints, or none.
    const std::string body = "<xs:probe name='r'><xs:key/><xs:unique/><xs:keyref/><xs:simpleType/><xs:key/></xs:probe>"
                             "<xs:probe name='s'><xs:key/></xs:probe>";
    // Replaces the whole handling of a probe: nothing is compiled and no declaration is made, so
    // the bare constraints in the body, without name or selector, cause no reports from the
    // traversals.
    class After : public IdentitySeam {
    public:
        bool traverseTopLevel(TraverseSchema& schema, const DOMElement* const child) override
        {
            const DOMElement* const found
                = TraverseSchemaIdentityTestAccess::afterConstraints(schema, XUtil::getFirstChildElement(child));
            // For the first probe the search stops at simpleType and does not reach the key behind
            // it; the second holds only a key, so the result is null and "none" is noted.
            out.push_back(found ? narrow(found->getLocalName()) : "none");
            return true;
        }
        std::vector<std::string> out;
    } afterSeam;
    // From here the settings point to a local object, so they must not be used once this body
    // ends.
    settings.seam = &afterSeam;
    // Calls the harness directly, as the fixture's compile() would go on to read the declarations
    // of the other seam.
    harness->compile(doc(body), settings);
    EXPECT_EQ(afterSeam.out, (std::vector<std::string> { "simpleType", "none" }));
}

} // namespace
} // namespace test
} // namespace tolvar
