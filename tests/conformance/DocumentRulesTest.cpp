// Small documents that the rules of XML 1.0, XML 1.1 and Namespaces in XML
// judge one way, each with its verdict: valid, invalid (a validity error),
// not well-formed (a fatal error) or only warned about, and the code of the
// first report. Every document runs through the DTD scanner and the default
// scanner, the well-formedness scanner too when it has no document type
// declaration, and through the three front ends, which must report the
// same first message with the same severity.
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/parsers/SAX2XMLReaderImpl.hpp>
#include <tolvar/parsers/SAXParser.hpp>
#include <tolvar/parsers/TolvarDOMParser.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/EncodedBytes.hpp"
#include "support/LibraryFixture.hpp"
#include "support/RecordingSAXHandlers.hpp"
#include "support/ScannerRig.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

enum Verdict { Valid, Invalid, NotWF, Warned };

const char* verdictName(const Verdict verdict)
{
    switch (verdict) {
    case Valid:
        return "valid";
    case Invalid:
        return "invalid";
    case NotWF:
        return "not well-formed";
    default:
        return "warned";
    }
}

struct Rule {
    // What the document shows.
    const char* name;
    // Its text; "DATA/" stands for the folder of the test data.
    std::string text;
    bool validate;
    bool namespaces;
    Verdict verdict;
    // The code of the first report (in the domain its severity implies:
    // XMLValid for an invalid document, XMLErrors otherwise); 0 for none.
    unsigned int code;
};

const bool kVal = true;
const bool kNoVal = false;
const bool kNS = true;
const bool kNoNS = false;

const std::string kDecl11 = "<?xml version='1.1'?>\n";
const std::string kDecl10 = "<?xml version='1.0'?>\n";
// An unparsed entity u, for ENTITY and ENTITIES values.
const std::string kUnparsedU = "<!NOTATION n SYSTEM 'n'><!ENTITY u SYSTEM 'u' NDATA n>";
// A document whose attributes are declared in an external subset.
const std::string kStandalone
    = "<?xml version='1.0' standalone='yes'?><!DOCTYPE a SYSTEM 'DATA/standalone.dtd'>";

