/*
 * Checks the declaration of a DTD element: its name and content kind, the content model and text
 * made from its tree, and its attribute definitions. Most tests build a declaration from a short
 * specification, then ask for a model and validate lists of children against it. The model, the
 * text and the attribute list are made on first request and kept by the declaration. A new tree
 * therefore has to discard the model and text made from the old one. The last test counts memory
 * blocks to show that the declaration returns everything it made or was given.
 */
#include <tolvar/validators/DTD/DTDElementDecl.hpp>

#include <tolvar/framework/XMLAttDefList.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/validators/common/DFAContentModel.hpp>
#include <tolvar/validators/common/MixedContentModel.hpp>
#include <tolvar/validators/common/SimpleContentModel.hpp>

#include "support/ContentSpecText.hpp"
#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tolvar::test {
namespace {

class DTDElementDeclTest : public LibraryFixture {
protected:
    // A declaration of element content or mixed content with its tree.
    DTDElementDecl* declared(const char* spec, DTDElementDecl::ModelTypes type = DTDElementDecl::Children)
    {
        // The caller owns the declaration, and the tests hand it to a unique_ptr. The declaration
        // in turn owns the tree passed to setContentSpec. A null specification leaves it without a
        // tree, which is a case of its own in several tests.
        DTDElementDecl* const decl = new (&mm) DTDElementDecl(XStr("e"), 0, type, &mm);
        if (spec)
            decl->setContentSpec(parseSpec(spec, &mm));
        return decl;
    }

    // Gives -1 when the model accepts the children, otherwise the position of the child it
    // refused, such as 0 for the first. The model is made on the first call and reused on later
    // ones.
    int check(DTDElementDecl& decl, const char* children)
    {
        Children names(children, &mm);
        return decl.getContentModel()->validateContent(names.data(), names.size(), 0);
    }

