// The DTD validator called directly, as the validating scanners call it, on
// grammars built by hand and on grammars the DTD scanner read, attached to
// the test scanner whose reference table and reports it uses.
#include "support/DTDTestFixture.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LimitedMemoryManager.hpp"
#include "support/SmallStackThread.hpp"
#include "support/TestStrings.hpp"

#include <tolvar/framework/XMLAttr.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/validators/DTD/DTDAttDef.hpp>
#include <tolvar/validators/DTD/DTDElementDecl.hpp>
#include <tolvar/validators/DTD/DTDGrammar.hpp>
#include <tolvar/validators/DTD/DTDValidator.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

using Events = std::vector<std::string>;

// Children of an element as the scanner hands them over.
class ChildNames {
public:
    // Splits at white space, so "a b" gives two children and "" gives none.
    explicit ChildNames(const std::string& names)
    {
        std::istringstream in(names);
        std::string name;
        while (in >> name)
            fNames.push_back(std::make_unique<QName>(XStr(name.c_str()), 0u));
        for (auto& qname : fNames)
            fPointers.push_back(qname.get());
    }
    // The pointers refer to names owned by this object, so the array may be used only while it
    // lives. With no children the array is null and the count is 0.
    QName** get() { return fPointers.empty() ? nullptr : fPointers.data(); }
    unsigned int count() const { return static_cast<unsigned int>(fPointers.size()); }

private:
    // The names are owned here one by one, while the validator wants a contiguous array of plain
    // pointers. The second vector supplies that array and owns nothing.
    std::vector<std::unique_ptr<QName>> fNames;
    std::vector<QName*> fPointers;
};

class DTDValidatorTest : public DTDTestFixture {
protected:
    // The validator under test is the scanner's own, so whatever it reports lands in the log that
    // scanner().reports() reads.
    DTDValidator& validator() { return scanner().dtdValidator(); }

    // A fresh grammar read from the text of an internal subset.
    void readDTD(const std::string& subset, const DTDSettings& settings = validating())
    {
        // The closing bracket is added here, so callers pass the declarations alone.
        scanner().scanInternal(subset + "]", settings);
        // Reports and events of the scan itself are dropped, which lets a test compare the log
        // with exactly what its validator calls add.
        scanner().handlers().log.clear();
    }
    DTDElementDecl& declare(const char* name, DTDElementDecl::ModelTypes type)
    {
        // The declaration is handed to the grammar and not deleted here. The reference returned is
        // good as long as the grammar keeps it, so a caller must not use it after reading another
        // DTD.
        auto* decl = new DTDElementDecl(XStr(name), 0, type);
        // Marked as declared so that it looks like an element the scanner read from a declaration
        // and not like one merely mentioned in a model.
        decl->setOrigin(XMLElementDecl::Declared);
        grammar().putElemDecl(decl, false);
        return *decl;
    }
    // Returns what checkContent returns: -1 when the children fit, otherwise the index of the
    // first child that does not. If the children stop too early, the index equals their count.
    int check(const char* elem, const std::string& children)
    {
        ChildNames names(children);
        return validator().checkContent(element(elem), names.get(), names.count());
    }
};

// ---------------------------------------------------------------------------
//  Content
// ---------------------------------------------------------------------------

TEST_F(DTDValidatorTest, ContentByModelType)
{
    readDTD("");
    declare("empty", DTDElementDecl::Empty);
    declare("any", DTDElementDecl::Any);
    DTDElementDecl& seq = declare("seq", DTDElementDecl::Children);
    seq.setContentSpec(new ContentSpecNode(ContentSpecNode::Sequence,
        new ContentSpecNode(new QName(XStr("a"), 0u), false), new ContentSpecNode(new QName(XStr("b"), 0u), false)));

    // EMPTY rejects its first child, hence index 0. For "seq" the lone "a" fits, but b is still
    // due when the children run out, so the result is 1, the number of children given.
    EXPECT_EQ(check("empty", "x"), 0);
    EXPECT_EQ(check("empty", ""), -1);
    EXPECT_EQ(check("any", "x y z"), -1);
    EXPECT_EQ(check("seq", "a b"), -1);
    EXPECT_EQ(check("seq", "a"), 1);
    // A mismatch is told through the return value alone. Turning the index into a report is left
    // to the caller.
    EXPECT_TRUE(scanner().reports().empty());

    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { validator().checkContent(nullptr, nullptr, 0); }, XMLExcepts::ElementIdInvalid));
}

