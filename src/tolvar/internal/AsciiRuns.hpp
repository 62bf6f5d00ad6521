// The front of a run of text that is plain content under either XML
// version for sure: printable ASCII (U+0020 to U+007E) but '<', '&', ']'
// and one more character the caller names (a quote, or '<' again for none).
// Eight units at a time where SSE2 is there. What stops the count is a
// character the reader's table must decide (isPastASCIIPlain), or none of
// the run.
#ifndef TOLVAR_INTERNAL_ASCIIRUNS_HPP
#define TOLVAR_INTERNAL_ASCIIRUNS_HPP

#include <tolvar/util/TolvarDefs.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvar {
namespace detail {

inline unsigned int countAsciiPlain(const XMLCh* const chars, const unsigned int count, const XMLCh alsoStop)
{
    unsigned int i = 0;
#if defined(__SSE2__)
    const __m128i lessThan = _mm_set1_epi16(0x3C);
    const __m128i ampersand = _mm_set1_epi16(0x26);
    const __m128i bracket = _mm_set1_epi16(0x5D);
    const __m128i other = _mm_set1_epi16(static_cast<short>(alsoStop));
    const __m128i low = _mm_set1_epi16(0x20);
    const __m128i high = _mm_set1_epi16(0x7E);
    const __m128i zero = _mm_setzero_si128();
    while (i + 8 <= count) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i));
        // Zero in every lane from U+0020 to U+007E.
        const __m128i outside = _mm_or_si128(_mm_subs_epu16(low, units), _mm_subs_epu16(units, high));
        const __m128i special
            = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, lessThan), _mm_cmpeq_epi16(units, ampersand)),
                _mm_or_si128(_mm_cmpeq_epi16(units, bracket), _mm_cmpeq_epi16(units, other)));
        const __m128i plain = _mm_andnot_si128(special, _mm_cmpeq_epi16(outside, zero));
        const unsigned int stops = ~static_cast<unsigned int>(_mm_movemask_epi8(plain)) & 0xFFFF;
        if (stops)
            return i + static_cast<unsigned int>(__builtin_ctz(stops)) / 2;
        i += 8;
    }
#endif
    while (i < count) {
        const XMLCh ch = chars[i];
        if (ch < 0x20 || ch > 0x7E || ch == 0x3C || ch == 0x26 || ch == 0x5D || ch == alsoStop)
            break;
        ++i;
    }
    return i;
}

// The characters after a count of countAsciiPlain that may still be plain
// content by the table: those past ASCII, the tab and U+007F.
inline bool isPastASCIIPlain(const XMLCh ch)
{
    return ch >= 0x80 || ch == 0x09 || ch == 0x7F;
}

} // namespace detail
} // namespace tolvar

#endif
