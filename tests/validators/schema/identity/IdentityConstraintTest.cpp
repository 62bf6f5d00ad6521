/*
 * Checks when two identity constraints are equal and which of their parts they own. make() builds
 * the constraint first, because its selector and fields each take a pointer back to it, then adds
 * them from path texts. Equality covers the kind, the name, the selector and the fields in order.
 * Ownership is shown by building a key reference on a counting memory manager and finding no live
 * blocks once it is gone.
 */
#include <tolvar/validators/schema/identity/IdentityConstraint.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/IdentityFixture.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

class IdentityConstraintTest : public IdentityFixture {
protected:
    template <class TConstraint, class... TExtra>
    std::unique_ptr<TConstraint> make(const char16_t* name, const char16_t* element, const char* selector,
        std::initializer_list<const char*> fields, TExtra... extra)
    {
        auto ic = std::make_unique<TConstraint>(XStr(name), XStr(element), extra...);
        ic->setSelector(new IC_Selector(xpath(selector, true), ic.get()));
        // Fields are added in the order given, and that order takes part in equality.
        for (const char* field : fields)
            ic->addField(new IC_Field(xpath(field, false), ic.get()));
        return ic;
    }
};

TEST_F(IdentityConstraintTest, EqualityIgnoresTheElement)
{
    auto key1 = make<IC_Key>(u"k", u"e1", "./a", { "@id", "@code" });
    auto key2 = make<IC_Key>(u"k", u"e2", "./a", { "@id", "@code" });
    EXPECT_TRUE(*key1 == *key2);
    EXPECT_EQ(key1->getType(), IdentityConstraint::ICType_KEY);
    EXPECT_EQ(u16(key2->getElementName()), u"e2");

    // Each difference on its own.
    EXPECT_TRUE(*key1 != *make<IC_Unique>(u"k", u"e1", "./a", { "@id", "@code" }));
    EXPECT_TRUE(*key1 != *make<IC_Key>(u"other", u"e1", "./a", { "@id", "@code" }));
    EXPECT_TRUE(*key1 != *make<IC_Key>(u"k", u"e1", "./a", { "@id" }));
    EXPECT_TRUE(*key1 != *make<IC_Key>(u"k", u"e1", "./a", { "@code", "@id" }));
    // "a/b" is one path of two steps and "a|b" two paths of one step, so the same names give
    // different selectors.
    EXPECT_TRUE(*make<IC_Key>(u"k", u"e", "a/b", { "@id" }) != *make<IC_Key>(u"k", u"e", "a|b", { "@id" }));

    // A null name and an empty one are equal.
    IC_Unique unnamed(0, XStr("e"));
    IC_Unique empty(XStr(""), XStr("e"));
    EXPECT_TRUE(unnamed == empty);
    // Neither constraint was given a selector or fields, so the equality above also covers null
    // selectors.
    EXPECT_EQ(unnamed.getFieldCount(), 0u);
    EXPECT_EQ(unnamed.getSelector(), nullptr);
}

TEST_F(IdentityConstraintTest, AConstraintOwnsItsPartsButNotItsKey)
{
    // The manager is declared outside the inner block so that it can still be asked after the
    // reference has gone. The key does not use it and so does not disturb the count.
    CountingMemoryManager counting;
    auto key = make<IC_Key>(u"k", u"e", "./a", { "@id" });
    {
        IC_KeyRef ref(XStr("r"), XStr("e"), key.get(), &counting);
        // The manager is passed twice for each part: to new for the object's own block, and to the
        // constructor for what the object allocates.
        ref.setSelector(new (&counting) IC_Selector(
            new (&counting) TolvarXPath(XStr("./b|.//c"), fNames.get(), 0, emptyId(), true, &counting), &ref));
        ref.addField(new (&counting)
                IC_Field(new (&counting) TolvarXPath(XStr("@to"), fNames.get(), 0, emptyId(), false, &counting), &ref));
        ref.addField(new (&counting)
                IC_Field(new (&counting) TolvarXPath(XStr("."), fNames.get(), 0, emptyId(), false, &counting), &ref));
        // A new selector replaces (and deletes) the old one.
        ref.setSelector(new (&counting) IC_Selector(
            new (&counting) TolvarXPath(XStr("./b"), fNames.get(), 0, emptyId(), true, &counting), &ref));
        EXPECT_EQ(ref.getKey(), key.get());
        EXPECT_EQ(ref.getFieldCount(), 2u);
        EXPECT_EQ(ref.getFieldAt(1)->getIdentityConstraint(), &ref);
        EXPECT_TRUE(ref.getFieldAt(0)->getMayMatch());
        // Without this check the zero below would also pass if nothing had been taken from the
        // manager.
        EXPECT_GT(counting.liveBlocks(), 0u);
    }
    // A selector left behind by the second setSelector call would still be counted here.
    EXPECT_EQ(counting.liveBlocks(), 0u);
    // Reading the name after the reference is destroyed shows that the key was not deleted with
    // it.
    EXPECT_EQ(u16(key->getIdentityConstraintName()), u"k");
}

} // namespace
} // namespace tolvar::test