    CountingMemoryManager mm;
};

TEST_F(DTDElementDeclTest, TheConstructorsSetTheNameAndContentKind)
{
    const DTDElementDecl empty(&mm);
    EXPECT_EQ(empty.getElementName(), nullptr);
    // Any is the content kind when none is given.
    EXPECT_EQ(empty.getModelType(), DTDElementDecl::Any);
    EXPECT_EQ(empty.getContentSpec(), nullptr);
    EXPECT_FALSE(empty.hasAttDefs());

    // The raw name is split at the colon, so p:e gives the local part e, while the full name keeps
    // the prefix.
    const DTDElementDecl raw(XStr("p:e"), 3, DTDElementDecl::Mixed, &mm);
    EXPECT_EQ(u16(raw.getFullName()), u"p:e");
    EXPECT_EQ(u16(raw.getLocalPart()), u"e");
    EXPECT_EQ(raw.getURI(), 3u);
    EXPECT_EQ(raw.getModelType(), DTDElementDecl::Mixed);

    QName name(XStr("q:f"), 4, &mm);
    const DTDElementDecl fromName(&name, DTDElementDecl::Empty, &mm);
    // The declaration keeps its own copy of the name, so the caller's QName need not outlive it.
    EXPECT_NE(fromName.getElementName(), &name);
    EXPECT_EQ(u16(fromName.getFullName()), u"q:f");
    EXPECT_EQ(fromName.getModelType(), DTDElementDecl::Empty);
    EXPECT_EQ(fromName.getTypeInfoName(), nullptr);
    EXPECT_EQ(fromName.getTypeInfoNamespace(), nullptr);
}

TEST_F(DTDElementDeclTest, CharacterDataByContentKind)
{
    // Any and mixed content take all character data, element content takes only white space
    // between the children, and empty content takes none.
    struct Row {
        DTDElementDecl::ModelTypes type;
        XMLElementDecl::CharDataRules rule;
    } rows[] = {
        { DTDElementDecl::Empty, XMLElementDecl::CharDataNone },
        { DTDElementDecl::Any, XMLElementDecl::CharDataAll },
        { DTDElementDecl::Mixed, XMLElementDecl::CharDataAll },
        { DTDElementDecl::Children, XMLElementDecl::CharDataSpacesOnly },
    };
    for (const Row& row : rows) {
        DTDElementDecl decl(XStr("e"), 0, row.type, &mm);
        EXPECT_EQ(decl.getCharDataOpts(), row.rule) << int(row.type);
    }
}

TEST_F(DTDElementDeclTest, TheKindOfModelFollowsTheShapeOfTheTree)
{
    // The simple model serves a tree of one operator over one or two names. A third name, or an
    // operator inside another as in (a,b)*, calls for the DFA model. Mixed content gets the mixed
    // model even when it allows no elements.
    struct Row {
        const char* spec;
        DTDElementDecl::ModelTypes type;
        const char* kind;
    } rows[] = {
        { "a", DTDElementDecl::Children, "simple" },
        { "a*", DTDElementDecl::Children, "simple" },
        { "(a|b)", DTDElementDecl::Children, "simple" },
        { "(a,b)", DTDElementDecl::Children, "simple" },
        { "(a,b,c)", DTDElementDecl::Children, "dfa" },
        { "(a|(b,c))", DTDElementDecl::Children, "dfa" },
        { "(a,b)*", DTDElementDecl::Children, "dfa" },
        { "(#PCDATA|a)*", DTDElementDecl::Mixed, "mixed" },
        { "(#PCDATA)", DTDElementDecl::Mixed, "mixed" },
    };
    for (const Row& row : rows) {
        std::unique_ptr<DTDElementDecl> decl(declared(row.spec, row.type));
        XMLContentModel* const model = decl->getContentModel();
        // The casts are tried in turn. A null model or one of another class fails them all and
        // gives the question mark, which matches no row.
        const std::string kind = dynamic_cast<SimpleContentModel*>(model) ? "simple"
            : dynamic_cast<DFAContentModel*>(model)                      ? "dfa"
            : dynamic_cast<MixedContentModel*>(model)                    ? "mixed"
                                                                         : "?";
        EXPECT_EQ(kind, row.kind) << row.spec;
        // Made once.
        EXPECT_EQ(decl->getContentModel(), model);
    }
}

TEST_F(DTDElementDeclTest, TheModelsCompareRawNames)
{
    // Names are compared as written, prefix included, and the namespace plays no part. The child
    // q:a is refused at position 0 although its local part is right, and c may be left out because
    // it is optional.
    std::unique_ptr<DTDElementDecl> sequence(declared("(p:a,b,c?)"));
    EXPECT_EQ(check(*sequence, "p:a b"), -1);
    EXPECT_EQ(check(*sequence, "q:a b"), 0);
    std::unique_ptr<DTDElementDecl> mixed(declared("(#PCDATA|p:a)*", DTDElementDecl::Mixed));
    EXPECT_EQ(check(*mixed, "# p:a #"), -1);
    // Without its prefix the name a differs from p:a, so the mixed model refuses it too.
    EXPECT_EQ(check(*mixed, "a"), 0);
    std::unique_ptr<DTDElementDecl> single(declared("p:a"));
    EXPECT_EQ(check(*single, "p:a"), -1);
}

TEST_F(DTDElementDeclTest, ModelsThatCannotBeMade)
{
    // Filled in by each check that passes it, so the message has to be read before the next one
    // runs.
    ThrownInfo info;
    // Empty and Any content has nothing to build a model from, so asking for one is an error and
    // does not give null.
    for (const auto type : { DTDElementDecl::Empty, DTDElementDecl::Any }) {
        std::unique_ptr<DTDElementDecl> decl(declared(0, type));
        EXPECT_TRUE(throwsCode<RuntimeException>(
            [&] { decl->getContentModel(); }, XMLExcepts::ContentTypeMustMixedChildren, &info));
        EXPECT_EQ(info.message, u"The content type must be mixed or children");
    }

    // Character data is allowed in a mixed declaration only, so the same leaf under element
    // content is refused with a code of its own.
    std::unique_ptr<DTDElementDecl> pcdataRoot(declared("#PCDATA"));
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { pcdataRoot->getContentModel(); }, XMLExcepts::PCDATANodesNotValidHere, &info));
    EXPECT_EQ(info.message, u"PCDATA nodes are not valid here");

    // The cast gives the list a single element type, since a plain 0 would be an int beside the
    // strings. The null entry stands for a declaration without a tree, and the message below
    // replaces it with a text because a null string must not be streamed.
    for (const char* spec : { static_cast<const char*>(0), "##any", "(a&b)" }) {
        std::unique_ptr<DTDElementDecl> decl(declared(spec));
        EXPECT_TRUE(throwsCode<RuntimeException>(
            [&] { decl->getContentModel(); }, XMLExcepts::UnknownContentSpecType)) << (spec ? spec : "no tree");
    }

    // A missing tree gives a different code for mixed content than for element content, which is
    // covered by the null entry above.
    std::unique_ptr<DTDElementDecl> mixedWithoutTree(declared(0, DTDElementDecl::Mixed));
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { mixedWithoutTree->getContentModel(); }, XMLExcepts::ParentElementNoContentSpecNode));
}

