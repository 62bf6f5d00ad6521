/*
 * Holds XMLString to its text rules: number parsing, white space handling, name checks, file URIs,
 * list and pattern search, case mapping and transcoding. Most tests walk a table of inputs and
 * expected results, and print the failing text through narrow. Functions that rewrite their
 * argument are run through inPlace, which gives them a writable copy, and tokenizing goes through
 * tokens, which copies the result out of the list it receives. Null and empty inputs are tested
 * beside the ordinary ones, because the answer for them differs from function to function.
 */
#include <tolvar/util/NumberFormatException.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefArrayVectorOf.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLTransService.hpp>

#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/ScopedLocale.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

using XMLStringTextRulesTest = LibraryFixture;

TEST_F(XMLStringTextRulesTest, ParseIntReadsTrimmedDecimalsWithin32Bits)
{
    // Outer white space, one sign and leading zeros are accepted. The smallest value is written as
    // -2147483647 - 1 because C++ has no negative literals, and 2147483648 by itself does not fit
    // a 32-bit int.
    const struct {
        const char16_t* text;
        int value;
    } good[] = {
        { u" 42 ", 42 }, { u"+7", 7 }, { u"-0", 0 }, { u"\t-2147483648\n", -2147483647 - 1 },
        { u"2147483647", 2147483647 }, { u"007", 7 },
    };
    for (const auto& c : good)
        EXPECT_EQ(XMLString::parseInt(XStr(c.text)), c.value) << narrow(XStr(c.text));

    // The code shows which check wins. Twenty nines followed by x report an invalid character, not
    // an overflow, so a bad character outranks the size of the number. Blank text reports the same
    // code as a null pointer, and the full-width digits U+FF14 and U+FF12 do not count as digits.
    const struct {
        const char16_t* text;
        XMLExcepts::Codes code;
    } bad[] = {
        { u"4 2", XMLExcepts::InvalidCharsEncountered },
        { u"4a", XMLExcepts::InvalidCharsEncountered },
        { u"+", XMLExcepts::InvalidCharsEncountered },
        { u"--1", XMLExcepts::InvalidCharsEncountered },
        { u"\uFF14\uFF12", XMLExcepts::InvalidCharsEncountered },
        { u"99999999999999999999x", XMLExcepts::InvalidCharsEncountered },
        { u"   ", XMLExcepts::NullPointerEncountered },
        { u"", XMLExcepts::NullPointerEncountered },
        { u"2147483648", XMLExcepts::RepresentedValueOverflowedOutputBinaryResult },
        { u"-2147483649", XMLExcepts::RepresentedValueOverflowedOutputBinaryResult },
        { u"99999999999999999999999", XMLExcepts::RepresentedValueOverflowedOutputBinaryResult },
    };
    for (const auto& c : bad) {
        EXPECT_TRUE(throwsXML<NumberFormatException>(
            [&] { XMLString::parseInt(XStr(c.text)); }, c.code, "util/XMLString"))
            << narrow(XStr(c.text));
    }
    EXPECT_TRUE(throwsXML<NumberFormatException>(
        [] { XMLString::parseInt(0); }, XMLExcepts::NullPointerEncountered, "util/XMLString"));
}

TEST_F(XMLStringTextRulesTest, TextToBinReadsUnsigned32BitDecimals)
{
    // A failed conversion still writes the output: 4294967296 leaves the largest value, 12x leaves
    // the 12 read before the bad character, and x12 leaves 0. Callers therefore have to go by the
    // returned bool and not by the number.
    const struct {
        const char16_t* text;
        bool ok;
        unsigned int value;
    } cases[] = {
        { u"4294967295", true, 4294967295u },
        { u"4294967296", false, 4294967295u },
        { u"-1", false, 0 },
        { u"1-", false, 0 },
        { u" 12 ", true, 12 },
        { u"+12", true, 12 },
        { u"12x", false, 12 },
        { u"x12", false, 0 },
        { u"  ", false, 0 },
        { u"", false, 0 },
    };
    for (const auto& c : cases) {
        // No row expects 77, so a call that leaves its output unwritten fails the comparison
        // below.
        unsigned int value = 77;
        EXPECT_EQ(XMLString::textToBin(XStr(c.text), value), c.ok) << narrow(XStr(c.text));
        EXPECT_EQ(value, c.value) << narrow(XStr(c.text));
    }
    unsigned int value = 77;
    EXPECT_FALSE(XMLString::textToBin(0, value));
    EXPECT_EQ(value, 0u);
}

