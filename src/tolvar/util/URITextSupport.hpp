// Text building shared by XMLUri and XMLURL: copies of component ranges,
// the tail that both rebuild the same way, and the error for a bad escape.
#ifndef TOLVAR_UTIL_URITEXTSUPPORT_HPP
#define TOLVAR_UTIL_URITEXTSUPPORT_HPP

#include <tolvar/util/MalformedURLException.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/TolvarDefs.hpp>

#include <cstddef>

namespace tolvar {
namespace detail {

// A zero-terminated copy of count units of text, from the manager.
inline XMLCh* copyRange(const XMLCh* const text, const std::size_t count, MemoryManager* const manager)
{
    XMLCh* copy = static_cast<XMLCh*>(manager->allocate((count + 1) * sizeof(XMLCh)));
    for (std::size_t i = 0; i < count; ++i)
        copy[i] = text[i];
    copy[count] = 0;
    return copy;
}

// Appends from's units (not its terminator) at to and moves to past them.
inline void appendString(XMLCh*& to, const XMLCh* from)
{
    while (*from)
        *to++ = *from++;
}

// Appends the path, "?" and the query, "#" and the fragment, each when set.
inline void appendPathQueryFragment(XMLCh*& to, const XMLCh* const path, const XMLCh* const query,
    const XMLCh* const fragment)
{
    if (path)
        appendString(to, path);
    if (query) {
        *to++ = '?';
        appendString(to, query);
    }
    if (fragment) {
        *to++ = '#';
        appendString(to, fragment);
    }
}

// Throws code 261 for the '%' at `at` that does not start an escape: the
// texts are `subject` and the '%' with at most two characters after it.
// The throw site is the caller's.
[[noreturn]] inline void throwBadEscape(const char* const srcFile, const unsigned int srcLine,
    const XMLCh* const subject, const XMLCh* const at)
{
    XMLCh sequence[4] = { 0, 0, 0, 0 };
    for (unsigned int i = 0; i < 3 && at[i]; ++i)
        sequence[i] = at[i];
    throw MalformedURLException(srcFile, srcLine, XMLExcepts::ContainsInvalidEscapeSequence, subject, sequence);
}

} // namespace detail
} // namespace tolvar

#endif
