/*
 * Exercises a DTD grammar as a store of entities, elements and notations: what a new one holds,
 * what a reset clears, and how lookups, ids, duplicates and memory behave. Elements live in two
 * pools, one for declared and one for undeclared elements. Lookup by qualified name searches both,
 * while ids are resolved in the declared pool alone. A successful put gives the object to the
 * grammar, so the tests pass in heap objects and do not delete them. The helper for the predefined
 * entities serves both the new grammar and the reset one.
 */
#include <tolvar/framework/XMLNotationDecl.hpp>
#include <tolvar/util/IllegalArgumentException.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/DTD/DTDGrammar.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

using DTDGrammarTest = LibraryFixture;

// The five predefined entities, each checked whole, ids in order.
void expectOnlyPredefinedEntities(DTDGrammar& grammar)
{
    static const struct {
        const char16_t* name;
        const char16_t* value;
    } expected[] = { { u"amp", u"&" }, { u"lt", u"<" }, { u"gt", u">" }, { u"quot", u"\"" }, { u"apos", u"'" } };

    // Ids follow the order of the table: amp is 1 and apos is 5. Reordering the rows would break
    // the id check.
    unsigned int id = 0;
    for (const auto& entity : expected) {
        ++id;
        SCOPED_TRACE(narrow(XStr(entity.name)));
        const DTDEntityDecl* const decl = grammar.getEntityDecl(XStr(entity.name));
        // In a helper, ASSERT leaves only the helper, which must therefore return void; the
        // calling test goes on with its own checks.
        ASSERT_NE(decl, nullptr);
        EXPECT_EQ(decl->getId(), id);
        EXPECT_EQ(u16(decl->getValue()), entity.value);
        EXPECT_EQ(decl->getValueLen(), 1u);
        EXPECT_TRUE(decl->isSpecialChar());
        EXPECT_TRUE(decl->isDeclaredInIntSubset());
        EXPECT_FALSE(decl->isParameterEntity());
    }
    // The lookups above cannot notice an extra entity, so the pool is also walked and counted.
    NameIdPoolEnumerator<DTDEntityDecl> entities = grammar.getEntityDeclEnumerator();
    unsigned int count = 0;
    while (entities.hasMoreElements()) {
        entities.nextElement();
        ++count;
    }
    EXPECT_EQ(count, 5u);
}

TEST_F(DTDGrammarTest, ANewGrammarHoldsThePredefinedEntitiesAndNothingElse)
{
    DTDGrammar grammar;
    expectOnlyPredefinedEntities(grammar);
    EXPECT_EQ(grammar.getGrammarType(), Grammar::DTDGrammarType);
    ASSERT_NE(grammar.getTargetNamespace(), nullptr);
    EXPECT_EQ(u16(grammar.getTargetNamespace()), u"");
    EXPECT_FALSE(grammar.isValidated());
    EXPECT_EQ(grammar.getRootElementId(), XMLElementDecl::fgInvalidElemId);
    EXPECT_FALSE(grammar.getElementDeclEnumerator().hasMoreElements());
    EXPECT_EQ(grammar.getNotationDecl(XStr(u"n")), nullptr);
}

TEST_F(DTDGrammarTest, ResetLeavesThePredefinedEntitiesAndKeepsTheRootId)
{
    DTDGrammar grammar;
    const unsigned int rootId = grammar.putElemDecl(new DTDElementDecl(XStr(u"root"), 0, DTDElementDecl::Empty));
    grammar.setRootElementId(rootId);
    grammar.putElemDecl(0, XStr(u"u"), 0, XStr(u"u"), 0, true);
    grammar.putNotationDecl(new XMLNotationDecl(XStr(u"gif"), 0, XStr(u"viewer")));
    grammar.putEntityDecl(new DTDEntityDecl(XStr(u"chap"), true));
    grammar.setValidated(true);

    grammar.reset();

    expectOnlyPredefinedEntities(grammar);
    EXPECT_EQ(grammar.getEntityDecl(XStr(u"chap")), nullptr);
    EXPECT_EQ(grammar.getElemDecl(0, 0, XStr(u"root"), 0), nullptr);
    EXPECT_EQ(grammar.getElemDecl(0, 0, XStr(u"u"), 0), nullptr);
    EXPECT_EQ(grammar.getNotationDecl(XStr(u"gif")), nullptr);
    EXPECT_FALSE(grammar.isValidated());
    // The root id outlives the element it named. After the reset it refers to no element until a
    // new declaration is given that same id.
    EXPECT_EQ(grammar.getRootElementId(), rootId);
    // The id counters start again.
    EXPECT_EQ(grammar.putElemDecl(new DTDElementDecl(XStr(u"other"), 0, DTDElementDecl::Any)), 1u);
    EXPECT_EQ(grammar.putNotationDecl(new XMLNotationDecl(XStr(u"png"), 0, XStr(u"v"))), 1u);
}

