// tolvar-parse: parses each file given with the SAX2 reader (or the SAX 1
// parser, or the DOM parser), prints one count line per file and reports
// every error on standard error.
//
//   tolvar-parse [options] FILE...
//     --api=sax2|sax|dom                the front end (default sax2); dom
//                                       counts the built tree
//     --validate=never|always|auto      validation (default auto)
//     --ns, --no-ns                     namespace processing (default on)
//     --schema, --no-schema             schema processing (default on)
//     --full-check                      full schema constraint checking
//     --scanner=NAME                    WFXMLScanner, IGXMLScanner,
//                                       SGXMLScanner or DGXMLScanner
//     --quiet                           no count lines
//
// Exit status, the highest over all files: 0 no error, 1 only validity
// errors, 2 a fatal error or a file that could not be read, 64 a usage
// error.

#include <tolvar/framework/LocalFileInputSource.hpp>
#include <tolvar/framework/URLInputSource.hpp>
#include <tolvar/parsers/SAX2XMLReaderImpl.hpp>
#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/dom/DOMNode.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/parsers/SAXParser.hpp>
#include <tolvar/parsers/TolvarDOMParser.hpp>
#include <tolvar/sax/AttributeList.hpp>
#include <tolvar/sax/Attributes.hpp>
#include <tolvar/sax/ContentHandler.hpp>
#include <tolvar/sax/DocumentHandler.hpp>
#include <tolvar/sax/ErrorHandler.hpp>
#include <tolvar/sax/SAXParseException.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLURL.hpp>
#include <tolvar/util/XMLUni.hpp>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace tolvar;

