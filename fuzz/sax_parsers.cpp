// The SAX2 reader and the SAX 1 parser over arbitrary documents. The first
// byte picks the run (bit 0 namespaces, bit 1 namespace prefixes shown,
// bit 2 in steps through parseFirst and parseNext, bit 3 on after fatal
// errors, bit 4 the SAX 1 parser, bit 5 the well-formedness scanner by
// name); the rest is the document.
// Properties: no exception reaches the caller; attribute views answer for
// every index they count; until a fatal error (after which a parse that
// goes on promises no balance), elements end innermost first under the
// names they started with, every prefix mapping ends after the element
// that started it, in reverse order, and the document ends once, last.
// fuzz-dictionary: wf_scanner.dict
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/framework/XMLPScanToken.hpp>
#include <tolvar/parsers/SAX2XMLReaderImpl.hpp>
#include <tolvar/parsers/SAXParser.hpp>
#include <tolvar/sax/AttributeList.hpp>
#include <tolvar/sax/Attributes.hpp>
#include <tolvar/sax/ContentHandler.hpp>
#include <tolvar/sax/DocumentHandler.hpp>
#include <tolvar/sax/ErrorHandler.hpp>
#include <tolvar/sax/LexicalHandler.hpp>
#include <tolvar/sax/SAXParseException.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/FuzzSupport.hpp"

#include <cstdint>
#include <string>
#include <vector>

using namespace tolvar;
using namespace tolvar::fuzz;

namespace {

class Checker : public ContentHandler, public DocumentHandler, public ErrorHandler, public LexicalHandler {
public:
    // Both APIs.
    void characters(const XMLCh* const chars, const unsigned int length) override
    {
        checkOpen();
        check(length == 0 || chars != 0, "characters have their units");
        check(fBroken || !fOpen.empty(), "characters lie inside an element");
    }
    void endDocument() override
    {
        checkOpen();
        check(fBroken || fOpen.empty(), "the document ends after its elements");
        check(fBroken || fMappings.empty(), "the document ends after its mappings");
        fEnded = true;
    }
    void ignorableWhitespace(const XMLCh* const, const unsigned int) override { checkOpen(); }
    void processingInstruction(const XMLCh* const target, const XMLCh* const) override
    {
        checkOpen();
        check(target != 0, "an instruction has a target");
    }
    void setDocumentLocator(const Locator* const locator) override { check(locator != 0, "a locator"); }
    void startDocument() override
    {
        fOpen.clear();
        fMappings.clear();
        fCounts.clear();
        fEnded = false;
        fBroken = false;
    }

