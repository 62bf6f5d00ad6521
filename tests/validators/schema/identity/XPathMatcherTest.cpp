/*
 * Checks which elements and attributes the selector and field paths pick, mostly by reading the
 * tuples that reach the constraint's store. A typical test attaches a constraint to an outer
 * element, plays start, characters and end events through fDriver, and calls tuples once that
 * element has ended. Ids are named after their place in the tree, so a wrong match shows in the
 * result. The last two tests create matchers directly, to check their depth and their lifetime on
 * an XPathMatcherStack.
 */
#include <tolvar/validators/schema/identity/XPathMatcher.hpp>

#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/validators/schema/identity/FieldMatcher.hpp>
#include <tolvar/validators/schema/identity/ValueStore.hpp>
#include <tolvar/validators/schema/identity/XPathMatcherStack.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/IdentityFixture.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

class XPathMatcherTest : public IdentityFixture {
protected:
    // The values of the field in each stored tuple of the constraint's store
    // in the current scope, in order.
    std::vector<std::string> tuples(IdentityConstraint& ic)
    {
        // Values of one tuple are joined with commas, so a and b give "a,b", and duplicates appear
        // as often as they are stored. A constraint without a store gives an empty list.
        std::vector<std::string> out;
        ValueStore* const store = fDriver->cache().getGlobalValueStoreFor(&ic);
        for (unsigned int i = 0; store && i < store->getTupleCount(); ++i) {
            const FieldValueMap* const tuple = store->getValueTuples()->elementAt(i);
            std::string text;
            for (unsigned int f = 0; f < tuple->size(); ++f)
                text += (f ? "," : "") + narrow(tuple->getValueAt(f));
            out.push_back(text);
        }
        return out;
    }
};

TEST_F(XPathMatcherTest, AChildSelectorTakesTheChildrenOnly)
{
    ComplexTypeInfo& withId = typeWith({ { u"id", u"string" } });
    SchemaElementDecl& r = fBuilder->element(u"r");
    SchemaElementDecl& a = fBuilder->element(u"a", withId);
    SchemaElementDecl& b = fBuilder->element(u"b");
    IC_Unique& ids = unique(r, "ids", "./a", { "./@id" });

    // r carries an id too, so a selector that wrongly took the context itself would add "r" to the
    // tuples.
    fDriver->startElement(r, { { u"id", u"r" } });
    fDriver->startElement(a, { { u"id", u"1" } });
    fDriver->endElement();
    fDriver->startElement(b);
    // This a is a grandchild of r, and ./a must pass over it. The a that follows b shows that
    // matching at child level goes on after b ends.
    fDriver->startElement(a, { { u"id", u"under-b" } });
    fDriver->endElement();
    fDriver->endElement();
    fDriver->startElement(a, { { u"id", u"2" } });
    fDriver->endElement();
    fDriver->endElement();
    EXPECT_EQ(tuples(ids), (std::vector<std::string> { "1", "2" }));
    EXPECT_TRUE(takeCodes().empty());
}

// After a subtree several levels deep that a step rules out, the path goes
// on from the step it had before that subtree.
TEST_F(XPathMatcherTest, AStepGoesOnAfterADeepSubtreeItRuledOut)
{
    ComplexTypeInfo& withId = typeWith({ { u"id", u"string" } });
    SchemaElementDecl& r = fBuilder->element(u"r");
    SchemaElementDecl& a = fBuilder->element(u"a", withId);
    SchemaElementDecl& b = fBuilder->element(u"b");
    SchemaElementDecl& c = fBuilder->element(u"c");
    IC_Unique& ids = unique(r, "ids", "./b/a", { "./@id" });

    fDriver->startElement(r);
    fDriver->startElement(b);
    fDriver->startElement(c);
    fDriver->startElement(b);
    // This a lies at r/b/c/b/a. Its last two steps look like b/a, but c has already broken the
    // path, so nothing below c may match.
    fDriver->startElement(a, { { u"id", u"deep" } });
    fDriver->endElement();
    fDriver->endElement();
    fDriver->endElement();
    // With c closed, the path is back to having matched b, and this direct child of b completes
    // it. Losing that step would drop id 1.
    fDriver->startElement(a, { { u"id", u"1" } });
    fDriver->endElement();
    fDriver->endElement();
    // An a directly under r has matched no b, so a step left over from the closed b would show
    // here as "top".
    fDriver->startElement(a, { { u"id", u"top" } });
    fDriver->endElement();
    fDriver->startElement(b);
    fDriver->startElement(a, { { u"id", u"2" } });
    fDriver->endElement();
    fDriver->endElement();
    fDriver->endElement();
    EXPECT_EQ(tuples(ids), (std::vector<std::string> { "1", "2" }));
    EXPECT_TRUE(takeCodes().empty());
}

