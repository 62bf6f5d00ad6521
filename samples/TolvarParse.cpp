// tolvar-parse: parses each file given with the SAX2 reader (or the SAX 1
// parser, or the DOM parser), prints one count line per file and reports
// every error on standard error, in the user's locale.
//
//   tolvar-parse [options] FILE...     (tolvar-parse --help lists them)
//
// FILE is a path, a file: URL, or - for standard input. Exit status, the
// highest over all files and the schemas --load-grammar reads: 0 no error,
// 1 only validity (or schema) errors, 2 a fatal error or a file that could
// not be read, 64 a usage error.

#include <tolvar/framework/LocalFileInputSource.hpp>
#include <tolvar/framework/StdInInputSource.hpp>
#include <tolvar/framework/URLInputSource.hpp>
#include <tolvar/framework/XMLPScanToken.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/parsers/SAX2XMLReaderImpl.hpp>
#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/DOMImplementation.hpp>
#include <tolvar/parsers/SAXParser.hpp>
#include <tolvar/parsers/TolvarDOMParser.hpp>
#include <tolvar/sax/AttributeList.hpp>
#include <tolvar/sax/Attributes.hpp>
#include <tolvar/sax/ContentHandler.hpp>
#include <tolvar/sax/DocumentHandler.hpp>
#include <tolvar/sax/EntityResolver.hpp>
#include <tolvar/sax/ErrorHandler.hpp>
#include <tolvar/sax/SAXParseException.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLURL.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/common/Grammar.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>

#include "TreeCount.hpp"

#include <cctype>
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
    bool noExternal = false;
    bool quiet = false;
    // Schemas to read and cache before the files, in order.
    std::vector<std::string> grammars;
    std::vector<std::string> files;
};

// Text in the local code page, for the terminal; what it lacks shows as '?'.
std::string local(const XMLCh* text)
{
    if (!text)
        return std::string();
    char* const narrow = XMLString::transcode(text);
    std::string out(narrow ? narrow : "");
    char* toRelease = narrow;
    XMLString::release(&toRelease);
    return out;
}

// The text of a DOM exception: the DOM parsers pass on what node creation
// throws, a name the namespaces-aware DOM refuses for one.
std::string domMessage(const DOMException& e)
{
    if (e.msg)
        return local(e.msg);
    XMLCh text[256];
    if (DOMImplementation::loadDOMExceptionMsg(e.code, text, 255))
        return local(text);
    return "DOM exception " + std::to_string(e.code);
}

// Refuses every external id: the parse ends with a fatal error naming it.
class RefuseExternal : public EntityResolver {
public:
    InputSource* resolveEntity(const XMLCh* const, const XMLCh* const systemId) override
    {
        throw RuntimeException(__FILE__, __LINE__, XMLExcepts::CouldNotOpenExternalEntity, systemId);
    }
};

// The counts of one document and the worst report it drew.
class Counter : public ContentHandler, public DocumentHandler, public ErrorHandler {
public:
    unsigned long elements = 0;
    unsigned long attributes = 0;
    unsigned long characterUnits = 0;
    ExitStatus worst = Clean;
    // The file as given and its source's system id (while it is parsed): a
    // report on the document before any of it was read (it could not be
    // opened) names the file as given.
    std::string given;
    const XMLCh* document = nullptr;

    void restart()
    {
        elements = attributes = characterUnits = 0;
        worst = Clean;
        document = nullptr;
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
        const std::string ownId = local(document);
        std::string where = systemId && *systemId ? local(systemId) : ownId;
        if (e.getLineNumber() == 0 && where == ownId)
            where = given;
        std::fprintf(stderr, "%s:%d:%d: %s: %s\n", where.c_str(), e.getLineNumber(), e.getColumnNumber(),
            severity, local(e.getMessage()).c_str());
    }
};

// What an option asks for beyond its setting.
enum OptionAction { Go, Help, Version, Refused };

// One command-line option: its name, the values it takes ("" for none), its
// line of help, and what it does with its value.
struct OptionSpec {
    const char* name;
    const char* values;
    const char* help;
    OptionAction (*apply)(Options& options, const std::string& value, std::string& problem);
};

