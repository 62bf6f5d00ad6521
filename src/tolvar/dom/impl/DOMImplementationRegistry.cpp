/*
 * Keeps a process-wide list of implementation sources and searches it for one that supports the
 * requested features. The list and the mutex guarding it are both created on first use through
 * installOnce. Lookup and registration each take the mutex before they touch the list, so neither
 * sees it half filled.
 */
#include <tolvar/dom/impl/DOMImplementationRegistry.hpp>

#include <tolvar/dom/DOMImplementationSource.hpp>
#include <tolvar/dom/impl/DOMImplementationImpl.hpp>
#include <tolvar/util/InstallOnce.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/XMLMutex.hpp>
#include <tolvar/util/XMLMutexLock.hpp>

namespace tolvar {

namespace {

RefVectorOf<DOMImplementationSource>* implSourceVector = 0;
CleanupEntry implSourceVectorCleanup;
XMLMutex* implSourceVectorMutex = 0;
CleanupEntry implSourceVectorMutexCleanup;

XMLMutex* getDOMImplSrcVectorMutex()
{
    return installOnce(implSourceVectorMutex, implSourceVectorMutexCleanup, deleteInstalled<XMLMutex, &implSourceVectorMutex>,
        [] { return new (XMLPlatformUtils::fgMemoryManager) XMLMutex(); });
}

// Under the registry's mutex. The library's own implementation is the
// first source of every new vector, so it is always there and asked last.
RefVectorOf<DOMImplementationSource>* getDOMImplSrcVector()
{
    RefVectorOf<DOMImplementationSource>* const sources
        = installOnce(implSourceVector, implSourceVectorCleanup,
              deleteInstalled<RefVectorOf<DOMImplementationSource>, &implSourceVector>, [] {
              return new (XMLPlatformUtils::fgMemoryManager)
                  RefVectorOf<DOMImplementationSource>(3, false, XMLPlatformUtils::fgMemoryManager);
          });
    // The check relies on the caller's lock: without it, two threads could both see an empty list
    // and add the implementation twice.
    if (sources->size() == 0)
        sources->addElement(DOMImplementationImpl::getDOMImplementationImpl());
    return sources;
}

} // namespace

DOMImplementation* DOMImplementationRegistry::getDOMImplementation(const XMLCh* features)
{
    // The lock is held until return, so it also covers the calls into the sources.
    const XMLMutexLock lock(getDOMImplSrcVectorMutex());
    const RefVectorOf<DOMImplementationSource>* const sources = getDOMImplSrcVector();
    // Counts from size down to 1 and reads i - 1, because an unsigned index can't go below zero to
    // end the loop.
    for (unsigned int i = sources->size(); i > 0; --i) {
        if (DOMImplementation* const found = sources->elementAt(i - 1)->getDOMImplementation(features))
            return found;
    }
    return 0;
}

void DOMImplementationRegistry::addSource(DOMImplementationSource* source)
{
    const XMLMutexLock lock(getDOMImplSrcVectorMutex());
    // The source must not be null, since lookup calls every entry unchecked, and must stay alive
    // while it is registered.
    getDOMImplSrcVector()->addElement(source);
}

} // namespace tolvar
