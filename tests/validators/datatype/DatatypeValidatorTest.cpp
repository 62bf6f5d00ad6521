/*
 * Checks what the common validator class keeps for its types: name and URI, white space names,
 * defined facets, the chain of bases and the compiled pattern. String validators stand in for all
 * types, either alone on the stack or as a chain that the fixture holds and deletes newest first.
 * The pattern tests follow one expression from its first use to its replacement and deletion.
 */
#include <tolvar/util/regx/RegularExpression.hpp>
#include <tolvar/validators/datatype/StringDatatypeValidator.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>

#include "DatatypeTestSupport.hpp"
#include "support/CountingMemoryManager.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

using DatatypeValidatorTest = DatatypeTest;

TEST_F(DatatypeValidatorTest, OneNameSplitsAtTheFirstComma)
{
    StringDatatypeValidator validator;
    EXPECT_EQ(u16(validator.getTypeUri()), u"");
    EXPECT_EQ(u16(validator.getTypeLocalName()), u"");

    struct Case {
        const char16_t* name;
        const char16_t* uri;
        const char16_t* local;
    };
    // Without a comma the URI falls back to the schema namespace, but ",T" does have a comma with
    // nothing before it and so gets an empty URI. Later commas stay in the local name: "a,b,c"
    // gives "a" and "b,c".
    const Case cases[] = {
        { u"urn:a,T", u"urn:a", u"T" },
        { u"T", u"http://www.w3.org/2001/XMLSchema", u"T" },
        { u"a,b,c", u"a", u"b,c" },
        { u",T", u"", u"T" },
        { u"urn:a,", u"urn:a", u"" },
    };
    for (const Case& c : cases) {
        validator.setTypeName(XStr(c.name));
        EXPECT_EQ(u16(validator.getTypeUri()), c.uri) << narrow(XStr(c.name));
        EXPECT_EQ(u16(validator.getTypeLocalName()), c.local) << narrow(XStr(c.name));
    }
    // A null name clears both parts, including the "urn:a" left by the last row.
    validator.setTypeName(static_cast<const XMLCh*>(0));
    EXPECT_EQ(u16(validator.getTypeUri()), u"");
    EXPECT_EQ(u16(validator.getTypeLocalName()), u"");
}

TEST_F(DatatypeValidatorTest, NameAndUriAreKeptApart)
{
    StringDatatypeValidator validator;
    // Here a null URI means an empty one; the schema namespace is filled in only by the form with
    // a single name.
    validator.setTypeName(XStr(u"T"), 0);
    EXPECT_EQ(u16(validator.getTypeUri()), u"");
    EXPECT_EQ(u16(validator.getTypeLocalName()), u"T");

    validator.setTypeName(XStr(u"string"), SchemaSymbols::fgURI_SCHEMAFORSCHEMA);
    EXPECT_EQ(u16(validator.getTypeUri()), u"http://www.w3.org/2001/XMLSchema");
    EXPECT_EQ(u16(validator.getTypeLocalName()), u"string");

    // A comma in the name is no separator here.
    validator.setTypeName(XStr(u"a,b"), XStr(u"u"));
    EXPECT_EQ(u16(validator.getTypeUri()), u"u");
    EXPECT_EQ(u16(validator.getTypeLocalName()), u"a,b");

    // Each part is replaced on its own: the null name clears "a,b" while the URI is still set.
    validator.setTypeName(0, XStr(u"u"));
    EXPECT_EQ(u16(validator.getTypeUri()), u"u");
    EXPECT_EQ(u16(validator.getTypeLocalName()), u"");

    validator.setTypeName(0, 0);
    EXPECT_EQ(u16(validator.getTypeUri()), u"");
    EXPECT_EQ(u16(validator.getTypeLocalName()), u"");
}

TEST_F(DatatypeValidatorTest, WhiteSpaceKindsHaveTheirNames)
{
    EXPECT_EQ(u16(DatatypeValidator::getWSstring(DatatypeValidator::PRESERVE)), u"preserve");
    EXPECT_EQ(u16(DatatypeValidator::getWSstring(DatatypeValidator::REPLACE)), u"replace");
    EXPECT_EQ(u16(DatatypeValidator::getWSstring(DatatypeValidator::COLLAPSE)), u"collapse");
    // Numbers outside the three kinds fall back to preserve.
    EXPECT_EQ(u16(DatatypeValidator::getWSstring(7)), u"preserve");
    EXPECT_EQ(u16(DatatypeValidator::getWSstring(-1)), u"preserve");
}

