// Identity-constraint XPath over arbitrary text: the expression compiles
// as a field and as a selector or is refused with XPathException only; a
// compiled one has steps of the subset in every path, no selector path
// ends in an attribute, and it equals itself compiled again. The general
// lexer reads the same text into well-formed tokens. A compiled field path
// then follows a stream of start and end tags that the rest of the input
// spells, and keeps its stacks in step.
// Input: the expression, a line feed, then one byte per event: its low
// bits pick an element (or an end tag), the high bit gives it attributes.
#include <tolvar/framework/XMLAttr.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/util/ValueVectorOf.hpp>
#include <tolvar/util/XPathException.hpp>
#include <tolvar/validators/schema/NamespaceScope.hpp>
#include <tolvar/validators/schema/SchemaElementDecl.hpp>
#include <tolvar/validators/schema/identity/TolvarNodeTest.hpp>
#include <tolvar/validators/schema/identity/TolvarXPath.hpp>
#include <tolvar/validators/schema/identity/XPathMatcher.hpp>
#include <tolvar/validators/schema/identity/XPathScanner.hpp>

#include "support/FuzzSupport.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace tolvar;
using namespace tolvar::fuzz;

namespace {

constexpr unsigned int kEmptyId = 1;

// Null when the text is refused.
std::unique_ptr<TolvarXPath> compile(const Text& text, XMLStringPool& pool, NamespaceScope& scope, bool selector)
{
    try {
        return std::make_unique<TolvarXPath>(text.data(), &pool, &scope, kEmptyId, selector);
    } catch (const XPathException&) {
        return nullptr;
    }
}

void checkPaths(const TolvarXPath& xpath, const bool selector, const std::string& shown)
{
    const RefVectorOf<TolvarLocationPath>* const paths = xpath.getLocationPaths();
    if (!paths)
        return;
    check(paths->size() > 0, "compiled without a path", shown);
    for (unsigned int p = 0; p < paths->size(); ++p) {
        const TolvarLocationPath* const path = paths->elementAt(p);
        check(path->getStepSize() > 0, "a path without steps", shown);
        for (unsigned int s = 0; s < path->getStepSize(); ++s) {
            const TolvarStep* const step = path->getStep(s);
            check(step->getAxisType() >= TolvarStep::AxisType_CHILD
                    && step->getAxisType() <= TolvarStep::AxisType_DESCENDANT,
                "an axis outside the subset", shown);
            const short type = step->getNodeTest()->getType();
            check(type >= TolvarNodeTest::NodeType_QNAME && type <= TolvarNodeTest::NodeType_NAMESPACE,
                "a node test outside the subset", shown);
        }
        if (selector)
            check(path->getStep(path->getStepSize() - 1)->getAxisType() != TolvarStep::AxisType_ATTRIBUTE,
                "a selector ending in an attribute", shown);
    }
}

// The general lexer: a token sequence whose extra integers are in place.
void checkTokens(const Text& text, XMLStringPool& pool, const std::string& shown)
{
    XPathScanner scanner(&pool);
    ValueVectorOf<int> tokens(16);
    try {
        scanner.scanExpression(text.data(), 0, static_cast<unsigned int>(text.size() - 1), &tokens);
    } catch (const XPathException&) {
        return;
    } catch (const RuntimeException&) {
        return;
    }
    for (unsigned int i = 0; i < tokens.size(); ++i) {
        const int token = tokens.elementAt(i);
        check(token >= XPathScanner::OPEN_PAREN && token <= XPathScanner::VARIABLE_REFERENCE, "an unknown token",
            shown);
        switch (token) {
        case XPathScanner::NAMETEST_NAMESPACE:
        case XPathScanner::LITERAL:
            i += 1;
            break;
        case XPathScanner::NAMETEST_QNAME:
        case XPathScanner::FUNCTION_NAME:
        case XPathScanner::VARIABLE_REFERENCE:
        case XPathScanner::NUMBER:
            i += 2;
            break;
        default:
            break;
        }
        check(i < tokens.size(), "a token without its integers", shown);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    startLibrary();
    const std::vector<Text> parts = lines(data, size, 2, true);
    const Text& expression = parts[0];
    const Text& events = parts[1];
    const std::string shown = show(expression.data());

    XMLStringPool pool(109);
    NamespaceScope scope;
    scope.reset(kEmptyId);
    scope.increaseDepth();
    scope.addPrefix(widen(reinterpret_cast<const std::uint8_t*>("p"), 1).data(), 5);
    scope.addPrefix(widen(reinterpret_cast<const std::uint8_t*>("q"), 1).data(), 6);

    checkTokens(expression, pool, shown);
    std::unique_ptr<TolvarXPath> field = compile(expression, pool, scope, false);
    std::unique_ptr<TolvarXPath> selector = compile(expression, pool, scope, true);
    if (selector)
        check(field != nullptr, "a selector that is no field", shown);
    if (!field)
        return 0;
    checkPaths(*field, false, shown);
    if (selector)
        checkPaths(*selector, true, shown);
    std::unique_ptr<TolvarXPath> again = compile(expression, pool, scope, false);
    check(again && *again == *field && *field == *field, "compiled twice, not equal", shown);

    // Elements a and b of no namespace, p:a, and q:b; one attribute each
    // of the same names.
    const std::uint8_t* const names[] = { reinterpret_cast<const std::uint8_t*>("a"),
        reinterpret_cast<const std::uint8_t*>("b") };
    const unsigned int uris[] = { kEmptyId, 5, 6 };
    std::vector<std::unique_ptr<SchemaElementDecl>> decls;
    for (unsigned int i = 0; i < 4; ++i)
        decls.push_back(std::make_unique<SchemaElementDecl>(widen(names[0], 0).data(), widen(names[i % 2], 1).data(),
            static_cast<int>(uris[i < 2 ? 0 : i - 1])));
    RefVectorOf<XMLAttr> attributes(2);
    attributes.addElement(new XMLAttr(kEmptyId, widen(names[0], 1).data(), widen(names[1], 1).data()));
    attributes.addElement(new XMLAttr(5, widen(names[1], 1).data(), widen(names[0], 1).data()));

    XPathMatcher matcher(field.get());
    matcher.startDocumentFragment();
    std::vector<SchemaElementDecl*> open;
    const Text text = widen(reinterpret_cast<const std::uint8_t*>("text"), 4);
    for (std::size_t i = 0; i + 1 < events.size() && open.size() < 256; ++i) {
        const unsigned int event = events[i];
        if ((event & 7) >= 4 && !open.empty()) {
            matcher.endElement(*open.back(), text.data());
            open.pop_back();
            continue;
        }
        SchemaElementDecl& decl = *decls[event & 3];
        matcher.startElement(decl, decl.getElementName()->getURI(), decl.getElementName()->getPrefix(), attributes,
            (event & 0x80) ? 2 : 0);
        open.push_back(&decl);
        matcher.isMatched();
    }
    while (!open.empty()) {
        matcher.endElement(*open.back(), text.data());
        open.pop_back();
    }
    return 0;
}
