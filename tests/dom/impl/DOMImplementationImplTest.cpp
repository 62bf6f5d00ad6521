/*
 * Checks the library's DOM implementation object from the outside: how it is found, which features
 * it claims, and what it makes or refuses to make. The fixture tests fetch the object anew through
 * impl() and compare by pointer, so a second instance would show. Tests that watch memory hand a
 * counting manager to the factory methods and expect its live block count to be zero again once
 * what was made is released. The last test stands apart from the fixture because it runs
 * Initialize and Terminate itself, and does so twice.
 */
#include <tolvar/dom/DOMBuilder.hpp>
#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMDocumentType.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMWriter.hpp>
#include <tolvar/dom/impl/DOMImplementationImpl.hpp>
#include <tolvar/dom/impl/DOMImplementationRegistry.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/DOMTestSupport.hpp"
#include "support/ProcessState.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

class DOMImplementationTest : public LibraryFixture {
protected:
    DOMImplementationImpl* impl() { return DOMImplementationImpl::getDOMImplementationImpl(); }
};

TEST_F(DOMImplementationTest, IsOneObjectWhereverItIsAskedFor)
{
    // The three routes, the static getter, a document's back pointer and the registry, must give
    // the very same pointer, not merely equal behaviour.
    EXPECT_EQ(DOMImplementation::getImplementation(), impl());
    DOMDocument* const doc = impl()->createDocument();
    EXPECT_EQ(doc->getImplementation(), impl());
    EXPECT_EQ(DOMImplementationRegistry::getDOMImplementation(XStr("Core")), impl());
    doc->release();
}

TEST_F(DOMImplementationTest, FeatureNamesIgnoreCaseAndVersionsMatchExactly)
{
    // A null or an empty version asks for any version, as the rows for "xml" and "Core" show.
    // Version text is neither completed nor trimmed, so "2" and " 2.0" both fail although "2.0" is
    // supported. An empty or null feature is never supported, with or without a version.
    const struct {
        const char* feature; // null: none
        const char* version; // null: none
        bool supported;
    } cases[] = {
        { "xml", nullptr, true },
        { "XML", "1.0", true },
        { "Xml", "2.0", true },
        { "XML", "3.0", false },
        { "CORE", "3.0", true },
        { "core", "1.0", true },
        { "Core", "", true },
        { "Core", "2", false },
        { "Core", " 2.0", false },
        { "traversal", "2.0", true },
        { "Traversal", "1.0", false },
        { "RANGE", "2.0", true },
        { "Range", "1.0", false },
        { "ls", "3.0", true },
        { "LS", "2.0", false },
        { "Events", nullptr, false },
        { "", nullptr, false },
        { nullptr, "2.0", false },
        { nullptr, nullptr, false },
    };
    DOMDocument* const doc = impl()->createDocument();
    for (const auto& c : cases) {
        // XStr needs a string even for a null case, so "" stands in here and the pointers below
        // turn it back into null. Both XStr objects must outlive f and v, which point into them.
        const XStr feature(c.feature ? c.feature : "");
        const XStr version(c.version ? c.version : "");
        const XMLCh* const f = c.feature ? feature.get() : nullptr;
        const XMLCh* const v = c.version ? version.get() : nullptr;
        // Null is spelled out because a std::string cannot be built from a null pointer.
        const std::string what = std::string(c.feature ? c.feature : "(null)") + " " + (c.version ? c.version : "(null)");
        EXPECT_EQ(impl()->hasFeature(f, v), c.supported) << what;
        EXPECT_EQ(doc->isSupported(f, v), c.supported) << what << ", asked of a node";
    }
    doc->release();
}

