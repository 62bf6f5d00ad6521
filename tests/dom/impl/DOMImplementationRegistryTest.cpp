#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMDocumentType.hpp>
#include <tolvar/dom/DOMImplementationSource.hpp>
#include <tolvar/dom/impl/DOMImplementationImpl.hpp>
#include <tolvar/dom/impl/DOMImplementationRegistry.hpp>

#include "support/DOMTestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvar::test {
namespace {

// An implementation of an application's own, which makes nothing; any call
// to make a document is recorded.
class StubImplementation : public DOMImplementation {
public:
    DOMBuilder* createDOMBuilder(const short, const XMLCh* const, MemoryManager* const) override { return 0; }
    DOMWriter* createDOMWriter(MemoryManager* const) override { return 0; }
    DOMInputSource* createDOMInputSource() override { return 0; }
    bool hasFeature(const XMLCh*, const XMLCh*) const override { return true; }
    DOMDocumentType* createDocumentType(const XMLCh*, const XMLCh*, const XMLCh*) override { return 0; }
    DOMDocument* createDocument(const XMLCh*, const XMLCh*, DOMDocumentType*, MemoryManager* const) override
    {
        // Both createDocument overloads count into the same field, so a zero there rules out
        // either one.
        ++documentsAsked;
        return 0;
    }
    DOMDocument* createDocument(MemoryManager* const) override
    {
        ++documentsAsked;
        return 0;
    }
    DOMImplementation* getInterface(const XMLCh*) override { return 0; }

    int documentsAsked = 0;
};

// A source that answers the features it was made with (any, when "*"), and
// records what it was asked.
class TestSource : public DOMImplementationSource {
public:
    TestSource(const char16_t* answers, std::vector<std::string>* log, const char* name)
        : fAnswers(answers)
        , fLog(log)
        , fName(name)
    {
    }
    // The query is logged before it is judged, so a source that was asked and declined still
    // appears in the log. The match is on the whole string with no parsing: "Fancy 1.0" does not
    // answer "Fancy". The cast is needed because this method is const, which makes stub const
    // here, while the result is not.
    DOMImplementation* getDOMImplementation(const XMLCh* features) const override
    {
        fLog->push_back(fName + ":" + narrow(features));
        return fAnswers == u"*" || u16(features) == fAnswers ? const_cast<StubImplementation*>(&stub) : 0;
    }

    StubImplementation stub;

private:
    std::u16string fAnswers;
    std::vector<std::string>* fLog;
    std::string fName;
};

class DOMImplementationRegistryTest : public LibraryFixture {};

TEST_F(DOMImplementationRegistryTest, ASourceAddedBeforeTheFirstQueryIsAskedFirstAndTheLibrarysStillAnswers)
{
    std::vector<std::string> log;
    TestSource source(u"Fancy 1.0", &log, "app");
    DOMImplementationRegistry::addSource(&source);

    EXPECT_EQ(DOMImplementationRegistry::getDOMImplementation(XStr("Fancy 1.0")), &source.stub);
    EXPECT_EQ(DOMImplementationRegistry::getDOMImplementation(XStr("Core 2.0")),
        DOMImplementationImpl::getDOMImplementationImpl());
    EXPECT_EQ(DOMImplementationRegistry::getDOMImplementation(XStr("Events")), nullptr);
    // The added source is asked all three times but answers just the first query; the library's
    // own then answers "Core 2.0", and nobody answers "Events".
    const std::vector<std::string> expected = { "app:Fancy 1.0", "app:Core 2.0", "app:Events" };
    EXPECT_EQ(log, expected);
}

TEST_F(DOMImplementationRegistryTest, TheLastSourceAddedIsAskedFirst)
{
    std::vector<std::string> log;
    // Querying before any source is added shows that addSource still takes effect after the
    // registry has been used.
    EXPECT_EQ(DOMImplementationRegistry::getDOMImplementation(XStr("Core")),
        DOMImplementationImpl::getDOMImplementationImpl())
        << "with no source added, the library's own is found";
    TestSource first(u"*", &log, "first");
    TestSource second(u"Range", &log, "second");
    DOMImplementationRegistry::addSource(&first);
    DOMImplementationRegistry::addSource(&second);

    EXPECT_EQ(DOMImplementationRegistry::getDOMImplementation(XStr("Range")), &second.stub);
    EXPECT_EQ(DOMImplementationRegistry::getDOMImplementation(XStr("Core")), &first.stub);
    // "Range" ends at second, so first never sees it. "Core" is declined by second and passes on
    // to first, which answers anything.
    const std::vector<std::string> expected = { "second:Range", "second:Core", "first:Core" };
    EXPECT_EQ(log, expected);
}

// The store of document types of no document is made by the library's own
// implementation, whatever sources the application put in front of it.
TEST_F(DOMImplementationRegistryTest, TypesOfNoDocumentNeverAskAnApplicationsSource)
{
    std::vector<std::string> log;
    TestSource greedy(u"*", &log, "greedy");
    DOMImplementationRegistry::addSource(&greedy);
    // An assertion because the rest depends on it: if greedy were not in front, the zero count at
    // the end would prove nothing.
    ASSERT_EQ(DOMImplementationRegistry::getDOMImplementation(XStr("Core")), &greedy.stub);

    DOMImplementation* const impl = DOMImplementation::getImplementation();
    DOMDocumentType* const doctype = impl->createDocumentType(XStr("r"), XStr("p"), XStr("s"));
    EXPECT_EQ(u16(doctype->getName()), u"r");
    EXPECT_EQ(u16(doctype->getSystemId()), u"s");
    doctype->release();
    // Had the store been requested through the registry, greedy would have answered and its stub
    // would have counted the request.
    EXPECT_EQ(greedy.stub.documentsAsked, 0);
}

} // namespace
} // namespace tolvar::test