const Rule kRules[] = {
    // XML 1.1 names: the ranges leave out U+00D7, U+00F7 and U+FDD0-U+FDEF.
    { "1.1 names take U+00D8 and U+FDF0", kDecl11 + "<a\u00D8\uFDF0/>", kNoVal, kNS, Valid, 0 },
    { "1.1 name with U+00D7", kDecl11 + "<a\u00D7/>", kNoVal, kNS, NotWF, 174 },
    { "1.1 name with U+00F7", kDecl11 + "<a b\u00F7='1'/>", kNoVal, kNS, NotWF, 180 },
    { "1.1 name starting with U+FDD0", kDecl11 + "<\uFDD0/>", kNoVal, kNS, NotWF, 183 },
    { "1.1 name with U+FDEF", kDecl11 + "<a\uFDEF/>", kNoVal, kNoNS, NotWF, 174 },

    // XML 1.1 line ends: NEL and U+2028 end lines as written in external
    // text, and are plain characters from references and internal entities.
    { "1.1 literal NEL between attributes", kDecl11 + "<a x='1'\u0085y='2'/>", kNoVal, kNS, Valid, 0 },
    { "1.0 literal NEL between attributes", kDecl10 + "<a x='1'\u0085y='2'/>", kNoVal, kNS, NotWF, 207 },
    { "1.1 literal U+2028 in element content",
        kDecl11 + "<!DOCTYPE a [<!ELEMENT a (b*)><!ELEMENT b EMPTY>]><a>\u2028<b/></a>", kVal, kNS, Valid,
        0 },
    { "1.1 NEL reference in element content",
        kDecl11 + "<!DOCTYPE a [<!ELEMENT a (b*)><!ELEMENT b EMPTY>]><a>&#x85;<b/></a>", kVal, kNS, Invalid,
        22 },
    { "1.1 NEL from an internal entity in element content",
        kDecl11 + "<!DOCTYPE a [<!ELEMENT a (b*)><!ELEMENT b EMPTY><!ENTITY n '&#x85;'>]><a>&n;<b/></a>",
        kVal, kNS, Invalid, 22 },
    { "1.1 NEL from an internal entity in an NMTOKEN value",
        kDecl11 + "<!DOCTYPE a [<!ELEMENT a EMPTY><!ATTLIST a t NMTOKEN #IMPLIED><!ENTITY n 'x&#x85;y'>]>"
            + "<a t='&n;'/>",
        kVal, kNS, Invalid, 24 },
    { "1.1 NEL reference between attributes of a tag in an entity",
        kDecl11 + "<!DOCTYPE a [<!ENTITY e \"<b x='1'&#x85;y='2'/>\">]><a>&e;</a>", kNoVal, kNS, NotWF, 207 },

    // XML 1.1 restricted characters: refused as written, taken from
    // references, also through an internal entity's text.
    { "1.1 restricted character reference", kDecl11 + "<a>&#x0C;</a>", kNoVal, kNS, Valid, 0 },
    { "1.1 restricted character written", kDecl11 + "<a>\x0C</a>", kNoVal, kNS, NotWF, 196 },
    { "1.0 restricted character reference", kDecl10 + "<a>&#x0C;</a>", kNoVal, kNS, NotWF, 224 },
    { "1.1 restricted character from an internal entity",
        kDecl11 + "<!DOCTYPE a [<!ENTITY e '&#x0C;&#x1;'>]><a t='&e;'>&e;</a>", kNoVal, kNS, Valid, 0 },
    { "1.1 restricted character from an entity in a comment",
        kDecl11 + "<!DOCTYPE a [<!ENTITY e '<!--&#x7F;-->'>]><a>&e;</a>", kNoVal, kNS, Valid, 0 },
    { "1.1 restricted character written in an entity value",
        kDecl11 + "<!DOCTYPE a [<!ENTITY e '\x0C'>]><a>&e;</a>", kNoVal, kNS, NotWF, 196 },

    // Namespaces in XML 1.1 undeclare a prefix with an empty value; XML 1.0
    // refuses the declaration.
    { "1.1 prefix used where it is undeclared",
        kDecl11 + "<p:a xmlns:p='urn:x'><p:b xmlns:p=''><p:c/></p:b></p:a>", kNoVal, kNS, NotWF, 277 },
    { "1.1 attribute prefix used where it is undeclared",
        kDecl11 + "<p:a xmlns:p='urn:x'><b xmlns:p='' p:x='1'/></p:a>", kNoVal, kNS, NotWF, 277 },
    { "1.1 prefix undeclared and not used", kDecl11 + "<p:a xmlns:p='urn:x'><b xmlns:p=''/><p:c/></p:a>",
        kNoVal, kNS, Valid, 0 },
    { "1.1 prefix declared again inside its undeclaration",
        kDecl11 + "<a xmlns:p=''><p:b xmlns:p='urn:y'/></a>", kNoVal, kNS, Valid, 0 },
    { "1.0 empty prefix declaration", kDecl10 + "<p:a xmlns:p='urn:x'><b xmlns:p=''/></p:a>", kNoVal, kNS,
        NotWF, 300 },
    { "1.1 empty default namespace", kDecl11 + "<a xmlns='urn:x'><b xmlns=''/></a>", kNoVal, kNS, Valid, 0 },

    // An element declared EMPTY holds nothing: no comment, processing
    // instruction or entity reference, not even to an empty entity.
    { "EMPTY element with a comment", "<!DOCTYPE a [<!ELEMENT a EMPTY>]><a><!--c--></a>", kVal, kNS, Invalid,
        7 },
    { "EMPTY element with a processing instruction", "<!DOCTYPE a [<!ELEMENT a EMPTY>]><a><?p x?></a>", kVal,
        kNS, Invalid, 7 },
    { "EMPTY element with a reference to an empty entity",
        "<!DOCTYPE a [<!ELEMENT a EMPTY><!ENTITY e ''>]><a>&e;</a>", kVal, kNS, Invalid, 7 },
    { "EMPTY element with character data from an entity",
        "<!DOCTYPE a [<!ELEMENT a EMPTY><!ENTITY e 'x'>]><a>&e;</a>", kVal, kNS, Invalid, 22 },
    { "EMPTY element with a comment in a child of it",
        "<!DOCTYPE a [<!ELEMENT a EMPTY><!ELEMENT b ANY>]><a><b><!--c--></b></a>", kVal, kNS, Invalid, 7 },
    { "EMPTY element with an end tag", "<!DOCTYPE a [<!ELEMENT a EMPTY>]><a></a>", kVal, kNS, Valid, 0 },
    { "EMPTY element with a comment, not validating", "<!DOCTYPE a [<!ELEMENT a EMPTY>]><a><!--c--></a>",
        kNoVal, kNS, Valid, 0 },
    { "ANY element with a comment beside an EMPTY one",
        "<!DOCTYPE a [<!ELEMENT a ANY><!ELEMENT b EMPTY>]><a><b/><!--c--><?p?><b></b></a>", kVal, kNS, Valid,
        0 },

    // Element content: white space from a character reference is character
    // data; written white space, in the document or an entity's text, is
    // not.
    { "space reference in element content",
        "<!DOCTYPE a [<!ELEMENT a (b*)><!ELEMENT b EMPTY>]><a>&#32;<b/></a>", kVal, kNS, Invalid, 22 },
    { "tab reference among written white space in element content",
        "<!DOCTYPE a [<!ELEMENT a (b*)><!ELEMENT b EMPTY>]><a>\n <b/> &#9; <b/></a>", kVal, kNS, Invalid,
        22 },
    { "space from an entity in element content",
        "<!DOCTYPE a [<!ELEMENT a (b*)><!ELEMENT b EMPTY><!ENTITY s ' '><!ENTITY r '&#32;'>]><a>&s;<b/>&r; "
        "</a>",
        kVal, kNS, Valid, 0 },
    { "space reference in element content, not validating",
        "<!DOCTYPE a [<!ELEMENT a (b*)><!ELEMENT b EMPTY>]><a>&#32;<b/></a>", kNoVal, kNS, Valid, 0 },

    // No Duplicate Tokens: at the declaration, when validating.
    { "enumeration naming a token twice",
        "<!DOCTYPE a [<!ELEMENT a EMPTY><!ATTLIST a x (one|two|one) #IMPLIED>]><a/>", kVal, kNS, Invalid,
        23 },
    { "notation list naming a notation twice",
        "<!DOCTYPE a [<!ELEMENT a EMPTY><!NOTATION n SYSTEM 'n'><!ATTLIST a x NOTATION (n|n) #IMPLIED>]><a/>",
        kVal, kNS, Invalid, 23 },
    { "enumeration naming a token twice, not validating",
        "<!DOCTYPE a [<!ELEMENT a EMPTY><!ATTLIST a x (one|one) #IMPLIED>]><a/>", kNoVal, kNS, Valid, 0 },
    { "enumeration of distinct tokens",
        "<!DOCTYPE a [<!ELEMENT a EMPTY><!ATTLIST a x (one|on|one.|o-ne) #IMPLIED>]><a x='on'/>", kVal, kNS,
        Valid, 0 },

    // List types split at spaces only, after normalisation: a tab from a
    // reference stays in its token.
    { "NMTOKENS with a tab from a reference",
        "<!DOCTYPE a [<!ELEMENT a EMPTY><!ATTLIST a x NMTOKENS #IMPLIED>]><a x='b&#9;c'/>", kVal, kNS,
        Invalid, 24 },
    { "IDREFS with a line feed from a reference",
        "<!DOCTYPE a [<!ELEMENT a (b*)><!ELEMENT b EMPTY><!ATTLIST b i ID #IMPLIED r IDREFS #IMPLIED>]>"
        "<a><b i='c'/><b i='d' r='c&#10;d'/></a>",
        kVal, kNS, Invalid, 24 },
    { "NMTOKENS with written tabs and line ends",
        "<!DOCTYPE a [<!ELEMENT a EMPTY><!ATTLIST a x NMTOKENS #IMPLIED>]><a x=' b\tc\n\r d '/>", kVal, kNS,
        Valid, 0 },
    { "NMTOKENS with space references",
        "<!DOCTYPE a [<!ELEMENT a EMPTY><!ATTLIST a x NMTOKENS #IMPLIED>]><a x='&#32;b&#32;&#32;c'/>", kVal,
        kNS, Valid, 0 },
    { "NMTOKENS default with a tab from a reference",
        "<!DOCTYPE a [<!ELEMENT a EMPTY><!ATTLIST a x NMTOKENS 'b&#9;c'>]><a/>", kVal, kNS, Invalid, 24 },
    { "ENTITIES with a tab from a reference",
        "<!DOCTYPE a [<!ELEMENT a EMPTY>" + kUnparsedU
            + "<!ENTITY v SYSTEM 'v' NDATA n><!ATTLIST a x ENTITIES #IMPLIED>]><a x='u&#9;v'/>",
        kVal, kNS, Invalid, 24 },

    // An ENTITY default need only be a name until an element takes it.
    { "unused ENTITY default naming no entity",
        "<!DOCTYPE a [<!ELEMENT a EMPTY>" + kUnparsedU + "<!ATTLIST a x ENTITY 'nope'>]><a x='u'/>", kVal,
        kNS, Valid, 0 },
    { "unused ENTITIES default naming no entity",
        "<!DOCTYPE a [<!ELEMENT a EMPTY>" + kUnparsedU + "<!ATTLIST a x ENTITIES 'no pe'>]><a x='u'/>", kVal,
        kNS, Valid, 0 },
    { "used ENTITY default naming no entity",
        "<!DOCTYPE a [<!ELEMENT a EMPTY><!ATTLIST a x ENTITY 'nope'>]><a/>", kVal, kNS, Invalid, 19 },
    { "unused ENTITY default that is no name",
        "<!DOCTYPE a [<!ELEMENT a EMPTY>" + kUnparsedU + "<!ATTLIST a x ENTITY '1x'>]><a x='u'/>", kVal, kNS,
        Invalid, 24 },

    // A standalone document: only a declared type's normalisation changes
    // a value, not the spaces that tabs and line ends become anyway.
    { "standalone CDATA value with a tab and a line end", kStandalone + "<a c='1\t2\n3\r\n4'/>", kVal, kNS,
        Valid, 0 },
    { "standalone NMTOKEN value that loses a space", kStandalone + "<a t=' x'/>", kVal, kNS, Invalid, 83 },
    { "standalone NMTOKEN value with a tab", kStandalone + "<a t='x\t'/>", kVal, kNS, Invalid, 83 },
    { "standalone NMTOKEN value as normalised", kStandalone + "<a t='x'/>", kVal, kNS, Valid, 0 },
    { "not standalone NMTOKEN value that loses a space",
        "<?xml version='1.0' standalone='no'?><!DOCTYPE a SYSTEM 'DATA/standalone.dtd'><a t=' x'/>", kVal,
        kNS, Valid, 0 },

    // A namespace declaration of a tokenized type binds its normalised
    // value, and attributes are told apart by that namespace.
    { "prefixes bound to one namespace after normalisation",
        "<!DOCTYPE a [<!ATTLIST a xmlns:p NMTOKEN #IMPLIED>]><a xmlns:p=' urn:x ' xmlns:q='urn:x' p:b='1' "
        "q:b='2'/>",
        kNoVal, kNS, NotWF, 247 },
    { "prefixes bound to one namespace after normalisation, validating",
        "<!DOCTYPE a [<!ELEMENT a EMPTY><!ATTLIST a xmlns:p NMTOKEN #IMPLIED xmlns:q CDATA #IMPLIED"
        " p:b CDATA #IMPLIED q:b CDATA #IMPLIED>]><a xmlns:p='urn:x ' xmlns:q='urn:x' p:b='1' q:b='2'/>",
        kVal, kNS, NotWF, 247 },
    { "prefixes bound to two namespaces as written",
        "<!DOCTYPE a [<!ATTLIST a xmlns:p CDATA #IMPLIED>]><a xmlns:p=' urn:x ' xmlns:q='urn:x' p:b='1' "
        "q:b='2'/>",
        kNoVal, kNS, Valid, 0 },
    { "default declaration normalised to the xml namespace",
        "<!DOCTYPE a [<!ATTLIST a xmlns NMTOKEN #IMPLIED>]><a xmlns=' "
        "http://www.w3.org/XML/1998/namespace'/>",
        kNoVal, kNS, NotWF, 304 },

    // A byte-order mark or sensed unit width that the declaration
    // contradicts: the declaration is warned about and the sensed encoding
    // stays.
    { "UTF-8 mark and ISO-8859-1 declared",
        "\xEF\xBB\xBF<?xml version='1.0' encoding='ISO-8859-1'?><a>\xC3\xA9</a>", kNoVal, kNS, Warned, 4 },
    { "UTF-8 mark and US-ASCII declared", "\xEF\xBB\xBF<?xml version='1.0' encoding='US-ASCII'?><a/>", kNoVal,
        kNS, Warned, 4 },
    { "UTF-8 mark and UTF-8 declared", "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?><a/>", kNoVal, kNS,
        Valid, 0 },
    { "UTF-16 mark and ISO-8859-1 declared",
        utf16LEBytes(u"<?xml version='1.0' encoding='ISO-8859-1'?><a/>", true), kNoVal, kNS, Warned, 4 },
    { "UTF-16 sensed and windows-1252 declared",
        utf16BEBytes(u"<?xml version='1.0' encoding='windows-1252'?><a/>"), kNoVal, kNS, Warned, 4 },
    { "UTF-8 sensed and ISO-8859-1 declared", "<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9</a>",
        kNoVal, kNS, Valid, 0 },
};

