// The SAX 1 parser in steps: parseFirst, then parseNext until the number
// of steps that the third byte gives (none: to the end), parseReset, and a
// second parse of the same document on the same parser, in steps or whole
// (bit 5 of the first byte). The first two bytes are the settings of
// support/SaxEvents.hpp; the rest is the document and, after "\x1F\x1F"
// separators, the external DTD and entity served as ext.dtd and ext.ent.
// Properties: no exception reaches the caller; both parses keep the rules
// of support/SaxEvents.hpp, the first up to where it stopped; a reset
// parser parses as a new one.
// fuzz-dictionary: xml.dict
#include <tolvar/framework/XMLPScanToken.hpp>
#include <tolvar/parsers/SAXParser.hpp>

#include "support/FuzzSupport.hpp"
#include "support/SaxEvents.hpp"

#include <cstdint>

using namespace tolvar;
using namespace tolvar::fuzz;

namespace {

// parseFirst and up to steps parseNext calls (0: to the end); whether the
// parse reached its end.
bool inSteps(SAXParser& parser, const InputSource& src, const unsigned int steps)
{
    XMLPScanToken token;
    if (!parser.parseFirst(src, token))
        return true;
    for (unsigned int step = 0; steps == 0 || step < steps; ++step) {
        if (!parser.parseNext(token))
            return true;
    }
    parser.parseReset(token);
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    startLibrary();
    ParseInput input;
    if (!readParseInput(data, size, 3, input))
        return 0;
    const ParseSettings& settings = input.settings;
    const unsigned int steps = data[2];
    ParseRig rig(input);
    EventChecker& checker = rig.checker;
    const InputSource& src = rig.source;

    SAXParser parser;
    parser.useScanner(settings.scanner);
    parser.setDocumentHandler(&checker);
    parser.setErrorHandler(&checker);
    parser.setDTDHandler(&checker);
    parser.setEntityResolver(&rig.resolver);
    parser.setDoNamespaces(settings.namespaces);
    parser.setValidationScheme(settings.validation == 0 ? SAXParser::Val_Never
            : settings.validation == 1                  ? SAXParser::Val_Always
                                                        : SAXParser::Val_Auto);
    parser.setExitOnFirstFatalError(!settings.continueAfterFatal);
    parser.setLoadExternalDTD(settings.loadExternalDTD);
    parser.setValidationConstraintFatal(settings.validityFatal);
    parser.setCalculateSrcOfs(settings.srcOffsets);
    parser.setSecurityManager(rig.security.get());

    checker.begin(!settings.continueAfterFatal, false, settings.validityFatal);
    bool completed = false;
    noEscape([&] { completed = inSteps(parser, src, steps); });
    if (completed)
        checker.finish();

    checker.begin(!settings.continueAfterFatal, false, settings.validityFatal);
    noEscape([&] {
        if (settings.own)
            parser.parse(src);
        else
            inSteps(parser, src, 0);
    });
    checker.finish();
    return 0;
}