TEST_F(DTDValidatorTest, ContentOfScannedModels)
{
    readDTD("<!ELEMENT m (#PCDATA|a|b)*><!ELEMENT c (a,(b|c)*,d?)>");
    // A mixed model accepts its names in any order and number, so only a name it does not list
    // fails. In "a d b" the (b|c)* matches nothing and d takes the optional place, after which
    // nothing may follow, so b fails at index 2. With no children at all the required a is missing
    // at index 0.
    EXPECT_EQ(check("m", "a b a"), -1);
    EXPECT_EQ(check("m", "a d"), 1);
    EXPECT_EQ(check("c", "a b c d"), -1);
    EXPECT_EQ(check("c", "a d b"), 2);
    EXPECT_EQ(check("c", ""), 0);
}

// A model whose automaton would pass the state cap is reported by name
// instead of being compiled, and the content passes.
TEST_F(DTDValidatorTest, AModelTooComplexToCompileIsReportedAmbiguous)
{
    // An automaton for this model has to remember which of the last 25 children were an a, which
    // takes about 2^25, or 33 million, states. The text of the model grows by just six characters
    // a step.
    std::string model = "((a|b)*,a";
    for (int i = 0; i < 24; ++i)
        model += ",(a|b)";
    readDTD("<!ELEMENT e " + model + ")>");
    const auto start = std::chrono::steady_clock::now();
    // The model needs at least 25 children, so these two do not fit it. The result is still -1,
    // which shows that the content passes unchecked once the model has been refused.
    EXPECT_EQ(check("e", "a a"), -1);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The limit is stretched for slow builds and busy machines. It is there to catch an attempt to
    // build the whole automaton, not to measure speed.
    EXPECT_LT(seconds, 1.0 * slowdownFactor() * machineLoadFactor());
    EXPECT_EQ(scanner().reports(), (Events { "fatal 275" }));
    EXPECT_EQ(scanner().handlers().errors.reports().at(0).text, u"The content model for element 'e' is ambiguous");
}

// A model past the position cap is refused before its automaton is built:
// quickly, in little memory, and reported as the model above. One within
// the cap compiles and checks.
TEST_F(DTDValidatorTest, ALongSequenceIsRefusedQuicklyOrCompiled)
{
    // Each name in the sequence is one position of the automaton, so the two rows stand on either
    // side of the cap.
    const struct {
        unsigned int names;
        Events reports;
    } rows[] = { { 40000, { "fatal 275" } }, { 8000, {} } };
    for (const auto& row : rows) {
        std::string model = "a";
        std::string children = "a";
        for (unsigned int index = 1; index < row.names; ++index) {
            model += ",a";
            children += " a";
        }
        // Built before the clock starts and outside the limited memory manager, so the test's own
        // list of children counts neither as time nor as memory of the validator.
        ChildNames names(children);
        LimitedMemoryManager memory;
        {
            // The scanner has a block of its own so that it is destroyed before the live memory is
            // compared with zero. The memory manager is declared outside and outlives it.
            DTDTestScanner dtd(&memory);
            const auto start = std::chrono::steady_clock::now();
            dtd.scanInternal("<!ELEMENT e (" + model + ")><!ELEMENT a EMPTY>]", validating());
            dtd.handlers().log.clear();
            XMLElementDecl* const decl = dtd.grammar().getElemDecl(0, 0, XStr("e"), ~0u);
            // Both rows give -1, for different reasons: the long model is refused and its content
            // passes, while the shorter one is compiled and really matches.
            EXPECT_EQ(dtd.dtdValidator().checkContent(decl, names.get(), names.count()), -1) << row.names;
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            EXPECT_LT(seconds, 0.5 * slowdownFactor() * machineLoadFactor()) << row.names;
            EXPECT_EQ(dtd.reports(), row.reports);
            if (row.reports.empty()) {
                // Only a compiled model can notice that one child is missing. With 8000 names and
                // 7999 children the result is 7999, the count passed in.
                EXPECT_EQ(dtd.dtdValidator().checkContent(decl, names.get(), names.count() - 1),
                    static_cast<int>(names.count() - 1));
            }
        }
        // The peak covers the scan as well as the check and must stay under 64 MiB, in the refused
        // case too.
        EXPECT_LT(memory.peak(), 64u << 20) << row.names;
        EXPECT_EQ(memory.live(), 0u);
    }
}

// ---------------------------------------------------------------------------
//  Attribute values
// ---------------------------------------------------------------------------

