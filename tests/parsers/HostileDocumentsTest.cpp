// Documents made to buy a parser quadratic time or memory, the shapes of
// tools/gen_hostile.py at sizes where a quadratic cost would show: each
// goes through every front end, with validation off and on, ends as it
// should and stays within a time and a memory bound linear in its size.
#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/parsers/SAX2XMLReaderImpl.hpp>
#include <tolvar/parsers/SAXParser.hpp>
#include <tolvar/parsers/TolvarDOMParser.hpp>
#include <tolvar/sax/ErrorHandler.hpp>
#include <tolvar/sax/SAXParseException.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/LibraryFixture.hpp"
#include "support/LimitedMemoryManager.hpp"
#include "support/SmallStackThread.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>
#include <time.h>

namespace tolvar::test {
namespace {

// head, then piece (i) for each i from first below n, then tail.
template <class TPiece>
std::string repeated(const std::string& head, const int first, const int n, TPiece piece, const std::string& tail)
{
    std::string out = head;
    for (int i = first; i < n; ++i)
        out += piece(std::to_string(i));
    return out + tail;
}

std::string attributes(const int n)
{
    return repeated("<r", 0, n, [](const std::string& i) { return " a" + i + "=''"; }, "/>");
}

std::string duplicateFarApart(const int n)
{
    return repeated("<r a='1'", 0, n, [](const std::string& i) { return " b" + i + "=''"; }, " a='2'/>");
}

std::string namespaceDeclarations(const int n)
{
    return repeated("<r", 0, n, [](const std::string& i) { return " xmlns:p" + i + "='urn:" + i + "'"; }, "/>");
}

std::string prefixedAttributes(const int n)
{
    return repeated("<r xmlns:p='urn:p'", 0, n, [](const std::string& i) { return " p:a" + i + "=''"; }, "/>");
}

// Every level binds a prefix of its own and names itself with the root's.
std::string nestedBindings(const int n)
{
    return repeated("<r:e xmlns:r='urn:r'>", 1, n,
        [](const std::string& i) { return "<r:e xmlns:p" + i + "='urn:" + i + "'>"; },
        repeated("", 0, n, [](const std::string&) { return std::string("</r:e>"); }, ""));
}

std::string entityDeclarations(const int n)
{
    return repeated("<!DOCTYPE r [<!ELEMENT r ANY>", 0, n,
        [](const std::string& i) { return "<!ENTITY e" + i + " 'v'>"; }, "]><r>&e" + std::to_string(n - 1) + ";</r>");
}

std::string attlistDeclarations(const int n)
{
    return repeated("<!DOCTYPE r [<!ELEMENT r EMPTY>", 0, n,
        [](const std::string& i) { return "<!ATTLIST r a" + i + " CDATA 'v'>"; }, "]><r/>");
}

std::string defaultedAttributes(const int n)
{
    return repeated("<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r", 0, n,
        [](const std::string& i) { return " a" + i + " CDATA 'v'"; }, ">]><r/>");
}

std::string billionLaughs(const int)
{
    std::string out = "<!DOCTYPE lolz [<!ELEMENT lolz (#PCDATA)><!ENTITY lol 'lol'>";
    for (int level = 1; level <= 9; ++level) {
        out += "<!ENTITY lol" + std::to_string(level) + " '";
        for (int i = 0; i < 10; ++i)
            out += "&lol" + (level > 1 ? std::to_string(level - 1) : std::string()) + ";";
        out += "'>";
    }
    return out + "]><lolz>&lol9;</lolz>";
}

// Declarations whose names come in descending order: each would go first
// in its document type map.
std::string descendingDeclarations(const int n)
{
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i)
        names.push_back(std::to_string(i));
    std::sort(names.begin(), names.end(), std::greater<std::string>());
    std::string out = "<!DOCTYPE r [<!ELEMENT r ANY>";
    for (const std::string& name : names)
        out += "<!ENTITY e" + name + " 'v'><!NOTATION n" + name + " SYSTEM 'n'>";
    for (int i = 0; i < n / 20; ++i)
        out += "<!ATTLIST x" + names[static_cast<std::size_t>(i)] + " a CDATA 'v'>";
    return out + "]><r/>";
}

// Not hostile: a normal document the amplification guard must let by.
std::string manyReferences(const int n)
{
    return repeated("<!DOCTYPE r [<!ELEMENT r (#PCDATA)><!ENTITY c 'x'>]><r>", 0, n,
        [](const std::string&) { return std::string("&c;"); }, "</r>");
}

struct HostileCase {
    const char* name;
    std::string (*make)(int);
    int size;
    // Whether the document has a DTD to validate against.
    bool declared;
    // Whether only the DOM front ends build what it attacks (and the
    // others need not read it again).
    bool treeOnly;
    // Empty when the parse must end without a fatal error, else a piece of
    // its one fatal error's text.
    const char* fatal;
    // A release build's bounds, far above what a linear cost takes and far
    // below what the quadratic one took.
    double seconds;
    std::size_t megabytes;
};

const HostileCase kCases[] = {
    { "attributes", attributes, 30000, false, false, "", 0.5, 48 },
    { "duplicate far apart", duplicateFarApart, 30000, false, false, "is already used in element", 0.5, 48 },
    { "namespace declarations", namespaceDeclarations, 30000, false, false, "", 0.5, 64 },
    { "prefixed attributes", prefixedAttributes, 20000, false, false, "", 0.5, 48 },
    { "nested bindings", nestedBindings, 30000, false, false, "", 0.5, 64 },
    { "entity declarations", entityDeclarations, 40000, true, false, "", 0.5, 48 },
    { "attribute-list declarations", attlistDeclarations, 2000, true, false, "", 0.2, 16 },
    { "defaulted attributes", defaultedAttributes, 20000, true, false, "", 0.5, 64 },
    { "descending declarations", descendingDeclarations, 120000, true, true, "", 2.5, 160 },
    { "billion laughs", billionLaughs, 0, true, false, "entity expansions", 0.5, 64 },
    { "many references", manyReferences, 100000, true, false, "", 0.5, 48 },
};

enum class FrontEnd { SAX2, SAX2Validating, SAX, DOM, DOMValidating };
const FrontEnd kFrontEnds[]
    = { FrontEnd::SAX2, FrontEnd::SAX2Validating, FrontEnd::SAX, FrontEnd::DOM, FrontEnd::DOMValidating };

const char* nameOf(const FrontEnd frontEnd)
{
    switch (frontEnd) {
    case FrontEnd::SAX2:
        return "SAX2";
    case FrontEnd::SAX2Validating:
        return "SAX2 validating";
    case FrontEnd::SAX:
        return "SAX";
    case FrontEnd::DOM:
        return "DOM";
    default:
        return "DOM validating";
    }
}

// Keeps the fatal errors; validity errors are only counted.
class FatalErrors : public ErrorHandler {
public:
    void warning(const SAXParseException&) override { }
    void error(const SAXParseException&) override { ++fErrors; }
    void fatalError(const SAXParseException& e) override { fFatal += narrow(e.getMessage()) + "\n"; }
    void resetErrors() override
    {
        fFatal.clear();
        fErrors = 0;
    }
    std::string fFatal;
    unsigned long fErrors = 0;
};

// The processor time this thread has used: what a parse costs, whatever
// else the machine runs.
double cpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The library started on a counting manager for the test's length.
class HostileDocumentsTest : public ProcessStateFixture {
protected:
    void SetUp() override { XMLPlatformUtils::Initialize(XMLUni::fgTolvarcDefaultLocale, 0, 0, &fMemory); }
    void TearDown() override
    {
        XMLPlatformUtils::Terminate();
        ProcessStateFixture::TearDown();
    }

