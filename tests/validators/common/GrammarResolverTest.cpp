/*
 * Exercises GrammarResolver by watching which table a grammar sits in and who deletes it. Most
 * tests put a grammar under a namespace key, start another parse by calling cacheGrammarFromParse
 * again, then check whether the key still answers and whether the grammar is gone. Deletion is
 * seen through a grammar subclass whose destructor records its address in a set owned by the
 * fixture. The final tests turn from ownership to how keys are stored and how simple types are
 * looked up.
 */
#include <tolvar/util/NoSuchElementException.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/DTD/DTDGrammar.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>
#include <tolvar/validators/datatype/DatatypeValidatorFactory.hpp>
#include <tolvar/validators/datatype/StringDatatypeValidator.hpp>
#include <tolvar/validators/schema/SchemaGrammar.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>

#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <set>

namespace tolvar::test {
namespace {

// A grammar that tells the test when it is deleted.
class WatchedGrammar : public DTDGrammar {
public:
    // Keeps a reference to the set, which must therefore outlive the grammar.
    explicit WatchedGrammar(std::set<const Grammar*>& deleted)
        : fDeleted(deleted)
    {
    }
    // Only the address is recorded, for comparison; it must not be dereferenced afterwards.
    ~WatchedGrammar() override { fDeleted.insert(this); }

private:
    std::set<const Grammar*>& fDeleted;
};

class GrammarResolverTest : public LibraryFixture {
protected:
    // The caller gets an owning pointer. putGrammar passes that ownership on, so a test deletes a
    // grammar itself only after orphanGrammar has given it back.
    Grammar* watched() { return new WatchedGrammar(deleted); }
    bool isDeleted(const Grammar* grammar) const { return deleted.count(grammar) != 0; }

    // A fixture member outlives the resolvers local to the test bodies, whose destruction may
    // still delete grammars and write here.
    std::set<const Grammar*> deleted;
};

TEST_F(GrammarResolverTest, WithoutCachingTheNextParseDeletesTheGrammarsOfTheLast)
{
    GrammarResolver resolver;
    resolver.cacheGrammarFromParse(false);
    Grammar* const grammar = watched();
    resolver.putGrammar(XStr(u"urn:a"), grammar);
    EXPECT_EQ(resolver.getGrammar(XStr(u"urn:a")), grammar);
    EXPECT_TRUE(resolver.containsNameSpace(XStr(u"urn:a")));
    EXPECT_EQ(resolver.getGrammar(0), nullptr);

    // Replacing a grammar under its key deletes the old one.
    Grammar* const replacement = watched();
    // The replacement was created while the old grammar was still alive, so their addresses differ
    // and the set can tell them apart.
    resolver.putGrammar(XStr(u"urn:a"), replacement);
    EXPECT_TRUE(isDeleted(grammar));

    // The flag keeps its value; it is the call itself that starts a new parse and drops what the
    // registry owns.
    resolver.cacheGrammarFromParse(false);
    EXPECT_TRUE(isDeleted(replacement));
    EXPECT_EQ(resolver.getGrammar(XStr(u"urn:a")), nullptr);
}

TEST_F(GrammarResolverTest, CachedGrammarsOutliveTheParseAndAreFoundOnlyWhileUsed)
{
    GrammarResolver resolver;
    resolver.cacheGrammarFromParse(true);
    resolver.useCachedGrammarInParse(true);
    Grammar* const grammar = watched();
    resolver.putGrammar(XStr(u"urn:a"), grammar);

    resolver.cacheGrammarFromParse(false);
    EXPECT_FALSE(isDeleted(grammar));
    // The registry entry went with the old parse, although the grammar lives on in the pool.
    EXPECT_FALSE(resolver.containsNameSpace(XStr(u"urn:a")));
    resolver.useCachedGrammarInParse(true);
    EXPECT_EQ(resolver.getGrammar(XStr(u"urn:a")), grammar);
    // Switching the pool off hides its grammars without deleting them; resetCachedGrammar below
    // does the deleting.
    resolver.useCachedGrammarInParse(false);
    EXPECT_EQ(resolver.getGrammar(XStr(u"urn:a")), nullptr);

    resolver.resetCachedGrammar();
    EXPECT_TRUE(isDeleted(grammar));
}

TEST_F(GrammarResolverTest, CacheGrammarsMovesTheParsesGrammarsUnlessAKeyIsTaken)
{
    GrammarResolver resolver;
    resolver.cacheGrammarFromParse(false);
    Grammar* const first = watched();
    Grammar* const dtd = watched();
    resolver.putGrammar(XStr(u"urn:a"), first);
    resolver.putGrammar(XMLUni::fgDTDEntityString, dtd);
    resolver.cacheGrammars();
    EXPECT_FALSE(resolver.containsNameSpace(XStr(u"urn:a")));
    // Again with nothing in the registry: nothing moves, nothing throws.
    resolver.cacheGrammars();

    // Had the registry still owned the two grammars, this call would have deleted them, so finding
    // them afterwards depends on the move.
    resolver.cacheGrammarFromParse(false);
    resolver.useCachedGrammarInParse(true);
    EXPECT_EQ(resolver.getGrammar(XStr(u"urn:a")), first);
    EXPECT_EQ(resolver.getGrammar(XMLUni::fgDTDEntityString), dtd);

    Grammar* const second = watched();
    Grammar* const other = watched();
    // The key urn:b is free in the pool while urn:a is taken. Moving entries one by one until the
    // clash could carry urn:b over, which the checks below rule out.
    resolver.putGrammar(XStr(u"urn:b"), other);
    resolver.putGrammar(XStr(u"urn:a"), second);
    ThrownInfo info;
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { resolver.cacheGrammars(); }, XMLExcepts::WarningNoCachingGrammarSetGrammar, &info));
    EXPECT_EQ(info.message, u"Warning: No caching of grammar set, a grammar with same key found in the cache pool.");
    // Nothing moved: the registry still has both, the pool its own.
    EXPECT_TRUE(resolver.containsNameSpace(XStr(u"urn:a")));
    EXPECT_TRUE(resolver.containsNameSpace(XStr(u"urn:b")));
    // Both tables now hold urn:a and the pool is in use: the registry's grammar is the one
    // returned.
    EXPECT_EQ(resolver.getGrammar(XStr(u"urn:a")), second);
    EXPECT_FALSE(isDeleted(first));
    EXPECT_FALSE(isDeleted(second));
    EXPECT_FALSE(isDeleted(other));
}

