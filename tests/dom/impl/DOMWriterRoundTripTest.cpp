// Random trees written by the DOM writer must read back, in another
// library's parser, as the same content: element and attribute names with
// their namespaces, attribute values, character data (text and CDATA
// joined), comments and processing instructions. Pretty printed, they read
// back the same once white-space text in element-only content is dropped.
#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMCDATASection.hpp>
#include <tolvar/dom/DOMComment.hpp>
#include <tolvar/dom/DOMProcessingInstruction.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/dom/DOMWriter.hpp>
#include <tolvar/dom/impl/DOMImplementationImpl.hpp>
#include <tolvar/framework/MemBufFormatTarget.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/DOMTestSupport.hpp"

#include <gtest/gtest.h>

#if defined(TOLVAR_TEST_HAVE_LIBXML2)
#include <libxml/parser.h>
#include <libxml/tree.h>
#endif

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

#if defined(TOLVAR_TEST_HAVE_LIBXML2)

// One node's content, the same shape for both trees.
struct Item {
    // Has no initial value, so whoever builds an item sets it before it is compared: ours() and
    // theirs() do so in each branch, and the tests use 9 for the document that holds the top-level
    // items.
    int kind; // 1 element, 3 character data, 7 processing instruction, 8 comment
    std::string uri;
    std::string name;
    std::string value;
    std::vector<std::string> attributes; // "uri|name=value", sorted
    std::vector<Item> children;
    // An element with CDATA or text other than white space among its
    // children: pretty printing leaves its content as it stands.
    bool keepsText = false;

    // Compares whole subtrees, since comparing the child vectors calls this operator again.
    // keepsText is left out because only ours() sets it; an item from theirs() has it false even
    // where the content matches.
    bool operator==(const Item& o) const
    {
        return kind == o.kind && uri == o.uri && name == o.name && value == o.value && attributes == o.attributes
            && children == o.children;
    }
};