void PrintTo(const Rule& rule, std::ostream* os)
{
    *os << rule.name;
}

struct Outcome {
    Verdict verdict = Valid;
    unsigned int code = 0;
    std::string text;
};

std::string withDataDir(const std::string& text)
{
    std::string out = text;
    const std::string dir = std::string(TOLVAR_TEST_DATA_DIR) + "/conformance/";
    for (std::size_t at = out.find("DATA/"); at != std::string::npos; at = out.find("DATA/", at + dir.size()))
        out.replace(at, 5, dir);
    return out;
}

// The verdict of the reports, with the first one that decides it: the
// first error or fatal error, or the first warning when there is nothing
// worse.
Outcome outcomeOf(const std::vector<ErrorReport>& reports)
{
    Outcome outcome;
    for (const ErrorReport& report : reports) {
        Verdict verdict = Warned;
        if (report.severity == XMLErrorReporter::ErrType_Fatal)
            verdict = NotWF;
        else if (report.severity == XMLErrorReporter::ErrType_Error)
            verdict = Invalid;
        if (outcome.verdict == Valid || (outcome.verdict == Warned && verdict != Warned)) {
            outcome.code = report.code;
            outcome.text = narrow(reinterpret_cast<const XMLCh*>(report.text.c_str()));
        }
        if (verdict == NotWF || (verdict == Invalid && outcome.verdict != NotWF)
            || (verdict == Warned && outcome.verdict == Valid))
            outcome.verdict = verdict;
    }
    return outcome;
}

