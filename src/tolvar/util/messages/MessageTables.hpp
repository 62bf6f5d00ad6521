// The compiled-in message tables of the four message domains. Row N-1 of a
// table holds the text of code N, zero-terminated and zero-padded.
#ifndef TOLVAR_UTIL_MESSAGES_MESSAGETABLES_HPP
#define TOLVAR_UTIL_MESSAGES_MESSAGETABLES_HPP

#include <tolvar/util/TolvarDefs.hpp>

#include <cstddef>

namespace tolvar {

struct MsgRow {
    static constexpr std::size_t kRowSize = 128;
    XMLCh text[kRowSize];
};

// Builds a row from a literal at compile time; texts longer than a row minus
// its terminator do not compile.
template <std::size_t N>
constexpr MsgRow msgRow(const char16_t (&text)[N])
{
    static_assert(N <= MsgRow::kRowSize, "message text longer than 127 units");
    MsgRow row{};
    for (std::size_t i = 0; i < N; ++i)
        row.text[i] = static_cast<XMLCh>(text[i]);
    return row;
}

constexpr unsigned int gXMLErrArraySize = 307;
constexpr unsigned int gXMLValidityArraySize = 108;
constexpr unsigned int gXMLExceptArraySize = 370;
constexpr unsigned int gXMLDOMMsgArraySize = 25;

extern const MsgRow gXMLErrArray[gXMLErrArraySize];
extern const MsgRow gXMLValidityArray[gXMLValidityArraySize];
extern const MsgRow gXMLExceptArray[gXMLExceptArraySize];
extern const MsgRow gXMLDOMMsgArray[gXMLDOMMsgArraySize];

} // namespace tolvar

#endif