const OptionSpec kOptions[] = {
    { "--api", "sax2|sax|dom", "the front end (default sax2); dom counts the built tree",
        [](Options& o, const std::string& v, std::string& problem) {
            if (v != "sax2" && v != "sax" && v != "dom") {
                problem = "unknown API '" + v + "'";
                return Refused;
            }
            o.sax1 = v == "sax";
            o.dom = v == "dom";
            return Go;
        } },
    { "--validate", "never|always|auto", "validation (default auto: when the document has a DTD or a schema hint)",
        [](Options& o, const std::string& v, std::string& problem) {
            if (v == "never")
                o.validate = Options::Never;
            else if (v == "always")
                o.validate = Options::Always;
            else if (v == "auto")
                o.validate = Options::Auto;
            else {
                problem = "unknown validation '" + v + "'";
                return Refused;
            }
            return Go;
        } },
    { "--ns", "", "namespace processing (the default)",
        [](Options& o, const std::string&, std::string&) {
            o.namespaces = true;
            return Go;
        } },
    { "--no-ns", "", "no namespace processing",
        [](Options& o, const std::string&, std::string&) {
            o.namespaces = false;
            return Go;
        } },
    { "--schema", "", "schema processing (the default)",
        [](Options& o, const std::string&, std::string&) {
            o.schema = true;
            return Go;
        } },
    { "--no-schema", "", "no schema processing",
        [](Options& o, const std::string&, std::string&) {
            o.schema = false;
            return Go;
        } },
    { "--full-check", "", "full schema constraint checking",
        [](Options& o, const std::string&, std::string&) {
            o.fullCheck = true;
            return Go;
        } },
    { "--scanner", "NAME", "WFXMLScanner, IGXMLScanner (the default), SGXMLScanner or DGXMLScanner",
        [](Options& o, const std::string& v, std::string& problem) {
            for (const char* name : { "WFXMLScanner", "IGXMLScanner", "SGXMLScanner", "DGXMLScanner" }) {
                if (v == name) {
                    o.scanner = v;
                    return Go;
                }
            }
            problem = "unknown scanner '" + v + "'";
            return Refused;
        } },
    { "--load-grammar", "FILE",
        "read FILE as an XML Schema, cached for the files that follow, which\n"
        "                                 it validates with --validate=always (repeatable; not read\n"
        "                                 when its namespace is loaded already)",
        [](Options& o, const std::string& v, std::string& problem) {
            if (v.empty()) {
                problem = "no schema file named";
                return Refused;
            }
            o.grammars.push_back(v);
            return Go;
        } },
    { "--no-external", "", "read no external DTD subset or entity: each one named is a fatal error",
        [](Options& o, const std::string&, std::string&) {
            o.noExternal = true;
            return Go;
        } },
    { "--quiet", "", "no count lines",
        [](Options& o, const std::string&, std::string&) {
            o.quiet = true;
            return Go;
        } },
    { "--help", "", "print this help and exit",
        [](Options&, const std::string&, std::string&) { return Help; } },
    { "--version", "", "print the version and exit",
        [](Options&, const std::string&, std::string&) { return Version; } },
};

void printHelp()
{
    std::printf("usage: tolvar-parse [options] FILE...\n"
                "Parses each FILE (a path, a file: URL, or - for standard input), prints\n"
                "FILE: elements=N attributes=N characters=N time=T ms for each one without\n"
                "a fatal error, and reports errors on standard error as\n"
                "SYSTEMID:LINE:COL: fatal|error|warning: MESSAGE.\n\n"
                "options:\n");
    for (const OptionSpec& spec : kOptions) {
        std::string name = spec.name;
        if (*spec.values)
            name += std::string("=") + spec.values;
        std::printf("  %-30s %s\n", name.c_str(), spec.help);
    }
    std::printf("\nexit status, the highest over all files and schemas: 0 no error, 1 only\n"
                "validity or schema errors, 2 a fatal error or a file that could not be\n"
                "read, 64 a usage error. With --load-grammar, FILE may be left out.\n");
}

int usage(const std::string& problem)
{
    std::fprintf(stderr,
        "tolvar-parse: %s\nusage: tolvar-parse [options] FILE... (tolvar-parse --help lists the options)\n",
        problem.c_str());
    return Usage;
}

