/*
 * Covers three types whose values are names or references: URIs, qualified names, and notations,
 * which join a URI to a local name. Values are checked as written, and lengths and enumerations
 * also work on that text and not on a resolved form. The three types share the same set of
 * permitted facets, which the last test runs through for all of them.
 */
#include <tolvar/validators/datatype/AnyURIDatatypeValidator.hpp>
#include <tolvar/validators/datatype/NOTATIONDatatypeValidator.hpp>
#include <tolvar/validators/datatype/QNameDatatypeValidator.hpp>

#include "DatatypeTestSupport.hpp"
#include "support/CountingMemoryManager.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

using AnyURIDatatypeValidatorTest = DatatypeTest;

// A text and the outcome that validating it must give; shared by the tables of all three types.
struct ValueCase {
    const char16_t* value;
    Outcome outcome;
};

TEST_F(AnyURIDatatypeValidatorTest, AbsoluteAndRelativeReferencesAreURIs)
{
    AnyURIDatatypeValidator uri;
    // The empty text and relative forms are references too, so they pass without a scheme. The
    // failures are an escape whose second digit is not hexadecimal (%2g), an IPv6 host without its
    // closing bracket, and a bare space.
    const ValueCase cases[] = {
        { u"", accepted() },
        { u"a/b", accepted() },
        { u"../x?q#f", accepted() },
        { u"#top", accepted() },
        { u"http://h/a%20b", accepted() },
        { u"urn:isbn:0451450523", accepted() },
        { u"http://h/a%2g", valueError(253, u"Value 'http://h/a%2g' is NOT a valid URI ") },
        { u"http://[::1", valueError(253) },
        { u"a b", valueError(253) },
    };
    for (const ValueCase& c : cases)
        EXPECT_EQ(validated(uri, c.value), c.outcome) << narrow(XStr(c.value));
    EXPECT_EQ(validated(uri, nullptr), accepted());
    EXPECT_EQ(u16(AnyURIDatatypeValidator::fgBaseURIText), u"http://tolvar.org");
}

// The base is made at the first check, also of an empty value, and kept;
// checking builds no URI.
TEST_F(AnyURIDatatypeValidatorTest, TheBaseIsMadeOnceAndValuesAllocateNothing)
{
    CountingMemoryManager manager;
    {
        // The inner block destroys the validator before the last count, so zero live blocks means
        // that the base it kept has been released. Construction itself must allocate nothing.
        AnyURIDatatypeValidator uri(&manager);
        EXPECT_EQ(manager.allocations(), 0u);
        EXPECT_EQ(validated(uri, u""), accepted());
        // Taken after the first check, which makes the base. The four values after it, relative
        // and absolute, must leave the number unchanged.
        const std::size_t withBase = manager.allocations();
        EXPECT_GT(withBase, 0u);
        for (const char16_t* value : { u"", u"a/b", u"http://h:8080/p?q#f", u"urn:x" })
            EXPECT_EQ(validated(uri, value), accepted());
        EXPECT_EQ(manager.allocations(), withBase);
    }
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

TEST_F(AnyURIDatatypeValidatorTest, LengthsCountTheTextItself)
{
    AnyURIDatatypeValidator uri;
    // "a/b" counts as three characters although it is relative; had it been resolved against the
    // base first, it would be longer and fail.
    DatatypeValidator* const three = derive(held, &uri, { { u"length", u"3" } });
    EXPECT_EQ(validated(*three, u"a/b"), accepted());
    EXPECT_EQ(validated(*three, u"a/bc"), valueError(236, u"Value 'a/bc' with length '4' is not equal to length facet of '3' "));
    DatatypeValidator* const listed = derive(held, &uri, {}, { u"http://a/", u"b" });
    EXPECT_EQ(validated(*listed, u"b"), accepted());
    EXPECT_EQ(validated(*listed, u"http://a"), valueError(237));
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    EXPECT_EQ(outcomeOf([&] { delete uri.newInstance(0, makeEnums({ u"a b" }), 0, manager); }), valueError(253));
}

TEST_F(AnyURIDatatypeValidatorTest, QualifiedNamesHaveOneColonAtMost)
{
    QNameDatatypeValidator qname;
    // A colon needs a name on both sides, and a name cannot start with a digit, so "1a" fails
    // while the prefix may be left out altogether.
    const ValueCase cases[] = {
        { u"a:b", accepted() },
        { u"b", accepted() },
        { u":b", valueError(250, u"Value ':b' is not valid QName ") },
        { u"a:", valueError(250) },
        { u"a:b:c", valueError(250) },
        { u"1a", valueError(250) },
        { u"", valueError(250) },
    };
    for (const ValueCase& c : cases)
        EXPECT_EQ(validated(qname, c.value), c.outcome) << narrow(XStr(c.value));
}

TEST_F(AnyURIDatatypeValidatorTest, NotationsAreAURIAColonAndALocalName)
{
    NOTATIONDatatypeValidator notation;
    // The last colon divides the value: "urn:a:b:n" is the URI "urn:a:b" and the name "n". The URI
    // part may be empty, as in ":n", but the name may not, and "urn:a:1n" fails because its name
    // starts with a digit.
    const ValueCase cases[] = {
        { u":n", accepted() },
        { u"urn:a:b:n", accepted() },
        { u"http://x/y:gif", accepted() },
        { u"n", valueError(251, u"NOTATION 'n' must be a valid QName ") },
        { u"urn:x:", valueError(251, u"NOTATION 'urn:x:' must be a valid QName ") },
        // The URI part is any URI reference: a relative one, as a schema's
        // target namespace may be, passes; one no URI may be written as fails.
        { u"abc:n", accepted() },
        { u"tck_test:png", accepted() },
        { u"a b:n", valueError(251) },
        { u"%zz:n", valueError(251) },
        { u"urn:a:1n", valueError(251) },
        { u"", valueError(251) },
        { u":", valueError(251) },
    };
    for (const ValueCase& c : cases)
        EXPECT_EQ(validated(notation, c.value), c.outcome) << narrow(XStr(c.value));
}

TEST_F(AnyURIDatatypeValidatorTest, OnlyTheStringFacetsRestrictThem)
{
    AnyURIDatatypeValidator uri;
    QNameDatatypeValidator qname;
    NOTATIONDatatypeValidator notation;
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    // The casts give the list a single element type; pointers to three different classes would not
    // let it be deduced.
    for (DatatypeValidator* const base : { static_cast<DatatypeValidator*>(&uri),
             static_cast<DatatypeValidator*>(&qname), static_cast<DatatypeValidator*>(&notation) }) {
        // The value "1" plays no part, as the facet is refused by its name.
        for (const char16_t* facet : { u"totalDigits", u"whiteSpace" }) {
            EXPECT_EQ(outcomeOf([&] { delete base->newInstance(makeFacets({ { facet, u"1" } }), 0, 0, manager); }),
                facetError(164, (u"Invalid Facet Tag '" + std::u16string(facet) + u"'").c_str()));
        }
        DatatypeValidator* const restricted = derive(held, base, { { u"maxLength", u"3" } });
        EXPECT_EQ(restricted->getType(), base->getType());
        EXPECT_EQ(restricted->getWSFacet(), DatatypeValidator::COLLAPSE);
    }
}

} // namespace
} // namespace tolvar::test
