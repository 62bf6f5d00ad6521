/*
 * Checks the content model that joins at most two names by one operator, comparing
 * validateContent's answer with a table for that operator. -1 means the children fit; another
 * number is the zero-based position at which they fail, which equals the number of children when
 * one is missing. The fixture builds names, model and children with a counting memory manager,
 * which later tests use to show that the model owns copies of its names and that checking
 * allocates nothing.
 */
#include <tolvar/validators/common/SimpleContentModel.hpp>

#include <tolvar/util/QName.hpp>
#include <tolvar/util/RuntimeException.hpp>

#include "support/ContentSpecText.hpp"
#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tolvar::test {
namespace {

class SimpleContentModelTest : public LibraryFixture {
protected:
    struct Case {
        const char* children;
        int expected;
    };

    // A null second name reaches the model as a null pointer; the empty QName made in its place is
    // not passed on. Both names carry URI id 0.
    void check(const bool dtd, ContentSpecNode::NodeTypes op, const char* first, const char* second,
        std::initializer_list<Case> cases)
    {
        QName firstName(XStr(first), 0, &mm);
        QName secondName(XStr(second ? second : ""), 0, &mm);
        SimpleContentModel model(dtd, &firstName, second ? &secondName : 0, op, &mm);
        for (const Case& c : cases) {
            Children children(c.children, &mm);
            EXPECT_EQ(model.validateContent(children.data(), children.size(), 0), c.expected)
                << "op " << int(op) << " children '" << c.children << "'";
        }
    }

    CountingMemoryManager mm;
};

TEST_F(SimpleContentModelTest, EachOperatorAnswersByItsTable)
{
    // With too many children the first surplus position is reported, but a wrong first child takes
    // precedence: 'a a' gives 1 and 'x a' gives 0.
    check(true, ContentSpecNode::Leaf, "a", 0, { { "", 0 }, { "a", -1 }, { "x", 0 }, { "a a", 1 }, { "x a", 0 } });
    // ZeroOrOne looks at the first child only when there is just one.
    check(true, ContentSpecNode::ZeroOrOne, "a", 0, { { "", -1 }, { "a", -1 }, { "x", 0 }, { "a a", 1 }, { "x x", 1 } });
    check(true, ContentSpecNode::ZeroOrMore, "a", 0, { { "", -1 }, { "a a a", -1 }, { "a a x a", 2 } });
    check(true, ContentSpecNode::OneOrMore, "a", 0, { { "", 0 }, { "a", -1 }, { "a a", -1 }, { "x", 0 }, { "a x", 1 } });
    // Names are compared whole, so bb is not b. The first child is judged before the count: 'c c'
    // gives 0, 'b b' gives 1.
    check(true, ContentSpecNode::Choice, "a", "b",
        { { "", 0 }, { "a", -1 }, { "b", -1 }, { "bb", 0 }, { "b b", 1 }, { "c", 0 }, { "c c", 0 } });
    // A sequence of one child gives 1 without looking at it.
    check(true, ContentSpecNode::Sequence, "a", "b",
        { { "", 0 }, { "b", 1 }, { "a", 1 }, { "a b c", 2 }, { "b a", 0 }, { "a c", 1 }, { "a b", -1 } });
}

TEST_F(SimpleContentModelTest, DtdMatchingComparesRawNamesAndNamespaceMatchingURIsAndLocalParts)
{
    check(true, ContentSpecNode::Leaf, "p:a", 0, { { "p:a", -1 }, { "q:a", 0 }, { "a", 0 } });
    QName first(XStr("a"), 5, &mm);
    SimpleContentModel model(false, &first, 0, ContentSpecNode::ZeroOrMore, &mm);
    // Three different prefixes fit because URI id 5 and local part a agree; a{4} fails on the id
    // alone, b{5} on the name.
    for (const auto& c : { Case { "p:a{5} q:a{5} a{5}", -1 }, Case { "a{5} a{4}", 1 }, Case { "b{5}", 0 } }) {
        Children children(c.children, &mm);
        EXPECT_EQ(model.validateContent(children.data(), children.size(), 0), c.expected) << c.children;
    }
    // The special check matches by namespace first; only a child that is
    // not the element needs the resolver, to rule out substitution.
    Children fitting("p:a{5} a{5}", &mm);
    EXPECT_EQ(model.validateContentSpecial(fitting.data(), fitting.size(), 0, 0, 0), -1);
    Children other("a{4}", &mm);
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { model.validateContentSpecial(other.data(), other.size(), 0, 0, 0); },
        XMLExcepts::SubstitutionGroupComparatorNoGrammarResolver));
}

TEST_F(SimpleContentModelTest, TheSimpleModelDoesNotSkipCharacterData)
{
    // The # holds position 1 and is compared like an element, so the check fails there; a mixed
    // model would pass it over.
    check(true, ContentSpecNode::ZeroOrMore, "a", 0, { { "a # a", 1 } });
}

TEST_F(SimpleContentModelTest, AMissingSecondNameMatchesNothingAndOtherOperatorsThrow)
{
    check(false, ContentSpecNode::Choice, "a", 0, { { "a", -1 }, { "", 0 } });
    QName first(XStr("a"), 0, &mm);
    // Construction accepts an operator the model cannot check; the exception is expected from
    // validateContent.
    SimpleContentModel model(true, &first, 0, ContentSpecNode::All, &mm);
    Children children("a", &mm);
    ThrownInfo info;
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { model.validateContent(children.data(), children.size(), 0); },
        XMLExcepts::UnknownContentSpecType, &info));
    EXPECT_EQ(info.message, u"Unknown content spec type");
    EXPECT_EQ(model.getContentLeafNameTypeVector(), nullptr);
    // This model offers no leaf map and no transitions, so callers must be ready for the null
    // pointer and the invalid state.
    EXPECT_EQ(model.getTransition(0, 0), XMLContentModel::gInvalidTrans);
}

TEST_F(SimpleContentModelTest, TheModelKeepsCopiesOfItsNames)
{
    const std::size_t blocksBefore = mm.liveBlocks();
    {
        QName* const first = new (&mm) QName(XStr("p:a"), 0, &mm);
        SimpleContentModel model(true, first, 0, ContentSpecNode::Leaf, &mm);
        // Freed before the check, so a model that had kept the caller's pointer would compare
        // against released memory.
        delete first;
        Children children("p:a", &mm);
        EXPECT_EQ(model.validateContent(children.data(), children.size(), 0), -1);
    }
    // Model and children ended with the inner scope, so the counts agree only if their blocks went
    // back to the manager.
    EXPECT_EQ(mm.liveBlocks(), blocksBefore);
}

TEST_F(SimpleContentModelTest, CheckingAllocatesNothing)
{
    QName first(XStr("p:a"), 0, &mm);
    QName second(XStr("p:b"), 0, &mm);
    SimpleContentModel model(true, &first, &second, ContentSpecNode::Sequence, &mm);
    Children children("p:a p:b", &mm);
    // Requested up front, so that a raw name built on first use is not counted against the check.
    children.data()[0]->getRawName();
    children.data()[1]->getRawName();
    const std::size_t before = mm.allocations();
    EXPECT_EQ(model.validateContent(children.data(), children.size(), 0), -1);
    EXPECT_EQ(mm.allocations(), before);
}

} // namespace
} // namespace tolvar::test
