/*
 * Checks how a DOM document handles entities, entity references, notations and document fragments:
 * lazy copying of children, read-only state, cloning, importing, and reuse of released nodes.
 * Content travels in one direction: a reference filled by hand is handed to a declared entity, the
 * entity copies its children on demand, and a reference created later by name takes its children
 * from the entity. The tests share the fixture's document, its document type and the document's
 * strict-checking flag, which decides whether a read-only reference can be opened. Code that fills
 * a reference therefore turns checking off, lifts read-only, appends, sets read-only again and
 * turns checking back on, in that order.
 */
#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMDocumentFragment.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMEntityReference.hpp>
#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/dom/DOMNodeList.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMDocumentTypeImpl.hpp>
#include <tolvar/dom/impl/DOMEntityImpl.hpp>
#include <tolvar/dom/impl/DOMEntityReferenceImpl.hpp>
#include <tolvar/dom/impl/DOMNotationImpl.hpp>

#include "support/DOMTestSupport.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

// The document holds a document type that declares the entities its tests
// need; references are filled as the DOM parser fills them, with strict
// checking off.
class DOMEntityTest : public DocumentFixture {
protected:
    // The base fixture has to run first, because doc is used right after it. The document type
    // must be appended to the document, since createEntityReference finds declared entities
    // through it. googletest builds a new fixture for each test, so declared names do not carry
    // over.
    void SetUp() override
    {
        DocumentFixture::SetUp();
        doctype = static_cast<DOMDocumentTypeImpl*>(doc->createDocumentType(XStr("r")));
        doc->appendChild(doctype);
    }

    // Putting the entity in the document type's map is what makes it a declaration. It also ties
    // the entity to the map: release() then throws INVALID_ACCESS_ERR.
    DOMEntityImpl* declare(const char* name)
    {
        DOMEntityImpl* const entity = static_cast<DOMEntityImpl*>(doc->createEntity(XStr(name)));
        doctype->getEntities()->setNamedItem(entity);
        return entity;
    }

    // A reference made as the parser makes it, holding texts (and then
    // read-only again).
    DOMEntityReferenceImpl* parsedReference(const char* name, std::initializer_list<const char*> texts)
    {
        // The parser's form starts empty even when an entity of that name is declared, so the
        // given texts end up as its only children.
        DOMEntityReferenceImpl* const ref
            = static_cast<DOMEntityReferenceImpl*>(doc->createEntityReferenceByParser(XStr(name)));
        // Checking must go off before read-only is lifted, because setReadOnly(false, ...) on a
        // reference throws NO_MODIFICATION_ALLOWED_ERR while checking is strict.
        doc->setStrictErrorChecking(false);
        ref->setReadOnly(false, true);
        for (const char* text : texts)
            ref->appendChild(doc->createTextNode(XStr(text)));
        // The second argument extends the change to the children, so the texts just appended
        // become read-only too.
        ref->setReadOnly(true, true);
        // Checking is turned on whatever it was before, so a caller that had it off must turn it
        // off again after this call.
        doc->setStrictErrorChecking(true);
        return ref;
    }

    DOMDocumentTypeImpl* doctype = nullptr;
};