// Reads the arguments in order: anything but a known option, "-" or "--"
// is a file.
OptionAction readOptions(int argc, char** argv, Options& options, std::string& problem)
{
    bool filesOnly = false;
    for (int index = 1; index < argc; ++index) {
        const std::string arg = argv[index];
        if (filesOnly || arg.empty() || arg[0] != '-' || arg == "-") {
            options.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            filesOnly = true;
            continue;
        }
        const std::string::size_type equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const OptionSpec* found = 0;
        for (const OptionSpec& spec : kOptions)
            found = found ? found : (name == spec.name ? &spec : 0);
        if (!found || (equals == std::string::npos) != !*found->values) {
            problem = "unknown option or value '" + arg + "'";
            return Refused;
        }
        const OptionAction action = found->apply(
            options, equals == std::string::npos ? std::string() : arg.substr(equals + 1), problem);
        if (action != Go)
            return action;
    }
    if (options.files.empty() && options.grammars.empty()) {
        problem = "no file to parse";
        return Refused;
    }
    return Go;
}

void configure(SAX2XMLReaderImpl& reader, const Options& options, Counter& counter, RefuseExternal& refuse)
{
    reader.setContentHandler(&counter);
    reader.setErrorHandler(&counter);
    if (options.noExternal) {
        reader.setFeature(XMLUni::fgTolvarLoadExternalDTD, false);
        reader.setEntityResolver(&refuse);
    }
    reader.setFeature(XMLUni::fgSAX2CoreNameSpaces, options.namespaces);
    reader.setFeature(XMLUni::fgTolvarSchema, options.schema);
    reader.setFeature(XMLUni::fgTolvarSchemaFullChecking, options.fullCheck);
    reader.setFeature(XMLUni::fgSAX2CoreValidation, options.validate != Options::Never);
    reader.setFeature(XMLUni::fgTolvarDynamic, options.validate == Options::Auto);
    reader.setFeature(XMLUni::fgTolvarUseCachedGrammarInParse, !options.grammars.empty());
    if (!options.scanner.empty()) {
        XMLCh* name = XMLString::transcode(options.scanner.c_str());
        reader.setProperty(XMLUni::fgTolvarScannerName, name);
        XMLString::release(&name);
    }
}

void configure(SAXParser& parser, const Options& options, Counter& counter, RefuseExternal& refuse)
{
    parser.setDocumentHandler(&counter);
    parser.setErrorHandler(&counter);
    if (options.noExternal) {
        parser.setLoadExternalDTD(false);
        parser.setEntityResolver(&refuse);
    }
    parser.setDoNamespaces(options.namespaces);
    parser.setDoSchema(options.schema);
    parser.setValidationSchemaFullChecking(options.fullCheck);
    parser.setValidationScheme(options.validate == Options::Never ? SAXParser::Val_Never
            : options.validate == Options::Always                 ? SAXParser::Val_Always
                                                                  : SAXParser::Val_Auto);
    parser.useCachedGrammarInParse(!options.grammars.empty());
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
    DOMCounting(const Options& options, Counter& counter, RefuseExternal& refuse)
        : fCounter(counter)
    {
        fParser.setErrorHandler(&counter);
        if (options.noExternal) {
            fParser.setLoadExternalDTD(false);
            fParser.setEntityResolver(&refuse);
        }
        fParser.setDoNamespaces(options.namespaces);
        fParser.setDoSchema(options.schema);
        fParser.setValidationSchemaFullChecking(options.fullCheck);
        fParser.setIncludeIgnorableWhitespace(false);
        fParser.setValidationScheme(options.validate == Options::Never ? AbstractDOMParser::Val_Never
                : options.validate == Options::Always                 ? AbstractDOMParser::Val_Always
                                                                      : AbstractDOMParser::Val_Auto);
        fParser.useCachedGrammarInParse(!options.grammars.empty());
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
            countTree(top, fCounter.elements, fCounter.attributes, fCounter.characterUnits);
        fParser.resetDocumentPool();
    }
    Grammar* loadGrammar(const InputSource& source, const short grammarType, const bool toCache)
    {
        return fParser.loadGrammar(source, grammarType, toCache);
    }

private:
    // The DOM parser with its grammar resolver in reach.
    class Parser : public TolvarDOMParser {
    public:
        using AbstractDOMParser::getGrammarResolver;
    };

    Parser fParser;
    Counter& fCounter;

    friend GrammarResolver* resolverOf(const DOMCounting& counting) { return counting.fParser.getGrammarResolver(); }
};