    // The fatal errors of one parse, whatever the front end.
    std::string parse(const FrontEnd frontEnd, const std::string& text)
    {
        MemBufInputSource source(
            reinterpret_cast<const XMLByte*>(text.data()), static_cast<unsigned int>(text.size()), "hostile", false);
        FatalErrors errors;
        const bool validating = frontEnd == FrontEnd::SAX2Validating || frontEnd == FrontEnd::DOMValidating;
        if (frontEnd == FrontEnd::SAX2 || frontEnd == FrontEnd::SAX2Validating) {
            SAX2XMLReaderImpl reader;
            reader.setErrorHandler(&errors);
            reader.setFeature(XMLUni::fgSAX2CoreValidation, validating);
            reader.setFeature(XMLUni::fgTolvarDynamic, false);
            reader.parse(source);
        } else if (frontEnd == FrontEnd::SAX) {
            SAXParser parser;
            parser.setErrorHandler(&errors);
            parser.setDoNamespaces(false);
            parser.setValidationScheme(SAXParser::Val_Never);
            parser.parse(source);
        } else {
            TolvarDOMParser parser;
            parser.setErrorHandler(&errors);
            parser.setDoNamespaces(true);
            parser.setCreateEntityReferenceNodes(false);
            parser.setValidationScheme(validating ? TolvarDOMParser::Val_Always : TolvarDOMParser::Val_Never);
            parser.parse(source);
        }
        return errors.fFatal;
    }

    LimitedMemoryManager fMemory;
};

TEST_F(HostileDocumentsTest, EachEndsAsItShouldInLinearTimeAndMemory)
{
    for (const HostileCase& c : kCases) {
        const std::string text = c.make(c.size);
        for (const FrontEnd frontEnd : kFrontEnds) {
            const bool validating = frontEnd == FrontEnd::SAX2Validating || frontEnd == FrontEnd::DOMValidating;
            if ((validating && !c.declared)
                || (c.treeOnly && frontEnd != FrontEnd::DOM && frontEnd != FrontEnd::DOMValidating))
                continue;
            SCOPED_TRACE(std::string(c.name) + ", " + nameOf(frontEnd));
            fMemory.resetPeak();
            const std::size_t before = fMemory.live();
            std::string fatal;
            double seconds = 0;
            // On the small stack an application thread may have.
            runOnSmallStack([&] {
                const double start = cpuSeconds();
                fatal = parse(frontEnd, text);
                seconds = cpuSeconds() - start;
            });
            const std::size_t megabytes = (fMemory.peak() - before) >> 20;
            if (*c.fatal) {
                EXPECT_NE(fatal.find(c.fatal), std::string::npos) << fatal;
                EXPECT_EQ(fatal.find('\n'), fatal.size() - 1) << "one fatal error: " << fatal;
            } else {
                EXPECT_EQ(fatal, "");
            }
            EXPECT_LT(seconds, c.seconds * slowdownFactor() * machineLoadFactor());
            EXPECT_LT(megabytes, c.megabytes);
            RecordProperty(std::string(c.name) + ", " + nameOf(frontEnd),
                std::to_string(static_cast<long>(seconds * 1000)) + " ms, " + std::to_string(megabytes) + " MiB");
        }
    }
}

} // namespace
} // namespace tolvar::test