TEST_F(DOMEntityTest, AnEntityCopiesItsReferencesChildrenOnceAtTheFirstChildQuery)
{
    DOMEntityImpl* const entity = declare("e");
    EXPECT_EQ(entity->getNodeType(), DOMNode::ENTITY_NODE);
    EXPECT_EQ(u16(entity->getNodeName()), u"e");
    EXPECT_EQ(entity->getNotationName(), nullptr);
    // Nothing has set the flag here: an entity is read-only from its creation.
    EXPECT_TRUE(castToNodeImpl(entity)->isReadOnly());
    EXPECT_FALSE(entity->hasChildNodes()) << "no reference node, no children";

    DOMEntityImpl* const lazy = declare("lazy");
    DOMEntityReferenceImpl* const ref = parsedReference("lazy", { "B", "C" });
    lazy->setEntityRef(ref);
    EXPECT_EQ(lazy->getEntityRef(), ref);
    // The children the reference has at the first query are the ones copied.
    doc->setStrictErrorChecking(false);
    // The reference grows after the entity received it but before any child query. A copy made
    // inside setEntityRef would hold B|C; the B|C|D expected below shows that the copy waits for
    // the query.
    ref->setReadOnly(false, true);
    ref->appendChild(doc->createTextNode(XStr("D")));
    ref->setReadOnly(true, true);
    doc->setStrictErrorChecking(true);

    DOMNode* const first = lazy->getFirstChild();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, ref->getFirstChild()) << "copies, not the reference's nodes";
    EXPECT_EQ(childValues(lazy), "B|C|D");
    EXPECT_TRUE(childLinksHold(lazy));
    EXPECT_TRUE(castToNodeImpl(lazy)->isReadOnly());
    EXPECT_TRUE(castToNodeImpl(first)->isReadOnly());

    // Once copied, later references change nothing.
    lazy->setEntityRef(parsedReference("lazy", { "X" }));
    EXPECT_EQ(childValues(lazy), "B|C|D");
    EXPECT_EQ(lazy->getChildNodes()->getLength(), 3u);

    // Strict checking is on again at this point, so both edits are refused by the read-only
    // entity.
    EXPECT_TRUE(throwsDOM([&] { lazy->appendChild(doc->createTextNode(XStr("Y"))); },
        DOMException::NO_MODIFICATION_ALLOWED_ERR));
    EXPECT_TRUE(throwsDOM([&] { lazy->removeChild(first); }, DOMException::NO_MODIFICATION_ALLOWED_ERR));
}

// Every child operation copies first, so the one that comes first decides
// nothing.
TEST_F(DOMEntityTest, EachChildOperationRunsTheCopyFirst)
{
    // Each row is the first child operation its own entity sees. The lambdas capture nothing, so
    // they convert to plain function pointers. The isEqualNode row compares the entity with
    // itself, which pins that the copy runs even when both sides are the same node.
    const struct {
        const char* what;
        void (*call)(DOMEntityImpl*);
    } operations[] = {
        { "getChildNodes", [](DOMEntityImpl* e) { e->getChildNodes(); } },
        { "getLastChild", [](DOMEntityImpl* e) { e->getLastChild(); } },
        { "hasChildNodes", [](DOMEntityImpl* e) { e->hasChildNodes(); } },
        { "normalize", [](DOMEntityImpl* e) { e->normalize(); } },
        { "isEqualNode", [](DOMEntityImpl* e) { e->isEqualNode(e); } },
    };
    int n = 0;
    // In the first round, e0 gets a reference holding A, the operation runs, and then a reference
    // holding Z replaces it. Reading A shows that the operation made the copy; had it not,
    // childValues would trigger the copy itself and read Z.
    for (const auto& op : operations) {
        const std::string name = "e" + std::to_string(n++);
        DOMEntityImpl* const entity = declare(name.c_str());
        entity->setEntityRef(parsedReference(name.c_str(), { "A" }));
        op.call(entity);
        entity->setEntityRef(parsedReference(name.c_str(), { "Z" }));
        EXPECT_EQ(childValues(entity), "A") << op.what;
    }

    // Two entities compare after both copied.
    DOMEntityImpl* const mine = declare("m");
    DOMEntityImpl* const theirs = declare("m2");
    mine->setEntityRef(parsedReference("m", { "T" }));
    theirs->setEntityRef(parsedReference("m2", { "T" }));
    // Cloning gives a second entity named m without a second entry in the map. All three entities
    // hold the same text T, so the name alone makes the comparison with theirs fail.
    DOMNode* const sameName = mine->cloneNode(false);
    static_cast<DOMEntityImpl*>(sameName)->setEntityRef(parsedReference("m", { "T" }));
    EXPECT_TRUE(mine->isEqualNode(sameName));
    EXPECT_FALSE(mine->isEqualNode(theirs)) << "other names";
}