TEST_F(DTDValidatorTest, AttributeValuesByType)
{
    // The last two members have defaults, so a row names an enumeration or turns namespaces on
    // only where its type needs it.
    struct Row {
        XMLAttDef::AttTypes type;
        const char* value;
        Events reports;
        const char* enumeration = nullptr;
        bool namespaces = false;
    };
    // The bad character is the last of 151, so a check that looked only at the beginning of a long
    // token would miss it. Both strings must outlive the table, which keeps pointers into them.
    const std::string longToken(150, 'n');
    const std::string longBad = longToken + "$";
    // ENTITY values must name an unparsed entity. "pic" has a notation and passes, "internal"
    // exists but is parsed, and "nowhere" is not declared, which gives a different error. The ID
    // "a:b" is a legal name until namespaces forbid the colon. An IDREF holds a single name, so "a
    // b" is refused there and accepted as IDREFS.
    const Row rows[] = {
        { XMLAttDef::CDATA, "", {} },
        { XMLAttDef::ID, "x", {} },
        { XMLAttDef::ID, "1x", { "error V24" } },
        { XMLAttDef::ID, "a:b", { "error V20" }, nullptr, true },
        { XMLAttDef::ID, "a:b", {} },
        { XMLAttDef::IDREF, "a b", { "error V25" } },
        { XMLAttDef::IDREFS, "a b", {} },
        { XMLAttDef::ENTITY, "internal", { "error V18" } },
        { XMLAttDef::ENTITY, "nowhere", { "error V19" } },
        { XMLAttDef::ENTITY, "pic", {} },
        { XMLAttDef::ENTITIES, "pic internal", { "error V18" } },
        { XMLAttDef::NMTOKEN, "1a", {} },
        { XMLAttDef::NMTOKEN, "a$", { "error V24" } },
        { XMLAttDef::NMTOKEN, "", { "error V9" } },
        { XMLAttDef::NMTOKEN, longToken.c_str(), {} },
        { XMLAttDef::NMTOKEN, longBad.c_str(), { "error V24" } },
        { XMLAttDef::NMTOKENS, "a b c", {} },
        { XMLAttDef::Enumeration, "y", {}, "x y" },
        { XMLAttDef::Enumeration, "z", { "error V23" }, "x y" },
        { XMLAttDef::NOTATION, "gif", {}, "gif png" },
        { XMLAttDef::NOTATION, "jpg", { "error V23" }, "gif png" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(narrow(XMLAttDef::getAttTypeString(row.type))) + " '" + row.value + "'");
        DTDSettings settings = validating();
        settings.namespaces = row.namespaces;
        readDTD("<!NOTATION gif SYSTEM 'viewer'><!ENTITY pic SYSTEM 'p.gif' NDATA gif><!ENTITY internal 'x'>",
            settings);
        DTDAttDef def(XStr("a"), row.type, XMLAttDef::Implied);
        // The allowed values are one string separated by spaces, used for enumerations and for
        // notation lists alike.
        if (row.enumeration)
            def.setEnumValues(XStr(row.enumeration));
        validator().validateAttrValue(&def, XStr(row.value), false, nullptr);
        EXPECT_EQ(scanner().reports(), row.reports);
    }
}

TEST_F(DTDValidatorTest, FixedValuesAreComparedOutsidePreValidation)
{
    readDTD("");
    DTDAttDef fixed(XStr("a"), XStr("v"), XMLAttDef::NMTOKEN, XMLAttDef::Fixed, nullptr);
    // "w$" differs from the fixed value and is no name token either. Both errors are reported, the
    // fixed comparison first.
    validator().validateAttrValue(&fixed, XStr("w$"), false, nullptr);
    EXPECT_EQ(scanner().reports(), (Events { "error V26", "error V24" }));
    EXPECT_EQ(scanner().handlers().errors.reports().at(0).text,
        u"Attribute 'a' has a value, 'w$', that does not match its #FIXED value, 'v'");

    scanner().handlers().log.clear();
    // The third argument marks the check made before content. "w" still differs from "v", but that
    // comparison is skipped and "w" is a valid token, so nothing is reported.
    validator().validateAttrValue(&fixed, XStr("w"), true, nullptr);
    EXPECT_TRUE(scanner().reports().empty());
}

TEST_F(DTDValidatorTest, IDsAndReferences)
{
    readDTD("");
    DTDAttDef id(XStr("id"), XMLAttDef::ID, XMLAttDef::Implied);
    DTDAttDef ref(XStr("ref"), XMLAttDef::IDREFS, XMLAttDef::Implied);
    validator().validateAttrValue(&id, XStr("x"));
    // y has no ID yet, but that is no error at this point, as the ID may still come later in the
    // document. The reference is only recorded.
    validator().validateAttrValue(&ref, XStr("x y"));
    EXPECT_TRUE(scanner().reports().empty());
    validator().validateAttrValue(&id, XStr("x"));
    EXPECT_EQ(scanner().reports(), (Events { "error V12" }));
    EXPECT_EQ(scanner().handlers().errors.reports().at(0).text, u"ID 'x' has already been used");

    scanner().handlers().log.clear();
    // To be called once all IDs have been seen. x was both declared and referenced, which leaves y
    // as the single unresolved reference.
    scanner().checkIDRefs();
    EXPECT_EQ(scanner().reports(), (Events { "error V13" }));

    // A default checked before content marks nothing used.
    readDTD("<!ATTLIST e r IDREF 'nowhere'>");
    // The default names an ID that does not exist. Had checking it recorded a reference,
    // checkIDRefs would report it as it did y above; the one warning left comes from the attribute
    // list of the undeclared element e.
    validator().preContentValidation(false, true);
    scanner().checkIDRefs();
    EXPECT_EQ(scanner().reports(), (Events { "warning 6" }));
}