TEST_F(XPathMatcherTest, ADescendantSelectorTakesEveryLevelButTheContext)
{
    ComplexTypeInfo& withId = typeWith({ { u"id", u"string" } });
    // The constraint's element has the selected name itself.
    SchemaElementDecl& a = fBuilder->element(u"a", withId);
    SchemaElementDecl& b = fBuilder->element(u"b");
    IC_Unique& ids = unique(a, "ids", ".//a", { "./@id" });

    fDriver->startElement(a, { { u"id", u"context" } });
    fDriver->startElement(b);
    fDriver->startElement(a, { { u"id", u"1" } });
    // The a with id 1 is still open when this one starts, so two selected scopes are nested and
    // each needs its own tuple.
    fDriver->startElement(a, { { u"id", u"1.1" } });
    fDriver->endElement();
    fDriver->endElement();
    fDriver->endElement();
    fDriver->startElement(a, { { u"id", u"2" } });
    fDriver->endElement();
    fDriver->endElement();
    // An attribute field completes its tuple at the start tag.
    EXPECT_EQ(tuples(ids), (std::vector<std::string> { "1", "1.1", "2" }));
}

TEST_F(XPathMatcherTest, APathWithoutAPeriodStartsBelowTheContext)
{
    ComplexTypeInfo& withId = typeWith({ { u"id", u"string" } });
    SchemaElementDecl& a = fBuilder->element(u"a", withId);
    // Neither path has the leading period, yet they act like ./a and ./@id: the child is taken,
    // and the context of the same name is not.
    IC_Unique& ids = unique(a, "ids", "a", { "@id" });
    fDriver->startElement(a, { { u"id", u"context" } });
    fDriver->startElement(a, { { u"id", u"child" } });
    fDriver->endElement();
    fDriver->endElement();
    EXPECT_EQ(tuples(ids), (std::vector<std::string> { "child" }));
}

TEST_F(XPathMatcherTest, AttributeFieldsTakeTheFirstMatch)
{
    ComplexTypeInfo& withTwo = typeWith({ { u"id", u"string" }, { u"code", u"string" } });
    SchemaElementDecl& r = fBuilder->element(u"r");
    SchemaElementDecl& item = fBuilder->element(u"item", withTwo);
    IC_Unique& any = unique(r, "any", "./item", { "./@*" });
    IC_Key& ids = key(r, "ids", "./item", { "./@id" });

    fDriver->startElement(r);
    // Both attributes fit @*, but only c1, given first, is taken, and no report of a second match
    // is expected. For ids the order does not matter, as @id fits one attribute.
    fDriver->startElement(item, { { u"code", u"c1" }, { u"id", u"i1" } });
    fDriver->endElement();
    // Without an id this item gives ids no tuple and a 99, while any still gets c2.
    fDriver->startElement(item, { { u"code", u"c2" } });
    fDriver->endElement();
    fDriver->endElement();
    EXPECT_EQ(tuples(any), (std::vector<std::string> { "c1", "c2" }));
    EXPECT_EQ(tuples(ids), (std::vector<std::string> { "i1" }));
    EXPECT_EQ(takeReports(),
        (std::vector<std::string> { "99 Identity-constraint 4.2.1: element 'r' has a key with no value." }));
}

TEST_F(XPathMatcherTest, AUnionOfOnePathTwiceOpensOneScope)
{
    ComplexTypeInfo& withId = typeWith({ { u"id", u"string" } });
    SchemaElementDecl& r = fBuilder->element(u"r");
    SchemaElementDecl& a = fBuilder->element(u"a", withId);
    // Each a fits both halves of the union. If each half opened a scope, every id would be stored
    // twice and the key would report duplicates.
    IC_Key& ids = key(r, "ids", "./a|./a", { "./@id" });
    fDriver->startElement(r);
    for (const char16_t* id : { u"1", u"2", u"3" }) {
        fDriver->startElement(a, { { u"id", id } });
        fDriver->endElement();
    }
    fDriver->endElement();
    EXPECT_EQ(tuples(ids), (std::vector<std::string> { "1", "2", "3" }));
    EXPECT_TRUE(takeCodes().empty());
}

