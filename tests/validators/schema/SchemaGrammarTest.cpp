/*
 * Checks how SchemaGrammar files element declarations and finds them again, and what becomes of
 * them on replacement, reset and destruction. An element goes into a declared or an undeclared
 * pool under a key of namespace id, name and scope, and a declared one can also be found by its
 * id. Each test builds its own grammar, directly or through SchemaGrammarBuilder, so ids and
 * entries do not carry over from one test to the next. The later tests cover notations, the
 * registries that survive a reset, memory accounting and lookup through GrammarResolver.
 */
#include <tolvar/validators/schema/SchemaGrammar.hpp>

#include <tolvar/framework/XMLNotationDecl.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/SchemaGrammarBuilder.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

class SchemaGrammarTest : public LibraryFixture {
protected:
    // The top-level scope as the lookups take it. The cast turns -1 into the largest unsigned
    // value, while getEnclosingScope() reports the same scope as a signed -1.
    static const unsigned int kTop = static_cast<unsigned int>(-1);
};

TEST_F(SchemaGrammarTest, ANewGrammarIsEmpty)
{
    SchemaGrammar grammar;
    EXPECT_EQ(grammar.getGrammarType(), Grammar::SchemaGrammarType);
    EXPECT_EQ(grammar.getTargetNamespace(), nullptr);
    EXPECT_FALSE(grammar.isValidated());
    EXPECT_EQ(grammar.getElemDecl(1, XStr(u"a"), 0, kTop), nullptr);
    EXPECT_EQ(grammar.getElemDecl(1), nullptr);
    EXPECT_EQ(grammar.getNotationDecl(XStr(u"n")), nullptr);
    EXPECT_FALSE(grammar.getElemEnumerator().hasMoreElements());
    // Registries wait for the traversal; the datatypes are there at once.
    EXPECT_EQ(grammar.getComplexTypeRegistry(), nullptr);
    EXPECT_EQ(grammar.getNamespaceScope(), nullptr);
    // ASSERT rather than EXPECT, because the next line dereferences the registry and has to be
    // skipped if it is null.
    ASSERT_NE(grammar.getDatatypeRegistry(), nullptr);
    EXPECT_NE(grammar.getDatatypeRegistry()->getDatatypeValidator(XStr(u"int")), nullptr);
    ASSERT_NE(grammar.getIDRefList(), nullptr);
}

TEST_F(SchemaGrammarTest, TargetNamespaceIsACopyAndNullClearsIt)
{
    SchemaGrammar grammar;
    {
        // The inner block destroys uri before the namespace is read back, so a grammar that kept
        // only the pointer would be left with a dangling one.
        XStr uri(u"urn:t");
        grammar.setTargetNamespace(uri);
    }
    EXPECT_EQ(u16(grammar.getTargetNamespace()), u"urn:t");
    grammar.setTargetNamespace(nullptr);
    EXPECT_EQ(grammar.getTargetNamespace(), nullptr);
}