TEST_F(DOMEntityTest, EntitySettersCopyAndIgnoreReadOnly)
{
    // The entity is read-only and checking is strict, yet none of the setters below may throw.
    // Notation setters behave differently once a notation is read-only.
    DOMEntityImpl* const entity = declare("e");
    XStr text("pub");
    entity->setPublicId(text);
    entity->setSystemId(XStr("e.xml"));
    entity->setNotationName(XStr("gif"));
    entity->setActualEncoding(XStr("UTF-8"));
    entity->setEncoding(XStr("utf-8"));
    entity->setVersion(XStr("1.0"));
    // Changing the caller's buffer after the call tells a copy from a kept pointer: a kept pointer
    // would now read Pub.
    text.data()[0] = 'P';
    EXPECT_EQ(u16(entity->getPublicId()), u"pub");
    EXPECT_EQ(u16(entity->getSystemId()), u"e.xml");
    EXPECT_EQ(u16(entity->getNotationName()), u"gif");
    EXPECT_EQ(u16(entity->getActualEncoding()), u"UTF-8");
    EXPECT_EQ(u16(entity->getEncoding()), u"utf-8");
    EXPECT_EQ(u16(entity->getVersion()), u"1.0");
    // A null argument clears the value instead of being refused.
    entity->setVersion(0);
    EXPECT_EQ(entity->getVersion(), nullptr);

    const struct {
        const char* given;
        const char16_t* stored; // null: none
    } uris[] = {
        { "", nullptr },
        { "C:\\dtd\\e.ent", u"file:///C:/dtd/e.ent" },
        { "/dtd/e.ent", u"file:///dtd/e.ent" },
        { "http://h/e.ent", u"http://h/e.ent" },
    };
    DOMNotationImpl* const notation = static_cast<DOMNotationImpl*>(doc->createNotation(XStr("n")));
    for (const auto& u : uris) {
        entity->setBaseURI(XStr(u.given));
        notation->setBaseURI(XStr(u.given));
        if (!u.stored) {
            EXPECT_EQ(entity->getBaseURI(), nullptr) << u.given;
            EXPECT_EQ(notation->getBaseURI(), nullptr) << u.given;
        } else {
            EXPECT_EQ(u16(entity->getBaseURI()), u.stored) << u.given;
            EXPECT_EQ(u16(notation->getBaseURI()), u.stored) << u.given;
        }
    }
    entity->setBaseURI(0);
    EXPECT_EQ(entity->getBaseURI(), nullptr);
}

TEST_F(DOMEntityTest, AReferenceTakesTheDeclaredEntitysContentAndBase)
{
    DOMEntityImpl* const entity = declare("e");
    entity->setBaseURI(XStr("http://h/dtd/"));
    // The entity has not been asked for its children yet, so createEntityReference below also has
    // to set off the entity's own copy to obtain B and C.
    entity->setEntityRef(parsedReference("e", { "B", "C" }));

    DOMEntityReference* const ref = doc->createEntityReference(XStr("e"));
    EXPECT_EQ(ref->getNodeType(), DOMNode::ENTITY_REFERENCE_NODE);
    EXPECT_EQ(u16(ref->getNodeName()), u"e");
    EXPECT_EQ(u16(ref->getBaseURI()), u"http://h/dtd/");
    EXPECT_EQ(childValues(ref), "B|C");
    EXPECT_TRUE(castToNodeImpl(ref)->isReadOnly());
    EXPECT_TRUE(castToNodeImpl(ref->getFirstChild())->isReadOnly());

    // The parser's form leaves it empty, with the base.
    DOMEntityReference* const parsed = doc->createEntityReferenceByParser(XStr("e"));
    EXPECT_FALSE(parsed->hasChildNodes());
    EXPECT_EQ(u16(parsed->getBaseURI()), u"http://h/dtd/");

    // A name without a declaration is no error; the reference simply has no children and no base.
    DOMEntityReference* const undeclared = doc->createEntityReference(XStr("nobody"));
    EXPECT_FALSE(undeclared->hasChildNodes());
    EXPECT_EQ(undeclared->getBaseURI(), nullptr);
    // An XML name cannot begin with a digit. A null name is reported with the same code.
    EXPECT_TRUE(throwsDOM([&] { doc->createEntityReference(XStr("1a")); }, DOMException::INVALID_CHARACTER_ERR));
    EXPECT_TRUE(throwsDOM([&] { doc->createEntityReference(0); }, DOMException::INVALID_CHARACTER_ERR));

    // A document without a document type has nothing to copy.
    DOMDocumentImpl* const bare = new (&mm) DOMDocumentImpl(&mm);
    EXPECT_FALSE(bare->createEntityReference(XStr("e"))->hasChildNodes());
    bare->release();
}

