// What hostile or extreme documents cost the DOM parsers: entity
// amplification ends with its fatal error in bounded time and memory,
// deep documents build and release without recursion, DOM exceptions do
// not leak scratch buffers.
#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/parsers/AbstractDOMParser.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "DOMParserRun.hpp"
#include "support/LibraryFixture.hpp"
#include "support/LimitedMemoryManager.hpp"
#include "support/SmallStackThread.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <string>
#include <utility>
#include <time.h>

namespace tolvar::test {
namespace {

// The library started on a counting manager for the test's length.
class DOMParserLimitsTest : public ProcessStateFixture {
protected:
    void SetUp() override { XMLPlatformUtils::Initialize(XMLUni::fgTolvarcDefaultLocale, 0, 0, &fMemory); }
    void TearDown() override
    {
        XMLPlatformUtils::Terminate();
        ProcessStateFixture::TearDown();
    }
    LimitedMemoryManager fMemory;
};

const Api kApis[] = { Api::Tolvar, Api::Builder };

// The processor time this thread has used: what a parse costs, whatever
// else the machine runs.
double cpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
const Steps kSteps[] = { Steps::Whole, Steps::Progressive };

std::string billionLaughs()
{
    std::string text = "<!DOCTYPE r [<!ENTITY l0 '" + std::string(100, 'x') + "'>";
    for (int level = 1; level < 10; ++level) {
        text += "<!ENTITY l" + std::to_string(level) + " '";
        for (int i = 0; i < 10; ++i)
            text += "&l" + std::to_string(level - 1) + ";";
        text += "'>";
    }
    return text + "]><r>&l9;</r>";
}

TEST_F(DOMParserLimitsTest, EntityAmplificationEndsWithItsFatalErrorInBoundedTimeAndMemory)
{
    const std::string document = billionLaughs();
    const double limit = 2.0 * slowdownFactor() * machineLoadFactor();
    for (const Api api : kApis) {
        for (const bool entityNodes : { true, false }) {
            Settings settings;
            settings.entityNodes = entityNodes;
            fMemory.resetPeak();
            const std::size_t before = fMemory.live();
            const double start = cpuSeconds();
            {
                DOMParserRun run(api, settings);
                run.parse(document, Steps::Whole);
                EXPECT_NE(run.reports.find("2 The parser has encountered more than"), std::string::npos)
                    << api << " " << run.reports.substr(0, 200);
                EXPECT_EQ(run.reports.find(" @"), run.reports.rfind(" @")) << api << " one report only: " << run.reports;
            }
            const double seconds = cpuSeconds() - start;
            const std::size_t used = fMemory.peak() - before;
            EXPECT_LT(seconds, limit) << api << " entity nodes " << entityNodes;
            EXPECT_LT(used, std::size_t(64) << 20) << api << " entity nodes " << entityNodes;
            const std::string name = std::string(api == Api::Tolvar ? "tolvar" : "builder")
                + (entityNodes ? "_kept" : "_expanded");
            RecordProperty("peak_bytes_" + name, std::to_string(used));
            RecordProperty("cpu_ms_" + name, std::to_string(static_cast<long>(seconds * 1000)));
        }
    }
}

// 100,000 nested elements, each level declared, with references to an
// entity expanded along the way: both parsers build it on a small stack,
// and the document goes again with its parser.
TEST_F(DOMParserLimitsTest, ADeepValidatedDocumentBuildsAndReleasesOnASmallStack)
{
    const int depth = 100000;
    std::string document = "<!DOCTYPE a [<!ELEMENT a (#PCDATA|a)*><!ATTLIST a n CDATA 'd'><!ENTITY t 'x'>]>";
    document.reserve(document.size() + depth * 12);
    for (int i = 0; i < depth; ++i)
        document += i % 1000 == 0 ? "<a>&t;" : "<a>";
    for (int i = 0; i < depth; ++i)
        document += "</a>";
    // Step by step through one parser only: the steps share the scanner's
    // loop, and the document is slow under the sanitizers.
    const std::pair<Api, Steps> runs[] = {
        { Api::Tolvar, Steps::Whole }, { Api::Builder, Steps::Whole }, { Api::Builder, Steps::Progressive } };
    for (const auto& [api, steps] : runs) {
        runOnSmallStack([&, api = api, steps = steps] {
            DOMParserRun run(api, Settings().validating().expanding());
            DOMDocument* const doc = run.parse(document, steps);
            EXPECT_EQ(run.reports, "") << api << " " << steps;
            int count = 0;
            int texts = 0;
            for (DOMNode* node = doc->getDocumentElement(); node;) {
                ++count;
                DOMNode* next = 0;
                for (DOMNode* kid = node->getFirstChild(); kid; kid = kid->getNextSibling()) {
                    if (kid->getNodeType() == DOMNode::TEXT_NODE)
                        ++texts;
                    else
                        next = kid;
                }
                node = next;
            }
            EXPECT_EQ(count, depth) << api << " " << steps;
            EXPECT_EQ(texts, depth / 1000) << api << " " << steps;
            EXPECT_EQ(text(doc->getDocumentElement()->getAttribute(XStr("n"))), "d");
        });
    }
}

// A name the DOM refuses ends each parse with its DOMException; the
// parser's scratch buffers all come back, so the thousandth parse still
// runs, and the next good document builds.
TEST_F(DOMParserLimitsTest, ParsesEndingInDOMExceptionsLeakNoBuffers)
{
    const char* const refused[] = {
        "<p:1 xmlns:p='urn:p'/>",
        "<r xmlns:p='urn:p'><p:s/><p:1/></r>",
        "<r xmlns:p='urn:p' p:1='v'/>",
        "<!DOCTYPE r [<!ATTLIST r xmlns:p CDATA 'urn:p' p:1 CDATA 'v'>]><r/>",
    };
    for (const Api api : kApis) {
        for (const Steps steps : kSteps) {
            DOMParserRun run(api, Settings());
            int domExceptions = 0;
            int others = 0;
            for (int i = 0; i < 1000; ++i) {
                try {
                    run.parse(refused[i % 4], steps);
                } catch (const DOMException& e) {
                    if (e.code == DOMException::NAMESPACE_ERR)
                        ++domExceptions;
                } catch (...) {
                    ++others;
                }
            }
            EXPECT_EQ(domExceptions, 1000) << api << " " << steps;
            EXPECT_EQ(others, 0) << api << " " << steps;
            DOMDocument* const doc
                = run.parse("<!DOCTYPE p:r [<!ATTLIST p:r xmlns:p CDATA 'urn:p' p:a CDATA 'v'>]><p:r/>", steps);
            EXPECT_EQ(shapeOf(doc), "<!DOCTYPE p:r>,p:r{p:a=v~,xmlns:p=urn:p~}") << api << " " << steps;
            run.parser().resetPool();
        }
    }
}

} // namespace
} // namespace tolvar::test
