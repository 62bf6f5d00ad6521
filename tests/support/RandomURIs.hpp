// Random URI references built from the pieces that make parsers and
// rebuilders disagree: empty and "//" authorities, dot segments, paths that
// begin with "//", empty queries and fragments, escapes, colons in odd
// places, and now and then a character no URI may hold; and the check that
// a URI's rebuilt text reads back as the same parts.
#ifndef TOLVAR_TESTS_SUPPORT_RANDOMURIS_HPP
#define TOLVAR_TESTS_SUPPORT_RANDOMURIS_HPP

#include "support/TestStrings.hpp"

#include <tolvar/util/XMLException.hpp>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tolvar::test {

// A text with a scheme (or, rarely, none).
std::u16string randomAbsoluteURI(std::mt19937& random);

// A text without a scheme most of the time, to resolve against a base.
std::u16string randomRelativeURI(std::mt19937& random);

// The rebuilt text of uri (an XMLUri or XMLURL) parses, without a base,
// into the same parts (as parts() gives them as text) and rebuilds as
// itself.
template <class TUri, class TParts>
::testing::AssertionResult readsBack(const TUri& uri, TParts parts)
{
    const std::u16string text = u16(uri.getFullText());
    const XStr again(text.c_str());
    try {
        const TUri parsed(again);
        if (parts(parsed) != parts(uri))
            return ::testing::AssertionFailure()
                << narrow(again) << " reads back as " << parts(parsed) << ", not " << parts(uri);
        if (u16(parsed.getFullText()) != text)
            return ::testing::AssertionFailure() << narrow(again) << " rebuilds as " << narrow(parsed.getFullText());
    } catch (const XMLException& e) {
        return ::testing::AssertionFailure() << narrow(again) << " is refused: " << narrow(e.getMessage());
    }
    return ::testing::AssertionSuccess();
}

} // namespace tolvar::test

#endif
