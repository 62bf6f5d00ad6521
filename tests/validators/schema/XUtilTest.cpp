// Walking the element children of schema elements.
#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/validators/schema/XSDDOMParser.hpp>
#include <tolvar/validators/schema/XUtil.hpp>

#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tolvar::test {
namespace {

// The parser stays in a member because parseRoot hands out a plain pointer to an element of the
// parser's document. The next parseRoot call replaces the parser, so a test should be done with
// earlier elements by then.
class XUtilTest : public LibraryFixture {
protected:
    DOMElement* parseRoot(const std::string& text)
    {
        parser = std::make_unique<XSDDOMParser>();
        parser->setDoNamespaces(true);
        // The length is counted in bytes, and text outlives the parse, which ends within this
        // call.
        MemBufInputSource src(reinterpret_cast<const XMLByte*>(text.data()),
            static_cast<unsigned int>(text.size()), "u.xml", false);
        parser->parse(src);
        return parser->getDocument()->getDocumentElement();
    }
    void TearDown() override
    {
        parser.reset();
        LibraryFixture::TearDown();
    }
    std::unique_ptr<XSDDOMParser> parser;
};

std::string nameOf(const DOMElement* elem)
{
    // A null element reads as "-", so a search that finds nothing can be compared as text too.
    return elem ? narrow(elem->getAttribute(XStr("n"))) : "-";
}

TEST_F(XUtilTest, OnlyElementsCount)
{
    // Three other nodes stand before a, text stands between a and b, and a comment follows b. The
    // last step therefore has to pass a node and still end in null.
    DOMElement* const root = parseRoot("<r>text<!--c--><?pi x?><a n='1'/>more<b n='2'/><!--c--></r>");
    DOMElement* const first = XUtil::getFirstChildElement(root);
    EXPECT_EQ(nameOf(first), "1");
    EXPECT_EQ(nameOf(XUtil::getNextSiblingElement(first)), "2");
    EXPECT_EQ(XUtil::getNextSiblingElement(XUtil::getNextSiblingElement(first)), nullptr);
    EXPECT_EQ(XUtil::getFirstChildElement(parseRoot("<r>text<!--only a comment--></r>")), nullptr);
    EXPECT_EQ(XUtil::getFirstChildElement(parseRoot("<r/>")), nullptr);
}

TEST_F(XUtilTest, NamespacedSearchMatchesNamespaceAndOneOfTheNames)
{
    // The unprefixed a comes before p:a, so a search that ignored the namespace would answer 1
    // where 2 is expected.
    DOMElement* const root = parseRoot("<r xmlns:p='urn:p'><a n='1'/><p:a n='2'/><p:b n='3'/><p:c n='4'/>"
                                       "<p:b n='5'/></r>");
    XStr b("b"), c("c"), a("a");
    const XMLCh* bc[] = { b.get(), c.get() };
    const XMLCh* justA[] = { a.get() };

    struct Case {
        const char* what;
        const XMLCh** names;
        unsigned int count;
        const char* uri;
        const char* expected;
    };
    const Case cases[] = {
        { "no namespace by null", justA, 1, nullptr, "1" },
        { "no namespace by empty", justA, 1, "", "1" },
        { "namespaced", justA, 1, "urn:p", "2" },
        { "first of two names", bc, 2, "urn:p", "3" },
        { "only the first name counts with count 1", bc + 1, 1, "urn:p", "4" },
        { "no match", bc, 2, "urn:q", "-" },
        { "no names", bc, 0, "urn:p", "-" },
    };
    for (const Case& test : cases) {
        const XStr uri(test.uri ? test.uri : "");
        // Null and empty stay apart here, as both are tried as ways to ask for no namespace.
        const XMLCh* const uriText = test.uri ? uri.get() : nullptr;
        EXPECT_EQ(nameOf(XUtil::getFirstChildElementNS(root, test.names, uriText, test.count)), test.expected)
            << test.what;
    }
    // With count 1 only "b" is looked for: the search stops at 3, and the next match passes over
    // p:c to 5. With count 2 "c" counts as well, and 4 comes first.
    DOMElement* const third = XUtil::getFirstChildElementNS(root, bc, XStr("urn:p"), 1);
    EXPECT_EQ(nameOf(XUtil::getNextSiblingElementNS(third, bc, XStr("urn:p"), 1)), "5");
    EXPECT_EQ(nameOf(XUtil::getNextSiblingElementNS(third, bc, XStr("urn:p"), 2)), "4");
}

} // namespace
} // namespace tolvar::test