// A URL scheme (a letter, then letters, digits, '+', '-' or '.', then ':')
// begins the text.
bool namesScheme(const std::string& text)
{
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    for (const char c : text) {
        if (c == ':')
            return true;
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return false;
}

// "-" as standard input (system id "stdin", so relative references resolve
// against the current directory), a text naming a scheme as a URL (so only
// file: URLs are opened, never another scheme's text as a path), anything
// else as a local path (made absolute by the source).
std::unique_ptr<InputSource> makeSource(const std::string& file)
{
    if (file == "-") {
        std::unique_ptr<InputSource> source = std::make_unique<StdInInputSource>();
        static const XMLCh stdinId[] = { 's', 't', 'd', 'i', 'n', 0 };
        source->setSystemId(stdinId);
        return source;
    }
    // Released however the source's construction ends: a URL that does not
    // parse throws.
    struct Transcoded {
        ~Transcoded() { XMLString::release(&units); }
        XMLCh* units;
    } text { XMLString::transcode(file.c_str()) };
    if (!text.units)
        return nullptr;
    if (namesScheme(file))
        return std::make_unique<URLInputSource>(XMLURL(text.units));
    return std::make_unique<LocalFileInputSource>(text.units);
}

// The targetNamespace attribute of a document's root element (empty when
// it has none), read without the rest; false when the document does not get
// that far.
class RootAttributes : public ContentHandler {
public:
    bool seen = false;
    std::basic_string<XMLCh> targetNamespace;

    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const, const Attributes& attrs) override
    {
        static const XMLCh kTargetNamespace[] = { 't', 'a', 'r', 'g', 'e', 't', 'N', 'a', 'm', 'e', 's', 'p', 'a',
            'c', 'e', 0 };
        if (seen)
            return;
        seen = true;
        const XMLCh* const value = attrs.getValue(kTargetNamespace);
        targetNamespace = value ? value : XMLUni::fgZeroLenString;
    }
    void characters(const XMLCh* const, const unsigned int) override { }
    void endDocument() override { }
    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override { }
    void ignorableWhitespace(const XMLCh* const, const unsigned int) override { }
    void processingInstruction(const XMLCh* const, const XMLCh* const) override { }
    void setDocumentLocator(const Locator* const) override { }
    void startDocument() override { }
    void startPrefixMapping(const XMLCh* const, const XMLCh* const) override { }
    void endPrefixMapping(const XMLCh* const) override { }
};

bool targetNamespaceOf(const InputSource& source, std::basic_string<XMLCh>& targetNamespace)
{
    SAX2XMLReaderImpl reader;
    RootAttributes root;
    reader.setContentHandler(&root);
    reader.setFeature(XMLUni::fgSAX2CoreNameSpaces, false);
    reader.setFeature(XMLUni::fgSAX2CoreValidation, false);
    reader.setFeature(XMLUni::fgTolvarLoadExternalDTD, false);
    XMLPScanToken token;
    try {
        if (reader.parseFirst(source, token)) {
            while (!root.seen && reader.parseNext(token)) { }
            reader.parseReset(token);
        }
    } catch (const XMLException&) {
        return false;
    }
    targetNamespace = root.targetNamespace;
    return root.seen;
}

// Whether the cached pool holds a grammar of the namespace. A load leaves
// the resolver's use of the pool off until the next parse.
bool isCached(GrammarResolver& resolver, const XMLCh* const targetNamespace)
{
    resolver.useCachedGrammarInParse(true);
    return resolver.getGrammar(targetNamespace) != 0;
}

GrammarResolver* resolverOf(const SAX2XMLReaderImpl& reader)
{
    return reader.getScanner().getGrammarResolver();
}

GrammarResolver* resolverOf(const SAXParser& parser)
{
    return parser.getScanner().getGrammarResolver();
}

