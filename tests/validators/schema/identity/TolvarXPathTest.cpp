/*
 * Compiles the XPath subset used by selectors and fields and checks the steps, the error codes and
 * the equality of the results. Text goes through TolvarXPath, which takes name ids from a string
 * pool and namespace ids from a scope, and describe() flattens the compiled paths into a short
 * string to compare. A second fixture drives the scanner directly and reads its flat token list.
 * Several compile errors follow from where scanning stops, so the tables of both fixtures are best
 * read together. Pool and scope are made anew for each test.
 */
#include <tolvar/validators/schema/identity/TolvarXPath.hpp>

#include <tolvar/util/QName.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/util/XPathException.hpp>
#include <tolvar/validators/schema/NamespaceScope.hpp>
#include <tolvar/validators/schema/identity/TolvarNodeTest.hpp>
#include <tolvar/validators/schema/identity/XPathScanner.hpp>

#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

// The prefixes in these tests are bound to other ids (5, 7 and 8), so describe() can leave this
// one out without ambiguity.
constexpr unsigned int kEmptyId = 1;

// A path in a compact form: alternatives joined by " | ", steps by spaces;
// "." self, "//" descendant, a name test as its local part ("*" for any
// name), "@" before an attribute step, and {id} after a namespace other
// than the empty one.
std::string describe(const TolvarXPath& xpath)
{
    std::string out;
    const RefVectorOf<TolvarLocationPath>* const paths = xpath.getLocationPaths();
    // The list is null for an empty expression, which then gives an empty string.
    for (unsigned int p = 0; paths && p < paths->size(); ++p) {
        if (p)
            out += " | ";
        const TolvarLocationPath* const path = paths->elementAt(p);
        for (unsigned int s = 0; s < path->getStepSize(); ++s) {
            if (s)
                out += " ";
            const TolvarStep* const step = path->getStep(s);
            const TolvarNodeTest* const test = step->getNodeTest();
            switch (step->getAxisType()) {
            case TolvarStep::AxisType_SELF:
                // A "?" exposes a self step whose test is not the node test. The continue goes on
                // to the next step, as there is no name to print.
                out += test->getType() == TolvarNodeTest::NodeType_NODE ? "." : "?";
                continue;
            case TolvarStep::AxisType_DESCENDANT:
                out += test->getType() == TolvarNodeTest::NodeType_NODE ? "//" : "?";
                continue;
            case TolvarStep::AxisType_ATTRIBUTE:
                out += "@";
                break;
            // Child steps end up here and get no mark of their own.
            default:
                break;
            }
            // Both "*" and "p:*" print a star; the namespace id added below tells them apart, as
            // in "*{5}".
            if (test->getType() == TolvarNodeTest::NodeType_QNAME)
                out += narrow(test->getName()->getLocalPart());
            else
                out += "*";
            // The wildcard is ruled out before its name is asked for.
            if (test->getType() != TolvarNodeTest::NodeType_WILDCARD && test->getName()->getURI() != kEmptyId)
                out += "{" + std::to_string(test->getName()->getURI()) + "}";
        }
    }
    return out;
}

class TolvarXPathTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        fPool = std::make_unique<XMLStringPool>(109);
        fScope = std::make_unique<NamespaceScope>();
        // The empty namespace id is set first, then a level is opened to receive the prefixes. p
        // and r share id 5 so that equality can be tried on names that differ only in prefix.
        fScope->reset(kEmptyId);
        fScope->increaseDepth();
        fScope->addPrefix(XStr("p"), 5);
        fScope->addPrefix(XStr("r"), 5);
    }
    void TearDown() override
    {
        // Scope and pool are released while the library is still up; the compiled paths are locals
        // of the test bodies and are gone by now.
        fScope.reset();
        fPool.reset();
        LibraryFixture::TearDown();
    }

    std::unique_ptr<TolvarXPath> compile(const char* text, bool isSelector = false)
    {
        return std::make_unique<TolvarXPath>(XStr(text), fPool.get(), fScope.get(), kEmptyId, isSelector);
    }

    std::unique_ptr<XMLStringPool> fPool;
    std::unique_ptr<NamespaceScope> fScope;
};