TEST_F(DOMEntityTest, AReferenceStaysReadOnlyWhileCheckingIsStrict)
{
    DOMEntityImpl* const entity = declare("e");
    entity->setEntityRef(parsedReference("e", { "text" }));
    DOMEntityReferenceImpl* const ref = static_cast<DOMEntityReferenceImpl*>(doc->createEntityReference(XStr("e")));

    EXPECT_TRUE(throwsDOM([&] { ref->appendChild(doc->createTextNode(XStr("x"))); },
        DOMException::NO_MODIFICATION_ALLOWED_ERR));
    // While checking is strict, the flag cannot even be lifted, and the failed call must leave it
    // set. Setting it to true, as done two lines below, is still accepted.
    EXPECT_TRUE(throwsDOM([&] { ref->setReadOnly(false, true); }, DOMException::NO_MODIFICATION_ALLOWED_ERR));
    EXPECT_TRUE(castToNodeImpl(ref)->isReadOnly());
    ref->setReadOnly(true, true);

    DOMText* const text = static_cast<DOMText*>(ref->getFirstChild());
    EXPECT_TRUE(throwsDOM([&] { text->appendData(XStr("more")); }, DOMException::NO_MODIFICATION_ALLOWED_ERR));
    EXPECT_TRUE(throwsDOM([&] { text->setData(XStr("other")); }, DOMException::NO_MODIFICATION_ALLOWED_ERR));
    // Reading is not restricted: from offset 1, two characters of "text" are "ex". The full value
    // checked next shows that the two refused edits changed nothing.
    EXPECT_EQ(u16(text->substringData(1, 2)), u"ex");
    EXPECT_EQ(u16(text->getData()), u"text");

    // Checking is on again before the edit, so appendData succeeds because the text itself is no
    // longer read-only, not because checking is off. It also shows that lifting the flag on the
    // reference reached its child.
    doc->setStrictErrorChecking(false);
    ref->setReadOnly(false, true);
    doc->setStrictErrorChecking(true);
    text->appendData(XStr("!"));
    EXPECT_EQ(u16(text->getData()), u"text!");
}

TEST_F(DOMEntityTest, AnAttributeReadsTheTextInsideItsReferences)
{
    DOMEntityImpl* const entity = declare("bc");
    entity->setEntityRef(parsedReference("bc", { "B", "C" }));
    DOMAttr* const attr = doc->createAttribute(XStr("a"));
    attr->appendChild(doc->createTextNode(XStr("A")));
    // The attribute has three children, and its value is joined from the inside of the middle one:
    // A, then B and C from the reference, then D.
    attr->appendChild(doc->createEntityReference(XStr("bc")));
    attr->appendChild(doc->createTextNode(XStr("D")));
    EXPECT_EQ(u16(attr->getValue()), u"ABCD");
    EXPECT_EQ(u16(attr->getTextContent()), u"ABCD");
}

TEST_F(DOMEntityTest, ReleasedEntitiesAndReferencesServeTheNextOfTheirKind)
{
    DOMEntityImpl* const declared = declare("e");
    // The entity has no parent node, but belonging to a map is enough to refuse the release.
    EXPECT_TRUE(throwsDOM([&] { declared->release(); }, DOMException::INVALID_ACCESS_ERR)) << "in a map";

    DOMEntity* const entity = doc->createEntity(XStr("free"));
    entity->release();
    // The document hands the released node's storage to the next entity, so the addresses match.
    // After release() the old pointer may only be compared, not followed.
    EXPECT_EQ(doc->createEntity(XStr("next")), entity);

    DOMEntityReference* const ref = doc->createEntityReference(XStr("e"));
    DOMElement* const root = addDocumentElement();
    root->appendChild(ref);
    EXPECT_TRUE(throwsDOM([&] { ref->release(); }, DOMException::INVALID_ACCESS_ERR));
    // A node that still has a parent cannot be released, so the reference is detached first. Its
    // storage then serves the next reference.
    root->removeChild(ref);
    ref->release();
    EXPECT_EQ(doc->createEntityReference(XStr("e")), ref);
}

