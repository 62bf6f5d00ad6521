// Process-wide objects made on first use: a candidate is made and installed
// with compare-and-swap; a thread that loses deletes its own and takes the
// winner's, and the winner enlists the cleanup entry that Terminate runs to
// delete the object and reset the static.
#ifndef TOLVAR_UTIL_INSTALLONCE_HPP
#define TOLVAR_UTIL_INSTALLONCE_HPP

#include <tolvar/util/CleanupEntry.hpp>
#include <tolvar/util/PlatformUtils.hpp>

namespace tolvar {

template <class T, class TMake>
T* installOnce(T*& slot, CleanupEntry& entry, XMLCleanupFn cleanup, TMake make)
{
    if (T* const installed = loadInstalled(slot))
        return installed;
    T* const candidate = make();
    void* const winner = XMLPlatformUtils::compareAndSwap(reinterpret_cast<void**>(&slot), candidate, 0);
    if (winner) {
        delete candidate;
        return static_cast<T*>(winner);
    }
    entry.enlist(cleanup);
    return candidate;
}

// The cleanup of an object that installOnce put in *TSlot: deletes it and
// resets the slot, so that the next use makes a new one.
template <class T, T** TSlot>
void deleteInstalled()
{
    delete *TSlot;
    *TSlot = 0;
}

} // namespace tolvar

#endif