// Which lookups find a declaration put into each pool.
TEST_F(SchemaGrammarTest, LookupsByKeyAndById)
{
    SchemaGrammar grammar;
    // The last argument picks the pool: false is declared, true is undeclared. The key here is (4,
    // "a", 5); the prefix "p" shows up only in the full name "p:a".
    XMLElementDecl* const declared = grammar.putElemDecl(4, XStr(u"a"), XStr(u"p"), XStr(u"ignored"), 5, false);
    XMLElementDecl* const undeclared = grammar.putElemDecl(4, XStr(u"b"), 0, 0, 5, true);

    // The third argument is 0 although the put passed "ignored" there, so that argument is no part
    // of the key.
    EXPECT_EQ(grammar.getElemDecl(4, XStr(u"a"), 0, 5), declared);
    EXPECT_EQ(grammar.getElemDecl(declared->getId()), declared);
    EXPECT_EQ(grammar.getElemId(4, XStr(u"a"), 0, 5), declared->getId());
    EXPECT_EQ(u16(declared->getFullName()), u"p:a");

    // The undeclared one is found by key, never by id, and has no element id.
    EXPECT_EQ(grammar.getElemDecl(4, XStr(u"b"), 0, 5), undeclared);
    EXPECT_EQ(grammar.getElemDecl(undeclared->getId()), nullptr);
    EXPECT_EQ(grammar.getElemId(4, XStr(u"b"), 0, 5), XMLElementDecl::fgInvalidElemId);

    // Another scope, namespace or name is another key.
    EXPECT_EQ(grammar.getElemDecl(4, XStr(u"a"), 0, kTop), nullptr);
    EXPECT_EQ(grammar.getElemDecl(3, XStr(u"a"), 0, 5), nullptr);
    EXPECT_EQ(grammar.getElemId(4, XStr(u"zz"), 0, 5), XMLElementDecl::fgInvalidElemId);

    // Ids the grammar never gave answer null, not an exception.
    EXPECT_EQ(grammar.getElemDecl(0u), nullptr);
    EXPECT_EQ(grammar.getElemDecl(999u), nullptr);
    EXPECT_EQ(grammar.getElemDecl(XMLElementDecl::fgInvalidElemId), nullptr);

    const SchemaElementDecl* const made = static_cast<SchemaElementDecl*>(declared);
    EXPECT_EQ(made->getModelType(), SchemaElementDecl::Any);
    // Scope 5 belonged to the key alone; the declaration itself is still global.
    EXPECT_TRUE(made->isGlobalDecl());
}

TEST_F(SchemaGrammarTest, DeclaredWinsOverUndeclaredUnderOneKey)
{
    SchemaGrammar grammar;
    // The undeclared entry goes in first, so a lookup that simply returned the earliest match
    // would fail here.
    XMLElementDecl* const undeclared = grammar.putElemDecl(4, XStr(u"a"), 0, 0, kTop, true);
    XMLElementDecl* const declared = grammar.putElemDecl(4, XStr(u"a"), 0, 0, kTop, false);
    ASSERT_NE(undeclared, declared);
    EXPECT_EQ(grammar.getElemDecl(4, XStr(u"a"), 0, kTop), declared);
}

TEST_F(SchemaGrammarTest, FindOrAddMakesOneUndeclaredDeclarationPerKey)
{
    SchemaGrammar grammar;
    bool wasAdded = false;
    XMLElementDecl* const first = grammar.findOrAddElemDecl(4, XStr(u"x"), XStr(u"p"), 0, 7, wasAdded);
    EXPECT_TRUE(wasAdded);
    // wasAdded is still true from the first call, so the second call has to write false itself and
    // not merely leave the flag alone.
    XMLElementDecl* const second = grammar.findOrAddElemDecl(4, XStr(u"x"), XStr(u"p"), 0, 7, wasAdded);
    EXPECT_FALSE(wasAdded);
    EXPECT_EQ(first, second);
    // Kept under the scope asked for, though the declaration is global.
    EXPECT_EQ(grammar.getElemDecl(4, XStr(u"x"), 0, 7), first);
    EXPECT_EQ(static_cast<SchemaElementDecl*>(first)->getEnclosingScope(), -1);
    // The declaration went into the undeclared pool, so its id finds nothing although its key
    // does.
    EXPECT_EQ(grammar.getElemDecl(first->getId()), nullptr);
    EXPECT_TRUE(grammar.getUndeclaredElemEnumerator().hasMoreElements());
}