// Runs one in-place function over a copy of the text.
template <class TFunction>
std::u16string inPlace(TFunction function, const char16_t* text)
{
    // The functions write to their argument, which a const literal does not allow. The result is
    // read back from the same buffer.
    XStr copy(text);
    function(copy.data());
    return u16(copy);
}

TEST_F(XMLStringTextRulesTest, WhiteSpaceRulesOfValueNormalisation)
{
    // Replaced means that no white space other than the plain space is left, so a space passes and
    // a carriage return does not.
    EXPECT_TRUE(XMLString::isWSReplaced(XStr(u"a b")));
    EXPECT_FALSE(XMLString::isWSReplaced(XStr(u"a\rb")));
    EXPECT_TRUE(XMLString::isWSReplaced(0));

    // Collapsed text has no space at either end, no two in a row and no other white space. A
    // single space therefore fails, being at both ends, while the empty string passes.
    const struct {
        const char16_t* text;
        bool collapsed;
    } collapsed[] = {
        { u"a b", true }, { u"a  b", false }, { u" a", false }, { u"a ", false }, { u"a\tb", false },
        { u"", true }, { u"a", true }, { u" ", false },
    };
    for (const auto& c : collapsed)
        EXPECT_EQ(XMLString::isWSCollapsed(XStr(c.text)), c.collapsed) << narrow(XStr(c.text));

    // Replacing is one for one and keeps the length: the six units here stay six, and the pair
    // \r\n becomes two spaces.
    EXPECT_EQ(inPlace(XMLString::replaceWS, u"\ta\r\nb "), u" a  b ");
    // Collapsing drops the outer white space and turns each inner run into one space, so the blank
    // line between a and b leaves a single space.
    EXPECT_EQ(inPlace(XMLString::collapseWS, u"\t a \n\n b "), u"a b");
    EXPECT_EQ(inPlace(XMLString::collapseWS, u"a"), u"a");
    EXPECT_EQ(inPlace(XMLString::collapseWS, u"ab  cd\t\tef"), u"ab cd ef");
    // White space only collapses to nothing, which then counts as collapsed.
    EXPECT_EQ(inPlace(XMLString::collapseWS, u"\t\n"), u"");
    EXPECT_TRUE(XMLString::isWSCollapsed(XStr(inPlace(XMLString::collapseWS, u"   ").c_str())));
    // Unlike collapsing, removal takes the inner white space as well, which joins a and b.
    EXPECT_EQ(inPlace(XMLString::removeWS, u" a\tb\n"), u"ab");
    EXPECT_EQ(inPlace(XMLString::removeWS, u" \r\n"), u"");
    // Null has to be accepted without effect; there is no result to compare, so returning normally
    // is the whole check.
    XMLString::collapseWS(0);
    XMLString::removeWS(0);
    XMLString::replaceWS(0);
}

