// The SAX2 reader over arbitrary bytes, with each of the four scanners.
// The first two bytes are the settings of support/SaxEvents.hpp (bit 5 of
// the first: namespace prefixes shown); the rest is the document and,
// after "\x1F\x1F" separators, the external DTD and entity that the
// in-memory resolver serves as ext.dtd and ext.ent.
// Properties: no exception reaches the caller, and the events keep the
// rules of a parse (support/SaxEvents.hpp): ends match starts, mappings,
// the DTD, entities and CDATA sections balance, nothing follows the end of
// the document or a fatal error that stopped the parse, and a parse
// without fatal errors ends its document.
// fuzz-dictionary: xml.dict
#include <tolvar/parsers/SAX2XMLReaderImpl.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/FuzzSupport.hpp"
#include "support/SaxEvents.hpp"

#include <cstdint>

using namespace tolvar;
using namespace tolvar::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    startLibrary();
    ParseInput input;
    if (!readParseInput(data, size, 2, input))
        return 0;
    const ParseSettings& settings = input.settings;
    ParseRig rig(input);
    EventChecker& checker = rig.checker;

    SAX2XMLReaderImpl reader;
    reader.setProperty(XMLUni::fgTolvarScannerName, const_cast<XMLCh*>(settings.scanner));
    reader.setContentHandler(&checker);
    reader.setErrorHandler(&checker);
    reader.setLexicalHandler(&checker);
    reader.setDTDHandler(&checker);
    reader.setDeclarationHandler(&checker);
    reader.setEntityResolver(&rig.resolver);
    reader.setFeature(XMLUni::fgSAX2CoreNameSpaces, settings.namespaces);
    reader.setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, settings.own);
    reader.setFeature(XMLUni::fgSAX2CoreValidation, settings.validation != 0);
    reader.setFeature(XMLUni::fgTolvarDynamic, settings.validation == 2);
    reader.setFeature(XMLUni::fgTolvarContinueAfterFatalError, settings.continueAfterFatal);
    reader.setFeature(XMLUni::fgTolvarLoadExternalDTD, settings.loadExternalDTD);
    reader.setFeature(XMLUni::fgTolvarValidationErrorAsFatal, settings.validityFatal);
    reader.setFeature(XMLUni::fgTolvarCalculateSrcOfs, settings.srcOffsets);
    reader.setProperty(XMLUni::fgTolvarSecurityManager, rig.security.get());

    checker.begin(!settings.continueAfterFatal, true, settings.validityFatal);
    noEscape([&] { reader.parse(rig.source); });
    checker.finish();
    return 0;
}
