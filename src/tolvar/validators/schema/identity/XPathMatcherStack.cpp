/*
 * Keeps matchers in a vector of which the first fMatchersCount are active, so leaving an element
 * is just a matter of restoring a saved count. pushContext has to come before the element's
 * addMatcher calls, or popContext would leave its matchers active.
 */
#include <tolvar/validators/schema/identity/XPathMatcherStack.hpp>

#include <tolvar/util/Janitor.hpp>

namespace tolvar {

XPathMatcherStack::XPathMatcherStack(MemoryManager* const manager)
    : fMatchersCount(0)
    , fContextStack(new (manager) ValueStackOf<int>(8, manager))
    , fMatchers(0)
{
    try {
        fMatchers = new (manager) RefVectorOf<XPathMatcher>(8, true, manager);
    } catch (...) {
        delete fContextStack;
        throw;
    }
}

XPathMatcherStack::~XPathMatcherStack()
{
    delete fContextStack;
    delete fMatchers;
}

void XPathMatcherStack::addMatcher(XPathMatcher* const matcher)
{
    // Owns the matcher until a slot does, as growing the vector can throw.
    Janitor<XPathMatcher> janMatcher(matcher);
    const unsigned int slot = static_cast<unsigned int>(fMatchersCount);
    if (slot == fMatchers->size())
        fMatchers->addElement(matcher);
    else
        fMatchers->setElementAt(matcher, slot);
    janMatcher.release();
    ++fMatchersCount;
}

void XPathMatcherStack::popContext()
{
    if (!fContextStack->empty())
        fMatchersCount = fContextStack->pop();
}

void XPathMatcherStack::clear()
{
    fContextStack->removeAllElements();
    fMatchers->removeAllElements();
    fMatchersCount = 0;
}

} // namespace tolvar