TEST_F(TolvarXPathTest, ExpressionsCompileToTheirSteps)
{
    // ".//x" makes three steps, since "//" is a step of its own between self and x. The long axis
    // forms give the same steps as the short ones.
    const struct {
        const char* text;
        const char* steps;
    } cases[] = {
        { "a/b|c", "a b | c" },
        { ".//x", ". // x" },
        { "./x", ". x" },
        { ".", "." },
        { "@id", "@id" },
        { "attribute::id", "@id" },
        { "child::a", "a" },
        { "child:: a/child::b", "a b" },
        { "@*", "@*" },
        { "*", "*" },
        { "p:a", "a{5}" },
        { "p:*/a", "*{5} a" },
        { "@p:*", "@*{5}" },
        // Steps need no separator.
        { "a@b", "a @b" },
        { " a ", "a" },
        { ". | a", ". | a" },
        { "./a | .//b", ". a | . // b" },
        // A period before blanks is dropped unless the text or the path
        // ends there.
        { ". a", "a" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(describe(*compile(c.text)), c.steps);
    }
    // A name that begins past ASCII is read as a name.
    const XMLCh accented[] = { 0xE9, 'l', 0 };
    // This one is built directly because compile() takes narrow text.
    TolvarXPath nonAscii(accented, fPool.get(), fScope.get(), kEmptyId);
    EXPECT_EQ(u16(nonAscii.getLocationPaths()->elementAt(0)->getStep(0)->getNodeTest()->getName()->getLocalPart()),
        u"\u00e9l");
}

TEST_F(TolvarXPathTest, EveryRefusalHasItsCode)
{
    // The code often depends on where the scan fails. In "a b" the token for a is already there,
    // so the text is refused as unsupported. In "a:" the name is not delivered before the colon
    // fails, so no token exists and the expression counts as empty; in "b/a:" the tokens for b and
    // the slash change that back to unsupported.
    const struct {
        const char* text;
        XMLExcepts::Codes code;
    } cases[] = {
        { "|a", XMLExcepts::NotAllowedBeginningXpathValue },
        { "||a", XMLExcepts::NotAllowedBeginningXpathValue },
        { "a||b", XMLExcepts::NotAllowedXpathValue },
        { "a|", XMLExcepts::XpathExpressionCannotEnd },
        { "/a", XMLExcepts::NotAllowedBeginningXpathValue2 },
        { "a|/b", XMLExcepts::NotAllowedSelectRootXpath },
        { "a/", XMLExcepts::ExpectedStepFollowingXpath2 },
        { "a//b", XMLExcepts::OnlyAllowedAfterBeginningXpath },
        { "a|.//b//c", XMLExcepts::OnlyAllowedAfterBeginningXpath },
        { ".//", XMLExcepts::ExpectedStepFollowingXpath },
        { ".///a", XMLExcepts::NotAllowedAfterXpath },
        { "child::", XMLExcepts::ExpectedStepFollowingTokenAXISNAMECHILD },
        { "@", XMLExcepts::MissingAttributeNameXpath },
        { "attribute::", XMLExcepts::MissingAttributeNameXpath },
        { "@/a", XMLExcepts::ExpectedXpathTokenNAMETESTQNAMENAMETEST },
        { "::a", XMLExcepts::NotAllowedDoubleColonXpathExpression },
        { ".a", XMLExcepts::InvalidCharacterFollowingXpath },
        { "self::a", XMLExcepts::XPathTokenNotSupported },
        { "a[1]", XMLExcepts::XPathTokenNotSupported },
        { "text()", XMLExcepts::XPathTokenNotSupported },
        { "'a'", XMLExcepts::XPathTokenNotSupported },
        { "a::b", XMLExcepts::EmptyXpathExpression },
        { " \t\r\n", XMLExcepts::EmptyXpathExpression },
        { "#", XMLExcepts::EmptyXpathExpression },
        // A lexical error after tokens refuses the whole text rather than
        // keeping what came before it.
        { "a!b", XMLExcepts::XPathTokenNotSupported },
        { "a b", XMLExcepts::XPathTokenNotSupported },
        { "a#", XMLExcepts::XPathTokenNotSupported },
        { "a/'b", XMLExcepts::XPathTokenNotSupported },
        { "a:", XMLExcepts::EmptyXpathExpression },
        { "b/a:", XMLExcepts::XPathTokenNotSupported },
        // Numbers are refused before they are read.
        { ".5", XMLExcepts::XPathTokenNotSupported },
        { "a/1.5", XMLExcepts::XPathTokenNotSupported },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The exception has to come out of the constructor, as the compiled path is not used.
        EXPECT_TRUE(throwsCode<XPathException>([&] { compile(c.text); }, c.code));
    }
}

TEST_F(TolvarXPathTest, PrefixesResolveThroughTheInnermostScope)
{
    ThrownInfo info;
    // This has to run before q is bound further down.
    EXPECT_TRUE(throwsCode<XPathException>([&] { compile("q:a"); }, XMLExcepts::PrefixNotBoundNamespaceURIXpath, &info));
    EXPECT_EQ(info.message, u"Prefix 'q' not bound to namespace URI in an xpath value");
    // Attribute names are resolved in the same way as element names.
    EXPECT_TRUE(throwsCode<XPathException>([&] { compile("a/@q:b"); }, XMLExcepts::PrefixNotBoundNamespaceURIXpath));

    // The new level hides the outer p, giving 7 instead of 5, and adds q, while r is still found
    // outside with 5.
    fScope->increaseDepth();
    fScope->addPrefix(XStr("p"), 7);
    fScope->addPrefix(XStr("q"), 8);
    EXPECT_EQ(describe(*compile("p:a/q:b/r:c")), "a{7} b{8} c{5}");

    // Without a scope every prefix stands for the empty namespace.
    TolvarXPath unscoped(XStr("q:a"), fPool.get(), 0, kEmptyId);
    // No {id} follows the name, so it carries kEmptyId, and the check below shows that the prefix
    // is dropped too.
    EXPECT_EQ(describe(unscoped), "a");
    EXPECT_EQ(u16(unscoped.getLocationPaths()->elementAt(0)->getStep(0)->getNodeTest()->getName()->getPrefix()), u"");
}

TEST_F(TolvarXPathTest, SelectorsCannotEndInAnAttribute)
{
    // In "a|b/@c" only the second alternative ends in an attribute, and that is enough to refuse
    // the selector.
    for (const char* text : { "@id", "attribute::id", "a|b/@c", ".//@c" }) {
        SCOPED_TRACE(text);
        ThrownInfo info;
        EXPECT_TRUE(throwsCode<XPathException>(
            [&] { compile(text, true); }, XMLExcepts::SelectorsCannotSelectAttributes, &info));
        EXPECT_EQ(info.message, u"Selectors cannot select attributes");
        // The same text is accepted for a field, so the refusal rests on the selector flag alone.
        EXPECT_NO_THROW(compile(text, false));
    }
    // An attribute step is refused only at the end of a path, not before another step.
    EXPECT_EQ(describe(*compile("@a/b", true)), "@a b");
}

TEST_F(TolvarXPathTest, AnEmptyExpressionHasNoPaths)
{
    std::unique_ptr<TolvarXPath> empty = compile("");
    EXPECT_EQ(empty->getLocationPaths(), nullptr);
    EXPECT_EQ(u16(empty->getExpression()), u"");
    // The expression is kept as written, blanks included, although the compiled steps have none.
    EXPECT_EQ(u16(compile(" a/b ")->getExpression()), u" a/b ");
}

TEST_F(TolvarXPathTest, EqualityFollowsPathsStepsAndNames)
{
    // The name tests compare by namespace and local part, not by prefix.
    EXPECT_TRUE(*compile("p:a/b") == *compile("r:a/child::b"));
    EXPECT_TRUE(*compile("a|b") == *compile(" a | b "));
    EXPECT_TRUE(*compile(".//a") == *compile(".//a"));
    EXPECT_TRUE(*compile("@a") == *compile("attribute::a"));

    // The same two names count as different when they are steps of one path rather than
    // alternatives.
    EXPECT_TRUE(*compile("a/b") != *compile("a|b"));
    EXPECT_TRUE(*compile("a") != *compile("p:a"));
    EXPECT_TRUE(*compile("a") != *compile("@a"));
    EXPECT_TRUE(*compile("a") != *compile("*"));
    EXPECT_TRUE(*compile("a|b") != *compile("a|b|c"));
    // The first has the steps ". a" and the second ". // a", so the descendant step decides.
    EXPECT_TRUE(*compile("./a") != *compile(".//a"));
    // Both sides have null path lists here, and below only one side does.
    EXPECT_TRUE(*compile("") == *compile(""));
    EXPECT_TRUE(*compile("") != *compile("a"));
}

TEST_F(TolvarXPathTest, StepsAndNodeTestsCopyTheirParts)
{
    const QName name(XStr("p"), XStr("a"), 5);
    TolvarStep step(TolvarStep::AxisType_CHILD, new TolvarNodeTest(&name));
    TolvarStep copy(step);
    // The copy has a node test of its own, equal in content but at another address.
    EXPECT_NE(copy.getNodeTest(), step.getNodeTest());
    EXPECT_TRUE(copy == step);

    // The target starts with another axis and another kind of test, so the assignment has to
    // change both.
    TolvarStep other(TolvarStep::AxisType_ATTRIBUTE, new TolvarNodeTest(XStr("q"), 6));
    other = step;
    EXPECT_EQ(other.getAxisType(), TolvarStep::AxisType_CHILD);
    EXPECT_EQ(other.getNodeTest()->getType(), TolvarNodeTest::NodeType_QNAME);
    EXPECT_EQ(u16(other.getNodeTest()->getName()->getLocalPart()), u"a");
    EXPECT_EQ(other.getNodeTest()->getName()->getURI(), 5u);

    // Self and descendant steps are equal whatever their tests.
    TolvarStep self1(TolvarStep::AxisType_SELF, new TolvarNodeTest(TolvarNodeTest::NodeType_NODE));
    TolvarStep self2(TolvarStep::AxisType_SELF, new TolvarNodeTest(&name));
    EXPECT_TRUE(self1 == self2);
    // This constructor makes the test behind "q:*", which is why the local part is empty.
    TolvarNodeTest namespaceTest(XStr("q"), 6);
    EXPECT_EQ(namespaceTest.getType(), TolvarNodeTest::NodeType_NAMESPACE);
    EXPECT_EQ(u16(namespaceTest.getName()->getLocalPart()), u"");
    EXPECT_EQ(u16(namespaceTest.getName()->getPrefix()), u"q");
}

// The general lexer reads the whole XPath vocabulary; names and literals
// come back as pool ids.
class XPathScannerTest : public TolvarXPathTest {
protected:
    // Returns the tokens as plain numbers, including those read before a failure; whether the scan
    // reached the end is reported through complete.
    std::vector<int> scan(const char* text, bool* complete = nullptr)
    {
        XPathScanner scanner(fPool.get());
        ValueVectorOf<int> tokens(16);
        XStr data(text);
        // The scanner works on a range, here the whole text from 0 to its length.
        const bool done = scanner.scanExpression(data, 0, static_cast<unsigned int>(data.length()), &tokens);
        if (complete)
            *complete = done;
        std::vector<int> out;
        for (unsigned int i = 0; i < tokens.size(); ++i)
            out.push_back(tokens.elementAt(i));
        return out;
    }
    // Scanner and helper share one pool, so a name has the same id whichever of them meets it
    // first.
    int id(const char* text) { return static_cast<int>(fPool->addOrFind(XStr(text))); }
};

TEST_F(XPathScannerTest, TokensOfTheWholeLanguage)
{
    using S = XPathScanner;
    const int a = id("a");
    const int b = id("b");
    const int p = id("p");
    // A name test takes three numbers: its code, the prefix id or -1, and the local part's id.
    // "and" is an operator here because it follows an operand.
    EXPECT_EQ(scan("a and b"), (std::vector<int> { S::NAMETEST_QNAME, -1, a, S::OPERATOR_AND, S::NAMETEST_QNAME, -1, b }));
    // The first star stands where an operand is due and is a name test; the second follows an
    // operand and multiplies.
    EXPECT_EQ(scan("* * a"), (std::vector<int> { S::NAMETEST_ANY, S::OPERATOR_MULT, S::NAMETEST_QNAME, -1, a }));
    // The parenthesis after p:a makes it a function name, while b inside remains a name test.
    EXPECT_EQ(scan("p:a(b)"),
        (std::vector<int> { S::FUNCTION_NAME, p, a, S::OPEN_PAREN, S::NAMETEST_QNAME, -1, b, S::CLOSE_PAREN }));
    EXPECT_EQ(scan("text ()"), (std::vector<int> { S::NODETYPE_TEXT, S::OPEN_PAREN, S::CLOSE_PAREN }));
    EXPECT_EQ(scan("processing-instruction()"), (std::vector<int> { S::NODETYPE_PI, S::OPEN_PAREN, S::CLOSE_PAREN }));
    EXPECT_EQ(scan("$p:a"), (std::vector<int> { S::VARIABLE_REFERENCE, p, a }));
    EXPECT_EQ(scan("$a"), (std::vector<int> { S::VARIABLE_REFERENCE, -1, a }));
    // A number is followed by its whole part and its fraction, here 12 and 0.
    EXPECT_EQ(scan("12.0"), (std::vector<int> { S::NUMBER, 12, 0 }));
    EXPECT_EQ(scan("'a b'"), (std::vector<int> { S::LITERAL, id("a b") }));
    EXPECT_EQ(scan("..[a]"),
        (std::vector<int> { S::DOUBLE_PERIOD, S::OPEN_BRACKET, S::NAMETEST_QNAME, -1, a, S::CLOSE_BRACKET }));
    EXPECT_EQ(scan("./.|."), (std::vector<int> { S::PERIOD, S::OPERATOR_SLASH, S::PERIOD, S::OPERATOR_UNION, S::PERIOD }));
    EXPECT_EQ(scan("a!=b"), (std::vector<int> { S::NAMETEST_QNAME, -1, a, S::OPERATOR_NOT_EQUAL, S::NAMETEST_QNAME, -1, b }));
    // The longest operator wins: the text splits into <, <=, >, >=, =, +, - and a comma.
    EXPECT_EQ(scan("<<=>>==+-,"),
        (std::vector<int> { S::OPERATOR_LESS, S::OPERATOR_LESS_EQUAL, S::OPERATOR_GREATER, S::OPERATOR_GREATER_EQUAL,
            S::OPERATOR_EQUAL, S::OPERATOR_PLUS, S::OPERATOR_MINUS, S::COMMA }));
    // Blanks may stand before the "::". A namespace test takes only two numbers, its code and the
    // prefix id.
    EXPECT_EQ(scan("ancestor-or-self :: p:*"),
        (std::vector<int> { S::AXISNAME_ANCESTOR_OR_SELF, S::DOUBLE_COLON, S::NAMETEST_NAMESPACE, p }));
    EXPECT_EQ(scan("following-sibling::a//b"),
        (std::vector<int> { S::AXISNAME_FOLLOWING_SIBLING, S::DOUBLE_COLON, S::NAMETEST_QNAME, -1, a,
            S::OPERATOR_DOUBLE_SLASH, S::NAMETEST_QNAME, -1, b }));
}

TEST_F(XPathScannerTest, LexicalErrorsStopTheScan)
{
    using S = XPathScanner;
    // The kept tokens show how far each scan got. In "a : b" the blank ends the name, so a is kept
    // before the colon fails, while "a:" keeps nothing. In "a mod b c" an operator is due after b,
    // and c is none.
    const struct {
        const char* text;
        std::vector<int> kept;
    } cases[] = {
        { "a!b", { S::NAMETEST_QNAME, -1, id("a") } },
        { "a:", {} },
        { "a : b", { S::NAMETEST_QNAME, -1, id("a") } },
        { "'open", {} },
        { "$", {} },
        { "a::b", {} },
        { "p:*::a", {} },
        { "a b", { S::NAMETEST_QNAME, -1, id("a") } },
        { "a mod b c", { S::NAMETEST_QNAME, -1, id("a"), S::OPERATOR_MOD, S::NAMETEST_QNAME, -1, id("b") } },
        { "a ~", { S::NAMETEST_QNAME, -1, id("a") } },
        { "\x01", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // It starts as true so that the false below must come from the scan; the empty text is
        // checked the other way round.
        bool complete = true;
        EXPECT_EQ(scan(c.text, &complete), c.kept);
        EXPECT_FALSE(complete);
    }
    bool complete = false;
    EXPECT_EQ(scan("", &complete), std::vector<int> {});
    EXPECT_TRUE(complete);
}

TEST_F(XPathScannerTest, OnlyTheGeneralLexerReadsFractions)
{
    // A fraction other than zero throws instead of returning false as lexical errors do; "12.0"
    // above is read without trouble.
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { scan(".5"); }, XMLExcepts::FindSolution));
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { scan("1.01"); }, XMLExcepts::FindSolution));
    // Digits past what an int holds do not overflow.
    EXPECT_EQ(scan("99999999999999999999"), (std::vector<int> { XPathScanner::NUMBER, 2147483647, 0 }));
}

} // namespace
} // namespace tolvar::test
