// The schema case set: tests/data/schema/cases.txt names schemas and
// instances of tests/data/schema/, the settings each runs under and the
// reports expected, by domain and code. Every case runs through the
// default scanner and the schema-only one (unless its settings name one):
// a schema alone is loaded with loadGrammar; an instance is validated, its
// schema found by its hints, or loaded first and used cached ("load").
//
// A line of cases.txt: SCHEMA INSTANCE SETTINGS EXPECTED...
//   SCHEMA, INSTANCE  file names, or - for none
//   SETTINGS          - or a comma-separated list of
//                       full     full schema constraint checking
//                       load     the schema loaded first and used cached
//                       auto     validation auto (else always)
//                       never    no validation
//                       ig, sg   only the default or the schema-only scanner
//                       nonamespace=FILE   the external no-namespace location
//                       dtdvalidator       the default scanner given a DTD
//                                          validator of the application's
//   EXPECTED          valid, or the reports in order as DOMAIN:CODE
//                     (XMLErrs, XMLValid)
#include <tolvar/framework/LocalFileInputSource.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/validators/DTD/DTDValidator.hpp>
#include <tolvar/validators/common/Grammar.hpp>

#include "support/LibraryFixture.hpp"
#include "support/ScannerRig.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

const std::string kDataDir = std::string(TOLVAR_TEST_DATA_DIR) + "/schema/";

struct SchemaCase {
    int line = 0;
    std::string schema;
    std::string instance;
    std::vector<std::string> settings;
    std::vector<std::string> expected;

    bool has(const std::string& setting) const
    {
        for (const std::string& each : settings) {
            if (each == setting)
                return true;
        }
        return false;
    }
    // The value of "name=VALUE", or empty.
    std::string value(const std::string& name) const
    {
        for (const std::string& each : settings) {
            if (each.compare(0, name.size() + 1, name + "=") == 0)
                return each.substr(name.size() + 1);
        }
        return std::string();
    }
};

std::vector<SchemaCase> readCases()
{
    std::vector<SchemaCase> cases;
    std::ifstream in(kDataDir + "cases.txt");
    std::string text;
    int lineNumber = 0;
    while (std::getline(in, text)) {
        ++lineNumber;
        const std::string::size_type hash = text.find('#');
        std::istringstream fields(text.substr(0, hash));
        SchemaCase one;
        one.line = lineNumber;
        std::string settings;
        if (!(fields >> one.schema >> one.instance >> settings))
            continue;
        if (settings != "-") {
            std::istringstream list(settings);
            std::string setting;
            while (std::getline(list, setting, ','))
                one.settings.push_back(setting);
        }
        std::string report;
        while (fields >> report) {
            if (report != "valid")
                one.expected.push_back(report);
        }
        cases.push_back(one);
    }
    return cases;
}

// "XMLErrs:156" or "XMLValid:105" for each report.
std::vector<std::string> reportsOf(const ScannerRig& rig)
{
    std::vector<std::string> out;
    for (const ErrorReport& report : const_cast<ScannerRig&>(rig).handlers().errors.reports()) {
        const std::string domain = narrow(XStr(report.domain.c_str()));
        const std::string name = domain.size() >= 11 && domain.compare(domain.size() - 11, 11, "XMLValidity") == 0
            ? "XMLValid"
            : "XMLErrs";
        out.push_back(name + ":" + std::to_string(report.code));
    }
    return out;
}

std::string texts(const ScannerRig& rig)
{
    std::string out;
    for (const ErrorReport& report : const_cast<ScannerRig&>(rig).handlers().errors.reports())
        out += "\n  " + report.str();
    return out;
}

class SchemaCasesTest : public LibraryFixture { };

TEST_F(SchemaCasesTest, EachCaseGivesItsReports)
{
    const std::vector<SchemaCase> cases = readCases();
    ASSERT_FALSE(cases.empty()) << "no case in " << kDataDir << "cases.txt";
    for (const SchemaCase& c : cases) {
        for (const char* scannerName : { "IGXMLScanner", "SGXMLScanner" }) {
            const bool default_ = std::string(scannerName) == "IGXMLScanner";
            if ((c.has("ig") && !default_) || (c.has("sg") && default_) || (c.has("dtdvalidator") && !default_))
                continue;
            SCOPED_TRACE("cases.txt:" + std::to_string(c.line) + " " + c.schema + " " + c.instance + " with "
                + scannerName);
            // The validator of the application's stays the test's.
            std::unique_ptr<DTDValidator> userValidator(c.has("dtdvalidator") ? new DTDValidator() : nullptr);
            ScannerRig rig(scannerName, userValidator.get());
            rig.resolver();
            XMLScanner& scanner = rig.scanner();
            scanner.setDoNamespaces(true);
            scanner.setDoSchema(true);
            scanner.setExitOnFirstFatal(true);
            scanner.setValidationScheme(c.has("auto")  ? XMLScanner::Val_Auto
                    : c.has("never")                  ? XMLScanner::Val_Never
                                                      : XMLScanner::Val_Always);
            scanner.setSchemaFullChecking(c.has("full"));
            const std::string noNamespace = c.value("nonamespace");
            if (!noNamespace.empty())
                scanner.setExternalNoNamespaceSchemaLocation((kDataDir + noNamespace).c_str());

            if (c.schema != "-" && (c.instance == "-" || c.has("load"))) {
                LocalFileInputSource schema(XStr((kDataDir + c.schema).c_str()));
                scanner.loadGrammar(schema, Grammar::SchemaGrammarType, true);
                scanner.setUseCachedGrammar(true);
            }
            if (c.instance != "-") {
                LocalFileInputSource instance(XStr((kDataDir + c.instance).c_str()));
                scanner.scanDocument(instance);
            }
            EXPECT_EQ(reportsOf(rig), c.expected) << texts(rig);
        }
    }
}

} // namespace
} // namespace tolvar::test