TEST_F(DTDElementDeclTest, AModelTooLargeToBuildIsNotKept)
{
    // This shape makes a DFA explode. To know whether the child 25 places from the end was an a,
    // it must remember the last 25 children, which takes 2^25 = 33554432 states. The build has to
    // give up with an exception.
    std::string spec = "((a|b)*,a";
    for (int index = 0; index < 24; ++index)
        spec += ",(a|b)";
    spec += ")";
    std::unique_ptr<DTDElementDecl> decl(declared(spec.c_str()));
    // The second attempt must throw as well. A half-built model left behind by the first would be
    // returned here instead.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_TRUE(throwsCode<RuntimeException>([&] { decl->getContentModel(); }, XMLExcepts::Message));
    // A model set from outside takes its place.
    std::unique_ptr<ContentSpecNode> other(specOf("(a,b)*", &mm));
    XMLContentModel* const replacement = new (&mm) DFAContentModel(true, other.get(), &mm);
    // The declaration takes over the model, so the test does not delete it.
    decl->setContentModel(replacement);
    EXPECT_EQ(decl->getContentModel(), replacement);
}

TEST_F(DTDElementDeclTest, TheContentModelAsText)
{
    // A repeated group is written with a further pair of parentheses, so (a|b)* inside a sequence
    // comes out as ((a|b))*. Without a tree the text is empty but not null, whereas Empty and Any
    // content needs no tree for its keyword.
    struct Row {
        DTDElementDecl::ModelTypes type;
        const char* spec;
        const char16_t* text;
    } rows[] = {
        { DTDElementDecl::Empty, 0, u"EMPTY" },
        { DTDElementDecl::Any, 0, u"ANY" },
        { DTDElementDecl::Mixed, "(#PCDATA|a)*", u"(#PCDATA|a)*" },
        { DTDElementDecl::Mixed, "(#PCDATA)", u"(#PCDATA)" },
        { DTDElementDecl::Children, "(a,b)", u"(a,b)" },
        { DTDElementDecl::Children, "(x,(a|b)*)", u"(x,((a|b))*)" },
        // A specification that failed to scan leaves no tree.
        { DTDElementDecl::Mixed, 0, u"" },
        { DTDElementDecl::Children, 0, u"" },
    };
    for (const Row& row : rows) {
        std::unique_ptr<DTDElementDecl> decl(declared(row.spec, row.type));
        const XMLCh* const text = decl->getFormattedContentModel();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(u16(text), row.text);
        // The same pointer comes back, so the text is built once. It belongs to the declaration
        // and callers must not free it.
        EXPECT_EQ(decl->getFormattedContentModel(), text);
    }
}

TEST_F(DTDElementDeclTest, ANewTreeReplacesTheModelAndTheTextMadeFromTheOldOne)
{
    // The mixed model points into its tree: once the tree goes, the model
    // must go with it.
    std::unique_ptr<DTDElementDecl> decl(declared("(#PCDATA|a)*", DTDElementDecl::Mixed));
    // Model and text are both requested before the tree is changed, so that there are old ones to
    // be discarded.
    EXPECT_EQ(check(*decl, "a"), -1);
    EXPECT_EQ(u16(decl->getFormattedContentModel()), u"(#PCDATA|a)*");
    // From here a is refused and b accepted, which shows that the model was rebuilt. Naming b
    // twice also sets the duplicate mark.
    decl->setContentSpec(parseSpec("(#PCDATA|b|b)*", &mm));
    EXPECT_EQ(check(*decl, "a"), 0);
    EXPECT_EQ(check(*decl, "b"), -1);
    EXPECT_TRUE(static_cast<MixedContentModel*>(decl->getContentModel())->hasDups());
    EXPECT_EQ(u16(decl->getFormattedContentModel()), u"(#PCDATA|b|b)*");

    // Setting the same tree again keeps everything.
    XMLContentModel* const model = decl->getContentModel();
    // The declaration owns this very tree, so it must notice that the pointer is the same before
    // releasing the old one. Otherwise it would keep a pointer to freed memory.
    decl->setContentSpec(decl->getContentSpec());
    EXPECT_EQ(decl->getContentModel(), model);
}