// ---------------------------------------------------------------------------
//  The DTD as a whole
// ---------------------------------------------------------------------------

TEST_F(DTDValidatorTest, PreContentValidationOfTheWholeDTD)
{
    // The warnings come from a, which the model of e mentions and nothing declares, and from f,
    // which has an attribute list and no declaration. The errors come from the two ID attributes
    // on e and from pic, whose notation bmp is not declared; pic2 uses a declared one.
    readDTD("<!ELEMENT e (a)><!ATTLIST f x CDATA #IMPLIED>"
            "<!ATTLIST e n NOTATION (gif|png) #IMPLIED i1 ID #IMPLIED i2 ID #IMPLIED>"
            "<!NOTATION gif SYSTEM 'viewer'><!ENTITY pic SYSTEM 'p.bmp' NDATA bmp>"
            "<!ENTITY pic2 SYSTEM 'p.gif' NDATA gif>");
    validator().preContentValidation(false, false);
    Events reports = scanner().reports();
    // Sorted so that the test does not depend on the order in which the validator visits its
    // declarations. The order is that of strings, which puts "V11" before "V4".
    std::sort(reports.begin(), reports.end());
    EXPECT_EQ(reports, (Events { "error V11", "error V4", "warning 5", "warning 6" }));

    readDTD("<!ELEMENT e EMPTY><!ATTLIST e n NOTATION (gif|png) #IMPLIED><!NOTATION gif SYSTEM 'viewer'>");
    validator().preContentValidation(false, false);
    EXPECT_EQ(scanner().reports(), (Events { "error V14" }));
    EXPECT_EQ(scanner().handlers().errors.reports().at(0).text, u"Attribute 'n' refers to an unknown notation 'png'");

    // Defaults are validated only when asked.
    readDTD("<!ELEMENT e EMPTY><!ATTLIST e t NMTOKEN 'b$'>");
    // The second argument asks for the defaults to be checked. 'b$' is no name token, yet it goes
    // unnoticed until that argument is true.
    validator().preContentValidation(false, false);
    EXPECT_TRUE(scanner().reports().empty());
    validator().preContentValidation(false, true);
    EXPECT_EQ(scanner().reports(), (Events { "error V24" }));
}

TEST_F(DTDValidatorTest, FaultInAttrSplitsTheDeclaredName)
{
    readDTD("");
    DTDAttDef prefixed(XStr("p:a"), XStr("v"), XMLAttDef::NMTOKEN, XMLAttDef::Default, nullptr);
    XMLAttr attr;
    validator().faultInAttr(attr, prefixed);
    EXPECT_EQ(narrow(attr.getPrefix()), "p");
    EXPECT_EQ(narrow(attr.getName()), "a");
    // The prefix is split off but not resolved: the namespace id stays 0, and mapping "p" to a
    // namespace is not done by this call.
    EXPECT_EQ(attr.getURIId(), 0u);
    EXPECT_EQ(narrow(attr.getValue()), "v");
    EXPECT_EQ(attr.getType(), XMLAttDef::NMTOKEN);

    DTDAttDef plain(XStr("b"), XStr("w"), XMLAttDef::CDATA, XMLAttDef::Fixed, nullptr);
    // The same XMLAttr is filled again on purpose. The prefix "p" from the first call has to be
    // replaced by an empty one and must not linger on an attribute declared without a prefix.
    validator().faultInAttr(attr, plain);
    EXPECT_EQ(narrow(attr.getPrefix()), "");
    EXPECT_EQ(narrow(attr.getName()), "b");
    EXPECT_EQ(narrow(attr.getValue()), "w");
}

TEST_F(DTDValidatorTest, Interface)
{
    // Built without a scanner, which is enough for these questions; its grammar is null until one
    // is set.
    DTDValidator standalone;
    EXPECT_TRUE(standalone.handlesDTD());
    EXPECT_FALSE(standalone.handlesSchema());
    EXPECT_FALSE(standalone.requiresNamespaces());
    EXPECT_EQ(standalone.getGrammar(), nullptr);
    DTDGrammar grammar;
    // The validator must not take ownership here, since this grammar is a local object and is
    // destroyed before the validator is.
    standalone.setGrammar(&grammar);
    EXPECT_EQ(standalone.getGrammar(), &grammar);
}

} // namespace
} // namespace tolvar::test
