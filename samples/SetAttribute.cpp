// set-attribute FILE TAG NAME VALUE OUTPUT: sets attribute NAME to VALUE on
// every element TAG of a document and writes the document to OUTPUT.
#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/DOMImplementation.hpp>
#include <tolvar/dom/DOMNodeList.hpp>
#include <tolvar/dom/DOMWriter.hpp>
#include <tolvar/framework/LocalFileFormatTarget.hpp>
#include <tolvar/parsers/TolvarDOMParser.hpp>
#include <tolvar/sax/ErrorHandler.hpp>
#include <tolvar/sax/SAXParseException.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLException.hpp>
#include <tolvar/util/XMLString.hpp>

#include <clocale>
#include <cstdio>

using namespace tolvar;

class Reporter : public ErrorHandler {
public:
    bool failed = false;

    void warning(const SAXParseException& e) override { print("warning", e); }
    void error(const SAXParseException& e) override { print("error", e); }
    void fatalError(const SAXParseException& e) override
    {
        failed = true;
        print("fatal error", e);
    }
    void resetErrors() override { }

private:
    static void print(const char* kind, const SAXParseException& e)
    {
        char* message = XMLString::transcode(e.getMessage());
        std::fprintf(stderr, "%s at line %d, column %d: %s\n", kind, e.getLineNumber(),
            e.getColumnNumber(), message);
        XMLString::release(&message);
    }
};

// A command-line text as XMLCh, released with the object.
struct Text {
    explicit Text(const char* text) : units(XMLString::transcode(text)) { }
    ~Text() { XMLString::release(&units); }
    XMLCh* units;
};

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: set-attribute FILE TAG NAME VALUE OUTPUT\n");
        return 64;
    }
    std::setlocale(LC_ALL, "");
    XMLPlatformUtils::Initialize();
    int status = 2;
    try {
        const Text tag(argv[2]), name(argv[3]), value(argv[4]);
        TolvarDOMParser parser;
        Reporter reporter;
        parser.setErrorHandler(&reporter);
        parser.parse(argv[1]);
        DOMDocument* const doc = parser.getDocument(); // the parser's, gone with it
        if (!reporter.failed && doc) {
            DOMNodeList* const found = doc->getElementsByTagName(tag.units);
            for (unsigned long i = 0; i < found->getLength(); ++i)
                static_cast<DOMElement*>(found->item(i))->setAttribute(name.units, value.units);
            LocalFileFormatTarget target(argv[5]);
            DOMWriter* const writer = DOMImplementation::getImplementation()->createDOMWriter();
            status = writer->writeNode(&target, *doc) ? 0 : 2;
            writer->release();
            std::printf("%s: %lu elements changed, written to %s\n", argv[1], found->getLength(),
                argv[5]);
        }
    } catch (const XMLException& e) { // a file that cannot be written, for one
        char* message = XMLString::transcode(e.getMessage());
        std::fprintf(stderr, "%s\n", message);
        XMLString::release(&message);
    } catch (const DOMException& e) { // an attribute name that is not a name, for one
        char* message = XMLString::transcode(e.msg);
        std::fprintf(stderr, "%s\n", message);
        XMLString::release(&message);
    } // the parser, its document and the writer are gone before Terminate
    XMLPlatformUtils::Terminate();
    return status;
}
