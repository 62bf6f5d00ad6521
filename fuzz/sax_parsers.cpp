// The SAX2 reader and the SAX 1 parser over arbitrary documents. The first
// byte picks the run (bit 0 namespaces, bit 1 namespace prefixes shown,
// bit 2 in steps through parseFirst and parseNext, bit 3 on after fatal
// errors, bit 4 the SAX 1 parser, bit 5 the well-formedness scanner by
// name); the rest is the document. Every external entity is served empty.
// Properties: no exception reaches the caller, and the events keep the
// rules of a parse (support/SaxEvents.hpp).
// fuzz-dictionary: wf_scanner.dict
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/framework/XMLPScanToken.hpp>
#include <tolvar/parsers/SAX2XMLReaderImpl.hpp>
#include <tolvar/parsers/SAXParser.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/FuzzSupport.hpp"
#include "support/SaxEvents.hpp"

#include <cstdint>

using namespace tolvar;
using namespace tolvar::fuzz;

namespace {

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
    const ParseInput none {};
    MemoryEntityResolver resolver(none);
    EventChecker checker;
    checker.begin((mode & 8) == 0, (mode & 16) == 0);

    if (mode & 16) {
        SAXParser parser;
        parser.setDocumentHandler(&checker);
        parser.setErrorHandler(&checker);
        parser.setEntityResolver(&resolver);
        parser.setDoNamespaces((mode & 1) != 0);
        parser.setExitOnFirstFatalError((mode & 8) == 0);
        if (mode & 32)
            parser.useScanner(XMLUni::fgWFXMLScanner);
        noEscape([&] { run(parser, src, (mode & 4) != 0); });
        checker.finish();
        return 0;
    }

    SAX2XMLReaderImpl reader;
    reader.setContentHandler(&checker);
    reader.setErrorHandler(&checker);
    reader.setLexicalHandler(&checker);
    reader.setEntityResolver(&resolver);
    reader.setFeature(XMLUni::fgSAX2CoreNameSpaces, (mode & 1) != 0);
    reader.setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, (mode & 2) != 0);
    reader.setFeature(XMLUni::fgTolvarContinueAfterFatalError, (mode & 8) != 0);
    if (mode & 32)
        reader.setProperty(XMLUni::fgTolvarScannerName, const_cast<XMLCh*>(XMLUni::fgWFXMLScanner));
    noEscape([&] { run(reader, src, (mode & 4) != 0); });
    checker.finish();
    return 0;
}
