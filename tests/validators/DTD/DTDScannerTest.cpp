// The DTD scanner read through a test scanner: subsets, conditional
// sections, parameter-entity references, element declarations, comments,
// processing instructions and text declarations, each shown by the events
// the handler saw, the reports, and the grammar left behind.
#include "support/DTDTestFixture.hpp"
#include "support/SmallStack.hpp"
#include "support/TestStrings.hpp"

#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/DTD/DTDElementDecl.hpp>
#include <tolvar/validators/DTD/DTDGrammar.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvar::test {
namespace {

using DTDScannerTest = DTDTestFixture;
using Events = std::vector<std::string>;

// A tree as nested node names: Seq(a,Choice(b,c)).
std::string shape(const ContentSpecNode* node)
{
    // EMPTY and ANY declarations hold no content tree, so "-" is what their rows expect. The
    // recursion is as deep as the tree, which suits the short models of the tables; the deep model
    // further down is walked with a loop instead.
    if (!node)
        return "-";
    switch (node->getType()) {
    case ContentSpecNode::Leaf: {
        // The #PCDATA leaf is told apart by its raw name, which is null or empty. "(#PCDATA)*"
        // therefore prints as Star(#PCDATA), while a leaf with a name prints that name.
        const XMLCh* name = node->getElement()->getRawName();
        return name && *name ? narrow(name) : "#PCDATA";
    }
    case ContentSpecNode::ZeroOrOne:
        return "Opt(" + shape(node->getFirst()) + ")";
    case ContentSpecNode::ZeroOrMore:
        return "Star(" + shape(node->getFirst()) + ")";
    case ContentSpecNode::OneOrMore:
        return "Plus(" + shape(node->getFirst()) + ")";
    case ContentSpecNode::Choice:
        return "Choice(" + shape(node->getFirst()) + "," + shape(node->getSecond()) + ")";
    case ContentSpecNode::Sequence:
        return "Seq(" + shape(node->getFirst()) + "," + shape(node->getSecond()) + ")";
    // A node type not handled above prints "?", which none of the expected trees contains, so such
    // a node fails the comparison instead of slipping through.
    default:
        return "?";
    }
}

// ---------------------------------------------------------------------------
//  Subsets
// ---------------------------------------------------------------------------

TEST_F(DTDScannerTest, InternalSubsetEndsAtItsBracketOrFailsAtAStrayAngle)
{
    // The text handed over starts just after the subset's opening bracket, so it has to bring its
    // own "]". The result is true when the scan reaches that bracket.
    EXPECT_EQ(scanner().scanInternal("]", goOn()), true);
    EXPECT_EQ(scanner().events(), (Events { "startIntSubset", "endIntSubset" }));

    // The space is passed on as white space, then '>' draws the fatal error and ends the scan. The
    // result is false and the " ]" behind it is not read, yet the end event is still sent.
    EXPECT_EQ(scanner().scanInternal(" > ]", goOn()), false);
    EXPECT_EQ(scanner().events(),
        (Events { "startIntSubset", "doctypeWhitespace \" \"", "fatal 213", "endIntSubset" }));
    const auto& report = scanner().handlers().errors.reports().at(0);
    EXPECT_EQ(report.text, u"Invalid character in internal subset (Unicode: 0x3E)");

    // Any other stray character resumes at the next '<', '%', ']' or space.
    EXPECT_EQ(scanner().scanInternal("xyz<!--c-->]", goOn()), true);
    // One report covers all three stray characters: 'x' is reported, "yz" is skipped with it, and
    // scanning picks up again at the '<' of the comment. The events hold this scan alone, not
    // those of the scans before it.
    EXPECT_EQ(scanner().events(),
        (Events { "startIntSubset", "fatal 213", "doctypeComment \"c\"", "endIntSubset" }));

    // The end of input inside the subset: false and no end event.
    EXPECT_EQ(scanner().scanInternal("<!--c-->", goOn()), false);
    EXPECT_EQ(scanner().events(), (Events { "startIntSubset", "doctypeComment \"c\"" }));
}

TEST_F(DTDScannerTest, FirstFatalErrorEndsTheScanWhenExitingOnIt)
{
    // Without goOn() the first fatal error abandons the scan, so there is neither true nor false
    // to return and the optional stays empty. Unlike the same input scanned with goOn() above, no
    // end event follows.
    EXPECT_EQ(scanner().scanInternal(" > ]"), std::nullopt);
    EXPECT_EQ(scanner().events(), (Events { "startIntSubset", "doctypeWhitespace \" \"", "fatal 213" }));
}

TEST_F(DTDScannerTest, WithoutHandlerWhiteSpaceIsSkippedAndNothingSent)
{
    // The handler only listens: with it switched off, declarations must still reach the grammar.
    // That is why the element is looked up at the end, as an empty event list alone would also fit
    // a scan that read nothing.
    DTDSettings settings = goOn();
    settings.handler = false;
    EXPECT_EQ(scanner().scanInternal("  <!ELEMENT a EMPTY>\n ]", settings), true);
    EXPECT_TRUE(scanner().events().empty());
    ASSERT_NE(element("a"), nullptr);
}

TEST_F(DTDScannerTest, ExternalSubsetIsFramedByItsEvents)
{
    scanner().scanExternal("<!ELEMENT a EMPTY>\n", goOn());
    // scanExternal gives no result to compare, so completed() tells whether the scan ran to its
    // end. No "]" is appended here, because an external subset ends with its input.
    EXPECT_TRUE(scanner().completed());
    EXPECT_EQ(scanner().events(),
        (Events { "startExtSubset", "elementDecl a model=\"EMPTY\"", "doctypeWhitespace \"\\n\"", "endExtSubset" }));
    EXPECT_TRUE(element("a")->getExternalDecl());

    // Read after an internal subset, by the same scanner.
    scanner().scanExternal("<!ELEMENT b ANY>", goOn(), std::string("<!ELEMENT a EMPTY>]"));
    // The third argument is the internal subset, read first and closed by its own "]". The events
    // show the order: the internal subset is finished before the external one starts.
    EXPECT_EQ(scanner().events(),
        (Events { "startIntSubset", "elementDecl a model=\"EMPTY\"", "endIntSubset", "startExtSubset",
            "elementDecl b model=\"ANY\"", "endExtSubset" }));
    // The external flag belongs to the declaration, not to the grammar: 'a' keeps false from the
    // internal subset although the same grammar went on to read 'b' from the external one.
    EXPECT_FALSE(element("a")->getExternalDecl());
    EXPECT_TRUE(element("b")->getExternalDecl());
}

// Rules that differ between the two subsets, side by side.
TEST_F(DTDScannerTest, ConditionalSectionsAndTextDeclarationsByWhereTheyStand)
{
    // Each text is read twice, once in either subset, and the expected events leave out the start
    // and end events that frame a subset.
    struct Row {
        const char* text;
        Events internal;
        Events external;
    };
    // The last two rows show that a text declaration depends on its position as well as on the
    // subset. It is accepted at the very start of an external subset, but after a comment it draws
    // the same fatal 220 there as in an internal one.
    const Row rows[] = {
        { "<![INCLUDE[<!ELEMENT a EMPTY>]]>", { "fatal 221" }, { "elementDecl a model=\"EMPTY\"" } },
        { "<?xml version='1.0' encoding='UTF-8'?>", { "fatal 220" },
            { "TextDecl version=\"1.0\" encoding=\"UTF-8\"" } },
        { "<!--c--><?xml version='1.0' encoding='UTF-8'?>", { "doctypeComment \"c\"", "fatal 220" },
            { "doctypeComment \"c\"", "fatal 220" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        scanner().scanInternal(std::string(row.text) + "]", goOn());
        Events internal = scanner().events();
        internal.erase(internal.begin());
        internal.pop_back();
        // A skipped conditional section leaves its tail for the loop.
        while (internal.size() > row.internal.size())
            internal.pop_back();
        // Just the leading events are compared here, since the trailing ones were cut to the
        // length of the row. The external events below have to match in full.
        EXPECT_EQ(internal, row.internal);

        scanner().scanExternal(row.text, goOn());
        Events external = scanner().events();
        external.erase(external.begin());
        external.pop_back();
        EXPECT_EQ(external, row.external);
    }
}

TEST_F(DTDScannerTest, ConditionalSectionErrors)
{
    struct Row {
        const char* text;
        Events events;
    };
    // After a bad section end the scan resumes behind the next '>'. In "]]x><!ELEMENT b EMPTY>"
    // that is the '>' after 'x', so b is declared; in "]]x<!ELEMENT b EMPTY>" it is the one that
    // closes b, so b is lost. In the IGNORE row the inner "]]>" closes only the nested section,
    // which leaves c as the one declaration. Keywords are case-sensitive: "include" is refused,
    // and its leftover "]]>" draws the same two reports as the stray one in the last row.
    const Row rows[] = {
        { "<![include[<!ELEMENT a EMPTY>]]>", { "fatal 251", "fatal 186", "fatal 186" } },
        { "<![INCLUDE[<!ELEMENT a EMPTY>]]x><!ELEMENT b EMPTY>",
            { "elementDecl a model=\"EMPTY\"", "fatal 250", "elementDecl b model=\"EMPTY\"" } },
        { "<![INCLUDE[<!ELEMENT a EMPTY>]]x<!ELEMENT b EMPTY>", { "elementDecl a model=\"EMPTY\"", "fatal 250" } },
        { "<![ INCLUDE [<!ELEMENT a EMPTY>]]>", { "elementDecl a model=\"EMPTY\"" } },
        { "<![INCLUDE<!ELEMENT a EMPTY>]]>", { "fatal 252", "elementDecl a model=\"EMPTY\"" } },
        { "<![IGNORE[<!ELEMENT a EMPTY><![INCLUDE[<!ELEMENT b EMPTY>]]>]]><!ELEMENT c EMPTY>",
            { "elementDecl c model=\"EMPTY\"" } },
        { "<![INCLUDE[<![INCLUDE[<!ELEMENT a EMPTY>]]><!ELEMENT b EMPTY>]]><!ELEMENT c EMPTY>",
            { "elementDecl a model=\"EMPTY\"", "elementDecl b model=\"EMPTY\"", "elementDecl c model=\"EMPTY\"" } },
        // A section its entity does not close is reported, and nothing
        // after the entity is read as its body.
        { "<![INCLUDE[<!ELEMENT a EMPTY>", { "elementDecl a model=\"EMPTY\"", "fatal 250" } },
        { "<!ELEMENT a EMPTY>]]>", { "elementDecl a model=\"EMPTY\"", "fatal 186", "fatal 186" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        scanner().scanExternal(row.text, goOn());
        Events events = scanner().events();
        // The checks below call front() and back() and then remove both events, which is undefined
        // on an empty vector, so the test stops here if the scan sent fewer than two.
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events.front(), "startExtSubset");
        EXPECT_EQ(events.back(), "endExtSubset");
        events.erase(events.begin());
        events.pop_back();
        EXPECT_EQ(events, row.events);
    }
}

// The external subset's end inside an ignored section is the end of its
// entity, inside markup.
TEST_F(DTDScannerTest, AnIgnoredSectionCutOffByItsEntityIsPartialMarkup)
{
    // The report is not the one an unclosed INCLUDE section gets in the table above, because an
    // ignored section is a single piece of markup. With goOn() the end event still follows.
    scanner().scanExternal("<![IGNORE[ never closed", goOn());
    EXPECT_EQ(scanner().events(), (Events { "startExtSubset", "fatal 231", "endExtSubset" }));
}

TEST_F(DTDScannerTest, UndeclaredParameterEntityByStandaloneAndValidation)
{
    // The flag is set before the scan and reads false after it, so a scan that meets an undeclared
    // reference leaves it cleared. A later scan that needs the flag has to set it again.
    scanner().setNoExternalDTD(true);
    EXPECT_EQ(scanner().scanInternal("%p;]", goOn()), true);
    EXPECT_TRUE(scanner().reports().empty());
    EXPECT_FALSE(scanner().getNoExternalDTD());

    // The same reference is silent without validation, a validity error with it, and a fatal error
    // in a standalone document. The last scan has both settings on and yields the fatal error
    // alone, so standalone is decided first.
    scanner().scanInternal("%p;]", validating());
    EXPECT_EQ(scanner().reports(), (Events { "error V85" }));

    DTDSettings standalone = validating();
    standalone.standalone = true;
    scanner().scanInternal("%p;]", standalone);
    EXPECT_EQ(scanner().reports(), (Events { "fatal 227" }));
}

// ---------------------------------------------------------------------------
//  Element declarations
// ---------------------------------------------------------------------------

TEST_F(DTDScannerTest, ContentSpecificationsBuildRightNestedTrees)
{
    // Every row checks one content specification in three forms: the node tree, the model printed
    // back from the declaration, and the model type.
    struct Row {
        const char* spec;
        const char* tree;
        const char* printed;
        DTDElementDecl::ModelTypes type;
    };
    // Choice and Sequence nodes have two children, so a list of n members becomes n-1 nodes nested
    // to the right: "(a, b, c)" gives Seq(a,Seq(b,c)). A group with one member adds no node, so
    // "(a)" is the bare leaf and "(a)+" is Plus(a). White space is dropped when printing, and a
    // repeated inner group gets a second pair of brackets: "((a, b)*, c)" comes back as
    // "(((a,b))*,c)".
    const Row rows[] = {
        { "(#PCDATA)", "#PCDATA", "(#PCDATA)", DTDElementDecl::Mixed },
        { "(#PCDATA)*", "Star(#PCDATA)", "(#PCDATA)*", DTDElementDecl::Mixed },
        { "(#PCDATA | a | b | c)*", "Star(Choice(#PCDATA,Choice(a,Choice(b,c))))", "(#PCDATA|a|b|c)*",
            DTDElementDecl::Mixed },
        { "(a)", "a", "(a)", DTDElementDecl::Children },
        { "(a)+", "Plus(a)", "(a)+", DTDElementDecl::Children },
        { "(a, b, c)", "Seq(a,Seq(b,c))", "(a,b,c)", DTDElementDecl::Children },
        { "(a | b?)", "Choice(a,Opt(b))", "(a|b?)", DTDElementDecl::Children },
        { "((a, b)*, c)", "Seq(Star(Seq(a,b)),c)", "(((a,b))*,c)", DTDElementDecl::Children },
        { "(a,(b|c))", "Seq(a,Choice(b,c))", "(a,(b|c))", DTDElementDecl::Children },
        { "( a* , ( b | c+ )? , d )", "Seq(Star(a),Seq(Opt(Choice(b,Plus(c))),d))", "(a*,((b|c+))?,d)",
            DTDElementDecl::Children },
        { "EMPTY", "-", "EMPTY", DTDElementDecl::Empty },
        { "ANY", "-", "ANY", DTDElementDecl::Any },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.spec);
        scanner().scanInternal(std::string("<!ELEMENT e ") + row.spec + ">]", goOn());
        // Checked before the tree, so that a specification accepted only after a report cannot
        // pass as a well-formed one.
        EXPECT_TRUE(scanner().reports().empty());
        const DTDElementDecl* decl = element("e");
        ASSERT_NE(decl, nullptr);
        EXPECT_EQ(decl->getModelType(), row.type);
        EXPECT_EQ(shape(decl->getContentSpec()), row.tree);
        EXPECT_EQ(narrow(decl->getFormattedContentModel()), row.printed);
        EXPECT_EQ(decl->getOrigin(), XMLElementDecl::Declared);
    }
}

TEST_F(DTDScannerTest, ContentSpecificationErrors)
{
    struct Row {
        const char* decl;
        Events events;
    };
    // A row with an elementDecl event is an error the scan recovers from; without one the
    // declaration is dropped. "(#PCDATA|a)" is reported for its missing '*' and then declared as
    // if it were there. A space before '*' is forgiven after the first member, as in "(a *,b)",
    // but not after a later one, as in "(a,b *)". In "<!ELEMENTS e ANY>" the keyword matches
    // without its 'S', so 'S' is taken as the element name and 'e' stands where the content
    // specification should be.
    const Row rows[] = {
        { "<!ELEMENT e (a, b | c)>", { "fatal 241" } },
        { "<!ELEMENT e (a | b, c)>", { "fatal 240" } },
        { "<!ELEMENT e (a b)>", { "fatal 239" } },
        { "<!ELEMENT e ()>", { "fatal 183" } },
        { "<!ELEMENT e (#PCDATA|a)>", { "fatal 234", "elementDecl e model=\"(#PCDATA|a)*\"" } },
        { "<!ELEMENT e (#PCDATA|a*)>", { "fatal 176", "fatal 234", "elementDecl e model=\"(#PCDATA|a)*\"" } },
        { "<!ELEMENT e (#PCDATA|)>", { "fatal 183" } },
        { "<!ELEMENT e (#PCDATA a)>", { "fatal 235" } },
        { "<!ELEMENT e (a *,b)>", { "fatal 217", "elementDecl e model=\"(a*,b)\"" } },
        { "<!ELEMENT e (a,b *)>", { "fatal 241" } },
        { "<!ELEMENT e (a|b *)>", { "fatal 240" } },
        { "<!ELEMENT e EMPTY x>", { "fatal 232", "elementDecl e model=\"EMPTY\"" } },
        { "<!ELEMENT e FULL>", { "fatal 233" } },
        { "<!ELEMENT e(a)>", { "fatal 207", "elementDecl e model=\"(a)\"" } },
        { "<!ELEMENT >", { "fatal 183" } },
        { "<!ELEMENTS e ANY>", { "fatal 207", "fatal 233" } },
        { "<!element e ANY>", { "fatal 219" } },
        { "<!ELEMENT p:e (q:a)>", { "elementDecl p:e model=\"(q:a)\"" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.decl);
        scanner().scanInternal(std::string(row.decl) + "]", goOn());
        Events events = scanner().events();
        events.erase(events.begin());
        events.pop_back();
        EXPECT_EQ(events, row.events);
    }
}

TEST_F(DTDScannerTest, ARepeatedDeclarationIsReportedIgnoredAndTheFirstKept)
{
    // Validating matters here, since a repeated declaration is a validity error and not a fatal
    // one. The error comes before the handler's event, and the handler still sees the model that
    // was read, marked as ignored.
    scanner().scanInternal("<!ELEMENT e (a)><!ELEMENT e EMPTY><!ELEMENT e (b|c)>]", validating());
    EXPECT_EQ(scanner().events(),
        (Events { "startIntSubset", "elementDecl e model=\"(a)\"", "error V10",
            "elementDecl e model=\"EMPTY\" ignored", "error V10", "elementDecl e model=\"(b|c)\" ignored",
            "endIntSubset" }));
    EXPECT_EQ(scanner().handlers().errors.reports().at(0).text, u"Element 'e' has already been declared");
    EXPECT_EQ(narrow(element("e")->getFormattedContentModel()), "(a)");

    // Without validation the repeat is ignored silently.
    scanner().scanInternal("<!ELEMENT e (a)><!ELEMENT e EMPTY>]", goOn());
    EXPECT_TRUE(scanner().reports().empty());
}

TEST_F(DTDScannerTest, ElementsMentionedInModelsGetDeclarationsOfTheirOwn)
{
    scanner().scanInternal("<!ELEMENT e (a,(b|c))><!ELEMENT c EMPTY>]", goOn());
    EXPECT_EQ(element("e")->getOrigin(), XMLElementDecl::Declared);
    // An element named in a model enters the grammar at once, before any declaration of its own,
    // and its origin records that. A caller that wants declared elements must test the origin,
    // because finding an entry is not enough.
    EXPECT_EQ(element("a")->getOrigin(), XMLElementDecl::FromContentModel);
    EXPECT_EQ(element("b")->getOrigin(), XMLElementDecl::FromContentModel);
    // Declared later, the same declaration becomes declared, not ignored.
    const DTDElementDecl* c = element("c");
    EXPECT_EQ(c->getOrigin(), XMLElementDecl::Declared);
    EXPECT_EQ(c->getModelType(), DTDElementDecl::Empty);
    // Event 0 is the subset start and event 1 the declaration of e, so event 2 is that of c. It
    // carries no "ignored" suffix, as a mere mention does not count as an earlier declaration.
    EXPECT_EQ(scanner().events().at(2), "elementDecl c model=\"EMPTY\"");
    EXPECT_EQ(scanner().grammar().getElemId(0, 0, XStr("c"), ~0u), c->getId());
}

TEST_F(DTDScannerTest, DuplicateNamesInAMixedModelWhileValidating)
{
    // The duplicate is a validity error, reported once, and the same text passes without a report
    // when validation is off.
    scanner().scanInternal("<!ELEMENT e (#PCDATA|a|a)*>]", validating());
    EXPECT_EQ(scanner().reports(), (Events { "error V27" }));
    scanner().scanInternal("<!ELEMENT e (#PCDATA|a|a)*>]", goOn());
    EXPECT_TRUE(scanner().reports().empty());
}

TEST_F(DTDScannerTest, NamespacesGiveDeclarationsTheEmptyNamespace)
{
    DTDSettings settings = goOn();
    settings.namespaces = true;
    scanner().scanInternal("<!ELEMENT e (a)>]", settings);
    // The lookup passes 0 for the namespace and the base name and finds the element by its full
    // name, while the declaration found carries the id of the scanner's empty namespace.
    const XMLElementDecl* decl = scanner().grammar().getElemDecl(0, 0, XStr("e"), ~0u);
    ASSERT_NE(decl, nullptr);
    EXPECT_EQ(decl->getURI(), scanner().getEmptyNamespaceId());
}

// Nesting in the input costs heap, not stack: open groups and open INCLUDE
// sections wait on stacks of their own.
TEST_F(DTDScannerTest, DeepModelsAndSectionsScanOnASmallStack)
{
    // 256 KiB shared by 100000 levels leaves less than three bytes of stack a level, so a scan
    // that called itself once for each open group or section would overflow.
    const std::size_t depth = 100000;
    std::string model = "<!ELEMENT e ";
    // With a depth of 2 this builds "((a,b),b)": all the brackets open first and each ",b)" closes
    // one, so the nesting runs down the first child.
    for (std::size_t i = 0; i < depth; ++i)
        model += '(';
    model += 'a';
    for (std::size_t i = 0; i < depth; ++i)
        model += ",b)";
    model += ">]";
    runOnSmallStack(256 * 1024, [&] { EXPECT_EQ(scanner().scanInternal(model, goOn()), true); });
    EXPECT_TRUE(scanner().reports().empty());
    const ContentSpecNode* spec = element("e")->getContentSpec();
    std::size_t levels = 0;
    // A loop is used because shape() would recurse once a level. For a depth of 2 the tree is
    // Seq(Seq(a,b),b): the walk counts two sequences and stops at the leaf a.
    for (; spec && spec->getType() == ContentSpecNode::Sequence; spec = spec->getFirst())
        ++levels;
    EXPECT_EQ(levels, depth);

    std::string sections;
    for (std::size_t i = 0; i < depth; ++i)
        sections += "<![INCLUDE[";
    sections += "<!ELEMENT a EMPTY>";
    for (std::size_t i = 0; i < depth; ++i)
        sections += "]]>";
    runOnSmallStack(256 * 1024, [&] { scanner().scanExternal(sections, goOn()); });
    // The single declaration with no reports shows that every open section met its own "]]>". One
    // too few would give fatal 250 and one too many fatal 186, as in the table of section errors.
    EXPECT_EQ(scanner().events(), (Events { "startExtSubset", "elementDecl a model=\"EMPTY\"", "endExtSubset" }));
}

// ---------------------------------------------------------------------------
//  Comments, processing instructions and text declarations
// ---------------------------------------------------------------------------

TEST_F(DTDScannerTest, CommentsAndProcessingInstructions)
{
    struct Row {
        const char* markup;
        Events events;
    };
    // "a--b" loses its comment event, as "--" may not stand inside a comment, while a single '?'
    // inside an instruction is plain data. A target spelled like "xml" in any mix of case is
    // reported but still sent. The control character is likewise reported and still reaches the
    // handler.
    const Row rows[] = {
        { "<!--a-b-->", { "doctypeComment \"a-b\"" } },
        { "<!---->", { "doctypeComment \"\"" } },
        { "<!--a--b-->", { "fatal 263" } },
        { "<!-a-->", { "fatal 185" } },
        { "<?t data here?>", { "doctypePI t \"data here\"" } },
        { "<?t?>", { "doctypePI t \"\"" } },
        { "<?t x?y?>", { "doctypePI t \"x?y\"" } },
        { "<?xMl x?>", { "fatal 283", "doctypePI xMl \"x\"" } },
        { "<? t?>", { "fatal 194", "doctypePI t \"\"" } },
        { "<?t>", { "fatal 195" } },
        { "<?p:t?>", { "doctypePI p:t \"\"" } },
        { "<!--\x01-->", { "fatal 196", "doctypeComment \"\\u0001\"" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.markup);
        scanner().scanInternal(std::string(row.markup) + "]", goOn());
        Events events = scanner().events();
        events.erase(events.begin());
        events.pop_back();
        EXPECT_EQ(events, row.events);
    }

    // The same instruction passed in the table above. A colon in a target is an error only once
    // namespaces are on.
    DTDSettings namespaces = goOn();
    namespaces.namespaces = true;
    scanner().scanInternal("<?p:t?>]", namespaces);
    EXPECT_EQ(scanner().reports(), (Events { "fatal 290" }));
}

TEST_F(DTDScannerTest, UnterminatedCommentOrPIThrowsUnexpectedEnd)
{
    // No "]" is appended, so the input ends inside the markup. The construct's own error comes
    // first and the unexpected end second, even with goOn(). Input that ends between two pieces of
    // markup just returns false, with no report.
    scanner().scanInternal("<!-- open", goOn());
    EXPECT_EQ(scanner().reports(), (Events { "fatal 193", "fatal 292" }));
    scanner().scanInternal("<?t open", goOn());
    EXPECT_EQ(scanner().reports(), (Events { "fatal 195", "fatal 292" }));
}

TEST_F(DTDScannerTest, TextDeclarationsOfAnExternalSubset)
{
    // The text is a std::string because two rows contain a NUL, at which a C string would end.
    struct Row {
        std::string decl;
        Events events;
    };
    // The version may be left out and the encoding may not. A wrong version is reported but the
    // event is still sent, whereas a missing '=', missing quotes or a bad encoding name suppress
    // it. The NUL counts as part of the value and is shown as U+FFFD, which spoils the version in
    // one row and the encoding in the other. Naming UTF-16 for this text costs a warning after the
    // event, not an error.
    const Row rows[] = {
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", { "TextDecl version=\"1.0\" encoding=\"UTF-8\"" } },
        // A NUL does not end a value early.
        { std::string("<?xml version='1.0") + '\0' + "' encoding='UTF-8'?>",
            { "fatal 189", "TextDecl version=\"1.0\\uFFFD\" encoding=\"UTF-8\"" } },
        { std::string("<?xml encoding='UTF-8") + '\0' + "'?>", { "fatal 191" } },
        { "<?xml encoding='UTF-8'?>", { "TextDecl version=\"\" encoding=\"UTF-8\"" } },
        { "<?xml version='1.0'?>", { "fatal 287" } },
        { "<?xml version='2.0' encoding='UTF-8'?>", { "fatal 189", "TextDecl version=\"2.0\" encoding=\"UTF-8\"" } },
        { "<?xml version='1.1' encoding='UTF-8'?>", { "fatal 189", "TextDecl version=\"1.1\" encoding=\"UTF-8\"" } },
        { "<?xml version '1.0' encoding='UTF-8'?>", { "fatal 180" } },
        { "<?xml version=1.0 encoding='UTF-8'?>", { "fatal 188" } },
        { "<?xml encoding=''?>", { "fatal 191" } },
        { "<?xml encoding='UTF-8'>", { "fatal 190", "TextDecl version=\"\" encoding=\"UTF-8\"" } },
        { "<?xml encoding='UTF-16'?>", { "TextDecl version=\"\" encoding=\"UTF-16\"", "warning 4" } },
    };
    for (const Row& row : rows) {
        // The trace label stops at an embedded NUL, but the scanner below gets the whole string.
        SCOPED_TRACE(row.decl.c_str());
        scanner().scanExternal(row.decl, goOn());
        Events events = scanner().events();
        events.erase(events.begin());
        events.pop_back();
        EXPECT_EQ(events, row.events);
    }

    // Version 1.1 drew fatal 189 in the table above. It is accepted when the document that refers
    // to the subset is itself XML 1.1.
    DTDSettings xml11 = goOn();
    xml11.xml11 = true;
    scanner().scanExternal("<?xml version='1.1' encoding='UTF-8'?>", xml11);
    EXPECT_TRUE(scanner().reports().empty());
}

} // namespace
} // namespace tolvar::test