TEST_F(DTDElementDeclTest, FindAttrAddsOneImpliedCDATADefinition)
{
    DTDElementDecl decl(XStr("e"), 0, DTDElementDecl::Any, &mm);
    // The id is set before any attribute is added, because a new definition takes over the
    // element's id, 12 here.
    decl.setId(12);
    // Starts as true so that the false expected after the failed lookup must have been written by
    // findAttr.
    bool added = true;
    EXPECT_EQ(decl.findAttr(XStr("x"), 0, XStr("x"), XStr(""), XMLElementDecl::FailIfMissing, added), nullptr);
    EXPECT_FALSE(added);
    EXPECT_FALSE(decl.hasAttDefs());
    // The result tells whether there were definitions to reset.
    EXPECT_FALSE(decl.resetDefs()); // still no table

    XMLAttDef* const def = decl.findAttr(XStr("p:x"), 7, XStr("x"), XStr("p"), XMLElementDecl::AddIfMissing, added);
    ASSERT_NE(def, nullptr);
    EXPECT_TRUE(added);
    EXPECT_EQ(u16(def->getFullName()), u"p:x");
    EXPECT_EQ(def->getType(), XMLAttDef::CDATA);
    EXPECT_EQ(def->getDefType(), XMLAttDef::Implied);
    EXPECT_EQ(static_cast<DTDAttDef*>(def)->getElemId(), 12u);

    // An existing definition is found by its raw name alone. The other namespace id, local part
    // and prefix are ignored, and even AddIfMissing adds no second one.
    EXPECT_EQ(decl.findAttr(XStr("p:x"), 9, XStr("y"), XStr("q"), XMLElementDecl::AddIfMissing, added), def);
    EXPECT_FALSE(added);
    EXPECT_EQ(decl.findAttr(XStr("p:x"), 0, 0, 0, XMLElementDecl::FailIfMissing, added), def);
    EXPECT_FALSE(added);
    EXPECT_TRUE(decl.hasAttDefs());
    EXPECT_EQ(decl.getAttDef(XStr("p:x")), def);
    // The cast selects the const overload, which also looks for the full name and so does not find
    // p:x under x.
    EXPECT_EQ(static_cast<const DTDElementDecl&>(decl).getAttDef(XStr("x")), nullptr);
}

TEST_F(DTDElementDeclTest, TheAttributeListWalksTheDefinitionsAndStartsAgainWhenAskedFor)
{
    DTDElementDecl decl(XStr("e"), 0, DTDElementDecl::Any, &mm);
    EXPECT_EQ(decl.getAttDef(XStr("a")), nullptr);
    // A declaration without attributes still gives a usable list, and asking for it does not make
    // hasAttDefs true.
    XMLAttDefList& emptyList = decl.getAttDefList();
    EXPECT_TRUE(emptyList.isEmpty());
    EXPECT_FALSE(decl.hasAttDefs());

    decl.setId(3);
    // The declaration takes ownership of the added definitions and stamps them with its own id, 3.
    for (const char* name : { "a", "b", "c" })
        decl.addAttDef(new (&mm) DTDAttDef(XStr(name), XMLAttDef::ID, XMLAttDef::Required, &mm));
    EXPECT_EQ(decl.getAttDef(XStr("b"))->getElemId(), 3u);

    XMLAttDefList& list = decl.getAttDefList();
    // There is one list object per declaration, and it now shows definitions added after it was
    // first handed out.
    EXPECT_EQ(&list, &emptyList);
    std::set<std::u16string> seen;
    ASSERT_TRUE(list.hasMoreElements());
    XMLAttDef& first = list.nextElement();
    seen.insert(u16(first.getFullName()));
    first.setProvided(true);
    // Asking again restarts the walk.
    XMLAttDefList& again = decl.getAttDefList();
    while (again.hasMoreElements()) {
        XMLAttDef& def = again.nextElement();
        seen.insert(u16(def.getFullName()));
        // All three marks are set, so that the reset below has something to clear in every
        // definition.
        def.setProvided(true);
    }
    EXPECT_EQ(seen, (std::set<std::u16string> { u"a", u"b", u"c" }));
    EXPECT_EQ(again.findAttDef(5u, XStr("c")), decl.getAttDef(XStr("c")));

    // With definitions present the reset gives true and clears the provided marks, but the
    // definitions themselves stay.
    EXPECT_TRUE(decl.resetDefs());
    for (const char* name : { "a", "b", "c" })
        EXPECT_FALSE(decl.getAttDef(XStr(name))->getProvided()) << name;
}

TEST_F(DTDElementDeclTest, EverythingGoesBackWithTheDeclaration)
{
    {
        std::unique_ptr<DTDElementDecl> decl(declared("(a,(b|c)*)"));
        bool added;
        // Each of these calls makes something that is created on demand: the definition table, the
        // list, the model and the text. None of the results is freed here, so the declaration
        // alone has to release them.
        decl->findAttr(XStr("x"), 0, 0, 0, XMLElementDecl::AddIfMissing, added);
        decl->getAttDefList();
        decl->getContentModel();
        decl->getFormattedContentModel();
    }
    // The inner block has ended the declaration by now, so a block still counted would be one it
    // failed to return.
    EXPECT_EQ(mm.liveBlocks(), 0u);
}

} // namespace
} // namespace tolvar::test
