// Schema document records: include and import lists, and the lookup of
// top-level components by name through the per-category caches.
#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/schema/SchemaInfo.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>
#include <tolvar/validators/schema/XSDDOMParser.hpp>
#include <tolvar/validators/schema/XUtil.hpp>

#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

// Owns the documents and records of a test. Records are built on elements that live in parser-held
// documents, so both vectors keep them until TearDown, and tests may pass the plain pointers
// around freely until then.
class SchemaInfoTest : public LibraryFixture {
protected:
    void TearDown() override
    {
        // Records go before the parsers because they were built on roots inside the parsers'
        // documents, and both go before the base fixture shuts down what they may still need while
        // being destroyed.
        infos.clear();
        parsers.clear();
        LibraryFixture::TearDown();
    }
    // Wraps the body in a schema element that binds the xs prefix, then parses it from memory. A
    // call makes its own parser, so a root returned earlier stays valid when a test parses a
    // second or third document.
    DOMElement* parseRoot(const std::string& body)
    {
        const std::string text = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>" + body + "</xs:schema>";
        parsers.push_back(std::make_unique<XSDDOMParser>());
        XSDDOMParser& parser = *parsers.back();
        parser.setDoNamespaces(true);
        // The source reads the bytes of text, a local string, so parsing has to finish before this
        // method returns, as it does here.
        MemBufInputSource src(reinterpret_cast<const XMLByte*>(text.data()),
            static_cast<unsigned int>(text.size()), "i.xsd", false);
        parser.parse(src);
        return parser.getDocument()->getDocumentElement();
    }
    // A null root is accepted for tests that only link records and look nothing up. The returned
    // pointer survives growth of the vector, because only the unique_ptr moves and not the record
    // behind it.
    SchemaInfo* record(const DOMElement* root, int targetNS = 1)
    {
        infos.push_back(std::make_unique<SchemaInfo>(0, 0, 0, targetNS, 0, 0, nullptr, XStr("").get(), root));
        return infos.back().get();
    }
    std::vector<std::unique_ptr<XSDDOMParser>> parsers;
    std::vector<std::unique_ptr<SchemaInfo>> infos;
};

// Maps null to a dash, so that a miss and a hit compare as plain strings and a failure prints
// which element was found instead.
std::string idOf(const DOMElement* elem)
{
    return elem ? narrow(elem->getAttribute(XStr("id"))) : "-";
}

DOMElement* lookup(SchemaInfo& info, unsigned short category, const char* element, const char* name)
{
    return info.getTopLevelComponent(category, XStr(element), XStr(name));
}

TEST_F(SchemaInfoTest, LookupFindsTopLevelComponentsInDocumentOrder)
{
    // The ids tell apart elements that share a name: 'a' is both a complex and a simple type, 'b'
    // is declared twice, and 'c' is a child of a redefine and not of the root.
    SchemaInfo& info = *record(parseRoot("<xs:complexType name='a' id='1'/><xs:simpleType name='a' id='2'/>"
                                         "<xs:complexType name='b' id='3'/><xs:complexType name='b' id='4'/>"
                                         "<xs:redefine><xs:complexType name='c' id='5'/></xs:redefine>"
                                         "<xs:complexType name='d' id='6'/>"));
    EXPECT_EQ(idOf(lookup(info, SchemaInfo::C_ComplexType, "complexType", "b")), "3");
    // The scan for 'b' has already gone past this element, so the answer has to come from what was
    // cached on the way.
    EXPECT_EQ(idOf(lookup(info, SchemaInfo::C_ComplexType, "complexType", "a")), "1");
    EXPECT_EQ(idOf(lookup(info, SchemaInfo::C_SimpleType, "simpleType", "a")), "2");
    EXPECT_EQ(idOf(lookup(info, SchemaInfo::C_ComplexType, "complexType", "c")), "5");
    EXPECT_EQ(idOf(lookup(info, SchemaInfo::C_ComplexType, "complexType", "d")), "6");
    // A miss runs the scan to the end of the document, and the names found before must still be
    // answered afterwards.
    EXPECT_EQ(idOf(lookup(info, SchemaInfo::C_ComplexType, "complexType", "none")), "-");
    // Found again from the cache, the first of its name.
    EXPECT_EQ(idOf(lookup(info, SchemaInfo::C_ComplexType, "complexType", "b")), "3");
}

TEST_F(SchemaInfoTest, AnUnknownCategoryTouchesNoCache)
{
    SchemaInfo& info = *record(parseRoot("<xs:complexType name='a' id='1'/>"));
    EXPECT_EQ(lookup(info, 7, "complexType", "a"), nullptr);
    EXPECT_EQ(lookup(info, 100, "complexType", "a"), nullptr);
    EXPECT_EQ(idOf(lookup(info, SchemaInfo::C_ComplexType, "complexType", "a")), "1");
    // A root without children has no first element to start the scan from, and the lookup must
    // still end in null.
    SchemaInfo& empty = *record(parseRoot(""));
    EXPECT_EQ(lookup(empty, SchemaInfo::C_ComplexType, "complexType", "a"), nullptr);
}