TEST_F(XMLStringTextRulesTest, TrimDropsOuterWhiteSpaceOnly)
{
    // trim also has a char version, so its bare name would not tell the template of inPlace which
    // one is meant. The XMLCh parameter of the lambda decides it, as does the cast on the null
    // pointer below.
    EXPECT_EQ(inPlace([](XMLCh* s) { XMLString::trim(s); }, u"\t a b \n"), u"a b");
    EXPECT_EQ(inPlace([](XMLCh* s) { XMLString::trim(s); }, u"   "), u"");
    EXPECT_EQ(inPlace([](XMLCh* s) { XMLString::trim(s); }, u"x"), u"x");
    XMLString::trim(static_cast<XMLCh*>(0));

    // A char array initialised from the literal, and not a pointer to it, because trim writes into
    // the text.
    char narrowText[] = " \tab c\n ";
    XMLString::trim(narrowText);
    EXPECT_STREQ(narrowText, "ab c");
    char blank[] = "  ";
    XMLString::trim(blank);
    EXPECT_STREQ(blank, "");

    EXPECT_TRUE(XMLString::isAllWhiteSpace(XStr(u" \t\r\n")));
    EXPECT_FALSE(XMLString::isAllWhiteSpace(XStr(u" a ")));
    // With no character to object to, empty and null text both count as all white space.
    EXPECT_TRUE(XMLString::isAllWhiteSpace(XStr(u"")));
    EXPECT_TRUE(XMLString::isAllWhiteSpace(0));
}

std::vector<std::u16string> tokens(const XMLCh* text)
{
    // The caller owns the list and has to delete it. The strings are copied out first, so the
    // returned vector does not depend on it. There is no null check: tokenizeString has to give a
    // list, if an empty one, even for null text.
    std::unique_ptr<RefArrayVectorOf<XMLCh>> list(XMLString::tokenizeString(text));
    std::vector<std::u16string> out;
    for (unsigned int i = 0; i < list->size(); ++i)
        out.push_back(u16(list->elementAt(i)));
    return out;
}

TEST_F(XMLStringTextRulesTest, TokenizeSplitsAtWhiteSpaceRuns)
{
    EXPECT_EQ(tokens(XStr(u"  a bb\tc ")), (std::vector<std::u16string> { u"a", u"bb", u"c" }));
    EXPECT_EQ(tokens(XStr(u"one")), (std::vector<std::u16string> { u"one" }));
    EXPECT_TRUE(tokens(XStr(u" \n ")).empty());
    EXPECT_TRUE(tokens(XStr(u"")).empty());
    EXPECT_TRUE(tokens(0).empty());
}

// The locales this machine has, as `locale -a` lists them, and a few that
// ScopedLocale can make.
std::vector<std::string> installedLocales()
{
    // Names may occur twice once the installed ones are added, which only repeats a check. If
    // popen fails, this fixed set is still used.
    std::vector<std::string> names = { "C", "POSIX", "C.UTF-8", "tr_TR.UTF-8", "en_US.UTF-8" };
    if (FILE* list = popen("locale -a 2>/dev/null", "r")) {
        char line[256];
        while (std::fgets(line, sizeof(line), list)) {
            std::string name(line);
            // fgets keeps the line end, which is not part of the locale name.
            while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
                name.pop_back();
            if (!name.empty())
                names.push_back(name);
        }
        pclose(list);
    }
    return names;
}

// trim, parseInt and tokenizeString take white space from the transcoding
// service (iswspace of the locale) and answer the ASCII units without
// asking it; so every locale must class those as the C locale does, and
// every other unit must go by the service.
TEST_F(XMLStringTextRulesTest, WhiteSpaceOfTrimAndTokensIsTheServicesInEveryLocale)
{
    const XMLTransService* const service = XMLPlatformUtils::fgTransService;
    for (const std::string& name : installedLocales()) {
        // Declared inside the loop, so the scope of one locale ends before the next begins. Names
        // that cannot be activated are passed over.
        ScopedLocale locale(name.c_str());
        if (!locale.active())
            continue;
        SCOPED_TRACE(name);
        // This checks the assumption behind the ASCII shortcut before the functions themselves are
        // tried. The range 0x09 to 0x0D includes vertical tab and form feed, which XML itself does
        // not count as white space.
        for (unsigned int unit = 1; unit < 0x80; ++unit) {
            const bool cSpace = unit == ' ' || (unit >= 0x09 && unit <= 0x0D);
            ASSERT_EQ(std::iswspace(unit) != 0, cSpace) << "unit " << unit;
        }
        // Starts at 1 because 0 would end the string. Surrogates are tried too, each as a lone
        // unit.
        for (unsigned int unit = 1; unit < 0x10000; ++unit) {
            const XMLCh ch = static_cast<XMLCh>(unit);
            const bool space = service->isSpace(ch);
            // The unit stands on both sides of x, so one call tests both ends: a space leaves just
            // x, and another unit leaves all three.
            XMLCh text[] = { ch, 'x', ch, 0 };
            XMLString::trim(text);
            ASSERT_EQ(u16(text), space ? u"x" : std::u16string({ char16_t(ch), u'x', char16_t(ch) })) << unit;
            // Splitting costs allocations: every space, and a sample of the rest.
            if (space || unit < 0x80 || unit % 61 == 0) {
                // The unit between a and b gives two tokens if it separates and one if it does
                // not. Taking multiples of 61 keeps 1074 of the 65535 units.
                const XMLCh pair[] = { 'a', ch, 'b', 0 };
                ASSERT_EQ(tokens(pair).size(), space ? 2u : 1u) << unit;
            }
        }
    }
}

