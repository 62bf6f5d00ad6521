/*
 * Builds new null-terminated strings for the regular-expression engine. The pattern copy is made
 * in one left-to-right pass that writes no more units than it reads, so a buffer of the input's
 * length plus terminator is enough.
 */
#include <tolvar/util/regx/RegxUtil.hpp>

#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/XMLString.hpp>

#include <cstring>

namespace tolvar {

namespace {

bool isExtendedSpace(const XMLCh ch)
{
    return ch == 0x09 || ch == 0x0A || ch == 0x0C || ch == 0x0D || ch == 0x20;
}

} // namespace

XMLCh* RegxUtil::decomposeToSurrogates(int ch, MemoryManager* const manager)
{
    XMLCh* const pair = static_cast<XMLCh*>(manager->allocate(3 * sizeof(XMLCh)));
    // U+1F600 becomes 0xF600 here; its upper bits (0x3D) give 0xD83D and its low ten bits (0x200)
    // give 0xDE00.
    ch -= 0x10000;
    pair[0] = static_cast<XMLCh>((ch >> 10) + 0xD800);
    pair[1] = static_cast<XMLCh>((ch & 0x3FF) | 0xDC00);
    pair[2] = 0;
    return pair;
}

XMLCh* RegxUtil::stripExtendedComment(const XMLCh* const expression, MemoryManager* const manager)
{
    if (!expression)
        return 0;

    const std::size_t len = XMLString::stringLen(expression);
    XMLCh* const out
        = manager ? static_cast<XMLCh*>(manager->allocate((len + 1) * sizeof(XMLCh))) : new XMLCh[len + 1];
    std::size_t to = 0;
    std::size_t at = 0;
    while (at < len) {
        const XMLCh ch = expression[at++];
        if (isExtendedSpace(ch))
            continue;
        if (ch == '#') {
            // The line end is consumed too; without one, the comment runs to the pattern's end.
            while (at < len) {
                const XMLCh skipped = expression[at++];
                if (skipped == 0x0A || skipped == 0x0D)
                    break;
            }
            continue;
        }
        // Both units are taken together, so in "\\#" the second backslash does not escape the '#',
        // which starts a comment. A final lone backslash is copied below.
        if (ch == '\\' && at < len) {
            const XMLCh next = expression[at++];
            if (isExtendedSpace(next) || next == '#') {
                out[to++] = next;
            } else {
                out[to++] = '\\';
                out[to++] = next;
            }
            continue;
        }
        out[to++] = ch;
    }
    out[to] = 0;
    return out;
}

} // namespace tolvar
