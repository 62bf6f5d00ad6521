/*
 * Checks an entity declaration on its own, then inside a pool, then as the argument of a document
 * type event. The first two tests read back what the constructors and the two setters store. The
 * pool test hands heap declarations to a pool that finds them by name and frees them when it goes
 * away. The last test sends declarations through the handler interface and compares the text
 * records they leave.
 */
#include <tolvar/util/NameIdPool.hpp>
#include <tolvar/validators/DTD/DTDEntityDecl.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/RecordingDocTypeHandler.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

using DTDEntityDeclTest = LibraryFixture;

TEST_F(DTDEntityDeclTest, EachConstructorSetsItsFlags)
{
    const DTDEntityDecl empty;
    EXPECT_EQ(empty.getName(), nullptr);
    EXPECT_FALSE(empty.isDeclaredInIntSubset());
    EXPECT_FALSE(empty.isParameterEntity());
    EXPECT_FALSE(empty.isSpecialChar());

    // The second argument is the internal subset flag; the last check of this group shows that it
    // defaults to false.
    const DTDEntityDecl named(XStr(u"chap"), true);
    EXPECT_EQ(u16(named.getName()), u"chap");
    EXPECT_TRUE(named.isDeclaredInIntSubset());
    EXPECT_FALSE(named.isParameterEntity());
    EXPECT_FALSE(named.isSpecialChar());
    EXPECT_FALSE(DTDEntityDecl(XStr(u"x")).isDeclaredInIntSubset());

    const DTDEntityDecl amp(XStr(u"amp"), XMLCh('&'), true, true);
    EXPECT_EQ(u16(amp.getValue()), u"&");
    EXPECT_EQ(amp.getValueLen(), 1u);
    EXPECT_TRUE(amp.isDeclaredInIntSubset());
    EXPECT_TRUE(amp.isSpecialChar());
    EXPECT_FALSE(amp.isParameterEntity());
}

TEST_F(DTDEntityDeclTest, TheTwoSettersWriteTheirFlags)
{
    DTDEntityDecl decl(XStr(u"pe"));
    decl.setParameterEntity(true);
    decl.setDeclaredInIntSubset(true);
    EXPECT_TRUE(decl.isParameterEntity());
    EXPECT_TRUE(decl.isDeclaredInIntSubset());
    decl.setDeclaredInIntSubset(false);
    EXPECT_FALSE(decl.isDeclaredInIntSubset());
    EXPECT_FALSE(decl.isSpecialChar());
}

TEST_F(DTDEntityDeclTest, APoolFindsDeclarationsByName)
{
    // Outlives the pool in the inner block, so the count at the end is taken after the pool has
    // freed its declarations.
    CountingMemoryManager manager;
    {
        NameIdPool<DTDEntityDecl> pool(109, 128, &manager);
        DTDEntityDecl* const pic = new (&manager) DTDEntityDecl(XStr(u"pic"), false, &manager);
        pic->setNotationName(XStr(u"gif"));
        // Ids are handed out from 1 in order of insertion, so the next put returns 2.
        EXPECT_EQ(pool.put(pic), 1u);
        EXPECT_EQ(pool.put(new (&manager) DTDEntityDecl(XStr(u"lt"), XMLCh('<'), true, true, &manager)), 2u);
        EXPECT_EQ(pool.getByKey(XStr(u"pic")), pic);
        EXPECT_TRUE(pool.getByKey(XStr(u"pic"))->isUnparsed());
        EXPECT_TRUE(pool.getByKey(XStr(u"lt"))->isSpecialChar());
        EXPECT_EQ(pool.getByKey(XStr(u"gt")), nullptr);
    }
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

TEST_F(DTDEntityDeclTest, DocTypeEventsRecordTheDeclaration)
{
    RecordingDocTypeHandler recorder;
    DTDEntityDecl internal(XStr(u"e"), true);
    internal.setValue(XStr(u"text"));
    DTDEntityDecl unparsed(XStr(u"pic"));
    unparsed.setSystemId(XStr(u"pic.gif"));
    unparsed.setNotationName(XStr(u"gif"));
    DocTypeHandler& handler = recorder;
    handler.entityDecl(internal, false, false);
    handler.entityDecl(unparsed, false, false);
    // Only the parts that were set appear: a value for the first, a system id and a notation for
    // the second.
    EXPECT_EQ(recorder.records(), std::vector<std::string>({
                                      R"(entityDecl e "text")",
                                      R"(entityDecl pic system="pic.gif" ndata=gif)",
                                  }));
}

} // namespace
} // namespace tolvar::test