TEST_F(GrammarResolverTest, OrphanTakesFromTheOwningTableAndRefusesAMissingKey)
{
    GrammarResolver resolver;
    resolver.cacheGrammarFromParse(false);
    Grammar* const grammar = watched();
    resolver.putGrammar(XStr(u"urn:a"), grammar);
    // Ownership comes back to the test here, hence the delete below. Asking for the same key again
    // throws rather than returning null.
    EXPECT_EQ(resolver.orphanGrammar(XStr(u"urn:a")), grammar);
    EXPECT_FALSE(resolver.containsNameSpace(XStr(u"urn:a")));
    delete grammar;
    EXPECT_TRUE(throwsCode<NoSuchElementException>(
        [&] { resolver.orphanGrammar(XStr(u"urn:a")); }, XMLExcepts::KeyCouldNotFoundHashTable));

    // While caching, the cached pool gives it up; the registry keeps its
    // (not owning) entry until the next parse.
    resolver.cacheGrammarFromParse(true);
    Grammar* const cached = watched();
    resolver.putGrammar(XStr(u"urn:c"), cached);
    EXPECT_EQ(resolver.orphanGrammar(XStr(u"urn:c")), cached);
    resolver.cacheGrammarFromParse(false);
    EXPECT_FALSE(isDeleted(cached));
    // Comes after the new parse has dropped the registry's entry, which would otherwise point at a
    // deleted grammar, and after the check that the resolver did not delete it.
    delete cached;
}

TEST_F(GrammarResolverTest, KeysAreTheResolversOwnCopies)
{
    GrammarResolver resolver;
    resolver.cacheGrammarFromParse(false);
    {
        // The inner scope destroys this string before the lookup, which uses a separate string
        // with equal text. The entry can be found only if the resolver copied the key and compares
        // by content.
        XStr key(u"urn:temporary");
        resolver.putGrammar(key, watched());
    }
    EXPECT_NE(resolver.getGrammar(XStr(u"urn:temporary")), nullptr);
    RefHashTableOfEnumerator<Grammar> grammars = resolver.getGrammarEnumerator();
    ASSERT_TRUE(grammars.hasMoreElements());
    EXPECT_EQ(u16(static_cast<const XMLCh*>(grammars.nextElementKey())), u"urn:temporary");
    EXPECT_FALSE(grammars.hasMoreElements());
}

TEST_F(GrammarResolverTest, SimpleTypesComeFromTheBuiltInsOrASchemaGrammarOnly)
{
    GrammarResolver resolver;
    resolver.cacheGrammarFromParse(false);
    resolver.putGrammar(XStr(u"urn:dtd"), new DTDGrammar());
    SchemaGrammar* const schema = new SchemaGrammar();
    schema->setTargetNamespace(XStr(u"urn:s"));
    resolver.putGrammar(XStr(u"urn:s"), schema);

    // Four ways to get null: a grammar that is not a schema grammar, a namespace with no grammar,
    // a schema grammar lacking the type, and a null type name.
    EXPECT_EQ(resolver.getDatatypeValidator(XStr(u"urn:dtd"), XStr(u"string")), nullptr);
    EXPECT_EQ(resolver.getDatatypeValidator(XStr(u"urn:none"), XStr(u"string")), nullptr);
    EXPECT_EQ(resolver.getDatatypeValidator(XStr(u"urn:s"), XStr(u"t")), nullptr);
    EXPECT_EQ(resolver.getDatatypeValidator(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, 0), nullptr);

    // Built-in types are found by local name in the schema namespace; a
    // schema grammar without types of its own answers none.
    DatatypeValidator* const string = resolver.getDatatypeValidator(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, XStr(u"string"));
    DatatypeValidator* const token = resolver.getDatatypeValidator(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, XStr(u"token"));
    ASSERT_NE(string, nullptr);
    ASSERT_NE(token, nullptr);
    EXPECT_NE(string, token);
    // In XML Schema, token derives from normalizedString, which derives from string, so two steps
    // up must reach the very validator object the lookup returned.
    EXPECT_EQ(token->getBaseValidator()->getBaseValidator(), string);
    EXPECT_NE(resolver.getDatatypeValidator(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, XStr(u"int")), nullptr);
    EXPECT_NE(resolver.getDatatypeValidator(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, XStr(u"ID")), nullptr);
    EXPECT_EQ(resolver.getDatatypeValidator(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, XStr(u"nosuch")), nullptr);
    // Asked again once built-ins have been found: string is still not visible through another
    // namespace.
    EXPECT_EQ(resolver.getDatatypeValidator(XStr(u"urn:s"), XStr(u"string")), nullptr);
    EXPECT_EQ(resolver.getDatatypeValidator(XStr(u"urn:dtd"), XStr(u"t")), nullptr);
}

} // namespace
} // namespace tolvar::test
