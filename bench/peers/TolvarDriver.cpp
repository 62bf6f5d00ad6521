// Tolvar-C on a document already in memory (a MemBufInputSource over the
// bytes, not copied), configured as compare.sh runs tolvar-parse, so that
// bench/compare.sh can time the parse work alone beside the peers'
// in-memory entry points: the SAX2 reader with namespaces, the DOM parser
// and a walk of its tree, each without and with DTD validation.
#include "PeerDriver.hpp"
#include "TreeCount.hpp"

#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/parsers/SAX2XMLReaderImpl.hpp>
#include <tolvar/parsers/TolvarDOMParser.hpp>
#include <tolvar/sax/Attributes.hpp>
#include <tolvar/sax/ContentHandler.hpp>
#include <tolvar/sax/ErrorHandler.hpp>
#include <tolvar/sax/SAXParseException.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLUni.hpp>

#include <memory>

using namespace tolvar;

namespace {

class Counter : public ContentHandler, public ErrorHandler {
public:
    peer::Counts* counts = nullptr;
    bool fatal = false;

    void characters(const XMLCh* const, const unsigned int length) override { counts->text += length; }
    void endDocument() override { }
    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override { }
    void ignorableWhitespace(const XMLCh* const, const unsigned int) override { }
    void processingInstruction(const XMLCh* const, const XMLCh* const) override { }
    void setDocumentLocator(const Locator* const) override { }
    void startDocument() override { }
    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const, const Attributes& attrs) override
    {
        ++counts->elements;
        counts->attributes += attrs.getLength();
    }
    void startPrefixMapping(const XMLCh* const, const XMLCh* const) override { }
    void endPrefixMapping(const XMLCh* const) override { }

    void warning(const SAXParseException&) override { }
    void error(const SAXParseException&) override { }
    void fatalError(const SAXParseException&) override { fatal = true; }
    void resetErrors() override { }
};

Counter gCounter;

// One parser of each kind for the process, as tolvar-parse keeps one for
// all its files; dropped before the library stops.
std::unique_ptr<SAX2XMLReaderImpl> gReader;
std::unique_ptr<TolvarDOMParser> gDOMParser;

// The bytes in place, as the peers read them.
struct InPlace : MemBufInputSource {
    InPlace(const peer::Bytes& bytes, const char* name)
        : MemBufInputSource(reinterpret_cast<const XMLByte*>(bytes.data),
              static_cast<unsigned int>(bytes.size), name)
    {
        setCopyBufToStream(false);
    }
};

bool saxWith(const peer::Bytes& bytes, const char* name, peer::Counts& counts, const bool validate)
{
    if (!gReader) {
        gReader = std::make_unique<SAX2XMLReaderImpl>();
        gReader->setContentHandler(&gCounter);
        gReader->setErrorHandler(&gCounter);
        gReader->setFeature(XMLUni::fgSAX2CoreValidation, validate);
        gReader->setFeature(XMLUni::fgTolvarDynamic, false);
        // As tolvar-parse --no-schema: no schema a document names is read.
        gReader->setFeature(XMLUni::fgTolvarSchema, false);
    }
    gCounter.counts = &counts;
    gCounter.fatal = false;
    gReader->parse(InPlace(bytes, name));
    return !gCounter.fatal;
}

bool sax(const peer::Bytes& bytes, const char* name, peer::Counts& counts)
{
    return saxWith(bytes, name, counts, false);
}

bool saxValid(const peer::Bytes& bytes, const char* name, peer::Counts& counts)
{
    return saxWith(bytes, name, counts, true);
}

bool domWith(const peer::Bytes& bytes, const char* name, peer::Counts& counts, const bool validate)
{
    if (!gDOMParser) {
        gDOMParser = std::make_unique<TolvarDOMParser>();
        gDOMParser->setErrorHandler(&gCounter);
        gDOMParser->setDoNamespaces(true);
        gDOMParser->setIncludeIgnorableWhitespace(false);
        gDOMParser->setValidationScheme(validate ? AbstractDOMParser::Val_Always : AbstractDOMParser::Val_Never);
        gDOMParser->setDoSchema(false);
    }
    gCounter.fatal = false;
    gDOMParser->parse(InPlace(bytes, name));
    if (const DOMNode* const top = gDOMParser->getDocument())
        countTree(top, counts.elements, counts.attributes, counts.text);
    gDOMParser->resetDocumentPool();
    return !gCounter.fatal;
}

bool dom(const peer::Bytes& bytes, const char* name, peer::Counts& counts)
{
    return domWith(bytes, name, counts, false);
}

bool domValid(const peer::Bytes& bytes, const char* name, peer::Counts& counts)
{
    return domWith(bytes, name, counts, true);
}

const peer::Mode modes[] = {
    { "sax", sax, false, "SAX2XMLReaderImpl over a MemBufInputSource, namespaces on, not validating" },
    { "sax-valid", saxValid, false, "the same, validating against the DTD" },
    { "dom", dom, false, "TolvarDOMParser over a MemBufInputSource, then a walk of the tree" },
    { "dom-valid", domValid, false, "the same, validating against the DTD" },
};

} // namespace

int main(int argc, char** argv)
{
    XMLPlatformUtils::Initialize();
    const int status = peer::run(argc, argv, modes);
    gReader.reset();
    gDOMParser.reset();
    XMLPlatformUtils::Terminate();
    return status;
}