// The same from a front end's error handler: its records are
// "kind line:column "message"".
Outcome outcomeOf(const std::vector<std::string>& records)
{
    Outcome outcome;
    for (const std::string& record : records) {
        Verdict verdict;
        if (record.rfind("fatalError ", 0) == 0)
            verdict = NotWF;
        else if (record.rfind("error ", 0) == 0)
            verdict = Invalid;
        else if (record.rfind("warning ", 0) == 0)
            verdict = Warned;
        else
            continue;
        const std::size_t quote = record.find('"');
        const std::string text = quote == std::string::npos ? std::string() : record.substr(quote + 1);
        if (outcome.verdict == Valid || (outcome.verdict == Warned && verdict != Warned))
            outcome.text = text.empty() ? text : text.substr(0, text.size() - 1);
        if (verdict == NotWF || (verdict == Invalid && outcome.verdict != NotWF)
            || (verdict == Warned && outcome.verdict == Valid))
            outcome.verdict = verdict;
    }
    return outcome;
}

class DocumentRulesTest : public LibraryFixture, public ::testing::WithParamInterface<Rule> {
protected:
    Outcome scan(const char* scannerName, const std::string& text)
    {
        ScannerRig rig(scannerName);
        rig.scanner().setValidationScheme(
            GetParam().validate ? XMLScanner::Val_Always : XMLScanner::Val_Never);
        ScanSettings settings;
        settings.namespaces = GetParam().namespaces;
        rig.scan(text, settings);
        return outcomeOf(rig.handlers().errors.reports());
    }

