/*
 * Checks the list that presents a hash table of DTD attribute definitions for lookup and for
 * walking. The fixture owns the table and each test lays a list over it, so the list reads the
 * table without owning it. A walk runs through hasMoreElements and nextElement, and Reset must be
 * called before another one.
 */
#include <tolvar/validators/DTD/DTDAttDefList.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tolvar::test {
namespace {

class DTDAttDefListTest : public LibraryFixture {
protected:
    void add(const char* name)
    {
        // The key is the definition's own name text, so it stays valid just as long as the
        // definition is in the table.
        DTDAttDef* const def = new (&mm) DTDAttDef(XStr(name), XMLAttDef::CDATA, XMLAttDef::Implied, &mm);
        table.put(const_cast<XMLCh*>(def->getFullName()), def);
    }

    // The manager is declared before the table so that it is destroyed after it and can take back
    // the table's memory.
    CountingMemoryManager mm;
    RefHashTableOf<DTDAttDef> table { 29, true, &mm };
};

TEST_F(DTDAttDefListTest, FindsByFullNameWhateverTheNamespace)
{
    add("a");
    add("p:b");
    DTDAttDefList list(&table);
    const DTDAttDefList& constList = list;
    EXPECT_FALSE(list.isEmpty());

    // The namespace, given as a number or as a URI, has no effect on the lookup. Only the full
    // name counts, so b alone does not find p:b.
    XMLAttDef* const byId = list.findAttDef(1u, XStr("p:b"));
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(u16(byId->getFullName()), u"p:b");
    EXPECT_EQ(list.findAttDef(2u, XStr("p:b")), byId);
    EXPECT_EQ(list.findAttDef(XStr("urn:x"), XStr("p:b")), byId);
    EXPECT_EQ(constList.findAttDef(9u, XStr("p:b")), byId);
    EXPECT_EQ(constList.findAttDef(XStr(""), XStr("p:b")), byId);
    EXPECT_EQ(list.findAttDef(1u, XStr("b")), nullptr);
    EXPECT_EQ(constList.findAttDef(XStr("urn:x"), XStr("c")), nullptr);
}

TEST_F(DTDAttDefListTest, AWalkVisitsEachDefinitionOnceAndResetStartsItAgain)
{
    for (const char* name : { "a", "b", "c", "d", "e" })
        add(name);
    std::map<std::u16string, int> seen;
    {
        // The inner block ends the list early, so that the table can be examined after the list is
        // gone.
        DTDAttDefList list(&table);
        for (int walk = 0; walk < 2; ++walk) {
            while (list.hasMoreElements())
                ++seen[u16(list.nextElement().getFullName())];
            list.Reset();
        }
    }
    EXPECT_EQ(seen.size(), 5u);
    // Two walks over five definitions must count each name exactly twice.
    for (const auto& entry : seen)
        EXPECT_EQ(entry.second, 2) << narrow(XStr(entry.first.c_str()));

    // The list's end left the table and its definitions alone.
    EXPECT_NE(table.get(XStr("c")), nullptr);
    EXPECT_EQ(u16(table.get(XStr("c"))->getFullName()), u"c");
}

TEST_F(DTDAttDefListTest, AnEmptyTableGivesAnEmptyList)
{
    DTDAttDefList list(&table);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(list.hasMoreElements());
    // Definitions added later are seen after a Reset.
    add("late");
    // The list was made while the table was empty, so its walk has to be set up afresh to reach
    // the new definition.
    list.Reset();
    EXPECT_FALSE(list.isEmpty());
    ASSERT_TRUE(list.hasMoreElements());
    EXPECT_EQ(u16(list.nextElement().getFullName()), u"late");
    EXPECT_FALSE(list.hasMoreElements());
}

} // namespace
} // namespace tolvar::test
