/*
 * Owns the selector's path and creates the matchers that follow it through a document. Each
 * matcher also gets this selector, through which it reaches the constraint and its fields.
 */
#include <tolvar/validators/schema/identity/IC_Selector.hpp>

#include <tolvar/validators/schema/identity/SelectorMatcher.hpp>
#include <tolvar/validators/schema/identity/TolvarXPath.hpp>

namespace tolvar {

IC_Selector::IC_Selector(TolvarXPath* const xpath, IdentityConstraint* const identityConstraint)
    : fXPath(xpath)
    , fIdentityConstraint(identityConstraint)
{
}

IC_Selector::~IC_Selector()
{
    delete fXPath;
}

bool IC_Selector::operator==(const IC_Selector& other) const
{
    // Selectors of different constraints are equal when their paths are.
    return *fXPath == *other.fXPath;
}

XPathMatcher* IC_Selector::createMatcher(
    FieldActivator* const fieldActivator, const int initialDepth, MemoryManager* const manager)
{
    return new (manager) SelectorMatcher(fXPath, this, fieldActivator, initialDepth, manager);
}

} // namespace tolvar
