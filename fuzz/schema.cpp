// XML Schema validation over arbitrary bytes: a schema document and an
// instance, validated by the SAX2 reader.
// Input: one settings byte, then the schema (served as s.xsd), and after
// "\x1F\x1F" separators the instance and a second schema document (t.xsd,
// for imports and includes). Nothing is read from a file: every other
// system id is an empty document.
// Settings: bit 0 full schema checking, bit 1 the schema-only scanner
// (else the default one), bit 2 the schema loaded first with loadGrammar
// and used cached (else only named: by the instance's hints and the
// no-namespace external location s.xsd), bit 3 validation auto (else
// always), bit 4 going on after fatal errors.
// Properties: no exception reaches the caller, and the events of the
// instance's parse keep the rules of a parse (support/SaxEvents.hpp); the
// reports about the schema documents have texts.
// fuzz-dictionary: schema.dict
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/parsers/SAX2XMLReaderImpl.hpp>
#include <tolvar/sax/ErrorHandler.hpp>
#include <tolvar/sax/SAXParseException.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/common/Grammar.hpp>

#include "support/FuzzSupport.hpp"
#include "support/SaxEvents.hpp"

#include <cstdint>
#include <string>
#include <vector>

using namespace tolvar;
using namespace tolvar::fuzz;

namespace {

const XMLCh kSchemaId[] = { 's', '.', 'x', 's', 'd', 0 };
const XMLCh kInstanceId[] = { 'i', '.', 'x', 'm', 'l', 0 };

bool endsWith(const XMLCh* text, const char* tail)
{
    const std::u16string value = units(text);
    const std::size_t length = std::char_traits<char>::length(tail);
    if (value.size() < length)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (value[value.size() - length + i] != static_cast<unsigned char>(tail[i]))
            return false;
    }
    return true;
}

InputSource* memorySource(const std::string& text, const XMLCh* const systemId)
{
    MemBufInputSource* const source = new MemBufInputSource(reinterpret_cast<const XMLByte*>(text.data()),
        static_cast<unsigned int>(text.size()), systemId, false);
    source->setCopyBufToStream(false);
    return source;
}

// Serves s.xsd and t.xsd from the input, and every other id as an empty
// document.
class SchemaResolver : public EntityResolver {
public:
    SchemaResolver(const std::string& schema, const std::string& second)
        : fSchema(schema)
        , fSecond(second)
    {
    }
    InputSource* resolveEntity(const XMLCh* const, const XMLCh* const systemId) override
    {
        static const XMLCh kNoId[] = { 0 };
        const XMLCh* const id = systemId ? systemId : kNoId;
        if (endsWith(id, "s.xsd"))
            return memorySource(fSchema, id);
        if (endsWith(id, "t.xsd"))
            return memorySource(fSecond, id);
        return memorySource(std::string(), id);
    }

private:
    const std::string& fSchema;
    const std::string& fSecond;
};

// The reports of loading the schema: any number, in any order.
class LoadErrors : public ErrorHandler {
public:
    void warning(const SAXParseException&) override { }
    void error(const SAXParseException&) override { }
    void fatalError(const SAXParseException&) override { }
    void resetErrors() override { }
};

// Hands the reports about the instance to the checker. A schema document
// read on the way reports its own errors, a fatal one too, without ending
// the instance's parse (that is the instance's own fatal error that
// follows), so those only need a text.
class InstanceErrors : public ErrorHandler {
public:
    explicit InstanceErrors(EventChecker& checker)
        : fChecker(checker)
    {
    }
    void warning(const SAXParseException& e) override
    {
        if (aboutInstance(e))
            fChecker.warning(e);
    }
    void error(const SAXParseException& e) override
    {
        if (aboutInstance(e))
            fChecker.error(e);
    }
    void fatalError(const SAXParseException& e) override
    {
        if (aboutInstance(e))
            fChecker.fatalError(e);
    }
    void resetErrors() override { }

private:
    // A report without a system id before the document started is the
    // instance's own (its first line could not be read).
    bool aboutInstance(const SAXParseException& e)
    {
        check(e.getMessage() != 0, "a report has a text");
        const std::u16string id = units(e.getSystemId());
        return id == units(kInstanceId) || (id.empty() && !fChecker.started());
    }

    EventChecker& fChecker;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    startLibrary();
    if (size < 1)
        return 0;
    const std::uint8_t flags = data[0];
    const bool fullChecking = (flags & 1) != 0;
    const bool schemaOnly = (flags & 2) != 0;
    const bool preload = (flags & 4) != 0;
    const bool validateAuto = (flags & 8) != 0;
    const bool continueAfterFatal = (flags & 16) != 0;
    const std::vector<std::string> parts = splitParts(data + 1, size - 1, 3);
    const std::string& schema = parts[0];
    const std::string& instance = parts[1];
    const std::string& second = parts[2];

    SchemaResolver resolver(schema, second);
    ParseSettings settings {};
    settings.securityManager = true;
    settings.expansionLimit = 1024;
    FuzzSecurityManager security(settings);
    EventChecker checker;
    LoadErrors loadErrors;

    SAX2XMLReaderImpl reader;
    reader.setProperty(
        XMLUni::fgTolvarScannerName, const_cast<XMLCh*>(schemaOnly ? XMLUni::fgSGXMLScanner : XMLUni::fgIGXMLScanner));
    reader.setEntityResolver(&resolver);
    reader.setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
    reader.setFeature(XMLUni::fgTolvarSchema, true);
    reader.setFeature(XMLUni::fgTolvarSchemaFullChecking, fullChecking);
    reader.setFeature(XMLUni::fgSAX2CoreValidation, true);
    reader.setFeature(XMLUni::fgTolvarDynamic, validateAuto);
    reader.setFeature(XMLUni::fgTolvarContinueAfterFatalError, continueAfterFatal);
    reader.setProperty(XMLUni::fgTolvarSecurityManager, security.get());

    if (preload) {
        reader.setErrorHandler(&loadErrors);
        reader.setFeature(XMLUni::fgTolvarUseCachedGrammarInParse, true);
        Janitor<InputSource> source(memorySource(schema, kSchemaId));
        noEscape([&] { reader.loadGrammar(*source, Grammar::SchemaGrammarType, true); });
    } else {
        reader.setProperty(XMLUni::fgTolvarSchemaExternalNoNameSpaceSchemaLocation, const_cast<XMLCh*>(kSchemaId));
    }

    InstanceErrors instanceErrors(checker);
    reader.setContentHandler(&checker);
    reader.setErrorHandler(&instanceErrors);
    reader.setLexicalHandler(&checker);
    Janitor<InputSource> document(memorySource(instance, kInstanceId));
    checker.begin(!continueAfterFatal, true);
    noEscape([&] { reader.parse(*document); });
    checker.finish();
    return 0;
}
