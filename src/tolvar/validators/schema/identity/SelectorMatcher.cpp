/*
 * Follows the selector's path through start and end tags and drives the field activator from it. A
 * match in startElement records the depth, opens a value scope and activates the fields;
 * endElement closes the scope at the recorded depth. The base class must handle each tag first,
 * since isMatched reports its result.
 */
#include <tolvar/validators/schema/identity/SelectorMatcher.hpp>

#include <tolvar/validators/schema/identity/FieldActivator.hpp>
#include <tolvar/validators/schema/identity/IC_Selector.hpp>
#include <tolvar/validators/schema/identity/IdentityConstraint.hpp>

namespace tolvar {

SelectorMatcher::SelectorMatcher(TolvarXPath* const xpath, IC_Selector* const selector,
    FieldActivator* const fieldActivator, const int initialDepth, MemoryManager* const manager)
    : XPathMatcher(xpath, selector->getIdentityConstraint(), manager)
    , fInitialDepth(initialDepth)
    , fElementDepth(0)
    , fMatchedDepth(-1)
    , fSelector(selector)
    , fFieldActivator(fieldActivator)
{
}

SelectorMatcher::~SelectorMatcher()
{
}

void SelectorMatcher::startDocumentFragment()
{
    XPathMatcher::startDocumentFragment();
    fElementDepth = 0;
    fMatchedDepth = -1;
}

void SelectorMatcher::startElement(const XMLElementDecl& elemDecl, const unsigned int urlId,
    const XMLCh* const elemPrefix, const RefVectorOf<XMLAttr>& attrList, const unsigned int attrCount)
{
    XPathMatcher::startElement(elemDecl, urlId, elemPrefix, attrList, attrCount);
    ++fElementDepth;
    const unsigned char matchedFlags = isMatched();
    // While a selected element is open, a plain match is ignored; only one with all the bits of
    // XP_MATCHED_D gets through.
    if ((fMatchedDepth == -1 && (matchedFlags & XP_MATCHED)) || (matchedFlags & XP_MATCHED_D) == XP_MATCHED_D) {
        IdentityConstraint* const ic = fSelector->getIdentityConstraint();
        fMatchedDepth = fElementDepth;
        fFieldActivator->startValueScopeFor(ic, fInitialDepth);
        const unsigned int count = ic->getFieldCount();
        for (unsigned int i = 0; i < count; ++i) {
            XPathMatcher* const matcher = fFieldActivator->activateField(ic->getFieldAt(i), fInitialDepth);
            // Without this start tag, a field path to an attribute of the selected element itself
            // would find nothing.
            if (matcher)
                matcher->startElement(elemDecl, urlId, elemPrefix, attrList, attrCount);
        }
    }
}

void SelectorMatcher::endElement(const XMLElementDecl& elemDecl, const XMLCh* const elemContent)
{
    XPathMatcher::endElement(elemDecl, elemContent);
    // Compares before decrementing. With a selected element at depth 2, its child's end compares 3
    // with 2 and lowers the depth to 2; its own end then compares 2 with 2 and closes the scope.
    if (fElementDepth-- == fMatchedDepth) {
        fMatchedDepth = -1;
        fFieldActivator->endValueScopeFor(fSelector->getIdentityConstraint(), fInitialDepth);
    }
}

} // namespace tolvar