TEST_F(XPathMatcherTest, ElementFieldsTakeTheTextAndItsType)
{
    SchemaElementDecl& r = fBuilder->element(u"r");
    SchemaElementDecl& item = fBuilder->element(u"item");
    SchemaElementDecl& n = fBuilder->element(u"n", *fBuilder->simpleType(u"decimal"));
    SchemaElementDecl& nilly = fBuilder->element(u"nilly", *fBuilder->simpleType(u"decimal"));
    nilly.setMiscFlags(SchemaElementDecl::NILLABLE);
    // Either element can supply the one field: the first two items use n, the last uses nilly.
    IC_Key& numbers = key(r, "numbers", "./item", { "./n|./nilly" });

    fDriver->startElement(r);
    // The values 1 and 1.0 are equal as decimals, so the second gives a 105, yet both stay in the
    // store with the text as written.
    for (const char16_t* value : { u"1", u"1.0" }) {
        fDriver->startElement(item);
        fDriver->startElement(n);
        fDriver->characters(value);
        fDriver->endElement();
        fDriver->endElement();
    }
    EXPECT_EQ(takeReports(),
        (std::vector<std::string> { "105 Duplicate key value declared for identity constraint of element 'r'." }));
    // A nillable element may not give a key its value.
    fDriver->startElement(item);
    fDriver->startElement(nilly);
    fDriver->characters(u"7");
    fDriver->endElement();
    fDriver->endElement();
    fDriver->endElement();
    // The nillable element is reported with 103, but its value 7 is stored all the same, as the
    // tuples below show.
    EXPECT_EQ(takeCodes(), (std::vector<unsigned int> { 103 }));
    EXPECT_EQ(tuples(numbers), (std::vector<std::string> { "1", "1.0", "7" }));
}

TEST_F(XPathMatcherTest, AnElementValueIsOfItsSimpleXsiType)
{
    SchemaElementDecl& r = fBuilder->element(u"r");
    SchemaElementDecl& v = fBuilder->element(u"v", *fBuilder->simpleType(u"anySimpleType"));
    unique(r, "values", "./v", { "." });
    DatatypeValidator* const text = fBuilder->simpleType(u"string");
    DatatypeValidator* const decimal = fBuilder->simpleType(u"decimal");
    // All v elements share one declaration, so the type is set after the start tag for this
    // element and cleared after the end tag; otherwise it would carry over to the next v.
    const auto value = [&](DatatypeValidator* const type, const char16_t* const content) {
        fDriver->startElement(v);
        v.setXsiSimpleTypeInfo(type);
        fDriver->characters(content);
        fDriver->endElement();
        v.setXsiSimpleTypeInfo(0);
    };
    // A string and a decimal of one text are two values; two decimals of
    // one value are one.
    fDriver->startElement(r);
    value(text, u"3.0");
    value(decimal, u"3.0");
    EXPECT_TRUE(takeCodes().empty());
    // 3 equals the earlier decimal 3.0 by value, and the string 3.0 plays no part, so one 104 is
    // expected.
    value(decimal, u"3");
    EXPECT_EQ(takeCodes(), (std::vector<unsigned int> { 104 }));
    fDriver->endElement();
}

TEST_F(XPathMatcherTest, AFieldThatMatchesTwiceIsReportedAndTheSecondValueStays)
{
    SchemaElementDecl& r = fBuilder->element(u"r");
    SchemaElementDecl& item = fBuilder->element(u"item");
    SchemaElementDecl& v = fBuilder->element(u"v", *fBuilder->simpleType(u"string"));
    // The single field .//v fits both v elements of the one item. The first value completes a
    // tuple; the second gives a 97 and is then stored as a tuple of its own.
    IC_Unique& values = unique(r, "values", "./item", { ".//v" });
    fDriver->startElement(r);
    fDriver->startElement(item);
    for (const char16_t* value : { u"first", u"second" }) {
        fDriver->startElement(v);
        fDriver->characters(value);
        fDriver->endElement();
    }
    fDriver->endElement();
    fDriver->endElement();
    EXPECT_EQ(takeReports(),
        (std::vector<std::string> {
            "97 Field matches more than one value within the scope of its selector; fields must match unique values" }));
    EXPECT_EQ(tuples(values), (std::vector<std::string> { "first", "second" }));
}

