/*
 * Replays element and text events against the matchers and value stores of identity constraints.
 * startElement opens a level, characters adds to the text of the innermost one, and endElement
 * gives that text to the matchers before closing the level, so starts and ends must pair up. fOpen
 * and fContent run in parallel, indexed by depth.
 */
#include "support/IdentityEventDriver.hpp"

#include <tolvar/util/QName.hpp>
#include <tolvar/validators/schema/SchemaElementDecl.hpp>
#include <tolvar/validators/schema/identity/IC_Selector.hpp>
#include <tolvar/validators/schema/identity/IdentityConstraint.hpp>
#include <tolvar/validators/schema/identity/ValueStore.hpp>
#include <tolvar/validators/schema/identity/XPathMatcher.hpp>

namespace tolvar::test {

namespace {

// A char16_t text as XMLCh units.
const XMLCh* units(const char16_t* text)
{
    static_assert(sizeof(char16_t) == sizeof(XMLCh), "XMLCh is a UTF-16 unit");
    return reinterpret_cast<const XMLCh*>(text);
}

} // namespace

IdentityEventDriver::IdentityEventDriver(XMLScanner* const scanner)
    : fActivator(&fCache, &fMatchers)
    , fAttributes(8, true)
{
    fCache.setScanner(scanner);
}

IdentityEventDriver::~IdentityEventDriver() = default;

void IdentityEventDriver::startDocument()
{
    fCache.startDocument();
    fMatchers.clear();
    fOpen.clear();
}

void IdentityEventDriver::startElement(SchemaElementDecl& decl, std::initializer_list<Attribute> attributes)
{
    unsigned int count = 0;
    for (const Attribute& attribute : attributes) {
        // The XMLAttr objects are kept and refilled from tag to tag, so the vector may hold more
        // than this tag has. After a tag with three attributes, one with a single attribute leaves
        // two stale entries, which is why count is passed along.
        if (count == fAttributes.size())
            fAttributes.addElement(new XMLAttr());
        XMLAttr* const attr = fAttributes.elementAt(count++);
        attr->setName(attribute.uriId, units(attribute.name), units(u""));
        attr->setValue(units(attribute.value));
    }
    startElement(decl, fAttributes, count);
}

void IdentityEventDriver::startElement(
    SchemaElementDecl& decl, const RefVectorOf<XMLAttr>& attributes, const unsigned int count)
{
    // Taken before the push, so the root gets depth 0 and its text lands in fContent[0].
    const int depth = this->depth();
    // Constraint work is skipped while this element declares none and no matcher is active. The
    // answer is stored in the level because endElement must pop a context exactly when one was
    // pushed here.
    const bool driven = decl.getIdentityConstraintCount() > 0 || fMatchers.getMatcherCount() > 0;
    fOpen.push_back({ &decl, driven });
    if (fContent.size() < fOpen.size())
        fContent.push_back(std::make_unique<XMLBuffer>(63));
    fContent[static_cast<std::size_t>(depth)]->clear();
    if (!driven)
        return;

    fCache.startElement();
    // Pushed before the new matchers are added, so that the pop in endElement drops those added
    // for this element and keeps the older ones.
    fMatchers.pushContext();
    fCache.initValueStoresFor(&decl, depth);
    for (unsigned int i = 0; i < decl.getIdentityConstraintCount(); ++i) {
        XPathMatcher* const matcher = decl.getIdentityConstraintAt(i)->getSelector()->createMatcher(&fActivator, depth);
        fMatchers.addMatcher(matcher);
        matcher->startDocumentFragment();
    }
    // Field matchers started on the way see this tag from their selector.
    const int active = fMatchers.getMatcherCount();
    const QName* const name = decl.getElementName();
    for (int i = 0; i < active; ++i)
        fMatchers.getMatcherAt(static_cast<unsigned int>(i))
            ->startElement(decl, name->getURI(), name->getPrefix(), attributes, count);
}

void IdentityEventDriver::characters(const char16_t* text)
{
    characters(units(text));
}

void IdentityEventDriver::characters(const XMLCh* const text)
{
    // Needs an open element: with fOpen empty the index would wrap around.
    fContent[fOpen.size() - 1]->append(text);
}

void IdentityEventDriver::endElement()
{
    const Level level = fOpen.back();
    const XMLCh* const content = fContent[fOpen.size() - 1]->terminatedText();
    if (level.driven) {
        const int before = fMatchers.getMatcherCount();
        // Newest first, so field matchers get the end tag before the selector that started them.
        for (int i = before - 1; i >= 0; --i)
            fMatchers.getMatcherAt(static_cast<unsigned int>(i))->endElement(*level.decl, content);
        fMatchers.popContext();
        const int after = fMatchers.getMatcherCount();
        // Keys and uniques join the scope first, then key references are
        // checked against what is in scope.
        for (int pass = 0; pass < 2; ++pass) {
            // Visits the matchers the pop has just dropped: with 3 before and 1 after, indexes 2
            // and 1. This relies on popContext lowering the count while leaving the matchers
            // reachable by index.
            for (int i = before - 1; i >= after; --i) {
                XPathMatcher* const matcher = fMatchers.getMatcherAt(static_cast<unsigned int>(i));
                IdentityConstraint* const ic = matcher->getIdentityConstraint();
                // Pass 0 lets through constraints that are not key references, pass 1 only key
                // references. Matchers without a constraint are skipped in both.
                if (!ic || (ic->getType() == IdentityConstraint::ICType_KEYREF) != (pass == 1))
                    continue;
                if (pass == 0) {
                    fCache.transplant(ic, matcher->getInitialDepth());
                } else if (ValueStore* const store = fCache.getValueStoreFor(ic, matcher->getInitialDepth())) {
                    store->endDcocumentFragment(&fCache);
                }
            }
        }
        fCache.endElement();
    }
    fOpen.pop_back();
}

} // namespace tolvar::test