TEST_F(DOMEntityTest, ClonesShareTextsAndCopyChildrenWhenDeep)
{
    DOMEntityImpl* const entity = declare("e");
    entity->setSystemId(XStr("e.xml"));
    entity->setEntityRef(parsedReference("e", { "B" }));
    // This query makes the entity copy its children before it is cloned, so the deep clone starts
    // from an entity that already has them.
    EXPECT_EQ(childValues(entity), "B");

    DOMEntityImpl* const deep = static_cast<DOMEntityImpl*>(entity->cloneNode(true));
    // The getters return pointers, so this compares addresses: the clone points at the same stored
    // text, where equal text in separate storage would fail.
    EXPECT_EQ(deep->getSystemId(), entity->getSystemId()) << "shared";
    EXPECT_EQ(childValues(deep), "B");
    EXPECT_TRUE(castToNodeImpl(deep)->isReadOnly());
    // A shallow clone of an entity takes the reference node but not the children. Its own first
    // child query then fills it, which is why it still reads B.
    DOMEntityImpl* const shallow = static_cast<DOMEntityImpl*>(entity->cloneNode(false));
    EXPECT_EQ(shallow->getEntityRef(), entity->getEntityRef());
    EXPECT_EQ(childValues(shallow), "B") << "copied from the shared reference node";

    DOMEntityReference* const ref = doc->createEntityReference(XStr("e"));
    DOMNode* const refDeep = ref->cloneNode(true);
    DOMNode* const refShallow = ref->cloneNode(false);
    EXPECT_EQ(childValues(refDeep), "B");
    // Unlike an entity, a reference does not fill itself on demand, so its shallow clone stays
    // empty.
    EXPECT_FALSE(refShallow->hasChildNodes());
    EXPECT_TRUE(castToNodeImpl(refShallow)->isReadOnly());
    EXPECT_EQ(refShallow->getBaseURI(), ref->getBaseURI());
}

TEST_F(DOMEntityTest, NotationsAreLeavesWhoseSettersRespectReadOnly)
{
    DOMNotationImpl* const notation = static_cast<DOMNotationImpl*>(doc->createNotation(XStr("gif")));
    EXPECT_EQ(notation->getNodeType(), DOMNode::NOTATION_NODE);
    EXPECT_EQ(u16(notation->getNodeName()), u"gif");
    EXPECT_EQ(notation->getPublicId(), nullptr);
    EXPECT_EQ(notation->getSystemId(), nullptr);
    EXPECT_EQ(notation->getOwnerDocument(), doc);
    // The refusal is about structure, not read-only state: the notation is still writable here, as
    // the setters below show.
    EXPECT_TRUE(throwsDOM([&] { notation->appendChild(doc->createTextNode(XStr("x"))); },
        DOMException::HIERARCHY_REQUEST_ERR));
    notation->setPublicId(XStr("image/gif"));
    notation->setSystemId(XStr("viewer"));
    DOMNode* const clone = notation->cloneNode(true);
    EXPECT_EQ(static_cast<DOMNotation*>(clone)->getPublicId(), notation->getPublicId()) << "shared";
    EXPECT_TRUE(clone->isEqualNode(notation));

    // A notation starts out writable and has to be made read-only explicitly. It has no children,
    // so the change need not reach further down.
    castToNodeImpl(notation)->setReadOnly(true, false);
    EXPECT_TRUE(throwsDOM([&] { notation->setPublicId(XStr("x")); }, DOMException::NO_MODIFICATION_ALLOWED_ERR));
    EXPECT_TRUE(throwsDOM([&] { notation->setSystemId(XStr("x")); }, DOMException::NO_MODIFICATION_ALLOWED_ERR));
    EXPECT_EQ(u16(notation->getPublicId()), u"image/gif");
    EXPECT_TRUE(throwsDOM([&] { doc->createNotation(XStr("1a")); }, DOMException::INVALID_CHARACTER_ERR));

    // The clone is in no map and has no parent, so it can be released, and its address comes back
    // for the next notation.
    clone->release();
    EXPECT_EQ(doc->createNotation(XStr("png")), clone);
}

TEST_F(DOMEntityTest, AFragmentHasNoParentAndGivesItsChildrenAway)
{
    DOMDocumentFragment* const fragment = doc->createDocumentFragment();
    EXPECT_EQ(u16(fragment->getNodeName()), u"#document-fragment");
    EXPECT_EQ(fragment->getNodeType(), DOMNode::DOCUMENT_FRAGMENT_NODE);
    EXPECT_EQ(fragment->getParentNode(), nullptr);
    EXPECT_EQ(fragment->getOwnerDocument(), doc);
    fragment->appendChild(doc->createElement(XStr("a")));
    fragment->appendChild(doc->createTextNode(XStr("t")));
    EXPECT_EQ(fragment->getParentNode(), nullptr);

    // The clones must be made before the fragment is appended, since appending empties it.
    DOMNode* const deep = fragment->cloneNode(true);
    EXPECT_EQ(childNames(deep), "a,#text");
    EXPECT_FALSE(fragment->cloneNode(false)->hasChildNodes());
    EXPECT_TRUE(deep->isEqualNode(fragment));

    DOMElement* const root = addDocumentElement();
    // Appending a fragment moves its children into the target and leaves the fragment itself
    // outside the tree, empty and reusable.
    root->appendChild(fragment);
    EXPECT_EQ(childNames(root), "a,#text");
    EXPECT_FALSE(fragment->hasChildNodes());
    EXPECT_EQ(fragment->getParentNode(), nullptr);
    fragment->release();
    deep->release();
}