// A feature string names features, each followed by any number of
// versions; the built-in source and the registry answer alike.
TEST_F(DOMImplementationTest, FeatureStringsFindTheImplementationWhenAllTheirFeaturesAreSupported)
{
    // Every version after a feature must be supported: "Core 2.0 3.0" is found, but "Core 2.0 1.5"
    // is not, because 1.5 fails even though 2.0 passes. A string that names no feature (null,
    // empty or blank) asks for nothing and so finds the implementation, while "2.0" with no
    // feature before it finds none.
    const struct {
        const char* features; // null: none
        bool found;
    } cases[] = {
        { "Core 2.0 Range", true },
        { "Core 2.0 3.0", true },
        { "Core 4.0", false },
        { "", true },
        { nullptr, true },
        { "  \t ", true },
        { "Core", true },
        { "XML 1.0 Traversal 2.0 Range 2.0 LS 3.0", true },
        { "Core Events", false },
        { "Core 2.0 1.5", false },
        { "core\tls\n3.0", true },
        { "2.0", false },
    };
    for (const auto& c : cases) {
        const XStr features(c.features ? c.features : "");
        const XMLCh* const f = c.features ? features.get() : nullptr;
        DOMImplementation* const expected = c.found ? impl() : nullptr;
        EXPECT_EQ(impl()->getDOMImplementation(f), expected) << (c.features ? c.features : "(null)");
        EXPECT_EQ(DOMImplementationRegistry::getDOMImplementation(f), expected) << (c.features ? c.features : "(null)");
    }
}

TEST_F(DOMImplementationTest, LoadsTheDOMExceptionTexts)
{
    // One unit longer than the 127 passed as the limit, which leaves room for a terminating null.
    XMLCh text[128];
    ASSERT_TRUE(DOMImplementation::loadDOMExceptionMsg(DOMException::NOT_FOUND_ERR, text, 127));
    EXPECT_EQ(u16(text), u"An attempt is made to reference a node in a context where it does not exist");
    ASSERT_TRUE(DOMImplementation::loadDOMExceptionMsg(DOMException::VALIDATION_ERR, text, 127));
    // Compares the first 34 units, up to the "B" of "insertB", and leaves the rest of this longer
    // text open.
    EXPECT_EQ(u16(text).substr(0, 34), u"A call to a method such as insertB");
    // Range exception codes go through the same loading function as the plain DOM codes above.
    ASSERT_TRUE(DOMImplementation::loadDOMExceptionMsg(DOMRangeException::BAD_BOUNDARYPOINTS_ERR, text, 127));
    EXPECT_EQ(u16(text), u"The boundary-points of a Range do not meet specific requirements");
    // Two calls must give the same loader, not a new one each time.
    EXPECT_EQ(DOMImplementationImpl::getMsgLoader4DOM(), DOMImplementationImpl::getMsgLoader4DOM());
}

TEST_F(DOMImplementationTest, MakesDocumentsFromTheManagerItIsGiven)
{
    CountingMemoryManager mm;
    DOMDocument* const empty = impl()->createDocument(&mm);
    // Shows that the document really draws on mm; without this the zero after release would prove
    // nothing.
    EXPECT_GT(mm.liveBlocks(), 0u);
    EXPECT_EQ(empty->getFirstChild(), nullptr);
    empty->release();
    EXPECT_EQ(mm.liveBlocks(), 0u);

    // The doctype is made without a manager and then handed to the document, which takes this same
    // object and not a copy. From then on the test releases just the document.
    DOMDocumentType* const doctype = impl()->createDocumentType(XStr("p:r"), XStr("pub"), XStr("sys"));
    DOMDocument* const doc = impl()->createDocument(XStr("urn:u"), XStr("p:r"), doctype, &mm);
    EXPECT_EQ(doc->getDoctype(), doctype);
    EXPECT_EQ(u16(doc->getDocumentElement()->getNamespaceURI()), u"urn:u");
    EXPECT_EQ(u16(doc->getDocumentElement()->getLocalName()), u"r");
    // With a null name no document element is made, and with a null doctype the document stays
    // empty.
    DOMDocument* const noElement = impl()->createDocument(0, 0, 0, &mm);
    EXPECT_EQ(noElement->getFirstChild(), nullptr);
    noElement->release();
    doc->release();
    EXPECT_EQ(mm.liveBlocks(), 0u);

    // A name may not start with a digit, and a null name is refused with the same code as a
    // malformed one.
    EXPECT_TRUE(throwsDOM([&] { impl()->createDocumentType(XStr("1a"), 0, 0); }, DOMException::INVALID_CHARACTER_ERR));
    EXPECT_TRUE(throwsDOM([&] { impl()->createDocumentType(0, 0, 0); }, DOMException::INVALID_CHARACTER_ERR));
}