// Runs one file's work; an exception that ends it is that file's fatal
// error.
template <class TWork>
void guarded(const std::string& file, Counter& counter, TWork work)
{
    std::string message;
    try {
        work();
        return;
    } catch (const XMLException& e) {
        message = local(e.getMessage());
    } catch (const DOMException& e) {
        message = domMessage(e);
    }
    std::fprintf(stderr, "%s:0:0: fatal: %s\n", file.c_str(), message.c_str());
    counter.worst = Fatal;
}

// Reads each schema of --load-grammar and caches it; the worst outcome. A
// schema nothing could be read from (the file cannot be opened, or holds
// no element) counts as a fatal error. A schema of a namespace loaded
// already (by an earlier file, or as a document one included or imported)
// is not read again.
template <class TParser>
ExitStatus loadGrammars(TParser& parser, const Options& options, Counter& counter)
{
    ExitStatus worst = Clean;
    for (const std::string& file : options.grammars) {
        counter.restart();
        guarded(file, counter, [&] {
            counter.given = file;
            std::unique_ptr<InputSource> source = makeSource(file);
            std::basic_string<XMLCh> targetNamespace;
            if (!source) {
                std::fprintf(
                    stderr, "%s:0:0: fatal: the file name cannot be read in this locale\n", file.c_str());
                counter.worst = Fatal;
            } else if (file != "-" // standard input cannot be read twice: it is always loaded
                && targetNamespaceOf(*source, targetNamespace)
                && isCached(*resolverOf(parser), targetNamespace.c_str())) {
                std::fprintf(stderr, "%s:0:0: warning: a schema of its namespace is loaded already: not read again\n",
                    file.c_str());
            } else {
                counter.document = source->getSystemId();
                const bool loaded = parser.loadGrammar(*source, Grammar::SchemaGrammarType, true) != nullptr;
                counter.document = nullptr;
                if (!loaded && counter.worst == Clean) {
                    std::fprintf(stderr, "%s:0:0: fatal: no schema could be read from the file\n", file.c_str());
                    counter.worst = Fatal;
                }
            }
        });
        if (counter.worst > worst)
            worst = counter.worst;
    }
    return worst;
}

template <class TParser>
ExitStatus parseAll(TParser& parser, const Options& options, Counter& counter)
{
    ExitStatus worst = loadGrammars(parser, options, counter);
    for (const std::string& file : options.files) {
        counter.restart();
        const auto start = std::chrono::steady_clock::now();
        guarded(file, counter, [&] {
            counter.given = file;
            std::unique_ptr<InputSource> source = makeSource(file);
            if (!source) {
                std::fprintf(
                    stderr, "%s:0:0: fatal: the file name cannot be read in this locale\n", file.c_str());
                counter.worst = Fatal;
            } else {
                counter.document = source->getSystemId();
                parser.parse(*source);
                counter.document = nullptr;
            }
        });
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
    // Messages and file names in the user's locale; the count line's
    // numbers keep their C form (no decimal comma).
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    Options options;
    std::string problem;
    switch (readOptions(argc, argv, options, problem)) {
    case Help:
        printHelp();
        return Clean;
    case Version:
        std::printf("tolvar-parse %s\n", TOLVAR_VERSION);
        return Clean;
    case Refused:
        return usage(problem);
    case Go:
        break;
    }

    try {
        XMLPlatformUtils::Initialize();
    } catch (const XMLException& e) {
        // Without the library there is no code page conversion: ASCII only.
        std::string message;
        for (const XMLCh* unit = e.getMessage(); unit && *unit; ++unit)
            message += *unit < 0x80 ? static_cast<char>(*unit) : '?';
        std::fprintf(stderr, "tolvar-parse: the library cannot start: %s\n", message.c_str());
        return Fatal;
    }

    ExitStatus status;
    {
        Counter counter;
        RefuseExternal refuse;
        if (options.dom) {
            DOMCounting parser(options, counter, refuse);
            status = parseAll(parser, options, counter);
        } else if (options.sax1) {
            SAXParser parser;
            configure(parser, options, counter, refuse);
            status = parseAll(parser, options, counter);
        } else {
            SAX2XMLReaderImpl reader;
            configure(reader, options, counter, refuse);
            status = parseAll(reader, options, counter);
        }
    }
    XMLPlatformUtils::Terminate();
    std::fflush(stdout);
    return status;
}