TEST_F(DTDGrammarTest, FindOrAddAddsAnUndeclaredElementOnce)
{
    DTDGrammar grammar;
    bool wasAdded = false;
    XMLElementDecl* const first = grammar.findOrAddElemDecl(3, XStr(u"a"), XStr(u"p"), XStr(u"p:a"), 0, wasAdded);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(wasAdded);
    EXPECT_EQ(u16(first->getFullName()), u"p:a");
    EXPECT_EQ(static_cast<DTDElementDecl*>(first)->getModelType(), DTDElementDecl::Any);

    // wasAdded is still true from the first call, so the false checked below proves that the call
    // writes it in both cases.
    XMLElementDecl* const second = grammar.findOrAddElemDecl(3, XStr(u"a"), XStr(u"p"), XStr(u"p:a"), 0, wasAdded);
    EXPECT_EQ(second, first);
    EXPECT_FALSE(wasAdded);
    // Undeclared: found by name, never by id.
    EXPECT_EQ(grammar.getElemDecl(0, 0, XStr(u"p:a"), 0), first);
    EXPECT_EQ(grammar.getElemId(3, XStr(u"a"), XStr(u"p:a"), 0), XMLElementDecl::fgInvalidElemId);
    // Another prefix makes another element.
    XMLElementDecl* const other = grammar.findOrAddElemDecl(3, XStr(u"a"), XStr(u"q"), XStr(u"q:a"), 0, wasAdded);
    EXPECT_TRUE(wasAdded);
    EXPECT_NE(other, first);
}

TEST_F(DTDGrammarTest, LookupsGoByQualifiedNameAndIdsByTheDeclaredPool)
{
    DTDGrammar grammar;
    XMLElementDecl* const undeclared = grammar.putElemDecl(0, XStr(u"u"), 0, XStr(u"u"), 0, true);
    EXPECT_EQ(undeclared->getId(), 1u);
    // URI, base name and scope all differ from what was stored, yet the element is found: the
    // qualified name alone decides.
    EXPECT_EQ(grammar.getElemDecl(7, XStr(u"x"), XStr(u"u"), 9), undeclared);
    EXPECT_EQ(grammar.getElemId(0, 0, XStr(u"u"), 0), XMLElementDecl::fgInvalidElemId);

    // The last argument false selects the declared pool, which counts its ids separately and so
    // starts at 1 again.
    XMLElementDecl* const declared = grammar.putElemDecl(5, XStr(u"d"), 0, XStr(u"d"), 0, false);
    EXPECT_EQ(declared->getId(), 1u);
    EXPECT_EQ(declared->getURI(), 5u);
    // Both pools gave id 1: the id names the declared element.
    EXPECT_EQ(grammar.getElemDecl(1u), declared);
    EXPECT_EQ(static_cast<const DTDGrammar&>(grammar).getElemDecl(1u), declared);
    EXPECT_EQ(grammar.getElemId(0, 0, XStr(u"d"), 0), 1u);
    EXPECT_TRUE(throwsCode<IllegalArgumentException>([&] { grammar.getElemDecl(2u); },
        XMLExcepts::PassedIdNotValidPool));

    // A declared element is preferred to an undeclared one of that name.
    DTDElementDecl* const both = new DTDElementDecl(XStr(u"u"), 0, DTDElementDecl::Mixed);
    // The name u is now in both pools; the declared pool accepts it because its own names are only
    // d so far.
    EXPECT_EQ(grammar.putElemDecl(both), 2u);
    EXPECT_EQ(grammar.getElemDecl(0, 0, XStr(u"u"), 0), both);
}

TEST_F(DTDGrammarTest, ASecondDeclarationOfOneNameIsRefusedAndStaysTheCallers)
{
    DTDGrammar grammar;
    grammar.putNotationDecl(new XMLNotationDecl(XStr(u"n"), 0, XStr(u"s")));
    // Lives on the stack on purpose: a refused put leaves ownership with the caller. If the
    // grammar kept the pointer, its destructor would delete an object that was not allocated with
    // new.
    XMLNotationDecl again(XStr(u"n"), 0, XStr(u"t"));
    EXPECT_TRUE(throwsCode<IllegalArgumentException>([&] { grammar.putNotationDecl(&again); },
        XMLExcepts::ElementAlreadyExists));
    EXPECT_EQ(u16(grammar.getNotationDecl(XStr(u"n"))->getSystemId()), u"s");
    EXPECT_TRUE(throwsCode<IllegalArgumentException>(
        [&] { grammar.putElemDecl(0, 0, 0, XStr(u"amp"), 0); grammar.putElemDecl(0, 0, 0, XStr(u"amp"), 0); },
        XMLExcepts::ElementAlreadyExists));
}

// The block an XMemory object was allocated in.
const void* blockOf(const void* object)
{
    return static_cast<const char*>(object) - XMemory::kHeaderSize;
}

TEST_F(DTDGrammarTest, DeclarationsComeFromTheGrammarsManagerAndThePredefinedOnesDoNot)
{
    CountingMemoryManager manager;
    // The manager is given twice: the placement form takes the grammar's own block from it, and
    // the constructor argument makes the grammar use it for its contents.
    DTDGrammar* const grammar = new (&manager) DTDGrammar(&manager);
    EXPECT_FALSE(manager.owns(blockOf(grammar->getEntityDecl(XStr(u"amp")))));
    bool wasAdded;
    EXPECT_TRUE(manager.owns(blockOf(grammar->putElemDecl(0, 0, 0, XStr(u"e"), 0))));
    EXPECT_TRUE(manager.owns(blockOf(grammar->findOrAddElemDecl(0, 0, 0, XStr(u"f"), 0, wasAdded))));
    // Must come before the count, and while the manager is still alive, since the grammar's blocks
    // go back to it.
    delete grammar;
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

} // namespace
} // namespace tolvar::test