// The builder and the writer are there to be made and work.
TEST_F(DOMImplementationTest, MakesBuildersAndWritersAndRefusesTheRest)
{
    CountingMemoryManager mm;
    // The block count checked after the builder's release covers this refused call too: anything
    // it left allocated would show there.
    EXPECT_TRUE(throwsDOM([&] { impl()->createDOMBuilder(DOMImplementationLS::MODE_ASYNCHRONOUS, 0, &mm); },
        DOMException::NOT_SUPPORTED_ERR));
    DOMBuilder* const builder = impl()->createDOMBuilder(DOMImplementationLS::MODE_SYNCHRONOUS, 0, &mm);
    ASSERT_NE(builder, nullptr);
    // The setter throws even for a null filter, so it cannot be used to clear one either.
    EXPECT_TRUE(throwsDOM([&] { builder->setFilter(0); }, DOMException::NOT_SUPPORTED_ERR));
    builder->release();
    EXPECT_EQ(mm.liveBlocks(), 0u);

    DOMWriter* const writer = impl()->createDOMWriter(&mm);
    ASSERT_NE(writer, nullptr);
    DOMDocument* const doc = impl()->createDocument(0, XStr("r"), 0, &mm);
    XMLCh* const text = writer->writeToString(*doc);
    // The result is a string of XMLCh, so the declaration names UTF-16, and the childless element
    // takes the short form.
    EXPECT_EQ(u16(text), u"<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"no\" ?><r/>");
    delete[] text;
    writer->release();
    doc->release();

    // Refusal means an exception here, not a null result, so callers have nothing to test for
    // null.
    EXPECT_TRUE(throwsDOM([&] { impl()->createDOMInputSource(); }, DOMException::NOT_SUPPORTED_ERR));
    EXPECT_TRUE(throwsDOM([&] { impl()->getInterface(XStr("Core")); }, DOMException::NOT_SUPPORTED_ERR));
}

// Everything the DOM makes for the process goes with Terminate, and the
// next Initialize makes it afresh.
TEST(DOMImplementationLifetimeTest, TerminateReleasesTheSharedObjectsAndInitializeMakesThemAgain)
{
    // Declared before mm, so it is destroyed after it.
    ProcessStateGuard state;
    CountingMemoryManager mm;
    // The second round shows that nothing kept from the first is used again: a pointer left over
    // from before Terminate would refer to memory already given back.
    for (int round = 0; round < 2; ++round) {
        XMLPlatformUtils::Initialize(XMLUni::fgTolvarcDefaultLocale, 0, 0, &mm);
        DOMImplementation* const impl = DOMImplementationRegistry::getDOMImplementation(XStr("Core 3.0"));
        ASSERT_NE(impl, nullptr);
        XMLCh text[128];
        // Loading a text, making a doctype and asking for a feature put the shared objects to use,
        // so that the zero count after Terminate covers them as well.
        EXPECT_TRUE(DOMImplementation::loadDOMExceptionMsg(DOMException::INDEX_SIZE_ERR, text, 127));
        // Kept in the shared store until Terminate, clone included.
        DOMDocumentType* const doctype = impl->createDocumentType(XStr("r"), XStr("p"), XStr("s"));
        doctype->cloneNode(true);
        doctype->release();
        EXPECT_TRUE(DOMImplementation::getImplementation()->hasFeature(XStr("Core"), 0));
        // Guards the check after Terminate: a manager that was never used would also count zero.
        EXPECT_GT(mm.liveBlocks(), 0u);
        XMLPlatformUtils::Terminate();
        EXPECT_EQ(mm.liveBlocks(), 0u) << "round " << round;
    }
    state.restore();
}

} // namespace
} // namespace tolvar::test