    template <class TParser> Outcome parseWith(TParser& parser, const std::string& text)
    {
        RecordingErrorHandler errors;
        parser.setErrorHandler(&errors);
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()),
            static_cast<unsigned int>(text.size()), "mem", false);
        parser.parse(source);
        return outcomeOf(errors.records());
    }

    template <class TParser> void setUp(TParser& parser)
    {
        parser.setValidationScheme(GetParam().validate ? TParser::Val_Always : TParser::Val_Never);
        parser.setDoNamespaces(GetParam().namespaces);
    }
};

TEST_P(DocumentRulesTest, VerdictAndFirstReport)
{
    const Rule& rule = GetParam();
    const std::string text = withDataDir(rule.text);
    std::vector<const char*> scanners;
    if (text.find("<!DOCTYPE") == std::string::npos && !rule.validate)
        scanners.push_back("WFXMLScanner");
    scanners.push_back("DGXMLScanner");
    // The front ends run the default scanner, last here: its first report
    // is theirs.
    scanners.push_back("IGXMLScanner");

    Outcome expected;
    for (const char* scannerName : scanners) {
        const Outcome outcome = scan(scannerName, text);
        EXPECT_EQ(verdictName(outcome.verdict), std::string(verdictName(rule.verdict))) << scannerName;
        EXPECT_EQ(outcome.code, rule.code) << scannerName << ": " << outcome.text;
        expected = outcome;
    }

    SAXParser sax;
    setUp(sax);
    SAX2XMLReaderImpl sax2;
    sax2.setFeature(XMLUni::fgSAX2CoreValidation, rule.validate);
    sax2.setFeature(XMLUni::fgTolvarDynamic, false);
    sax2.setFeature(XMLUni::fgSAX2CoreNameSpaces, rule.namespaces);
    TolvarDOMParser dom;
    setUp(dom);
    const Outcome fronts[] = { parseWith(sax, text), parseWith(sax2, text), parseWith(dom, text) };
    const char* const frontNames[] = { "SAXParser", "SAX2XMLReaderImpl", "TolvarDOMParser" };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(verdictName(fronts[i].verdict), std::string(verdictName(rule.verdict))) << frontNames[i];
        EXPECT_EQ(fronts[i].text, expected.text) << frontNames[i];
    }
}

std::string ruleName(const ::testing::TestParamInfo<Rule>& info)
{
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Rules, DocumentRulesTest, ::testing::ValuesIn(kRules), ruleName);

} // namespace
} // namespace tolvar::test