TEST_F(XMLStringTextRulesTest, NameTests)
{
    // The colon separates the three checks: a name and a qualified name may contain it, an NCName
    // may not.
    EXPECT_TRUE(XMLString::isValidName(XStr(u"a:b")));
    EXPECT_FALSE(XMLString::isValidNCName(XStr(u"a:b")));
    EXPECT_TRUE(XMLString::isValidQName(XStr(u"a:b")));
    EXPECT_FALSE(XMLString::isValidName(XStr(u"1a")));
    EXPECT_FALSE(XMLString::isValidName(0));

    EXPECT_TRUE(XMLString::isValidEncName(XStr(u"UTF-8")));
    EXPECT_TRUE(XMLString::isValidEncName(XStr(u"x.y_z-9")));
    EXPECT_FALSE(XMLString::isValidEncName(XStr(u"8bit")));
    EXPECT_FALSE(XMLString::isValidEncName(XStr(u"utf 8")));
    EXPECT_FALSE(XMLString::isValidEncName(XStr(u"")));
    EXPECT_FALSE(XMLString::isValidEncName(0));
}

TEST_F(XMLStringTextRulesTest, FixURIMakesFileURIsOfNativePaths)
{
    const struct {
        const char16_t* path;
        const char16_t* uri;
    } cases[] = {
        { u"/usr/x", u"file:///usr/x" },
        { u"c:\\dir\\f", u"file:///c:/dir/f" },
        { u"D:\u00A5a\u20A9b/c", u"file:///D:/a/b/c" },
        { u"ab:c", u"ab:c" },
        { u"rel/x", u"rel/x" },
        { u"/a:b", u"/a:b" },
        { u"1:\\x", u"1:\\x" },
    };
    for (const auto& c : cases) {
        std::vector<XMLCh> target(std::char_traits<char16_t>::length(c.path) + 9, 0xFFFF);
        XMLString::fixURI(XStr(c.path), target.data());
        EXPECT_EQ(u16(target.data()), c.uri);
    }
    // An empty or null path must leave the target as it was, so the k has to survive both calls.
    XMLCh untouched[] = { 'k', 0 };
    XMLString::fixURI(XStr(u""), untouched);
    XMLString::fixURI(0, untouched);
    EXPECT_EQ(u16(untouched), u"k");
}

TEST_F(XMLStringTextRulesTest, MakeUNameJoinsUriAndName)
{
    // An empty or null URI gives the bare name without braces, while an empty name still gets the
    // URI in braces.
    const struct {
        const char16_t* uri;
        const char16_t* name;
        const char16_t* expected;
    } cases[] = {
        { u"urn:x", u"n", u"{urn:x}n" },
        { u"", u"n", u"n" },
        { 0, u"n", u"n" },
        { u"u", u"", u"{u}" },
    };
    for (const auto& c : cases) {
        const XStr name(c.name);
        // The temporary XStr of the URI lasts only through the call, so the result must be a
        // string of its own; it is released at the end of each round.
        XMLCh* made = c.uri ? XMLString::makeUName(XStr(c.uri), name) : XMLString::makeUName(0, name);
        EXPECT_EQ(u16(made), c.expected);
        XMLString::release(&made);
    }
    EXPECT_EQ(XMLString::makeUName(0, 0), nullptr);
}