// Turns null-terminated UTF-16 into UTF-8, the form in which libxml2 hands out its strings, so
// that both trees compare as bytes. Null gives an empty string, which makes a missing namespace
// equal to an empty one.
std::string utf8Of(const XMLCh* text)
{
    std::string out;
    if (!text)
        return out;
    for (; *text; ++text) {
        unsigned int c = *text;
        // Reading text[1] stays in bounds because the current unit is not the terminator; at the
        // end it reads the terminator, which fails the range test. A surrogate without its partner
        // falls through to the three-byte form.
        if (c >= 0xD800 && c <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF) {
            // For U+1F600, stored as D83D DE00: 0x3D << 10 is 0xF400, plus 0x200 is 0xF600, plus
            // 0x10000 is 0x1F600. The four-byte branch then writes F0 9F 98 80.
            c = ((c - 0xD800) << 10) + (text[1] - 0xDC00) + 0x10000;
            ++text;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Adjacent character data is one item; empty character data is none.
void addItem(std::vector<Item>& items, Item item)
{
    if (item.kind == 3) {
        if (item.value.empty())
            return;
        // Text "a" followed by a CDATA section "b" becomes one item "ab", while a comment between
        // them keeps them apart. Since empty data has already returned, an empty section between
        // two texts does not split them either.
        if (!items.empty() && items.back().kind == 3) {
            items.back().value += item.value;
            return;
        }
    }
    items.push_back(std::move(item));
}

// Builds the expected side by walking the DOM tree depth first, with a recursive call for each
// child. Prefixes are not recorded, only URI and local name, so a changed prefix is no difference.
Item ours(const DOMNode* node)
{
    Item item;
    // The node type numbers serve as kinds directly, apart from CDATA, which is folded into text
    // so that addItem() can join the two.
    item.kind = node->getNodeType() == DOMNode::CDATA_SECTION_NODE ? 3 : node->getNodeType();
    switch (node->getNodeType()) {
    case DOMNode::ELEMENT_NODE: {
        item.uri = utf8Of(node->getNamespaceURI());
        item.name = utf8Of(node->getLocalName());
        const DOMNamedNodeMap* const attributes = node->getAttributes();
        for (unsigned long i = 0; i < attributes->getLength(); ++i) {
            const DOMNode* const attr = attributes->item(i);
            // Namespace declarations are skipped because libxml2 keeps them apart from an
            // element's properties, so theirs() never meets them. What counts is the namespace
            // each name ends up in, not where it was declared.
            if (XMLString::equals(attr->getNamespaceURI(), XMLUni::fgXMLNSURIName))
                continue;
            const XMLCh* const local = attr->getLocalName();
            item.attributes.push_back(utf8Of(attr->getNamespaceURI()) + "|"
                + utf8Of(local ? local : attr->getNodeName()) + "=" + utf8Of(attr->getNodeValue()));
        }
        // Attribute order carries no meaning in XML, so both sides sort before the vectors are
        // compared.
        std::sort(item.attributes.begin(), item.attributes.end());
        break;
    }
    case DOMNode::PROCESSING_INSTRUCTION_NODE:
        item.name = utf8Of(node->getNodeName());
        item.value = utf8Of(node->getNodeValue());
        break;
    default:
        item.value = utf8Of(node->getNodeValue());
        break;
    }
    for (const DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
        addItem(item.children, ours(child));
        // Looks at the DOM child itself, not at the joined item, where CDATA can no longer be told
        // from text. Even an empty CDATA section, which addItem() drops, marks the element.
        const short type = child->getNodeType();
        if (type == DOMNode::CDATA_SECTION_NODE
            || (type == DOMNode::TEXT_NODE && !XMLString::isAllWhiteSpace(child->getNodeValue())))
            item.keepsText = true;
    }
    return item;
}

bool isWhiteSpaceText(const Item& item)
{
    return item.kind == 3 && item.value.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Drops the white-space text of element-only content, where like (the same
// place in the tree that was written) says the content is element-only.
void dropLayout(Item& item, const Item& like)
{
    // The flag has to come from like, because an item read back by theirs() never has it set.
    // Items other than elements, such as the document, lose no children here.
    if (item.kind == 1 && !like.keepsText) {
        std::vector<Item> kept;
        for (Item& child : item.children) {
            if (!isWhiteSpaceText(child))
                kept.push_back(std::move(child));
        }
        item.children = std::move(kept);
    }
    if (item.children.size() != like.children.size())
        return;
    // The counts are equal at this point, so one index is valid in both lists.
    for (std::size_t i = 0; i < item.children.size(); ++i)
        dropLayout(item.children[i], like.children[i]);
}

// Maps null to an empty string, as utf8Of() does, so that an absent value looks the same in both
// trees.
std::string text(const xmlChar* value)
{
    return value ? reinterpret_cast<const char*>(value) : "";
}

// The counterpart of ours() for a libxml2 tree: it has to fill the same fields in the same form,
// or equal documents would compare as different.
Item theirs(xmlNodePtr node)
{
    Item item;
    switch (node->type) {
    case XML_ELEMENT_NODE: {
        item.kind = 1;
        item.uri = node->ns ? text(node->ns->href) : "";
        item.name = text(node->name);
        for (xmlAttrPtr attr = node->properties; attr; attr = attr->next) {
            // Joins the attribute's child nodes into one newly allocated string, which is freed
            // below once copied. An empty attribute can give null, which text() turns into an
            // empty string.
            xmlChar* const value = xmlNodeListGetString(node->doc, attr->children, 1);
            item.attributes.push_back((attr->ns ? text(attr->ns->href) : "") + "|" + text(attr->name) + "="
                + text(value));
            xmlFree(value);
        }
        std::sort(item.attributes.begin(), item.attributes.end());
        break;
    }
    case XML_PI_NODE:
        item.kind = 7;
        item.name = text(node->name);
        item.value = text(node->content);
        break;
    case XML_COMMENT_NODE:
        item.kind = 8;
        item.value = text(node->content);
        break;
    default:
        item.kind = 3;
        item.value = text(node->content);
        break;
    }
    for (xmlNodePtr child = node->children; child; child = child->next)
        addItem(item.children, theirs(child));
    return item;
}

// Builds random trees through the DOM interface.
class TreeMaker {
public:
    // Keeps the document pointer without owning it; the tests release the tree themselves. The
    // choices come from this one seeded generator, so the seed printed with a failure leads back
    // to the tree in the same build.
    TreeMaker(DOMDocument* doc, const unsigned int seed)
        : fDoc(doc)
        , fRandom(seed)
    {
    }

    // Adds at most one comment before the root and one instruction after it, so content outside
    // the root element is written and read back too. The document gets exactly one element, as XML
    // requires.
    void fill()
    {
        if (pick(2))
            fDoc->appendChild(fDoc->createComment(XStr(markupText().c_str())));
        DOMElement* const root = element();
        fDoc->appendChild(root);
        children(root, 0);
        if (pick(2))
            fDoc->appendChild(fDoc->createProcessingInstruction(XStr(u"pi"), XStr(markupText().c_str())));
    }

private:
    // Gives 0 to n - 1, so n must not be zero. Used as a condition, pick(2) holds about half the
    // time and !pick(6) about one time in six.
    unsigned int pick(const unsigned int n) { return fRandom() % n; }

    // Characters that need care: markup, the CDATA end, white space that
    // must survive, supplementary and other non-ASCII characters.
    std::u16string content(const bool markup)
    {
        // Pieces are joined at random, so "]" before "]]>" gives "]]]>". The literal "&amp;" must
        // come back as those five characters, not as a single ampersand.
        static const char16_t* const pieces[] = { u"a", u"bc", u" ", u"\t", u"\n", u"\r", u"&", u"<", u">", u"\"",
            u"'", u"]]>", u"]", u"\u00E9", u"\U0001F600", u"\u4E2D", u"\uFFFD", u"&amp;", u"-", u"?" };
        std::u16string out;
        const unsigned int count = pick(8);
        for (unsigned int i = 0; i < count; ++i) {
            const std::u16string piece = pieces[pick(sizeof(pieces) / sizeof(pieces[0]))];
            // Markup keeps its text unread: carriage returns would become
            // line feeds there.
            if (markup && piece == u"\r")
                continue;
            // A skipped carriage return is not replaced, so the result can have fewer pieces than
            // count. With a count of 0 it is empty, which gives empty attributes, texts and CDATA
            // sections.
            out += piece;
        }
        return out;
    }

    // Comments and instructions: ASCII (every output encoding holds them),
    // no "--", "-" at the end, "?>" or leading white space.
    std::u16string markupText()
    {
        std::u16string out;
        const unsigned int count = pick(10);
        // The array ends with a null character, which the "- 1" below keeps out of the draw.
        static const char16_t chars[] = u"abc <>&\"'-?]x";
        for (unsigned int i = 0; i < count; ++i)
            out.push_back(chars[pick(sizeof(chars) / sizeof(chars[0]) - 1)]);
        // Replaces the first hyphen of a pair and searches again, so "---" goes to "x--" and then
        // to "xx-". The hyphen left at the end is dealt with below.
        for (std::size_t at; (at = out.find(u"--")) != std::u16string::npos;)
            out[at] = u'x';
        for (std::size_t at; (at = out.find(u"?>")) != std::u16string::npos;)
            out[at] = u'x';
        while (!out.empty() && (out.back() == u'-'))
            out.back() = u'y';
        // A parser skips the white space between an instruction's target and its data, so a
        // leading space would not come back.
        while (!out.empty() && out.front() == u' ')
            out.front() = u'z';
        return out;
    }

    // Null, drawn about one time in four, stands for no namespace.
    const char16_t* uri() { return kUris[pick(4)]; }

    // Only a name with a namespace may get a prefix, because the DOM refuses a prefix together
    // with a null namespace. Prefix and URI are drawn independently, so one element may use "p"
    // for two different URIs, and a namespaced attribute may have no prefix at all.
    std::u16string qualified(const char16_t* namespaceURI, const bool attribute)
    {
        static const char16_t* const prefixes[] = { u"", u"p", u"q", u"NS1" };
        static const char16_t* const locals[] = { u"a", u"b", u"c", u"d" };
        std::u16string name = locals[pick(4)];
        if (namespaceURI) {
            const std::u16string prefix = prefixes[pick(attribute ? 4 : 4)];
            if (!prefix.empty())
                name = prefix + u":" + name;
        }
        return name;
    }

    // Returns an element that is not yet in the tree; the caller appends it.
    DOMElement* element()
    {
        const char16_t* const ns = uri();
        // The temporary XStr objects live until the end of the whole expression, so the pointer
        // from get() stays valid during the call.
        DOMElement* const e = fDoc->createElementNS(ns ? XStr(ns).get() : nullptr, XStr(qualified(ns, false).c_str()));
        const unsigned int count = pick(4);
        for (unsigned int i = 0; i < count; ++i) {
            const char16_t* const ans = uri();
            // Setting the same URI and local name again replaces the earlier value, so an element
            // may end up with fewer attributes than count. Both the name and the value draw from
            // the generator, and C++ leaves the order of arguments open, so another compiler may
            // build a different tree from the same seed.
            e->setAttributeNS(ans ? XStr(ans).get() : nullptr, XStr(qualified(ans, true).c_str()),
                XStr(content(false).c_str()));
        }
        // Now and then a stale or clashing declaration.
        if (!pick(6))
            e->setAttributeNS(XMLUni::fgXMLNSURIName, XStr(pick(2) ? u"xmlns" : u"xmlns:p"), XStr(u"urn:stale"));
        return e;
    }

    void children(DOMElement* parent, const unsigned int depth)
    {
        // The root's children are made at depth 0 and the last ones at depth 4; elements created
        // there are called with 5 and stay empty, which ends the recursion. Other levels get 0 to
        // 4 children.
        const unsigned int count = depth > 4 ? 0 : pick(5);
        for (unsigned int i = 0; i < count; ++i) {
            switch (pick(6)) {
            case 0:
            case 1: {
                DOMElement* const e = element();
                parent->appendChild(e);
                children(e, depth + 1);
                break;
            }
            case 2:
                parent->appendChild(fDoc->createTextNode(XStr(content(false).c_str())));
                break;
            case 3:
                parent->appendChild(fDoc->createCDATASection(XStr(content(true).c_str())));
                break;
            case 4:
                parent->appendChild(fDoc->createComment(XStr(markupText().c_str())));
                break;
            default:
                parent->appendChild(fDoc->createProcessingInstruction(XStr(u"t"), XStr(markupText().c_str())));
                break;
            }
        }
    }

    static constexpr const char16_t* kUris[4] = { nullptr, u"urn:u", u"urn:v", u"urn:w" };

    DOMDocument* fDoc;
    std::mt19937 fRandom;
};

class DOMWriterRoundTripTest : public DocumentFixture {
protected:
    // Runs once, before the first test of the suite, so the library is set up before a parser is
    // used.
    static void SetUpTestSuite() { xmlInitParser(); }
};

// Keeps libxml2's own messages out of the test output; a document that does not parse is reported
// by the assertions instead.
void ignoreMessages(void*, const char*, ...)
{
}

TEST_F(DOMWriterRoundTripTest, RandomTreesReadBackTheSameInEveryEncoding)
{
    // The handler is global to libxml2, so the old one is kept and put back at the end of the
    // test.
    xmlGenericErrorFunc previous = xmlGenericError;
    void* previousContext = xmlGenericErrorContext;
    xmlSetGenericErrorFunc(nullptr, ignoreMessages);
    DOMWriter* const writer = DOMImplementationImpl::getDOMImplementationImpl()->createDOMWriter(&mm);
    const char16_t* const encodings[] = { u"UTF-8", u"UTF-16", u"US-ASCII" };
    constexpr unsigned int kTrees = 300;
    for (unsigned int seed = 1; seed <= kTrees; ++seed) {
        DOMDocumentImpl* const tree = new (&mm) DOMDocumentImpl(&mm);
        TreeMaker(tree, seed).fill();
        // Taken before the first write and used for each encoding, so a write that altered the
        // tree's content would show up in the encodings after it.
        Item expected;
        expected.kind = 9;
        for (const DOMNode* child = tree->getFirstChild(); child; child = child->getNextSibling())
            addItem(expected.children, ours(child));
        for (const char16_t* encoding : encodings) {
            writer->setEncoding(XStr(encoding));
            MemBufFormatTarget target(1023, &mm);
            ASSERT_TRUE(writer->writeNode(&target, *tree)) << "seed " << seed;
            // The length is passed explicitly because UTF-16 output contains zero bytes, which
            // would end a C string early.
            const std::string bytes(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLength());
            // An explicit context is used because its two flags are needed after parsing: a
            // document can be well formed and still break the namespace rules, for instance with
            // an undeclared prefix.
            xmlParserCtxtPtr context = xmlNewParserCtxt();
            // No encoding is passed, so the parser has to find it from the bytes themselves.
            // XML_PARSE_NOCDATA delivers CDATA as text, matching what ours() does.
            xmlDocPtr read = xmlCtxtReadMemory(context, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                nullptr, XML_PARSE_NONET | XML_PARSE_NOCDATA);
            // Has to be read before the context is freed; the document itself outlives the
            // context.
            const bool wellFormed = read && context->wellFormed && context->nsWellFormed;
            xmlFreeParserCtxt(context);
            EXPECT_TRUE(wellFormed) << "seed " << seed << " " << narrow(XStr(encoding)) << "\n" << bytes;
            if (read) {
                Item actual;
                actual.kind = 9;
                for (xmlNodePtr child = read->children; child; child = child->next)
                    addItem(actual.children, theirs(child));
                // The fifth character is "1" only in "UTF-16" ("8" in "UTF-8", "S" in "US-ASCII");
                // those bytes would be unreadable in the message, so a label takes their place.
                EXPECT_TRUE(actual == expected) << "seed " << seed << " " << narrow(XStr(encoding)) << "\n"
                                                << (encoding[4] == u'1' ? std::string("(UTF-16)") : bytes);
                xmlFreeDoc(read);
            }
        }
        tree->release();
        // Stops after the first seed that fails, once its tree is released, so that one fault does
        // not print hundreds of documents.
        if (HasFailure())
            break;
    }
    writer->release();
    // Takes the context first and the function second, the reverse of the order in which they were
    // saved.
    xmlSetGenericErrorFunc(previousContext, previous);
}

TEST_F(DOMWriterRoundTripTest, PrettyPrintedRandomTreesChangeOnlyTheLayoutOfElementOnlyContent)
{
    xmlGenericErrorFunc previous = xmlGenericError;
    void* previousContext = xmlGenericErrorContext;
    xmlSetGenericErrorFunc(nullptr, ignoreMessages);
    DOMWriter* const writer = DOMImplementationImpl::getDOMImplementationImpl()->createDOMWriter(&mm);
    writer->setFeature(XMLUni::fgDOMWRTFormatPrettyPrint, true);
    const char16_t* const encodings[] = { u"UTF-8", u"US-ASCII" };
    constexpr unsigned int kTrees = 300;
    for (unsigned int seed = 1; seed <= kTrees; ++seed) {
        DOMDocumentImpl* const tree = new (&mm) DOMDocumentImpl(&mm);
        TreeMaker(tree, seed).fill();
        Item expected;
        expected.kind = 9;
        for (const DOMNode* child = tree->getFirstChild(); child; child = child->getNextSibling())
            addItem(expected.children, ours(child));
        // A separate copy is needed because dropLayout() changes its first argument while
        // consulting the second. It also serves below as the guide for the tree that is read back.
        const Item written = expected;
        dropLayout(expected, written);
        for (const char16_t* encoding : encodings) {
            writer->setEncoding(XStr(encoding));
            MemBufFormatTarget target(1023, &mm);
            ASSERT_TRUE(writer->writeNode(&target, *tree)) << "seed " << seed;
            const std::string bytes(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLength());
            // Without the recovery option, libxml2 returns null for a document that is not well
            // formed, so the null check covers that too.
            xmlDocPtr read = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                XML_PARSE_NONET | XML_PARSE_NOCDATA);
            ASSERT_NE(read, nullptr) << "seed " << seed << "\n" << bytes;
            Item actual;
            actual.kind = 9;
            for (xmlNodePtr child = read->children; child; child = child->next)
                addItem(actual.children, theirs(child));
            // The items hold their own strings, so the document can go before the comparison.
            xmlFreeDoc(read);
            dropLayout(actual, written);
            EXPECT_TRUE(actual == expected) << "seed " << seed << " " << narrow(XStr(encoding)) << "\n" << bytes;
        }
        tree->release();
        if (HasFailure())
            break;
    }
    writer->release();
    xmlSetGenericErrorFunc(previousContext, previous);
}

#else

// Makes a build without libxml2 report a skipped test, so that the absence of the round trip
// checks is visible in the results.
TEST(DOMWriterRoundTripTest, NeedsLibxml2)
{
    GTEST_SKIP() << "libxml2 was not found when the tests were built";
}

#endif

} // namespace
} // namespace tolvar::test
