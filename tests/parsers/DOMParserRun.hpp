// One parse through either DOM parser, whole or step by step, with the
// errors of both handler kinds written alike, and the built tree as text.
#ifndef TOLVAR_TESTS_PARSERS_DOMPARSERRUN_HPP
#define TOLVAR_TESTS_PARSERS_DOMPARSERRUN_HPP

#include <tolvar/dom/DOMErrorHandler.hpp>
#include <tolvar/parsers/AbstractDOMParser.hpp>
#include <tolvar/sax/ErrorHandler.hpp>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace tolvar {
class DOMBuilderImpl;
class DOMDocument;
class DOMNode;
class TolvarDOMParser;
} // namespace tolvar

namespace tolvar::test {

enum class Api { Tolvar, Builder };
enum class Steps { Whole, Progressive };

std::ostream& operator<<(std::ostream& out, Api api);
std::ostream& operator<<(std::ostream& out, Steps steps);

// What a run sets before it parses; each helper gives a changed copy.
// Validation is off unless asked for (the parsers' own default, auto,
// validates every document with a DOCTYPE that declares something).
struct Settings {
    bool namespaces = true;
    bool entityNodes = true;
    AbstractDOMParser::ValSchemes scheme = AbstractDOMParser::Val_Never;
    bool continueAfterFatal = false;
    // False: the DOM error handler answers false, the SAX one throws the
    // exception it was given (errors and fatal errors).
    bool accept = true;

    Settings noNamespaces() const;
    Settings expanding() const;
    Settings validating() const;
    Settings autoValidating() const;
    Settings continuing() const;
    Settings declining() const;
};

// The system id the runs give their documents unless told otherwise.
extern const char* const kDocumentId;

class DOMParserRun : public ErrorHandler, public DOMErrorHandler {
public:
    DOMParserRun(Api api, const Settings& settings);
    ~DOMParserRun() override;

    // The parser's current document after the parse (still the parser's).
    DOMDocument* parse(const std::string& text, Steps steps, const char* systemId = kDocumentId);

    AbstractDOMParser& parser();
    TolvarDOMParser* tolvar() { return fTolvar.get(); }
    DOMBuilderImpl* builder() { return fBuilder; }
    // Deletes the parser now (a test of what outlives it).
    void destroy();

    // "1 Unknown element 'c' @2:8;" per report: severity (0 warning,
    // 1 error, 2 fatal), text, line and column.
    std::string reports;
    // The last report's system id and (builder only) offset.
    std::string lastURI;
    int lastOffset = 0;
    // Called inside each report, before it is recorded.
    std::function<void()> onReport;

    // ErrorHandler
    void warning(const SAXParseException& e) override;
    void error(const SAXParseException& e) override;
    void fatalError(const SAXParseException& e) override;
    void resetErrors() override { }
    // DOMErrorHandler
    bool handleError(const DOMError& domError) override;

private:
    void record(int severity, const XMLCh* text, long line, long column);

    Api fApi;
    Settings fSettings;
    std::unique_ptr<TolvarDOMParser> fTolvar;
    DOMBuilderImpl* fBuilder = 0;
};

// Internal subsets and the text the document type gives back for them.
// The DTD scanner reports the white space before each attribute
// definition, and each definition adds its own space.
struct SubsetCase {
    const char* subset;
    const char* text;
};
extern const SubsetCase kSubsetCases[12];

// The tree in a compact form: elements as name{attributes}[children],
// attributes as name=value sorted by name, '~' after the value of one
// not specified; text 'x', CDATA %'x', comments !'x', processing
// instructions ?target'x', entity references &name[children], the
// document type <!DOCTYPE name>; siblings separated by commas. A document
// gives its children.
std::string shapeOf(const DOMNode* node);

// ASCII as it is, other units as \\uXXXX; "(null)" for null.
std::string text(const XMLCh* chars);

} // namespace tolvar::test

#endif
