// Every parser reads the external DTD subset and the external entities a
// document names, unless the application turns load-external-DTD off and
// installs a resolver that refuses every external id by throwing: then each
// one is a fatal error naming the id, and nothing of the file reaches the
// handlers or the tree.
#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMEntityResolver.hpp>
#include <tolvar/dom/DOMError.hpp>
#include <tolvar/dom/DOMErrorHandler.hpp>
#include <tolvar/parsers/DOMBuilderImpl.hpp>
#include <tolvar/parsers/SAX2XMLReaderImpl.hpp>
#include <tolvar/parsers/SAXParser.hpp>
#include <tolvar/parsers/TolvarDOMParser.hpp>
#include <tolvar/sax/EntityResolver.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/LibraryFixture.hpp"
#include "support/RecordingSAXHandlers.hpp"
#include "support/ScopedTempDirectory.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

// Throws for every id without looking at it. Returning null would not refuse: in SAX that tells
// the parser to open the system id itself. The id goes into the exception so that the fatal error
// can name it.
class RefuseExternal : public EntityResolver {
public:
    InputSource* resolveEntity(const XMLCh* const, const XMLCh* const systemId) override
    {
        throw RuntimeException(__FILE__, __LINE__, XMLExcepts::CouldNotOpenExternalEntity, systemId);
    }
};

// The same refusal for the builder, whose resolver interface also passes a base URI. It throws the
// same exception code, so one set of checks fits all front ends.
class RefuseExternalDOM : public DOMEntityResolver {
public:
    DOMInputSource* resolveEntity(const XMLCh* const, const XMLCh* const systemId, const XMLCh* const) override
    {
        throw RuntimeException(__FILE__, __LINE__, XMLExcepts::CouldNotOpenExternalEntity, systemId);
    }
};

// Keeps fatal errors only. The test documents declare no elements, so validating them gives
// validity errors that say nothing about external reads. Returning true lets the parser go on
// after those.
class DOMErrors : public DOMErrorHandler {
public:
    bool handleError(const DOMError& error) override
    {
        if (error.getSeverity() == DOMError::DOM_SEVERITY_FATAL_ERROR)
            fatal += narrow(error.getMessage()) + "\n";
        return true;
    }
    std::string fatal;
};

// What one parse let through: the text the handlers or the tree got, and
// the fatal errors.
struct Outcome {
    // Whole "characters" records from the SAX front ends, bare text content from the DOM ones, so
    // tests search it and do not compare it for equality.
    std::string text;
    std::string fatal;
};

// Keeps the records that start with prefix, one per line; a record shorter than the prefix cannot
// match.
std::string joined(const std::vector<std::string>& records, const char* prefix)
{
    std::string out;
    for (const std::string& record : records) {
        if (record.compare(0, std::strlen(prefix), prefix) == 0)
            out += record + "\n";
    }
    return out;
}

// Shown as a number in the traces: 0 for SAX2 up to 3 for Builder.
enum class Front { SAX2, SAX, DOMParser, Builder };

// Parses one file through one front end, with default reading or, with refuse set, both the
// feature off and the throwing resolver. The file is passed as a bare name, so it is looked up
// relative to the working directory.
Outcome parse(const Front front, const std::string& file, const bool refuse, const bool validate)
{
    Outcome outcome;
    const XStr id(file.c_str());
    RecordingErrorHandler errors;
    if (front == Front::SAX2) {
        SAX2XMLReaderImpl reader;
        RecordingContentHandler content;
        RefuseExternal resolver;
        reader.setContentHandler(&content);
        reader.setErrorHandler(&errors);
        reader.setFeature(XMLUni::fgSAX2CoreValidation, validate);
        // With the dynamic feature on, validation would depend on whether the document has a
        // grammar; off, validate alone decides.
        reader.setFeature(XMLUni::fgTolvarDynamic, false);
        if (refuse) {
            // Both settings are needed. The feature concerns the external subset, not entities,
            // and a validating parse asks for the subset even with it off: subset.xml then still
            // reaches the resolver, which refuses.
            reader.setFeature(XMLUni::fgTolvarLoadExternalDTD, false);
            reader.setEntityResolver(&resolver);
        }
        reader.parse(id.get());
        outcome.text = joined(content.records(), "characters");
    } else if (front == Front::SAX) {
        SAXParser parser;
        RecordingSAXDocumentHandler content;
        RefuseExternal resolver;
        parser.setDocumentHandler(&content);
        parser.setErrorHandler(&errors);
        parser.setValidationScheme(validate ? SAXParser::Val_Always : SAXParser::Val_Never);
        if (refuse) {
            parser.setLoadExternalDTD(false);
            parser.setEntityResolver(&resolver);
        }
        parser.parse(id.get());
        outcome.text = joined(content.records(), "characters");
    } else if (front == Front::DOMParser) {
        TolvarDOMParser parser;
        RefuseExternal resolver;
        parser.setErrorHandler(&errors);
        parser.setValidationScheme(validate ? AbstractDOMParser::Val_Always : AbstractDOMParser::Val_Never);
        if (refuse) {
            parser.setLoadExternalDTD(false);
            parser.setEntityResolver(&resolver);
        }
        parser.parse(id.get());
        const DOMDocument* const doc = parser.getDocument();
        // A parse that ends inside the DTD, as parameter.xml does when refused, may leave no root
        // element; text then stays empty.
        if (doc && doc->getDocumentElement())
            outcome.text = narrow(doc->getDocumentElement()->getTextContent());
    } else {
        DOMBuilderImpl* const builder = new DOMBuilderImpl();
        DOMErrors domErrors;
        RefuseExternalDOM resolver;
        builder->setErrorHandler(&domErrors);
        builder->setFeature(XMLUni::fgDOMValidation, validate);
        if (refuse) {
            builder->setFeature(XMLUni::fgTolvarLoadExternalDTD, false);
            builder->setEntityResolver(&resolver);
        }
        const DOMDocument* const doc = builder->parseURI(id.get());
        // The text is copied out before release(), which ends the builder and the document it
        // holds.
        if (doc && doc->getDocumentElement())
            outcome.text = narrow(doc->getDocumentElement()->getTextContent());
        outcome.fatal = domErrors.fatal;
        builder->release();
        // Returns early because the builder reported to domErrors; the shared line below would
        // overwrite fatal with the empty SAX records.
        return outcome;
    }
    outcome.fatal = joined(errors.records(), "fatalError");
    return outcome;
}

class ExternalReadsTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        dir.writeFile("secret.txt", "TOP SECRET");
        // The entity's value is the same phrase as the content of secret.txt, so one search string
        // detects every kind of read.
        dir.writeFile("secret.dtd", "<!ENTITY leak 'TOP SECRET'>");
        dir.writeFile("general.xml",
            "<!DOCTYPE d [<!ENTITY e SYSTEM 'file://" + dir.path() + "/secret.txt'>]><d>&e;</d>");
        dir.writeFile("parameter.xml", "<!DOCTYPE d [<!ENTITY % p SYSTEM 'secret.dtd'> %p;]><d>&leak;</d>");
        dir.writeFile("subset.xml", "<!DOCTYPE d SYSTEM 'secret.dtd'><d>&leak;</d>");
    }

    ScopedTempDirectory dir;
};

struct Case {
    const char* file;
    // Searched for in the message, which puts the id in single quotes. The relative id is matched
    // with both quotes; the absolute one only by its end, because the directory differs from run
    // to run.
    const char* refusedId;
    bool validate;
};

// Both tests use this table. subset.xml has only a validating row, because refusing it without
// validation gives no error to look for; the second test checks that case separately.
const Case kCases[] = {
    { "general.xml", "/secret.txt'", false },
    { "parameter.xml", "'secret.dtd'", false },
    { "parameter.xml", "'secret.dtd'", true },
    { "subset.xml", "'secret.dtd'", true },
};

const Front kFronts[] = { Front::SAX2, Front::SAX, Front::DOMParser, Front::Builder };

// Also the control for the next test: it proves that each document really brings the phrase in
// when nothing refuses, so its absence there means something.
TEST_F(ExternalReadsTest, EveryParserReadsWhatADocumentNamesByDefault)
{
    for (const Front front : kFronts) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.file) + " front " + std::to_string(static_cast<int>(front)));
            const Outcome read = parse(front, c.file, false, c.validate);
            EXPECT_NE(read.text.find("TOP SECRET"), std::string::npos) << read.text;
        }
    }
}

TEST_F(ExternalReadsTest, ARefusingResolverEndsEachExternalReadWithAFatalErrorNamingIt)
{
    for (const Front front : kFronts) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.file) + " front " + std::to_string(static_cast<int>(front)));
            const Outcome refused = parse(front, c.file, true, c.validate);
            // Three separate facts: nothing of the file got through, the failure was the refused
            // open, and the message names the right id.
            EXPECT_EQ(refused.text.find("TOP SECRET"), std::string::npos) << refused.text;
            EXPECT_NE(refused.fatal.find("Could not open external entity"), std::string::npos) << refused.fatal;
            EXPECT_NE(refused.fatal.find(c.refusedId), std::string::npos) << refused.fatal;
        }
        // Not validating, load-external-DTD off leaves the subset unopened:
        // no error for it, only the reference it would have declared.
        const Outcome skipped = parse(front, "subset.xml", true, false);
        EXPECT_EQ(skipped.text.find("TOP SECRET"), std::string::npos);
        // Checks only for the open error; other fatal errors may be present, since the entity leak
        // is never declared here.
        EXPECT_EQ(skipped.fatal.find("Could not open"), std::string::npos) << skipped.fatal;
    }
}

} // namespace
} // namespace tolvar::test
