/*
 * Checks when two particles of a content model count as conflicting: element with element, element
 * with wildcard, and wildcard with wildcard. The fixture's helper passes a null grammar and a
 * comparator without resolver or pool, so in the first tests the URI ids inside the names decide.
 * Table rows run in both argument orders, which tests symmetry along with the result. The last
 * test builds two grammars over one URI pool and registers them with a resolver, which brings
 * substitution groups and the absent namespace into play.
 */
#include <tolvar/validators/schema/TolvarElementWildcard.hpp>

#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/validators/schema/SubstitutionGroupComparator.hpp>

#include <tolvar/validators/common/GrammarResolver.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/SchemaGrammarBuilder.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

class TolvarElementWildcardTest : public LibraryFixture {
protected:
    typedef ContentSpecNode N;

    // Takes the names by reference so that rows and fixture members can be passed directly; the
    // grammar argument is null.
    bool conflict(N::NodeTypes t1, QName& q1, N::NodeTypes t2, QName& q2)
    {
        return TolvarElementWildcard::conflict(0, t1, &q1, t2, &q2, &comparator);
    }

    // Members are made before the library starts, so not from its manager.
    CountingMemoryManager mm;
    SubstitutionGroupComparator comparator { 0, 0 };
    // This name and the next share URI id 1 and differ only in the prefix, so a conflict between
    // them shows that the prefix does not count.
    QName a1 { XStr("a"), 1, &mm };
    QName a1Prefixed { XStr("p:a"), 1, &mm };
    // A wildcard carries only a URI id, so its name is left empty.
    QName u1 { XStr(""), 1, &mm };
    QName u2 { XStr(""), 2, &mm };
    // Character data has a reserved URI id. It differs from 2, yet ##other of 2 must not match it.
    QName pcdata { XStr(""), XMLElementDecl::fgPCDataElemId, &mm };
};

TEST_F(TolvarElementWildcardTest, TwoElementsConflictWhenEquivalent)
{
    EXPECT_TRUE(conflict(N::Leaf, a1, N::Leaf, a1Prefixed));
}

TEST_F(TolvarElementWildcardTest, AnElementAndAWildcard)
{
    // With element a in URI 1, ##other of 2 conflicts because 1 is not 2, while ##other of 1
    // excludes the element.
    struct Row {
        N::NodeTypes wildcard;
        QName* uri;
        QName* element;
        bool conflicts;
    } rows[] = {
        { N::Any, &u2, &a1, true },
        { N::AnySkip, &u2, &a1, true },
        { N::AnyNamespace, &u1, &a1, true },
        { N::AnyNamespaceLax, &u2, &a1, false },
        { N::AnyOther, &u2, &a1, true },
        { N::AnyOtherSkip, &u1, &a1, false },
        { N::AnyOther, &u2, &pcdata, false },
    };
    for (const Row& row : rows) {
        EXPECT_EQ(conflict(N::Leaf, *row.element, row.wildcard, *row.uri), row.conflicts) << int(row.wildcard);
        EXPECT_EQ(conflict(row.wildcard, *row.uri, N::Leaf, *row.element), row.conflicts) << int(row.wildcard);
    }
}

TEST_F(TolvarElementWildcardTest, TwoWildcards)
{
    struct Row {
        N::NodeTypes t1;
        QName* q1;
        N::NodeTypes t2;
        QName* q2;
        bool conflicts;
    } rows[] = {
        { N::Any, &u1, N::AnyNamespace, &u2, true },
        { N::AnyNamespace, &u1, N::AnyNamespace, &u2, false },
        { N::AnyNamespace, &u1, N::AnyNamespaceSkip, &u1, true },
        { N::AnyOther, &u1, N::AnyOtherLax, &u2, true },
        { N::AnyOther, &u1, N::AnyOther, &u1, true },
        { N::AnyNamespace, &u1, N::AnyOther, &u2, true },
        { N::AnyOther, &u1, N::AnyNamespace, &u1, false },
    };
    for (const Row& row : rows) {
        EXPECT_EQ(conflict(row.t1, *row.q1, row.t2, *row.q2), row.conflicts) << int(row.t1) << " " << int(row.t2);
        // The operands are swapped here, so this checks symmetry and that wildcardIntersect agrees
        // with conflict.
        EXPECT_EQ(TolvarElementWildcard::wildcardIntersect(row.t2, row.q2->getURI(), row.t1, row.q1->getURI()),
            row.conflicts);
    }
}