// Imported references and entities come with their children and are
// read-only again afterwards.
TEST_F(DOMEntityTest, ImportedReferencesAndEntitiesAreReadOnlyWithTheirChildren)
{
    DOMEntityImpl* const entity = declare("e");
    entity->setPublicId(XStr("pub"));
    entity->setSystemId(XStr("e.xml"));
    entity->setNotationName(XStr("gif"));
    entity->setEntityRef(parsedReference("e", { "B", "C" }));
    DOMEntityReference* const ref = doc->createEntityReference(XStr("e"));

    // The target document has no document type, so the children of an imported reference can only
    // come from the source reference, not from a declaration in the target.
    DOMDocumentImpl* const other = new (&mm) DOMDocumentImpl(&mm);
    DOMNode* const importedRef = other->importNode(ref, true);
    EXPECT_EQ(importedRef->getOwnerDocument(), other);
    EXPECT_EQ(childValues(importedRef), "B|C");
    EXPECT_TRUE(castToNodeImpl(importedRef)->isReadOnly());
    EXPECT_TRUE(castToNodeImpl(importedRef->getFirstChild())->isReadOnly());
    // A shallow import finds no declaration to fill from and therefore stays empty.
    EXPECT_FALSE(other->importNode(ref, false)->hasChildNodes());
    EXPECT_TRUE(other->getStrictErrorChecking());

    // The source entity has not been asked for its children directly, yet the deep import must
    // deliver them, along with its identifiers and notation name.
    DOMEntityImpl* const importedEntity = static_cast<DOMEntityImpl*>(other->importNode(entity, true));
    EXPECT_EQ(u16(importedEntity->getPublicId()), u"pub");
    EXPECT_EQ(u16(importedEntity->getSystemId()), u"e.xml");
    EXPECT_EQ(u16(importedEntity->getNotationName()), u"gif");
    EXPECT_EQ(childValues(importedEntity), "B|C");
    EXPECT_TRUE(castToNodeImpl(importedEntity)->isReadOnly());
    EXPECT_TRUE(castToNodeImpl(importedEntity->getFirstChild())->isReadOnly());

    DOMNotationImpl* const notation = static_cast<DOMNotationImpl*>(doc->createNotation(XStr("gif")));
    notation->setSystemId(XStr("viewer"));
    // A notation has no children, so a shallow import already carries everything, including the
    // system identifier.
    DOMNotation* const importedNotation = static_cast<DOMNotation*>(other->importNode(notation, false));
    EXPECT_EQ(u16(importedNotation->getSystemId()), u"viewer");
    EXPECT_EQ(importedNotation->getOwnerDocument(), other);
    other->release();
}

// An import that fails inside a reference puts strict checking back.
TEST_F(DOMEntityTest, AFailedImportOfAReferenceLeavesStrictCheckingOn)
{
    DOMEntityReferenceImpl* const ref
        = static_cast<DOMEntityReferenceImpl*>(doc->createEntityReferenceByParser(XStr("e")));
    doc->setStrictErrorChecking(false);
    ref->setReadOnly(false, true);
    // createElementNoCheck accepts a name that is not a valid XML name. Importing creates the
    // element again with the name checked, so the failure comes while the reference's children are
    // being filled.
    ref->appendChild(doc->createElementNoCheck(XStr("1a")));
    ref->setReadOnly(true, true);
    doc->setStrictErrorChecking(true);

    DOMDocumentImpl* const other = new (&mm) DOMDocumentImpl(&mm);
    EXPECT_TRUE(throwsDOM([&] { other->importNode(ref, true); }, DOMException::INVALID_CHARACTER_ERR));
    EXPECT_TRUE(other->getStrictErrorChecking());
    // And an import with it off leaves it off.
    other->setStrictErrorChecking(false);
    // The same exception is expected with strict checking off, so the name check does not depend
    // on that flag.
    EXPECT_TRUE(throwsDOM([&] { other->importNode(ref, true); }, DOMException::INVALID_CHARACTER_ERR));
    EXPECT_FALSE(other->getStrictErrorChecking());
    other->release();
}

