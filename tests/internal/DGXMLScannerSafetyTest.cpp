// Hostile documents through the DTD scanner and the default scanner:
// entities that expand without bound stop at the amplification guard,
// quickly and in little memory, with or without a security manager and
// with continue-after-fatal on; deep nesting needs no deep stack.
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/parsers/SAX2XMLReaderImpl.hpp>
#include <tolvar/sax/ContentHandler.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/SecurityManager.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/LibraryFixture.hpp"
#include "support/LimitedMemoryManager.hpp"
#include "support/RecordingSAXHandlers.hpp"
#include "support/SmallStackThread.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

using Records = std::vector<std::string>;

// Takes the events and keeps only a count of the characters.
class CharCounter : public ContentHandler {
public:
    void characters(const XMLCh* const, const unsigned int length) override { chars += length; }
    void endDocument() override { }
    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override { }
    void ignorableWhitespace(const XMLCh* const, const unsigned int) override { }
    void processingInstruction(const XMLCh* const, const XMLCh* const) override { }
    void setDocumentLocator(const Locator* const) override { }
    void startDocument() override { }
    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const, const Attributes&) override { }
    void startPrefixMapping(const XMLCh* const, const XMLCh* const) override { }
    void endPrefixMapping(const XMLCh* const) override { }
    std::size_t chars = 0;
};

// Ten entities, each ten references to the one before, the first 100
// characters: 10^11 characters if they were all expanded.
std::string billionLaughs()
{
    std::string text = "<!DOCTYPE a [<!ENTITY l0 '" + std::string(100, 'x') + "'>";
    for (int level = 1; level < 10; ++level) {
        text += "<!ENTITY l" + std::to_string(level) + " '";
        for (int i = 0; i < 10; ++i)
            text += "&l" + std::to_string(level - 1) + ";";
        text += "'>";
    }
    return text + "]>";
}

// One entity of 20,000 characters referenced 20,000 times.
std::string wideEntity()
{
    std::string text = "<!DOCTYPE a [<!ENTITY w '" + std::string(20000, 'w') + "'>]><a>";
    text.reserve(text.size() + 20000 * 3 + 8);
    for (int i = 0; i < 20000; ++i)
        text += "&w;";
    return text + "</a>";
}

struct Outcome {
    Records reports;
    std::size_t entitiesStarted = 0;
    std::size_t startedAfterFirstReport = 0;
    double seconds = 0;
    std::size_t peakBytes = 0;
};