TEST_F(SchemaInfoTest, ASecondLookupResumesAfterTheCachedElements)
{
    DOMElement* const root = parseRoot("<xs:element name='a' id='1'/><xs:element name='b' id='2'/>"
                                       "<xs:element name='c' id='3'/>");
    SchemaInfo& info = *record(root);
    // The scan stops at 'b', which leaves 'a' and 'b' cached and 'c' not yet visited.
    EXPECT_EQ(idOf(lookup(info, SchemaInfo::C_Element, "element", "b")), "2");
    // Cached elements are not scanned again: one renamed in place no longer
    // answers to its old name, and the scan goes on behind the resume point.
    DOMElement* const first = XUtil::getFirstChildElement(root);
    first->setAttribute(XStr("name"), XStr("z"));
    DOMElement* const third = XUtil::getNextSiblingElement(XUtil::getNextSiblingElement(first));
    third->setAttribute(XStr("name"), XStr("a"));
    // The names are now z, b and a. Neither cached element matches, and the scan behind 'b'
    // reaches the third one, id 3.
    EXPECT_EQ(idOf(lookup(info, SchemaInfo::C_Element, "element", "a")), "3");
    EXPECT_EQ(idOf(lookup(info, SchemaInfo::C_Element, "element", "c")), "-");
}

TEST_F(SchemaInfoTest, AMissAfterAScanToTheEndIsAnsweredFromTheCache)
{
    // Generated names are looked for once per anonymous type: after one
    // scan has reached the end of the document, a name not cached is
    // nowhere, without walking the document again.
    DOMElement* const root = parseRoot("<xs:complexType name='a' id='1'/><xs:element name='e' id='2'/>");
    SchemaInfo& info = *record(root);
    // These two misses take the scans for complex and simple types to the end, which is the state
    // the rest of the test relies on.
    EXPECT_EQ(lookup(info, SchemaInfo::C_ComplexType, "complexType", "C0"), nullptr);
    EXPECT_EQ(lookup(info, SchemaInfo::C_SimpleType, "simpleType", "C0"), nullptr);
    // Created in the schema namespace, so that a fresh walk would accept it. Otherwise the misses
    // below would prove nothing.
    DOMElement* const added = root->getOwnerDocument()->createElementNS(
        SchemaSymbols::fgURI_SCHEMAFORSCHEMA, XStr("xs:complexType"));
    added->setAttribute(XStr("name"), XStr("C1"));
    root->appendChild(added);
    // Null although the element is now in the tree: types appended after a complete scan are not
    // seen through this record.
    EXPECT_EQ(lookup(info, SchemaInfo::C_ComplexType, "complexType", "C1"), nullptr);
    EXPECT_EQ(lookup(info, SchemaInfo::C_SimpleType, "simpleType", "C1"), nullptr);
    EXPECT_EQ(idOf(lookup(info, SchemaInfo::C_ComplexType, "complexType", "a")), "1");
    // Another category is scanned on its own.
    EXPECT_EQ(idOf(lookup(info, SchemaInfo::C_Element, "element", "e")), "2");
}

TEST_F(SchemaInfoTest, AResumedScanFinishesTheRedefineItStoppedIn)
{
    SchemaInfo& info = *record(parseRoot("<xs:redefine><xs:group name='a' id='1'/><xs:group name='b' id='2'/>"
                                         "</xs:redefine><xs:group name='c' id='3'/>"));
    // The hit leaves the scan inside the redefine. The next lookup must go on with its second
    // child, and the one after that must climb out to reach 'c' under the root.
    EXPECT_EQ(idOf(lookup(info, SchemaInfo::C_Group, "group", "a")), "1");
    EXPECT_EQ(idOf(lookup(info, SchemaInfo::C_Group, "group", "b")), "2");
    EXPECT_EQ(idOf(lookup(info, SchemaInfo::C_Group, "group", "c")), "3");
}

