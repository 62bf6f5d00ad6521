/*
 * Pins down the regular expression dialect of XML Schema: what its patterns parse to, which ones
 * it refuses and which characters its classes hold. Patterns go through the fixture's parser with
 * option "X" and come back as a tree written as text, as a class token to probe, or as an outcome
 * with the type, code and message of what was thrown. An outcome with an empty type means that the
 * pattern was accepted. The last tests set the limits on nesting and on repetition.
 */
#include <tolvar/util/regx/ParserForXMLSchema.hpp>
#include <tolvar/util/regx/RangeToken.hpp>

#include "support/SmallStackThread.hpp"
#include "support/RegxParseFixture.hpp"
#include "support/SmallStack.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tolvar::test {
namespace {

class ParserForXMLSchemaTest : public RegxParseFixture<ParserForXMLSchema> {
protected:
    // Patterns of this dialect always come with option "X".
    std::string schemaTree(const char16_t* pattern) { return tree(pattern, "X"); }
    ParseOutcome schemaOutcome(const char16_t* pattern) { return outcome(pattern, "X"); }
    RangeToken* schemaClass(const char16_t* pattern) { return classOf(pattern, "X"); }
};

TEST_F(ParserForXMLSchemaTest, PatternsParseToTheirTrees)
{
    // "^" and "$" are ordinary characters here, and parentheses group without capturing, so both
    // groups of "(a)(b)" have number 0. In star{min,max} a -1 stands for no bound: "a{2,}" is
    // star{2,-1}. "a+" becomes one "a" followed by a star, and "a?" a choice between "a" and the
    // empty token e. Subtraction works from the inside out: in the last row b-y without m is taken
    // from a-z, which leaves a, m and z.
    const struct {
        const char16_t* pattern;
        const char* tree;
    } cases[] = {
        { u"abc", "cat[s(abc)]" },
        { u"^a$", "cat[s(^a$)]" },
        { u"(a|b)", "(0:alt[c(a),c(b)])" },
        { u"(a)(b)", "cat[(0:c(a)),(0:c(b))]" },
        { u"a*", "star{-1,-1}(c(a))" },
        { u"a+", "cat(c(a),star{-1,-1}(c(a)))" },
        { u"a?", "alt[c(a),e]" },
        { u"a{2,3}", "star{2,3}(c(a))" },
        { u"a{2,}", "star{2,-1}(c(a))" },
        { u"(?#note)a", "cat[e,c(a)]" },
        { u".", "." },
        { u"\\n\\r\\t", "cat[s(U+000AU+000DU+0009)]" },
        { u"\\(\\)\\*\\+\\-\\.\\?\\[\\\\\\]\\^\\{\\|\\}", "cat[s(()*+U+002D.?[\\]^{|})]" },
        { u"\U00010000", "c(U+10000)" },
        { u"[a-z-[aeiou]]", "[b-d,f-h,j-n,p-t,v-z]" },
        { u"[a-[b]]", "[a]" },
        { u"[a-c-[b]]", "[a,c]" },
        { u"[\\-]", "[U+002D]" },
        { u"[\\[\\]]", "[[,]]" },
        { u"[\\n-\\r]", "[U+000A-U+000D]" },
        { u"[a-z-[b-y-[m]]]", "[a,m,z]" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(schemaTree(c.pattern), c.tree) << narrow(XStr(c.pattern));

    parse(u"(a)(b|(c))", "X");
    // Three pairs of parentheses leave the count at 1, as none of them gets a number of its own.
    EXPECT_EQ(fParser->getNoGroups(), 1);
    EXPECT_FALSE(fParser->hasBackReferences());
}

TEST_F(ParserForXMLSchemaTest, RefusalsCarryTheirCodeAndText)
{
    // Codes are compared as plain numbers, so a renumbering of the messages fails here. Syntax
    // that this dialect lacks, such as look-arounds, anchors and back references, gives a
    // RuntimeException with 287, while malformed patterns and unknown escapes give a
    // ParseException. A '-' after a range may start a subtraction or stand last in the class, so
    // "[a-b-c]" is refused. Nothing but the closing ']' may follow a subtraction, which rules out
    // "[a-z-[b]x]".
    const struct {
        const char16_t* pattern;
        const char* type;
        int code;
        // Null where the text is not compared.
        const char16_t* message;
    } cases[] = {
        { u"[[a]", "ParseException", 135, u"'[' is not a valid character range; use '\\[' instead" },
        { u"[]a]", "ParseException", 135, u"']' is not a valid character range; use '\\]' instead" },
        { u"[a[]", "ParseException", 135, nullptr },
        { u"[a-[]", "ParseException", 135, nullptr },
        { u"[a-b-c]", "ParseException", 135, u"'-' is not a valid character range; use '\\-' instead" },
        { u"[--a]", "ParseException", 135, nullptr },
        { u"[a--]", "ParseException", 135, nullptr },
        { u"[a--[b]]", "ParseException", 135, nullptr },
        { u"[-[a]]", "ParseException", 135, nullptr },
        { u"[z-a]", "ParseException", 138,
            u"The range end code point 'a' is less than the start code point 'z'" },
        { u"[a", "ParseException", 131, u"Unexpected end of the pattern in a character class" },
        { u"[a-", "ParseException", 131, nullptr },
        { u"[a-z-[b]x]", "ParseException", 134, u"']' is expected" },
        { u"[a-z-[b]", "ParseException", 134, nullptr },
        { u"a??", "ParseException", 128, u"Unexpected meta character" },
        { u"a*?", "ParseException", 128, nullptr },
        { u"a{2,3}?", "ParseException", 128, nullptr },
        { u"\\$", "ParseException", 145, u"'\\$' is not a valid character escape" },
        { u"\\a", "ParseException", 145, nullptr },
        { u"\\x41", "ParseException", 145, nullptr },
        { u"\\u0041", "ParseException", 145, nullptr },
        { u"\\1", "RuntimeException", 287, nullptr },
        { u"[\\$]", "ParseException", 145, nullptr },
        { u"[a-\\d]", "ParseException", 145, nullptr },
        { u"\\p{IsFoo}", "ParseException", 129, u"Unknown property" },
        { u"[\\p{IsFoo}]", "ParseException", 129, nullptr },
        { u"\\pL", "ParseException", 126, nullptr },
        { u"(a", "ParseException", 119, u"')' is expected" },
        { u"(?", "ParseException", 116, nullptr },
        { u"a{2", "ParseException", 147, nullptr },
        { u"(a)\\1", "RuntimeException", 287, u"Not supported" },
        { u"(?:a)", "RuntimeException", 287, nullptr },
        { u"(?=a)", "RuntimeException", 287, nullptr },
        { u"(?!a)", "RuntimeException", 287, nullptr },
        { u"(?<=a)", "RuntimeException", 287, nullptr },
        { u"(?<!a)", "RuntimeException", 287, nullptr },
        { u"(?>a)", "RuntimeException", 287, nullptr },
        { u"(?i)a", "RuntimeException", 287, nullptr },
        { u"(?i:a)", "RuntimeException", 287, nullptr },
        { u"(?(1)a)", "RuntimeException", 287, nullptr },
        { u"(?[[a]])", "RuntimeException", 287, nullptr },
        { u"\\b", "RuntimeException", 287, nullptr },
        { u"\\B", "RuntimeException", 287, nullptr },
        { u"\\A", "RuntimeException", 287, nullptr },
        { u"\\z", "RuntimeException", 287, nullptr },
        { u"\\Z", "RuntimeException", 287, nullptr },
        { u"\\<", "RuntimeException", 287, nullptr },
        { u"\\>", "RuntimeException", 287, nullptr },
        { u"\\g", "RuntimeException", 287, nullptr },
        { u"\\X", "RuntimeException", 287, nullptr },
    };
    for (const auto& c : cases) {
        const ParseOutcome out = schemaOutcome(c.pattern);
        EXPECT_EQ(out.type, c.type) << narrow(XStr(c.pattern));
        EXPECT_EQ(out.code, c.code) << narrow(XStr(c.pattern));
        if (c.message) {
            EXPECT_EQ(out.message, c.message) << narrow(XStr(c.pattern));
        }
    }
    // U+D800 is a leading surrogate and 'a' cannot complete its pair. The string is built from
    // units because a universal character name may not name a surrogate. The error comes from the
    // XMLErrs codes, unlike those in the table.
    const std::u16string broken = { char16_t(0xD800), u'a' };
    const ParseOutcome out = schemaOutcome(broken.c_str());
    EXPECT_EQ(out.type, "XMLErrs");
    EXPECT_EQ(out.code, XMLErrs::LeadingSurrogateCharacterNotFollowedLegal);
}

TEST_F(ParserForXMLSchemaTest, ClassesHoldWhatIsWrittenInThem)
{
    // The characters to probe are strings that end at the null unit, and each unit is tried by
    // itself. Negation comes before subtraction: "[^a-z-[0-9]]" is everything but a-z, less the
    // digits, so 'A' is in while 'a' and '0' are out. Several escapes in one class are joined, so
    // upper case letters and digits both belong to the class that lists Lu and Nd.
    const struct {
        const char16_t* pattern;
        const char16_t* inside;
        const char16_t* outside;
    } cases[] = {
        // A '-' first in a class, or last before its ']', is the character.
        { u"[+-]", u"+-", u",*" },
        { u"[-a]", u"-a", u"b" },
        { u"[a-]", u"a-", u"b" },
        { u"[a-z-]", u"am-", u"A" },
        { u"[-]", u"-", u"a" },
        { u"[--]", u"-", u"a" },
        { u"[^-a]", u"bz", u"-a" },
        { u"[^a-z-[0-9]]", u"A_!", u"am05" },
        { u"[^a-c]", u"dA", u"abc" },
        { u"[\\d]", u"05\uFF10\u0660", u"a" },
        { u"[\\D]", u"a", u"5" },
        { u"[\\s]", u" \t\r\n", u"a\u000B" },
        { u"[\\S]", u"a\u000B", u" " },
        { u"[\\i]", u"a:_", u"-0" },
        { u"[\\c]", u"a-.0\u00B7", u" " },
        { u"[\\I\\C]", u" ", u"a" },
        { u"[\\w-[a-z]]", u"A+", u"q_" },
        { u"[\\p{Lu}\\p{Nd}]", u"A5", u"a" },
        { u"[\\P{L}]", u"5 ", u"aA" },
        { u"[\\p{IsBasicLatin}-[a-z]]", u"A~", u"q\u00E9" },
    };
    for (const auto& c : cases) {
        RangeToken* const tok = schemaClass(c.pattern);
        for (const char16_t* p = c.inside; *p; ++p)
            EXPECT_TRUE(tok->match(*p))
                << narrow(XStr(c.pattern)) << " should hold U+" << std::hex << int(*p);
        for (const char16_t* p = c.outside; *p; ++p)
            EXPECT_FALSE(tok->match(*p))
                << narrow(XStr(c.pattern)) << " should not hold U+" << std::hex << int(*p);
        // A negated class has the plain range type as well, so its negation is already worked into
        // the ranges.
        EXPECT_EQ(tok->getTokenType(), Token::TOK_RANGE);
    }
    RangeToken* const consonants = schemaClass(u"[a-z-[aeiou]]");
    int letters = 0;
    // match adds 1 for a member: 26 letters less 5 vowels make 21. Going on to U+02FF also catches
    // strays outside a-z.
    for (int ch = 0; ch < 0x300; ++ch)
        letters += consonants->match(ch);
    EXPECT_EQ(letters, 21);
}

TEST_F(ParserForXMLSchemaTest, EscapesNameTheSchemaClasses)
{
    // The word class leaves out punctuation, separators and control characters but keeps symbols
    // and marks, so '+', '$' and U+0300 are in while '_', U+00A0 and U+0007 are out. U+03F4, which
    // the library's table has as unassigned, is out too, yet U+10000 and U+10FFFF are in.
    const struct {
        const char16_t* pattern;
        int ch;
        bool member;
    } cases[] = {
        { u"\\d", '5', true },
        { u"\\d", 0xFF10, true },
        { u"\\d", 0x0660, true },
        { u"\\d", 'a', false },
        { u"\\D", '5', false },
        { u"\\D", 0x10000, true },
        { u"\\w", '+', true },
        { u"\\w", '$', true },
        { u"\\w", '~', true },
        { u"\\w", 0x0300, true },
        { u"\\w", 'a', true },
        { u"\\w", 0x10000, true },
        { u"\\w", 0x10FFFF, true },
        { u"\\w", '_', false },
        { u"\\w", 0x00A0, false },
        { u"\\w", '!', false },
        { u"\\w", 0x0007, false },
        { u"\\w", 0x03F4, false },
        { u"\\W", '_', true },
        { u"\\W", 'a', false },
        { u"\\s", ' ', true },
        { u"\\s", 0x000B, false },
        { u"\\S", 0x000B, true },
        { u"\\i", ':', true },
        { u"\\i", '0', false },
        { u"\\I", '0', true },
        { u"\\c", '-', true },
        { u"\\C", '-', false },
        { u"\\p{IsBasicLatin}", 'a', true },
        { u"\\p{Lu}", 'A', true },
        { u"\\P{L}", 'a', false },
        { u"\\p{xml:isNameChar}", '.', true },
        { u"\\p{ascii:isXDigit}", 'f', true },
    };
    for (const auto& c : cases) {
        RangeToken* const tok = schemaClass(c.pattern);
        EXPECT_EQ(tok->match(c.ch), c.member) << narrow(XStr(c.pattern)) << " U+" << std::hex << c.ch;
    }

    // Addresses are compared: the escape has to return the registry's own token, not an equal
    // copy.
    EXPECT_EQ(parse(u"\\d", "X"), fFactory->getRange(XStr(u"Nd")));
    EXPECT_EQ(parse(u"\\s", "X"), fFactory->getRange(XStr(u"xml:isSpace")));
    EXPECT_EQ(parse(u"\\C", "X"), fFactory->getRange(XStr(u"xml:isNameChar"), true));
    // "\w" and "\W" are made once and shared like the registry's classes.
    EXPECT_EQ(parse(u"\\w", "X"), parse(u"\\w", "X"));
    EXPECT_EQ(parse(u"\\W", "X"), parse(u"\\W", "X"));
    // Five characters are enough to show a sequence that opens with a class, without spelling out
    // the long list of its ranges.
    EXPECT_EQ(tree(u"\\i\\c*", "X").substr(0, 5), "cat[[");
}

TEST_F(ParserForXMLSchemaTest, NestingIsLimited)
{
    // A depth of 2 gives "[a-z-[a-z-[a]]]", so the innermost "[a]" is one bracket more than the
    // depth.
    const auto subtractions = [](const int depth) {
        std::u16string pattern;
        for (int i = 0; i < depth; ++i)
            pattern += u"[a-z-";
        pattern += u"[a]";
        for (int i = 0; i < depth; ++i)
            pattern += u"]";
        return pattern;
    };
    EXPECT_EQ(schemaOutcome(subtractions(256).c_str()).type, "");
    EXPECT_EQ(schemaOutcome(subtractions(257).c_str()).code, XMLExcepts::Message);

    std::u16string groups(256, u'(');
    groups += u"a" + std::u16string(256, u')');
    EXPECT_EQ(schemaOutcome(groups.c_str()).type, "");
    EXPECT_EQ(schemaOutcome((u"(" + groups + u")").c_str()).code, XMLExcepts::Message);

    // The units are left unclosed, 100000 deep. As the message has to be about nesting and not
    // about a missing bracket, the parser must stop at the limit, before the end of the pattern.
    // The 256 KiB stack would expose a recursion that goes on beyond it.
    for (const std::u16string& unit : { std::u16string(u"[a-"), std::u16string(u"(") }) {
        std::u16string deep;
        for (int i = 0; i < 100000; ++i)
            deep += unit;
        ParseOutcome out;
        const double seconds = runOnSmallStack(256 * 1024, [&] { out = schemaOutcome(deep.c_str()); });
        EXPECT_EQ(out.code, XMLExcepts::Message) << narrow(XStr(unit.c_str()));
        EXPECT_EQ(out.message, u"The pattern nests more than 256 levels deep");
        EXPECT_LT(seconds, 10.0 * test::machineLoadFactor());
    }
}

TEST_F(ParserForXMLSchemaTest, ProgramSizeIsLimited)
{
    // Each bound is small by itself, but nested they multiply: 1000 * 1000 * 1000 is 1,000,000,000
    // copies of "a". The two patterns below have to stay accepted, so the limit must leave room
    // for a single repetition up to 65535.
    EXPECT_EQ(
        schemaOutcome(u"((a{1000}){1000}){1000}").code, XMLExcepts::InvalidQuantifierQuantityValueOverflow);
    EXPECT_EQ(schemaOutcome(u"[^<>]{1,65535}").type, "");
    EXPECT_EQ(schemaOutcome(u".{0,4000}").type, "");
}

} // namespace
} // namespace tolvar::test