// The question is asked of the base: the argument must be the same validator or have it somewhere
// among its bases. NMTOKEN reaches string through token and normalizedString, while the opposite
// direction fails.
TEST_F(DatatypeValidatorTest, ABaseIsSubstitutableByWhatDerivesFromIt)
{
    const StringChain chain(held);
    EXPECT_FALSE(chain.string->isSubstitutableBy(0));
    EXPECT_TRUE(chain.token->isSubstitutableBy(chain.token));
    EXPECT_TRUE(chain.string->isSubstitutableBy(chain.nmtoken));
    EXPECT_TRUE(chain.normalizedString->isSubstitutableBy(chain.token));
    EXPECT_FALSE(chain.nmtoken->isSubstitutableBy(chain.string));
    EXPECT_FALSE(chain.token->isSubstitutableBy(chain.normalizedString));

    // Being of the same class is not enough, as this validator has no base that leads to the
    // chain.
    StringDatatypeValidator other;
    EXPECT_FALSE(chain.string->isSubstitutableBy(&other));
}

TEST_F(DatatypeValidatorTest, ABuiltFreshValidatorDefinesNothing)
{
    StringDatatypeValidator validator;
    EXPECT_EQ(validator.getType(), DatatypeValidator::String);
    EXPECT_EQ(validator.getBaseValidator(), nullptr);
    EXPECT_EQ(validator.getFacets(), nullptr);
    EXPECT_EQ(validator.getFacetsDefined(), 0);
    EXPECT_EQ(validator.getFixed(), 0);
    EXPECT_EQ(validator.getFinalSet(), 0);
    EXPECT_EQ(validator.getPattern(), nullptr);
    EXPECT_EQ(validator.getRegex(), nullptr);
    EXPECT_FALSE(validator.getAnonymous());
    validator.setAnonymous();
    EXPECT_TRUE(validator.getAnonymous());
    // Each call adds its flag to those already set, so 0x4001 is both together; replacing would
    // leave only the second.
    validator.setFacetsDefined(DatatypeValidator::FACET_LENGTH);
    validator.setFacetsDefined(DatatypeValidator::FACET_WHITESPACE);
    EXPECT_EQ(validator.getFacetsDefined(), 0x4001);
}

// The compiled pattern is made at the first value and kept; a new pattern
// text drops it, so the next value compiles the new one.
TEST_F(DatatypeValidatorTest, ThePatternCompilesOnceAndAgainWhenReplaced)
{
    const StringChain chain(held);
    DatatypeValidator* const code = derive(held, chain.string, { { u"pattern", u"[a-z]+" } });
    EXPECT_EQ(code->getRegex(), nullptr);
    EXPECT_EQ(validated(*code, u"abc"), accepted());
    RegularExpression* const first = code->getRegex();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(validated(*code, u"xyz"), accepted());
    // The same pointer after a second value shows that nothing was compiled again.
    EXPECT_EQ(code->getRegex(), first);

    code->setPattern(XStr(u"[0-9]+"));
    EXPECT_EQ(code->getRegex(), nullptr);
    EXPECT_EQ(validated(*code, u"123"), accepted());
    // "abc" matched the old pattern, so this refusal, with the new pattern in its text, proves
    // that the old expression is out of use.
    EXPECT_EQ(validated(*code, u"abc"),
        valueError(231, u"Value 'abc' does not match regular expression facet '[0-9]+'"));
}

TEST_F(DatatypeValidatorTest, SetRegexDeletesTheExpressionItReplaces)
{
    // Declared outside the block so that it outlives the validator and can be asked for live
    // blocks after the destructor has run.
    CountingMemoryManager manager;
    {
        StringDatatypeValidator validator(&manager);
        validator.setRegex(new (&manager) RegularExpression(XStr(u"a"), XStr(u"X"), &manager));
        validator.setRegex(new (&manager) RegularExpression(XStr(u"b"), XStr(u"X"), &manager));
        // Setting the expression already held must not delete it, or the validator would keep a
        // dangling pointer and delete it a second time at its end.
        validator.setRegex(validator.getRegex());
        EXPECT_NE(validator.getRegex(), nullptr);
    }
    // Zero is reached only if the first expression went when it was replaced and the second with
    // the validator.
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

} // namespace
} // namespace tolvar::test
