#include <tolvar/util/CleanupEntry.hpp>

#include <tolvar/util/XMLMutex.hpp>

namespace tolvar {

CleanupEntry* gXMLCleanupList = 0;
XMLMutex* gXMLCleanupListMutex = 0;

namespace {

// Holds the list mutex while it exists; before Initialize has made it (or
// while Initialize itself fails to make it) nothing else can touch the list.
class ListLock {
public:
    ListLock()
        : fMutex(gXMLCleanupListMutex)
    {
        if (fMutex)
            fMutex->lock();
    }
    ~ListLock()
    {
        if (fMutex)
            fMutex->unlock();
    }
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;

private:
    XMLMutex* fMutex;
};

} // namespace

bool CleanupEntry::isLinked() const
{
    // The only entry of a list has neither neighbour but is the head.
    return fNext || fPrev || gXMLCleanupList == this;
}

void CleanupEntry::enlist(XMLCleanupFn cleanupFn)
{
    fCleanupFn = cleanupFn;
    ListLock lock;
    if (isLinked())
        return;
    fNext = gXMLCleanupList;
    fPrev = 0;
    if (gXMLCleanupList)
        gXMLCleanupList->fPrev = this;
    gXMLCleanupList = this;
}

void CleanupEntry::runAndRemove()
{
    if (fCleanupFn)
        fCleanupFn();
    {
        ListLock lock;
        if (fNext)
            fNext->fPrev = fPrev;
        if (fPrev)
            fPrev->fNext = fNext;
        else if (gXMLCleanupList == this)
            gXMLCleanupList = fNext;
    }
    fCleanupFn = 0;
    fNext = 0;
    fPrev = 0;
}

} // namespace tolvar