// The importing document's handlers run with strict checking as the
// document has it outside the reference being filled.
class StrictnessRecorder : public DOMUserDataHandler {
public:
    // The flag is read from the destination's document at the moment of the call, so each entry
    // shows the state the handler really ran under. Other operations are skipped, because a
    // destination node is not given for all of them.
    void handle(DOMOperationType operation, const XMLCh*, void*, const DOMNode* src, const DOMNode* dst) override
    {
        if (operation == NODE_IMPORTED)
            seen.push_back(std::make_pair(u16(src->getNodeName()), dst->getOwnerDocument()->getStrictErrorChecking()));
    }
    std::vector<std::pair<std::u16string, bool>> seen;
};

TEST_F(DOMEntityTest, HandlersOutsideAnImportedReferenceSeeStrictCheckingOn)
{
    DOMEntityImpl* const entity = declare("e");
    entity->setEntityRef(parsedReference("e", { "B" }));
    DOMElement* const root = addDocumentElement(u"root");
    root->appendChild(doc->createEntityReference(XStr("e")));
    root->appendChild(doc->createElement(XStr("after")));

    DOMDocumentImpl* const other = new (&mm) DOMDocumentImpl(&mm);
    // The recorder lives on the stack and is registered with the other document, so it has to
    // outlive that document; release() runs before it goes out of scope.
    StrictnessRecorder recorder;
    other->setUserData(XStr("k"), &recorder, &recorder);
    other->importNode(root, true);
    // Entries come children first. The text inside the reference is imported while checking is
    // off, and checking is back on before the handler runs for e itself. The sibling after and the
    // parent root, which comes last, see it on as well.
    const std::vector<std::pair<std::u16string, bool>> expected = {
        { u"#text", false }, { u"e", true }, { u"after", true }, { u"root", true },
    };
    EXPECT_EQ(recorder.seen, expected);
    other->release();
}

} // namespace
} // namespace tolvar::test

namespace tolvar::test {
namespace {

// References nested in what is cloned or copied keep their children.
TEST_F(DOMEntityTest, NestedReferencesAreClonedAndCopiedWithTheirChildren)
{
    DOMEntityImpl* const inner = declare("inner");
    inner->setEntityRef(parsedReference("inner", { "I" }));
    // The outer entity's content holds a reference to the inner one.
    DOMEntityReferenceImpl* const outerRef
        = static_cast<DOMEntityReferenceImpl*>(doc->createEntityReferenceByParser(XStr("outer")));
    // The sequence is written out here because parsedReference can only append texts, and this
    // content needs a nested reference.
    doc->setStrictErrorChecking(false);
    outerRef->setReadOnly(false, true);
    outerRef->appendChild(doc->createTextNode(XStr("O")));
    // createEntityReference is used on purpose: it arrives filled with I, while the parser's form
    // would be empty. The inner entity must therefore be declared and given its reference before
    // this line.
    outerRef->appendChild(doc->createEntityReference(XStr("inner")));
    outerRef->setReadOnly(true, true);
    doc->setStrictErrorChecking(true);
    DOMEntityImpl* const outer = declare("outer");
    outer->setEntityRef(outerRef);

    EXPECT_EQ(childNames(outer), "#text,inner") << "the entity's copy";
    EXPECT_EQ(childValues(outer->getLastChild()), "I");

    DOMEntityReference* const ref = doc->createEntityReference(XStr("outer"));
    EXPECT_EQ(childNames(ref), "#text,inner") << "the reference's copy";
    EXPECT_EQ(childValues(ref->getLastChild()), "I");

    DOMElement* const root = addDocumentElement();
    root->appendChild(ref);
    DOMNode* const clone = root->cloneNode(true);
    // The path runs from the cloned element to the outer reference, then to the inner one, whose
    // child is I. The read-only check below goes one step further, to that text node.
    EXPECT_EQ(childValues(clone->getFirstChild()->getLastChild()), "I") << "a deep clone";
    EXPECT_TRUE(clone->isEqualNode(root));
    EXPECT_TRUE(castToNodeImpl(clone->getFirstChild()->getLastChild()->getFirstChild())->isReadOnly());
    EXPECT_EQ(u16(clone->getTextContent()), u"OI");
}

} // namespace
} // namespace tolvar::test
