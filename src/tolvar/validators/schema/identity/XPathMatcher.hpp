// Follows the location paths of an identity-constraint XPath while start
// and end tags stream by, below the element where it was started: for each
// path the step it has reached (saved at every start tag and put back at
// the end tag), how many elements it has entered since it stopped
// matching, and whether the current element, one of its attributes, or an
// element through a descendant step is selected. Subclasses act on a
// match: selectors start value scopes and field matchers, fields hand their
// values to a value store.
#ifndef TOLVAR_VALIDATORS_SCHEMA_IDENTITY_XPATHMATCHER_HPP
#define TOLVAR_VALIDATORS_SCHEMA_IDENTITY_XPATHMATCHER_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/ValueStackOf.hpp>

namespace tolvar {

class DatatypeValidator;
class IdentityConstraint;
class TolvarLocationPath;
class TolvarXPath;
class XMLAttr;
class XMLElementDecl;

class XPathMatcher : public XMemory {
public:
    // Match flags of a path.
    enum MatchState { XP_MATCHED = 1, XP_MATCHED_A = 3, XP_MATCHED_D = 5, XP_MATCHED_DP = 13 };

    XPathMatcher(TolvarXPath* const xpath, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // The constraint is not owned.
    XPathMatcher(TolvarXPath* const xpath, IdentityConstraint* const ic,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    virtual ~XPathMatcher();

    XPathMatcher(const XPathMatcher&) = delete;
    XPathMatcher& operator=(const XPathMatcher&) = delete;

    // The element depth the matcher was started at; RuntimeException for a
    // matcher that does not keep one.
    virtual int getInitialDepth() const;
    // Back to the state before the first element.
    virtual void startDocumentFragment();
    // elemDecl is a schema element declaration; attributes are looked up
    // in it for their validators.
    virtual void startElement(const XMLElementDecl& elemDecl, const unsigned int urlId, const XMLCh* const elemPrefix,
        const RefVectorOf<XMLAttr>& attrList, const unsigned int attrCount);
    virtual void endElement(const XMLElementDecl& elemDecl, const XMLCh* const elemContent);

    // The flags of the first path that selects the current element or an
    // attribute of it (not just an ancestor); 0 when none does.
    unsigned char isMatched();
    IdentityConstraint* getIdentityConstraint() const { return fIdentityConstraint; }

protected:
    // A path selected content: an attribute's value, or an element's text.
    virtual void matched(const XMLCh* const content, DatatypeValidator* const dv, const bool isNil);

private:
    void init(TolvarXPath* const xpath);
    void cleanUp();
    // Whether an earlier path than index selects something.
    bool earlierPathMatched(const unsigned int index) const;

    unsigned int fLocationPathSize;
    int* fMatched;
    int* fNoMatchDepth;
    int* fCurrentStep;
    RefVectorOf<ValueStackOf<int>>* fStepIndexes;
    RefVectorOf<TolvarLocationPath>* fLocationPaths;
    IdentityConstraint* fIdentityConstraint;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
