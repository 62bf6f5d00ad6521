// count-elements FILE: counts the elements of a document and prints every
// error with its line and column, validating against the document's DTD.
#include <tolvar/parsers/SAX2XMLReaderImpl.hpp>
#include <tolvar/sax/ContentHandler.hpp>
#include <tolvar/sax/ErrorHandler.hpp>
#include <tolvar/sax/SAXParseException.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>

#include <clocale>
#include <cstdio>

using namespace tolvar;

// Counts start tags and prints error reports as a SAX2 parse runs, then prints the totals. One
// Counter serves as both content and error handler, so main registers it twice before parsing. The
// element total gathers in the Counter, while the error total comes from the reader.
class Counter : public ContentHandler, public ErrorHandler {
public:
    // Never set back to zero, so a Counter used for a second parse would add to the first total.
    unsigned long elements = 0;

    // Called once per element, empty ones included: <a><b/><b/></a> gives 3.
    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const,
        const Attributes&) override
    {
        ++elements;
    }
    void warning(const SAXParseException& e) override { print("warning", e); }
    void error(const SAXParseException& e) override { print("error", e); }
    void fatalError(const SAXParseException& e) override { print("fatal error", e); }

    // The rest of both interfaces: nothing to do here.
    void characters(const XMLCh* const, const unsigned int) override { }
    void endDocument() override { }
    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override { }
    void ignorableWhitespace(const XMLCh* const, const unsigned int) override { }
    void processingInstruction(const XMLCh* const, const XMLCh* const) override { }
    void setDocumentLocator(const Locator* const) override { }
    void startDocument() override { }
    void startPrefixMapping(const XMLCh* const, const XMLCh* const) override { }
    void endPrefixMapping(const XMLCh* const) override { }
    void resetErrors() override { }

private:
    static void print(const char* kind, const SAXParseException& e)
    {
        // The transcoded copy is owned here and must be released after printing.
        char* message = XMLString::transcode(e.getMessage());
        std::printf("%s at line %d, column %d: %s\n", kind, e.getLineNumber(),
            e.getColumnNumber(), message);
        XMLString::release(&message);
    }
};

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: count-elements FILE\n");
        return 64;
    }
    std::setlocale(LC_ALL, "");
    XMLPlatformUtils::Initialize();
    // Declared outside the block because the exit status needs it after the reader is destroyed.
    int errors;
    {
        SAX2XMLReaderImpl reader;
        Counter counter;
        reader.setContentHandler(&counter);
        reader.setErrorHandler(&counter);
        reader.setFeature(XMLUni::fgSAX2CoreValidation, true);
        reader.parse(argv[1]);
        errors = reader.getErrorCount();
        std::printf("%s: %lu elements, %d errors\n", argv[1], counter.elements, errors);
    } // the reader goes before Terminate
    XMLPlatformUtils::Terminate();
    // Collapsed to 1 because a raw count could wrap: where a status keeps eight bits, 256 errors
    // would read as 0.
    return errors ? 1 : 0;
}