// One id space: a group-local entry of a declaration keeps the id it has,
// and no two declarations ever share an id.
TEST_F(SchemaGrammarTest, GroupLocalEntriesKeepTheirIds)
{
    SchemaGrammarBuilder builder;
    SchemaGrammar& grammar = builder.grammar();
    ComplexTypeInfo& type = builder.complexType(u"t", SchemaElementDecl::Children, "(a,b)");
    // Per pool, the group-local entry would be number 1 there, which is
    // the other declaration's number in the declared pool.
    SchemaElementDecl& other = builder.element(u"other");
    SchemaElementDecl& local = builder.localElement(type, u"a");
    // Both ids are saved before the declaration is entered again, so the later checks compare
    // against the original values.
    const unsigned int localId = local.getId();
    const unsigned int otherId = other.getId();
    EXPECT_NE(localId, otherId);

    // Entered again under the scopes of two types that use its group.
    EXPECT_EQ(grammar.putGroupElemDecl(&local, 40), localId);
    EXPECT_EQ(grammar.putGroupElemDecl(&local, 41), localId);
    EXPECT_EQ(local.getId(), localId);
    EXPECT_EQ(grammar.getElemDecl(localId), &local);
    EXPECT_EQ(grammar.getElemDecl(otherId), &other);
    EXPECT_EQ(grammar.getElemDecl(builder.targetId(), XStr(u"a"), 0, 41), &local);
    EXPECT_EQ(grammar.getElemId(builder.targetId(), XStr(u"a"), 0, 40), localId);
    // The declaration's own scope stays.
    EXPECT_EQ(local.getEnclosingScope(), type.getScopeDefined());

    // An undeclared declaration that is declared later becomes findable
    // by the id it already had.
    XMLElementDecl* const late = grammar.putElemDecl(builder.targetId(), XStr(u"late"), 0, 0, kTop, true);
    const unsigned int lateId = late->getId();
    EXPECT_EQ(grammar.getElemDecl(lateId), nullptr);
    // Until this call the id lookup gives null. Entering the declaration under scope 42 makes its
    // old id findable without handing out a new one.
    grammar.putGroupElemDecl(static_cast<SchemaElementDecl*>(late), 42);
    EXPECT_EQ(late->getId(), lateId);
    EXPECT_EQ(grammar.getElemDecl(lateId), late);
}

TEST_F(SchemaGrammarTest, AReplacedDeclarationLeavesNoIdBehind)
{
    SchemaGrammar grammar;
    XMLElementDecl* const first = grammar.putElemDecl(4, XStr(u"a"), 0, 0, kTop, false);
    // The id must be read now, since first dangles after the next put and only the saved number
    // may be used.
    const unsigned int firstId = first->getId();
    // The declared pool adopts, so the first declaration is deleted here.
    XMLElementDecl* const second = grammar.putElemDecl(4, XStr(u"a"), 0, 0, kTop, false);
    // The old id gives null while the new declaration's id finds it, so a replacement gets a fresh
    // id and does not take over the old one.
    EXPECT_EQ(grammar.getElemDecl(firstId), nullptr);
    EXPECT_EQ(grammar.getElemDecl(second->getId()), second);
    EXPECT_EQ(grammar.getElemDecl(4, XStr(u"a"), 0, kTop), second);
}

TEST_F(SchemaGrammarTest, ADeclarationWithoutANameIsKeptUnderTheEmptyName)
{
    SchemaGrammar grammar;
    SchemaElementDecl* const unnamed = new SchemaElementDecl();
    // The declared pool takes ownership, so the test must not delete the object. The lookup below
    // shows that a default-built declaration is filed under namespace 0 and the top scope.
    const unsigned int id = grammar.putElemDecl(unnamed, false);
    EXPECT_EQ(grammar.getElemDecl(id), unnamed);
    EXPECT_EQ(grammar.getElemDecl(0, XStr(u""), 0, kTop), unnamed);
}

TEST_F(SchemaGrammarTest, NotationsArePutButNeverFilledByTraversal)
{
    SchemaGrammar grammar;
    EXPECT_EQ(grammar.getNotationDecl(XStr(u"gif")), nullptr);
    XMLNotationDecl* const notation = new XMLNotationDecl(XStr(u"gif"), 0, XStr(u"viewer"), 0);
    // No name is passed, so the key comes from the notation itself.
    grammar.putNotationDecl(notation);
    EXPECT_EQ(grammar.getNotationDecl(XStr(u"gif")), notation);
    grammar.reset();
    EXPECT_EQ(grammar.getNotationDecl(XStr(u"gif")), nullptr);
}

