// A SAX2 content and error handler for the parse benchmarks: it counts the
// events and the reports, and, from the element given on, the blocks the
// allocation counter says were taken, so that a benchmark can tell what
// the second half of a document allocated once every tag shape was seen.
#ifndef TOLVAR_BENCH_BENCHCONTENT_HPP
#define TOLVAR_BENCH_BENCHCONTENT_HPP

#include <tolvar/sax/Attributes.hpp>
#include <tolvar/sax/ContentHandler.hpp>
#include <tolvar/sax/ErrorHandler.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace tolvar::bench {

class CountingContent : public ContentHandler, public ErrorHandler {
public:
    explicit CountingContent(std::function<std::size_t()> allocations)
        : fAllocations(std::move(allocations))
    {
    }

    void characters(const XMLCh* const, const unsigned int) override { ++fEvents; }
    void endDocument() override
    {
        ++fEvents;
        fLateAllocations = fAllocations() - fAllocationsAtMark;
    }
    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override { ++fEvents; }
    void ignorableWhitespace(const XMLCh* const, const unsigned int) override { ++fEvents; }
    void processingInstruction(const XMLCh* const, const XMLCh* const) override { ++fEvents; }
    void setDocumentLocator(const Locator* const) override { }
    void startDocument() override
    {
        ++fEvents;
        fElements = 0;
    }
    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const, const Attributes& attrs) override
    {
        fEvents += 1 + attrs.getLength();
        if (++fElements == fMarkAt)
            fAllocationsAtMark = fAllocations();
    }
    void startPrefixMapping(const XMLCh* const, const XMLCh* const) override { ++fEvents; }
    void endPrefixMapping(const XMLCh* const) override { ++fEvents; }
    void warning(const SAXParseException&) override { ++fReports; }
    void error(const SAXParseException&) override { ++fReports; }
    void fatalError(const SAXParseException&) override { ++fReports; }
    void resetErrors() override { }

    std::uint64_t fEvents = 0;
    std::uint64_t fElements = 0;
    std::uint64_t fMarkAt = 0;
    std::uint64_t fReports = 0;
    std::size_t fAllocationsAtMark = 0;
    std::size_t fLateAllocations = 0;

private:
    std::function<std::size_t()> fAllocations;
};

} // namespace tolvar::bench

#endif