TEST_F(TolvarElementWildcardTest, UriInWildcardOfOtherKinds)
{
    // The same name and URI as in the next line; only the node kind differs, and Choice is no
    // wildcard.
    EXPECT_FALSE(TolvarElementWildcard::uriInWildcard(0, &a1, 1, N::Choice, &comparator));
    EXPECT_TRUE(TolvarElementWildcard::uriInWildcard(0, &a1, 1, N::AnyLax, &comparator));
}


// With the scanner's URI pool the comparator knows the absent namespace,
// which ##other excludes.
TEST_F(TolvarElementWildcardTest, TheAbsentNamespaceMeetsNoOtherWildcard)
{
    GrammarResolver resolver;
    resolver.cacheGrammarFromParse(false);
    {
        SchemaGrammarBuilder a(u"urn:a");
        // Sharing the pool of a makes URI ids comparable across both grammars.
        SchemaGrammarBuilder b(u"urn:b", &a.uris());
        SchemaElementDecl& head = a.element(u"head");
        SchemaElementDecl& foreign = b.element(u"foreign");
        b.substitutes(foreign, head);
        SchemaGrammar* const grammarB = &b.grammar();
        QName none(XStr(u""), XStr(u""), a.emptyId());
        QName inA(XStr(u""), XStr(u""), a.targetId());
        QName inB(XStr(u""), XStr(u""), b.targetId());
        QName unqualified(XStr(u""), XStr(u"u"), a.emptyId());
        a.registerWith(resolver);
        b.registerWith(resolver);
        SubstitutionGroupComparator withPool(&resolver, &a.uris());

        // Evaluates both orders, expects them to agree, and hands back the first result for the
        // caller's own expectation.
        const auto conflicts = [&](N::NodeTypes t1, QName& q1, N::NodeTypes t2, QName& q2) {
            const bool forward = TolvarElementWildcard::conflict(grammarB, t1, &q1, t2, &q2, &withPool);
            EXPECT_EQ(TolvarElementWildcard::conflict(grammarB, t2, &q2, t1, &q1, &withPool), forward);
            return forward;
        };
        EXPECT_FALSE(conflicts(N::AnyNamespace, none, N::AnyOther, inA));
        EXPECT_FALSE(conflicts(N::AnyNamespaceLax, none, N::AnyOtherSkip, inB));
        EXPECT_TRUE(conflicts(N::AnyNamespace, inB, N::AnyOther, inA));
        EXPECT_FALSE(conflicts(N::AnyNamespace, inA, N::AnyOther, inA));
        EXPECT_TRUE(conflicts(N::AnyNamespace, none, N::Any, inA));
        EXPECT_FALSE(conflicts(N::Leaf, unqualified, N::AnyOther, inA));
        // The head conflicts with a wildcard of its member's namespace.
        EXPECT_TRUE(conflicts(N::Leaf, *head.getElementName(), N::AnyNamespace, inB));
        EXPECT_TRUE(conflicts(N::Leaf, *head.getElementName(), N::Any, inB));
        // Substitution runs one way: foreign may stand for head, but head does not stand for
        // foreign.
        EXPECT_FALSE(conflicts(N::Leaf, *foreign.getElementName(), N::AnyNamespace, inA));
        // Without a pool the ids alone decide, as before.
        EXPECT_TRUE(TolvarElementWildcard::conflict(0, N::AnyNamespace, &none, N::AnyOther, &inA, &comparator));
    }
}

} // namespace
} // namespace tolvar::test