TEST_F(SchemaGrammarTest, ResetDropsDeclarationsAndKeepsRegistries)
{
    SchemaGrammarBuilder builder;
    SchemaGrammar& grammar = builder.grammar();
    ComplexTypeInfo& type = builder.complexType(u"t", SchemaElementDecl::Children, "a");
    SchemaElementDecl& a = builder.element(u"a", type);
    // Read before the reset, because the reference a is no longer valid once the declarations are
    // dropped.
    const unsigned int id = a.getId();
    builder.group(u"g", "(a|b)");
    // A new grammar has no namespace scope and is not validated. Both are set here so that the
    // checks after the reset can tell kept state from cleared state.
    grammar.setNamespaceScope(new NamespaceScope());
    grammar.setValidated(true);

    grammar.reset();
    EXPECT_FALSE(grammar.isValidated());
    EXPECT_EQ(grammar.getElemDecl(builder.targetId(), XStr(u"a"), 0, kTop), nullptr);
    EXPECT_EQ(grammar.getElemDecl(id), nullptr);
    // Registry keys join the namespace and the local name with a comma. Comparing addresses shows
    // that the very same type survived, not an equal copy.
    EXPECT_EQ(grammar.getComplexTypeRegistry()->get(XStr(u"urn:test,t")), &type);
    EXPECT_NE(grammar.getGroupInfoRegistry()->get(XStr(u"urn:test,g")), nullptr);
    EXPECT_NE(grammar.getNamespaceScope(), nullptr);
    EXPECT_NE(grammar.getDatatypeRegistry()->getDatatypeValidator(XStr(u"string")), nullptr);

    // Ids start again.
    SchemaElementDecl& again = builder.element(u"a");
    // The first id after a reset is 1, so an id saved before the reset may now name a different
    // declaration and must not be reused.
    EXPECT_EQ(again.getId(), 1u);
}

// Everything the grammar and its registries own goes back to its manager.
TEST_F(SchemaGrammarTest, EverythingGoesBackToTheManager)
{
    // Declared outside the block so that it outlives the builder and can be asked for its count
    // after everything is destroyed.
    CountingMemoryManager manager;
    {
        SchemaGrammarBuilder builder(u"urn:test", nullptr, &manager);
        // The calls below fill the different registries and pools in turn, so a block left behind
        // by one of them shows in the final count. A new kind of component needs a call here to be
        // covered.
        ComplexTypeInfo& type = builder.complexType(u"t", SchemaElementDecl::Children, "(a,b[0,3])");
        builder.attribute(type, u"id", u"ID");
        SchemaElementDecl& head = builder.element(u"head", type);
        SchemaElementDecl& member = builder.element(u"member", type);
        builder.substitutes(member, head);
        builder.localElement(type, u"a");
        builder.group(u"g", "(a|b)");
        builder.attributeGroup(u"ag");
        // The manager is passed twice: once to allocate the object itself, once for what the
        // object allocates later.
        builder.grammar().setNamespaceScope(new (&manager) NamespaceScope(&manager));
        ASSERT_NE(head.getContentModel(), nullptr);
        // Without this check the final zero would also pass if the manager had never been used.
        EXPECT_GT(manager.liveBlocks(), 0u);
    }
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

TEST_F(SchemaGrammarTest, TheResolverFindsItsSimpleTypes)
{
    // The registry keeps the name, which outlives it here.
    XStr key(u"urn:s,code");
    // Locals are destroyed in reverse order: the builder first, then the resolver, and key last.
    GrammarResolver resolver;
    resolver.cacheGrammarFromParse(false);
    SchemaGrammarBuilder builder(u"urn:s");
    DatatypeValidator* const base = builder.simpleType(u"string");
    DatatypeValidatorFactory* const registry = builder.grammar().getDatatypeRegistry();
    // The type is registered under the joined key "urn:s,code", while the resolver is later asked
    // for "urn:s" and "code" separately and must arrive at the same entry.
    DatatypeValidator* const code = registry->createDatatypeValidator(key, base, 0, 0, false);
    builder.registerWith(resolver);
    EXPECT_EQ(resolver.getGrammar(XStr(u"urn:s")), &builder.grammar());
    EXPECT_EQ(resolver.getDatatypeValidator(XStr(u"urn:s"), XStr(u"code")), code);
    // A known namespace with an unknown type name gives null.
    EXPECT_EQ(resolver.getDatatypeValidator(XStr(u"urn:s"), XStr(u"other")), nullptr);
}

} // namespace
} // namespace tolvar::test
