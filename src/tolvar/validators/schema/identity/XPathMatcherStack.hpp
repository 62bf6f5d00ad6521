// The matchers that see the current start and end tags: those started at
// the open elements, in the order they were started. Each element that
// starts matchers saves the count first and puts it back at its end; the
// slots past the count keep finished matchers until they are reused.
#ifndef TOLVAR_VALIDATORS_SCHEMA_IDENTITY_XPATHMATCHERSTACK_HPP
#define TOLVAR_VALIDATORS_SCHEMA_IDENTITY_XPATHMATCHERSTACK_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/ValueStackOf.hpp>
#include <tolvar/validators/schema/identity/XPathMatcher.hpp>

namespace tolvar {

class XPathMatcherStack : public XMemory {
public:
    XPathMatcherStack(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~XPathMatcherStack();

    XPathMatcherStack(const XPathMatcherStack&) = delete;
    XPathMatcherStack& operator=(const XPathMatcherStack&) = delete;

    // Takes the matcher over, in the first slot past the count (deleting a
    // finished matcher there).
    void addMatcher(XPathMatcher* const matcher);
    // The finished matcher in the first slot past the count, or null; and
    // counting it again, as a matcher added there would be counted.
    XPathMatcher* getFinishedMatcher() const
    {
        const unsigned int slot = static_cast<unsigned int>(fMatchersCount);
        return slot < fMatchers->size() ? fMatchers->elementAt(slot) : 0;
    }
    void reuseFinishedMatcher() { ++fMatchersCount; }
    int getMatcherCount() const { return fMatchersCount; }
    XPathMatcher* getMatcherAt(const unsigned int index) const { return fMatchers->elementAt(index); }

    void pushContext() { fContextStack->push(fMatchersCount); }
    void popContext();
    unsigned int getContextCount() const { return fContextStack->size(); }
    // Deletes every matcher and forgets every context.
    void clear();

private:
    int fMatchersCount;
    ValueStackOf<int>* fContextStack;
    RefVectorOf<XPathMatcher>* fMatchers;
};

} // namespace tolvar

#endif
