// The matcher of a constraint's selector: each element it selects opens a
// value scope in the constraint's store and starts a field matcher for
// every field, which sees the selected element's start tag at once.
#ifndef TOLVAR_VALIDATORS_SCHEMA_IDENTITY_SELECTORMATCHER_HPP
#define TOLVAR_VALIDATORS_SCHEMA_IDENTITY_SELECTORMATCHER_HPP

#include <tolvar/validators/schema/identity/XPathMatcher.hpp>

namespace tolvar {

class FieldActivator;
class IC_Selector;

class SelectorMatcher : public XPathMatcher {
public:
    // initialDepth: the element depth of the constraint's element. Neither
    // the selector nor the activator is owned.
    SelectorMatcher(TolvarXPath* const xpath, IC_Selector* const selector, FieldActivator* const fieldActivator,
        const int initialDepth, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~SelectorMatcher() override;

    int getInitialDepth() const override { return fInitialDepth; }
    void startDocumentFragment() override;
    void startElement(const XMLElementDecl& elemDecl, const unsigned int urlId, const XMLCh* const elemPrefix,
        const RefVectorOf<XMLAttr>& attrList, const unsigned int attrCount) override;
    void endElement(const XMLElementDecl& elemDecl, const XMLCh* const elemContent) override;

private:
    int fInitialDepth;
    // Elements entered since the fragment started.
    int fElementDepth;
    // The element depth of the selected element that is open, -1 when none.
    int fMatchedDepth;
    IC_Selector* fSelector;
    FieldActivator* fFieldActivator;
};

} // namespace tolvar

#endif
