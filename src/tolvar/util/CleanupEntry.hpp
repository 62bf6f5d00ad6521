// One node of the process-wide cleanup list. Every object made on first use
// has a static entry whose function deletes the object and resets its static;
// the last XMLPlatformUtils::Terminate runs and unlinks the entries, newest
// first.
#ifndef TOLVAR_UTIL_CLEANUPENTRY_HPP
#define TOLVAR_UTIL_CLEANUPENTRY_HPP

namespace tolvar {

class XMLMutex;

typedef void (*XMLCleanupFn)();

class CleanupEntry {
public:
    // Constant-initialised, so a static entry is empty before any code runs.
    constexpr CleanupEntry() : fCleanupFn(nullptr), fNext(nullptr), fPrev(nullptr) {}

    // Stores the function and links the entry at the head of the list unless
    // it is already linked.
    void enlist(XMLCleanupFn cleanupFn);

    // Runs the function, unlinks the entry and empties it, so it can be
    // enlisted again after a new Initialize.
    void runAndRemove();

    bool isLinked() const;
    CleanupEntry* getNext() const { return fNext; }

private:
    CleanupEntry(const CleanupEntry&) = delete;
    CleanupEntry& operator=(const CleanupEntry&) = delete;

    XMLCleanupFn fCleanupFn;
    CleanupEntry* fNext;
    CleanupEntry* fPrev;
};

// Head of the list (the most recently enlisted entry), null when empty.
extern CleanupEntry* gXMLCleanupList;
// Guards every link and unlink; made by Initialize, destroyed by Terminate.
extern XMLMutex* gXMLCleanupListMutex;

} // namespace tolvar

#endif