TEST_F(SchemaInfoTest, FailedRedefinesAreSkipped)
{
    DOMElement* const root = parseRoot("<xs:redefine><xs:complexType name='a' id='1'/></xs:redefine>"
                                       "<xs:redefine><xs:complexType name='b' id='2'/>"
                                       "<xs:complexType name='c' id='3'/></xs:redefine>");
    SchemaInfo& info = *record(root);
    DOMElement* const firstRedefine = XUtil::getFirstChildElement(root);
    DOMElement* const secondRedefine = XUtil::getNextSiblingElement(firstRedefine);
    // Failure can be recorded for a whole redefine or for one child of it. The first hides 'a'
    // although 'a' itself was never registered; the second hides 'b' and leaves its sibling 'c' to
    // be found.
    info.addFailedRedefine(firstRedefine);
    info.addFailedRedefine(XUtil::getFirstChildElement(secondRedefine));
    EXPECT_EQ(lookup(info, SchemaInfo::C_ComplexType, "complexType", "a"), nullptr);
    EXPECT_EQ(lookup(info, SchemaInfo::C_ComplexType, "complexType", "b"), nullptr);
    EXPECT_EQ(idOf(lookup(info, SchemaInfo::C_ComplexType, "complexType", "c")), "3");
    EXPECT_TRUE(info.isFailedRedefine(firstRedefine));
    // A failed child does not mark the redefine around it.
    EXPECT_FALSE(info.isFailedRedefine(secondRedefine));
}

TEST_F(SchemaInfoTest, IncludedDocumentsShareOneListAndAreSearched)
{
    SchemaInfo* const main = record(parseRoot("<xs:attribute name='m' id='main'/>"));
    SchemaInfo* const first = record(parseRoot("<xs:attribute name='x' id='first'/>"));
    SchemaInfo* const second = record(parseRoot("<xs:attribute name='x' id='second'/><xs:attribute name='y' id='y'/>"));
    // The main document enters its own list, so the three entries are main, first and second. The
    // repeated include of second adds nothing.
    main->addSchemaInfo(main, SchemaInfo::Include);
    main->addSchemaInfo(first, SchemaInfo::Include);
    first->addSchemaInfo(second, SchemaInfo::Include);
    first->addSchemaInfo(second, SchemaInfo::Include);
    ASSERT_EQ(main->getIncludeList()->size(), 3u);
    // The pointers are equal, so this is one list object and not three equal copies. An include
    // added through one record shows up in the others, and the list must be destroyed only once.
    EXPECT_EQ(first->getIncludeList(), main->getIncludeList());
    EXPECT_EQ(second->getIncludeList(), main->getIncludeList());

    // The last argument carries a record in and out: it ends up naming the document that holds the
    // element found. Both included documents declare 'x', and first wins because it was added
    // earlier.
    SchemaInfo* foundIn = main;
    EXPECT_EQ(idOf(main->getTopLevelComponent(SchemaInfo::C_Attribute, XStr("attribute"), XStr("x"), &foundIn)),
        "first");
    EXPECT_EQ(foundIn, first);
    foundIn = main;
    EXPECT_EQ(idOf(main->getTopLevelComponent(SchemaInfo::C_Attribute, XStr("attribute"), XStr("m"), &foundIn)),
        "main");
    EXPECT_EQ(foundIn, main);
    // From an included document the others of the chain are searched too.
    foundIn = second;
    EXPECT_EQ(idOf(second->getTopLevelComponent(SchemaInfo::C_Attribute, XStr("attribute"), XStr("m"), &foundIn)),
        "main");
    EXPECT_EQ(foundIn, main);
    foundIn = main;
    EXPECT_EQ(main->getTopLevelComponent(SchemaInfo::C_Attribute, XStr("attribute"), XStr("q"), &foundIn), nullptr);
    // After a miss the caller's pointer still holds what it was set to.
    EXPECT_EQ(foundIn, main);
}

TEST_F(SchemaInfoTest, ImportsRecordNamespacesAndImporters)
{
    // Linking by import needs only the namespace ids 2, 3 and 4, so no documents are parsed.
    SchemaInfo* const a = record(nullptr, 2);
    SchemaInfo* const b = record(nullptr, 3);
    SchemaInfo* const c = record(nullptr, 4);
    a->addSchemaInfo(b, SchemaInfo::Import);
    b->addSchemaInfo(c, SchemaInfo::Import);
    b->addSchemaInfo(c, SchemaInfo::Import);
    EXPECT_TRUE(a->isImportingNS(3));
    // Importing is neither passed on nor mutual: a imports 3 and b imports 4, yet a does not count
    // as importing 4, nor c as importing 3.
    EXPECT_FALSE(a->isImportingNS(4));
    EXPECT_FALSE(c->isImportingNS(3));
    ASSERT_EQ(b->getImportList()->size(), 1u);
    EXPECT_EQ(a->getImportInfo(3), b);
    EXPECT_EQ(a->getImportInfo(4), nullptr);
    const RefVectorOf<SchemaInfo>& importers = *c->getImportingList();
    // The importers, unlike the imports, are passed on: a was recorded as importing b before b
    // imported c, so c lists b first and then a. The repeated import adds no third entry.
    ASSERT_EQ(importers.size(), 2u);
    EXPECT_EQ(importers.elementAt(0), b);
    EXPECT_EQ(importers.elementAt(1), a);
}

} // namespace
} // namespace tolvar::test