    // SAX 2.
    void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
        const Attributes& attrs) override
    {
        checkOpen();
        check(uri && localname && qname, "an element has its names");
        for (unsigned int index = 0; index < attrs.getLength(); ++index)
            check(attrs.getQName(index) && attrs.getValue(index) && attrs.getURI(index), "an attribute answers");
        check(attrs.getQName(attrs.getLength()) == 0, "no attribute past the count");
        if (fBroken)
            return;
        fOpen.push_back(units(qname));
        fCounts.push_back(fPendingMappings);
        fPendingMappings = 0;
    }
    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname) override
    {
        checkOpen();
        if (fBroken)
            return;
        check(!fOpen.empty(), "an end has its start");
        check(fOpen.back() == units(qname), "an end closes the innermost element",
            show(fOpen.back()) + " " + show(qname));
        fOpen.pop_back();
        fEnding = fCounts.back();
        fCounts.pop_back();
    }
    void startPrefixMapping(const XMLCh* const prefix, const XMLCh* const uri) override
    {
        checkOpen();
        check(prefix && uri, "a mapping has a prefix and a URI");
        if (fBroken)
            return;
        fMappings.push_back(units(prefix));
        ++fPendingMappings;
    }
    void endPrefixMapping(const XMLCh* const prefix) override
    {
        check(prefix != 0, "a mapping ends with its prefix");
        if (fBroken)
            return;
        check(fEnding > 0, "a mapping ends after the element that started it");
        check(!fMappings.empty() && fMappings.back() == units(prefix), "mappings end in reverse order");
        fMappings.pop_back();
        --fEnding;
    }

    // SAX 1.
    void startElement(const XMLCh* const name, AttributeList& attrs) override
    {
        checkOpen();
        check(name != 0, "an element has its name");
        for (unsigned int index = 0; index < attrs.getLength(); ++index)
            check(attrs.getName(index) && attrs.getValue(index) && attrs.getType(index), "an attribute answers");
        if (!fBroken)
            fOpen.push_back(units(name));
    }
    void endElement(const XMLCh* const name) override
    {
        checkOpen();
        if (fBroken)
            return;
        check(!fOpen.empty() && fOpen.back() == units(name), "an end closes the innermost element");
        fOpen.pop_back();
    }
    void resetDocument() override { }

    // Errors.
    void warning(const SAXParseException& e) override { check(e.getMessage() != 0, "a warning has a text"); }
    void error(const SAXParseException& e) override { check(e.getMessage() != 0, "an error has a text"); }
    void fatalError(const SAXParseException& e) override
    {
        check(e.getMessage() != 0, "a report has a text");
        fBroken = true;
    }
    void resetErrors() override { }

    // Lexical.
    void comment(const XMLCh* const, const unsigned int) override { checkOpen(); }
    void startCDATA() override
    {
        checkOpen();
        check(!fInCDATA, "CDATA sections do not nest");
        fInCDATA = true;
    }
    void endCDATA() override
    {
        check(fInCDATA, "a CDATA section ends after it starts");
        fInCDATA = false;
    }
    void endDTD() override { }
    void endEntity(const XMLCh* const) override { }
    void startDTD(const XMLCh* const, const XMLCh* const, const XMLCh* const) override { }
    void startEntity(const XMLCh* const) override { }

private:
    void checkOpen() const { check(!fEnded, "nothing follows the end of the document"); }

    std::vector<std::u16string> fOpen;
    std::vector<std::u16string> fMappings;
    std::vector<unsigned int> fCounts;
    unsigned int fPendingMappings = 0;
    unsigned int fEnding = 0;
    bool fEnded = false;
    bool fBroken = false;
    bool fInCDATA = false;
};

template <class TParser>
void run(TParser& parser, const InputSource& src, const bool progressive)
{
    if (!progressive) {
        parser.parse(src);
        return;
    }
    XMLPScanToken token;
    if (parser.parseFirst(src, token)) {
        while (parser.parseNext(token)) { }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    startLibrary();
    if (!size)
        return 0;
    const std::uint8_t mode = data[0];
    MemBufInputSource src(data + 1, static_cast<unsigned int>(size - 1), "fuzz");
    src.setCopyBufToStream(false);
    Checker checker;

    if (mode & 16) {
        SAXParser parser;
        parser.setDocumentHandler(&checker);
        parser.setErrorHandler(&checker);
        parser.setDoNamespaces((mode & 1) != 0);
        parser.setExitOnFirstFatalError((mode & 8) == 0);
        if (mode & 32)
            parser.useScanner(XMLUni::fgWFXMLScanner);
        run(parser, src, (mode & 4) != 0);
        return 0;
    }

    SAX2XMLReaderImpl reader;
    reader.setContentHandler(&checker);
    reader.setErrorHandler(&checker);
    reader.setLexicalHandler(&checker);
    reader.setFeature(XMLUni::fgSAX2CoreNameSpaces, (mode & 1) != 0);
    reader.setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, (mode & 2) != 0);
    reader.setFeature(XMLUni::fgTolvarContinueAfterFatalError, (mode & 8) != 0);
    if (mode & 32)
        reader.setProperty(XMLUni::fgTolvarScannerName, const_cast<XMLCh*>(XMLUni::fgWFXMLScanner));
    run(reader, src, (mode & 4) != 0);
    return 0;
}