class DGXMLScannerSafetyTest : public LibraryFixture, public ::testing::WithParamInterface<const XMLCh*> {
protected:
    // One parse through a reader of its own on the counting manager.
    Outcome run(const std::string& text, SecurityManager* const security = nullptr, const bool exitOnFatal = true)
    {
        LimitedMemoryManager memory;
        EventLog log;
        RecordingLexicalHandler lexical { &log };
        RecordingErrorHandler errors { &log };
        CharCounter content;
        Outcome out;
        {
            SAX2XMLReaderImpl reader(&memory);
            reader.setProperty(XMLUni::fgTolvarScannerName, const_cast<XMLCh*>(GetParam()));
            reader.setContentHandler(&content);
            reader.setLexicalHandler(&lexical);
            reader.setErrorHandler(&errors);
            reader.setFeature(XMLUni::fgTolvarContinueAfterFatalError, !exitOnFatal);
            if (security)
                reader.setProperty(XMLUni::fgTolvarSecurityManager, security);
            MemBufInputSource source(
                reinterpret_cast<const XMLByte*>(text.data()), static_cast<unsigned int>(text.size()), "hostile");
            const auto start = std::chrono::steady_clock::now();
            reader.parse(source);
            out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        out.peakBytes = memory.peak();
        EXPECT_EQ(memory.live(), 0u);
        bool reported = false;
        for (const std::string& record : log.records()) {
            if (record.rfind("fatalError", 0) == 0 || record.rfind("error", 0) == 0) {
                out.reports.push_back(record.substr(record.find('"')));
                reported = true;
            } else if (record.rfind("startEntity", 0) == 0 && record != "startEntity [dtd]") {
                ++out.entitiesStarted;
                if (reported)
                    ++out.startedAfterFirstReport;
            }
        }
        return out;
    }

    static double timeLimit(const double seconds) { return seconds * slowdownFactor() * machineLoadFactor(); }
    static constexpr std::size_t kMemoryLimit = 64u << 20;
};

bool isExpansionReport(const std::string& report)
{
    return report.find("entity expansions in this document") != std::string::npos;
}

TEST_P(DGXMLScannerSafetyTest, RunawayExpansionsStopAtTheGuardQuicklyAndInLittleMemory)
{
    const std::string laughs = billionLaughs();
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        { "billion laughs in content", laughs + "<a>&l9;</a>" },
        { "billion laughs in an attribute value", laughs + "<a x='&l9;'/>" },
        { "a wide entity referenced often", wideEntity() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = run(c.text);
        ASSERT_EQ(out.reports.size(), 1u);
        // The guard's report, with the expansions so far; not recursion.
        EXPECT_TRUE(isExpansionReport(out.reports[0])) << out.reports[0];
        EXPECT_LT(out.seconds, timeLimit(2.0));
        EXPECT_LT(out.peakBytes, kMemoryLimit) << out.peakBytes;
    }
}

// With continue-after-fatal on, every reference after the guard tripped is
// refused and reported; none is expanded. The manager's own count is set
// out of reach here: its reports are not the guard's.
TEST_P(DGXMLScannerSafetyTest, TheGuardHoldsWithASecurityManagerAndAfterFatalErrors)
{
    SecurityManager security;
    security.setEntityExpansionLimit(4000000000u);
    const std::string laughs = billionLaughs();
    for (const std::string& text : { laughs + "<a>&l9;</a>", wideEntity() }) {
        for (SecurityManager* const manager : { static_cast<SecurityManager*>(nullptr), &security }) {
            SCOPED_TRACE(std::string(manager ? "with" : "without") + " a security manager, " + text.substr(0, 30));
            const Outcome out = run(text, manager, false);
            ASSERT_FALSE(out.reports.empty());
            for (const std::string& report : out.reports)
                EXPECT_TRUE(isExpansionReport(report)) << report;
            EXPECT_EQ(out.startedAfterFirstReport, 0u);
            EXPECT_LT(out.seconds, timeLimit(2.0));
            EXPECT_LT(out.peakBytes, kMemoryLimit);
        }
    }
}

// The manager's count of expansions applies besides: the 101st reference
// is reported with the limit, and counting starts again.
TEST_P(DGXMLScannerSafetyTest, ASecurityManagersExpansionLimitAppliesBesides)
{
    SecurityManager security;
    security.setEntityExpansionLimit(100);
    const Outcome first = run(wideEntity(), &security);
    ASSERT_EQ(first.reports.size(), 1u);
    EXPECT_EQ(first.reports[0],
        "\"The parser has encountered more than '100' entity expansions in this document; this is the limit "
        "imposed by the application.\"");
    EXPECT_EQ(first.entitiesStarted, 100u);

    security.setEntityExpansionLimit(2);
    std::string text = "<!DOCTYPE a [<!ENTITY e 'x'>]><a>";
    for (int i = 0; i < 6; ++i)
        text += "&e;&lt;&#65;";
    const Outcome blocks = run(text + "</a>", &security, false);
    // The third and the sixth expansion; one-character entities and
    // character references are not counted.
    EXPECT_EQ(blocks.reports.size(), 2u);
    EXPECT_EQ(blocks.entitiesStarted, 6u);

    // A push refused as recursion is not counted: two expansions, then
    // the refusal alone.
    const Outcome recursive = run("<!DOCTYPE a [<!ENTITY e 'x&e;'>]><a>&e;</a>", &security, false);
    EXPECT_EQ(recursive.reports, (Records { "\"Recursive entity expansion\"" }));
    EXPECT_EQ(recursive.entitiesStarted, 2u);
}

// Nesting is kept in the element stack, not on the thread's stack.
TEST_P(DGXMLScannerSafetyTest, DeepNestingParsesAndValidatesOnASmallStack)
{
    constexpr int kDepth = 100000;
    std::string text = "<!DOCTYPE a [<!ELEMENT a (a?)><!ATTLIST a n CDATA 'd'>]>";
    text.reserve(text.size() + kDepth * 7);
    for (int i = 0; i < kDepth; ++i)
        text += "<a>";
    for (int i = 0; i < kDepth; ++i)
        text += "</a>";

    for (const bool namespaces : { false, true }) {
        SCOPED_TRACE(namespaces ? "namespaces" : "no namespaces");
        EventLog log;
        RecordingErrorHandler errors { &log };
        const double seconds = runOnSmallStack([&] {
            SAX2XMLReaderImpl reader;
            reader.setProperty(XMLUni::fgTolvarScannerName, const_cast<XMLCh*>(GetParam()));
            reader.setFeature(XMLUni::fgSAX2CoreValidation, true);
            reader.setFeature(XMLUni::fgSAX2CoreNameSpaces, namespaces);
            reader.setErrorHandler(&errors);
            MemBufInputSource source(
                reinterpret_cast<const XMLByte*>(text.data()), static_cast<unsigned int>(text.size()), "deep");
            reader.parse(source);
        });
        const Records reports = log.only({ "warning", "error", "fatalError" });
        EXPECT_TRUE(reports.empty()) << reports[0];
        EXPECT_LT(seconds, timeLimit(5.0));
    }
}

INSTANTIATE_TEST_SUITE_P(Scanners, DGXMLScannerSafetyTest,
    ::testing::Values(static_cast<const XMLCh*>(XMLUni::fgDGXMLScanner),
        static_cast<const XMLCh*>(XMLUni::fgIGXMLScanner)),
    [](const ::testing::TestParamInfo<const XMLCh*>& info) { return info.index == 0 ? "DG" : "IG"; });

} // namespace
} // namespace tolvar::test