TEST_F(XMLStringTextRulesTest, IsInListMatchesWholeSpaceSeparatedItems)
{
    // Items match whole, so neither ab in "a b" nor a in "ab b" is found. An empty item is found
    // where a space leads or follows another space, but not after a trailing one.
    const struct {
        const char16_t* toFind;
        const char16_t* list;
        bool found;
    } cases[] = {
        { u"b", u"a b c", true },
        { u"c", u"a b c", true },
        { u"", u"a  b", true },
        { u"", u" a", true },
        { u"", u"a b ", false },
        { u"a", u"", false },
        { u"ab", u"a b", false },
        { u"a", u"ab b", false },
        { u"abc", u"ab", false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XMLString::isInList(XStr(c.toFind), XStr(c.list)), c.found)
            << narrow(XStr(c.toFind)) << " in " << narrow(XStr(c.list));
    }
    EXPECT_TRUE(XMLString::isInList(0, XStr(u"a  b")));
}

TEST_F(XMLStringTextRulesTest, PatternMatchFindsTheFirstOccurrence)
{
    // The result is the index of the first match, or -1. In aaab the try at 0 fails on its third
    // unit and the search has to resume at 1, where aab begins; skipping the units already
    // compared would miss it. An empty pattern matches nowhere.
    EXPECT_EQ(XMLString::patternMatch(XStr(u"abcabd"), XStr(u"abd")), 3);
    EXPECT_EQ(XMLString::patternMatch(XStr(u"aaab"), XStr(u"aab")), 1);
    EXPECT_EQ(XMLString::patternMatch(XStr(u"abc"), XStr(u"abc")), 0);
    EXPECT_EQ(XMLString::patternMatch(XStr(u"ab"), XStr(u"abc")), -1);
    EXPECT_EQ(XMLString::patternMatch(XStr(u"abc"), XStr(u"")), -1);
    EXPECT_EQ(XMLString::patternMatch(0, XStr(u"a")), -1);
}

TEST_F(XMLStringTextRulesTest, CaseMappingUsesTheService)
{
    EXPECT_EQ(inPlace(XMLString::upperCase, u"abc-1"), u"ABC-1");
    EXPECT_EQ(inPlace(XMLString::lowerCase, u"ABC-1"), u"abc-1");
}

TEST_F(XMLStringTextRulesTest, TranscodeCarriesEveryCharacterOfAUTF8Locale)
{
    ScopedLocale utf8("C.UTF-8");
    if (!utf8.active())
        GTEST_SKIP() << "no C.UTF-8 locale";

    // The accented letter is two bytes in UTF-8 but one unit here, so six bytes become five units.
    XMLCh* name = XMLString::transcode("\xC3\xA9.xml");
    EXPECT_EQ(XMLString::stringLen(name), 5u);
    EXPECT_EQ(u16(name), u"\u00E9.xml");
    XMLString::release(&name);

    // U+1F600 lies beyond 16 bits: its four bytes become a surrogate pair, which has to be joined
    // again on the way back.
    XMLCh* face = XMLString::transcode("\xF0\x9F\x98\x80");
    EXPECT_EQ(u16(face), u"\U0001F600");
    char* back = XMLString::transcode(face);
    EXPECT_STREQ(back, "\xF0\x9F\x98\x80");
    XMLString::release(&back);
    XMLString::release(&face);

    // The limit passed is 7 for an array of 8, which leaves a unit for the terminator.
    XMLCh units[8];
    EXPECT_TRUE(XMLString::transcode("\xC3\xA9t\xC3\xA9", units, 7));
    EXPECT_EQ(u16(units), u"\u00E9t\u00E9");
}

} // namespace
} // namespace tolvar::test