TEST_F(XPathMatcherTest, OnlySelectorsKeepAnInitialDepth)
{
    SchemaElementDecl& r = fBuilder->element(u"r");
    IC_Key& k = key(r, "k", "./a", { "./@id" });
    std::unique_ptr<XPathMatcher> selector(k.getSelector()->createMatcher(&fDriver->activator(), 4));
    EXPECT_EQ(selector->getInitialDepth(), 4);
    EXPECT_EQ(selector->getIdentityConstraint(), &k);

    ValueStore store(&k, &fRig->scanner());
    // A field matcher is made for a value store, not for a depth. The store is declared before it
    // and so outlives it.
    std::unique_ptr<XPathMatcher> field(k.getFieldAt(0)->createMatcher(&store));
    EXPECT_EQ(field->getIdentityConstraint(), nullptr);
    ThrownInfo info;
    // A field matcher has no constraint and no starting depth: the first getter returns null, but
    // this one throws, so callers must know which kind they hold.
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { field->getInitialDepth(); }, XMLExcepts::NotSupported, &info));
    EXPECT_EQ(info.message, u"Not supported");
}

TEST_F(XPathMatcherTest, FinishedMatchersWaitForTheirSlotAndNothingGrows)
{
    CountingMemoryManager counting;
    SchemaElementDecl& r = fBuilder->element(u"r");
    SchemaElementDecl& item = fBuilder->element(u"item", typeWith({ { u"ref", u"string" } }));
    IC_Key& k = key(r, "k", "./none", { "./@id" });
    // A key reference on every item, checked and dropped at its end.
    keyref(item, "kr", k, ".", { "./@ref" });

    XPathMatcherStack stack(&counting);
    // Counted after the stack is built, so the later comparison leaves out the blocks the stack
    // itself needs.
    const std::size_t stackBlocks = counting.liveBlocks();
    std::unique_ptr<XPathMatcher> first(k.getSelector()->createMatcher(&fDriver->activator(), 0, &counting));
    XPathMatcher* const firstPtr = first.get();
    stack.pushContext();
    // release hands the matcher over to the stack, and firstPtr remains only for comparing
    // addresses.
    stack.addMatcher(first.release());
    EXPECT_EQ(stack.getMatcherCount(), 1);
    stack.popContext();
    // The finished matcher stays until its slot is taken.
    EXPECT_EQ(stack.getMatcherCount(), 0);
    EXPECT_EQ(stack.getMatcherAt(0), firstPtr);
    stack.addMatcher(k.getSelector()->createMatcher(&fDriver->activator(), 0, &counting));
    // The new matcher was created while the old one was still alive, so the two addresses must
    // differ if the slot was really replaced.
    EXPECT_NE(stack.getMatcherAt(0), firstPtr);
    stack.clear();
    EXPECT_EQ(stack.getContextCount(), 0u);
    // Clearing the stack has to free the matcher still held in the slot, bringing the count back
    // to that of the empty stack.
    EXPECT_EQ(counting.liveBlocks(), stackBlocks);

    // Through the driver, the live matchers and stores follow the open
    // elements, not the count of items seen.
    fDriver->startElement(r);
    auto items = [&](int count) {
        for (int i = 0; i < count; ++i) {
            fDriver->startElement(item, { { u"ref", u"x" } });
            fDriver->endElement();
        }
    };
    items(10);
    const int matchers = fDriver->matchers().getMatcherCount();
    // Each item refers to the key of r, which is still open when the item ends, so ten items give
    // ten 106 reports.
    EXPECT_EQ(takeCodes(), std::vector<unsigned int>(10, 106));
    items(1000);
    // The count after ten items is the baseline; a matcher left behind by each item would make it
    // grow by the thousand that followed.
    EXPECT_EQ(fDriver->matchers().getMatcherCount(), matchers);
    EXPECT_NE(fDriver->cache().getValueStoreFor(&k, 0), nullptr);
    // r is open at depth 0, so its store is still there, while the store of the ended item at
    // depth 1 is gone. Both are checked before r ends.
    EXPECT_EQ(fDriver->cache().getValueStoreFor(item.getIdentityConstraintAt(0), 1), nullptr);
    fDriver->endElement();
    // Drops the reports of the thousand further items, which were not of interest here.
    takeCodes();
}

} // namespace
} // namespace tolvar::test