namespace {

enum ExitStatus { Clean = 0, Invalid = 1, Fatal = 2, Usage = 64 };

struct Options {
    bool sax1 = false;
    bool dom = false;
    enum { Never, Always, Auto } validate = Auto;
    bool namespaces = true;
    bool schema = true;
    bool fullCheck = false;
    std::string scanner;
    bool quiet = false;
    std::vector<std::string> files;
};

// UTF-8 for the terminal, whatever the locale.
std::string utf8(const XMLCh* text)
{
    std::string out;
    if (!text)
        return out;
    for (; *text; ++text) {
        unsigned long unit = *text;
        if (unit >= 0xD800 && unit <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (text[1] - 0xDC00);
            ++text;
        }
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else if (unit < 0x800) {
            out += static_cast<char>(0xC0 | (unit >> 6));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else if (unit < 0x10000) {
            out += static_cast<char>(0xE0 | (unit >> 12));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (unit >> 18));
            out += static_cast<char>(0x80 | ((unit >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

// The counts of one document and the worst report it drew.
class Counter : public ContentHandler, public DocumentHandler, public ErrorHandler {
public:
    unsigned long elements = 0;
    unsigned long attributes = 0;
    unsigned long characterUnits = 0;
    ExitStatus worst = Clean;
    // Named in reports that carry no system id (the document could not be
    // opened, for one).
    std::string document;

    void restart()
    {
        elements = attributes = characterUnits = 0;
        worst = Clean;
    }

    // Both APIs.
    void characters(const XMLCh* const, const unsigned int length) override { characterUnits += length; }
    void endDocument() override { }
    void ignorableWhitespace(const XMLCh* const, const unsigned int) override { }
    void processingInstruction(const XMLCh* const, const XMLCh* const) override { }
    void setDocumentLocator(const Locator* const) override { }
    void startDocument() override { }

    // SAX 2.
    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override { }
    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const, const Attributes& attrs) override
    {
        ++elements;
        attributes += attrs.getLength();
    }
    void startPrefixMapping(const XMLCh* const, const XMLCh* const) override { }
    void endPrefixMapping(const XMLCh* const) override { }

    // SAX 1.
    void endElement(const XMLCh* const) override { }
    void resetDocument() override { }
    void startElement(const XMLCh* const, AttributeList& attrs) override
    {
        ++elements;
        attributes += attrs.getLength();
    }

    // Errors.
    void warning(const SAXParseException& e) override { report("warning", e); }
    void error(const SAXParseException& e) override
    {
        report("error", e);
        if (worst < Invalid)
            worst = Invalid;
    }
    void fatalError(const SAXParseException& e) override
    {
        report("fatal", e);
        worst = Fatal;
    }
    void resetErrors() override { }

private:
    void report(const char* severity, const SAXParseException& e) const
    {
        const XMLCh* const systemId = e.getSystemId();
        std::fprintf(stderr, "%s:%d:%d: %s: %s\n", systemId && *systemId ? utf8(systemId).c_str() : document.c_str(),
            e.getLineNumber(), e.getColumnNumber(), severity, utf8(e.getMessage()).c_str());
    }
};

int usage(const char* problem)
{
    if (problem)
        std::fprintf(stderr, "tolvar-parse: %s\n", problem);
    std::fprintf(stderr,
        "usage: tolvar-parse [--api=sax2|sax|dom] [--validate=never|always|auto] [--ns|--no-ns]\n"
        "                    [--schema|--no-schema] [--full-check] [--scanner=NAME] [--quiet] FILE...\n");
    return Usage;
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// False, after the message, for anything but a known option or a file.
bool readOptions(int argc, char** argv, Options& options, std::string& problem)
{
    static const char* const scanners[] = { "WFXMLScanner", "IGXMLScanner", "SGXMLScanner", "DGXMLScanner" };
    bool filesOnly = false;
    for (int index = 1; index < argc; ++index) {
        const std::string arg = argv[index];
        if (filesOnly || arg.empty() || arg[0] != '-' || arg == "-") {
            options.files.push_back(arg);
        } else if (arg == "--") {
            filesOnly = true;
        } else if (arg == "--api=sax2" || arg == "--api=sax" || arg == "--api=dom") {
            options.sax1 = arg == "--api=sax";
            options.dom = arg == "--api=dom";
        } else if (arg == "--validate=never") {
            options.validate = Options::Never;
        } else if (arg == "--validate=always") {
            options.validate = Options::Always;
        } else if (arg == "--validate=auto") {
            options.validate = Options::Auto;
        } else if (arg == "--ns" || arg == "--no-ns") {
            options.namespaces = arg == "--ns";
        } else if (arg == "--schema" || arg == "--no-schema") {
            options.schema = arg == "--schema";
        } else if (arg == "--full-check") {
            options.fullCheck = true;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (startsWith(arg, "--scanner=")) {
            options.scanner = arg.substr(std::strlen("--scanner="));
            bool known = false;
            for (const char* name : scanners)
                known = known || options.scanner == name;
            if (!known) {
                problem = "unknown scanner '" + options.scanner + "'";
                return false;
            }
        } else {
            problem = "unknown option or value '" + arg + "'";
            return false;
        }
    }
    if (options.files.empty()) {
        problem = "no file to parse";
        return false;
    }
    return true;
}

void configure(SAX2XMLReaderImpl& reader, const Options& options, Counter& counter)
{
    reader.setContentHandler(&counter);
    reader.setErrorHandler(&counter);
    reader.setFeature(XMLUni::fgSAX2CoreNameSpaces, options.namespaces);
    reader.setFeature(XMLUni::fgTolvarSchema, options.schema);
    reader.setFeature(XMLUni::fgTolvarSchemaFullChecking, options.fullCheck);
    reader.setFeature(XMLUni::fgSAX2CoreValidation, options.validate != Options::Never);
    reader.setFeature(XMLUni::fgTolvarDynamic, options.validate == Options::Auto);
    if (!options.scanner.empty()) {
        XMLCh* name = XMLString::transcode(options.scanner.c_str());
        reader.setProperty(XMLUni::fgTolvarScannerName, name);
        XMLString::release(&name);
    }
}

void configure(SAXParser& parser, const Options& options, Counter& counter)
{
    parser.setDocumentHandler(&counter);
    parser.setErrorHandler(&counter);
    parser.setDoNamespaces(options.namespaces);
    parser.setDoSchema(options.schema);
    parser.setValidationSchemaFullChecking(options.fullCheck);
    parser.setValidationScheme(options.validate == Options::Never ? SAXParser::Val_Never
            : options.validate == Options::Always                 ? SAXParser::Val_Always
                                                                  : SAXParser::Val_Auto);
    if (!options.scanner.empty()) {
        XMLCh* name = XMLString::transcode(options.scanner.c_str());
        parser.useScanner(name);
        XMLString::release(&name);
    }
}

// The DOM parser, counting the tree it built: elements, attributes in
// their maps and units of text and CDATA data, walked without recursion.
class DOMCounting {
public:
    DOMCounting(const Options& options, Counter& counter)
        : fCounter(counter)
    {
        fParser.setErrorHandler(&counter);
        fParser.setDoNamespaces(options.namespaces);
        fParser.setDoSchema(options.schema);
        fParser.setValidationSchemaFullChecking(options.fullCheck);
        fParser.setIncludeIgnorableWhitespace(false);
        fParser.setValidationScheme(options.validate == Options::Never ? AbstractDOMParser::Val_Never
                : options.validate == Options::Always                 ? AbstractDOMParser::Val_Always
                                                                      : AbstractDOMParser::Val_Auto);
        if (!options.scanner.empty()) {
            XMLCh* name = XMLString::transcode(options.scanner.c_str());
            fParser.useScanner(name);
            XMLString::release(&name);
        }
    }

    void parse(const InputSource& source)
    {
        fParser.parse(source);
        if (const DOMNode* const top = fParser.getDocument())
            count(top);
        fParser.resetDocumentPool();
    }

private:
    void count(const DOMNode* const top)
    {
        const DOMNode* node = top;
        while (node) {
            switch (node->getNodeType()) {
            case DOMNode::ELEMENT_NODE:
                ++fCounter.elements;
                fCounter.attributes += node->getAttributes()->getLength();
                break;
            case DOMNode::TEXT_NODE:
            case DOMNode::CDATA_SECTION_NODE:
                fCounter.characterUnits += static_cast<const DOMText*>(node)->getLength();
                break;
            default:
                break;
            }
            if (const DOMNode* const child = node->getFirstChild()) {
                node = child;
                continue;
            }
            while (node && node != top && !node->getNextSibling())
                node = node->getParentNode();
            node = node && node != top ? node->getNextSibling() : 0;
        }
    }

    TolvarDOMParser fParser;
    Counter& fCounter;
};

// A file: URL as a URL, anything else as a local path (made absolute by
// the source).
std::unique_ptr<InputSource> makeSource(const std::string& file)
{
    XMLCh* const text = XMLString::transcode(file.c_str());
    if (!text)
        return nullptr;
    std::unique_ptr<InputSource> source;
    if (startsWith(file, "file:"))
        source = std::make_unique<URLInputSource>(XMLURL(text));
    else
        source = std::make_unique<LocalFileInputSource>(text);
    XMLCh* toRelease = text;
    XMLString::release(&toRelease);
    return source;
}

template <class TParser>
ExitStatus parseAll(TParser& parser, const Options& options, Counter& counter)
{
    ExitStatus worst = Clean;
    for (const std::string& file : options.files) {
        counter.restart();
        const auto start = std::chrono::steady_clock::now();
        try {
            std::unique_ptr<InputSource> source = makeSource(file);
            if (!source) {
                std::fprintf(stderr, "%s: fatal: the file name cannot be read in this locale\n", file.c_str());
                counter.worst = Fatal;
            } else {
                counter.document = utf8(source->getSystemId());
                parser.parse(*source);
            }
        } catch (const XMLException& e) {
            std::fprintf(stderr, "%s: fatal: %s\n", file.c_str(), utf8(e.getMessage()).c_str());
            counter.worst = Fatal;
        }
        const double ms
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!options.quiet && counter.worst != Fatal)
            std::printf("%s: elements=%lu attributes=%lu characters=%lu time=%.3f ms\n", file.c_str(),
                counter.elements, counter.attributes, counter.characterUnits, ms);
        if (counter.worst > worst)
            worst = counter.worst;
    }
    return worst;
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "");
    Options options;
    std::string problem;
    if (!readOptions(argc, argv, options, problem))
        return usage(problem.c_str());

    try {
        XMLPlatformUtils::Initialize();
    } catch (const XMLException& e) {
        std::fprintf(stderr, "tolvar-parse: the library cannot start: %s\n", utf8(e.getMessage()).c_str());
        return Fatal;
    }

    ExitStatus status;
    {
        Counter counter;
        if (options.dom) {
            DOMCounting parser(options, counter);
            status = parseAll(parser, options, counter);
        } else if (options.sax1) {
            SAXParser parser;
            configure(parser, options, counter);
            status = parseAll(parser, options, counter);
        } else {
            SAX2XMLReaderImpl reader;
            configure(reader, options, counter);
            status = parseAll(reader, options, counter);
        }
    }
    XMLPlatformUtils::Terminate();
    std::fflush(stdout);
    return status;
}
