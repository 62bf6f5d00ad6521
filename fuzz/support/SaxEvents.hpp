// What the parse targets share: the settings an input's first bytes choose,
// the split of the rest into a document and the external DTD and entity it
// may name, a resolver that serves those two from memory (and nothing from
// a file), and a handler of every SAX interface that stops the run when the
// events break the rules of a parse.
#ifndef TOLVAR_FUZZ_SUPPORT_SAXEVENTS_HPP
#define TOLVAR_FUZZ_SUPPORT_SAXEVENTS_HPP

#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/sax/ContentHandler.hpp>
#include <tolvar/sax/DTDHandler.hpp>
#include <tolvar/sax/DeclHandler.hpp>
#include <tolvar/sax/DocumentHandler.hpp>
#include <tolvar/sax/EntityResolver.hpp>
#include <tolvar/sax/ErrorHandler.hpp>
#include <tolvar/sax/LexicalHandler.hpp>
#include <tolvar/util/SecurityManager.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolvar::fuzz {

// The two settings bytes at the front of a parse input:
//   byte 0: bits 0-1 the scanner (well-formedness, DTD, default, schema),
//           bits 2-3 validation (never, always, auto, auto), bit 4
//           namespaces, bit 5 the target's own, bit 6 going on after fatal
//           errors, bit 7 the external DTD not loaded;
//   byte 1: bit 0 an entity expansion limit, 16 to 2048 as bits 4-6 give
//           (else none; either way the amplification guard wakes after
//           65536 characters instead of millions, so that a runaway input
//           ends within the time of one run), bit 1 validity errors fatal,
//           bit 2 unknown system ids fail to open (else they are empty),
//           bit 3 source offsets counted.
struct ParseSettings {
    const XMLCh* scanner;
    int validation; // 0 never, 1 always, 2 auto
    bool namespaces;
    bool own;
    bool continueAfterFatal;
    bool loadExternalDTD;
    bool securityManager;
    unsigned int expansionLimit;
    bool validityFatal;
    bool failUnknown;
    bool srcOffsets;
};

// The input after its settings bytes: the document, then, each after the
// separator "\x1F\x1F", the text served as ext.dtd and as ext.ent (a small
// default for each part left out).
struct ParseInput {
    ParseSettings settings;
    const std::uint8_t* doc;
    std::size_t docSize;
    std::string dtd;
    std::string entity;
};

// False when the input is shorter than its settings bytes (headerBytes, at
// least two; the bytes after the second are left to the target).
bool readParseInput(const std::uint8_t* data, std::size_t size, std::size_t headerBytes, ParseInput& out);

// The bytes split at each "\x1F\x1F" into at most count parts (the last one
// keeps any further separators); parts left out are empty.
std::vector<std::string> splitParts(const std::uint8_t* data, std::size_t size, std::size_t count);

// Serves any system id ending in "ext.dtd" or "ext.ent" from memory; every
// other one as an empty entity, or as one that cannot be opened. Never
// null, so the parser never opens a file or URL of its own.
class MemoryEntityResolver : public EntityResolver {
public:
    MemoryEntityResolver(const ParseInput& input);
    InputSource* resolveEntity(const XMLCh* const publicId, const XMLCh* const systemId) override;

private:
    const ParseInput& fInput;
};

// A security manager with the limits the settings give.
class FuzzSecurityManager : public SecurityManager {
public:
    explicit FuzzSecurityManager(const ParseSettings& settings);
    SecurityManager* get() { return this; }
};

// Every SAX handler at once. begin() before each parse; the rules hold
// from startDocument to endDocument:
// - nothing follows endDocument; nothing at all follows a fatal error
//   when the parse stops at the first one;
// - until a fatal error (after which a parse that goes on promises no
//   balance): elements end innermost first under the names they started
//   with; prefix mappings end after their element, in reverse order;
//   startDTD/endDTD come once, before the root, around every declaration;
//   entities and CDATA sections end in order; the document ends with
//   everything closed;
// - every name and text that an event carries is there; attribute views
//   answer for every index they count and find each attribute by name.
class EventChecker : public ContentHandler,
                     public DocumentHandler,
                     public ErrorHandler,
                     public LexicalHandler,
                     public DTDHandler,
                     public DeclHandler {
public:
    // sax2 tells whether the DTD events come (SAX 2 with a lexical
    // handler) or only the DTD handler's (SAX 1); with validityFatal a
    // validity error counts as a fatal one.
    void begin(bool exitOnFatal, bool sax2, bool validityFatal = false);
    // After a parse that ran to its end: without a fatal error the
    // document ended.
    void finish();
    bool sawFatal() const { return fFatal; }
    bool ended() const { return fEnded; }
    bool started() const { return fStarted; }

    // ContentHandler and DocumentHandler
    void characters(const XMLCh* const chars, const unsigned int length) override;
    void endDocument() override;
    void ignorableWhitespace(const XMLCh* const chars, const unsigned int length) override;
    void processingInstruction(const XMLCh* const target, const XMLCh* const data) override;
    void setDocumentLocator(const Locator* const locator) override;
    void startDocument() override;
    void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
        const Attributes& attrs) override;
    void endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname) override;
    void startPrefixMapping(const XMLCh* const prefix, const XMLCh* const uri) override;
    void endPrefixMapping(const XMLCh* const prefix) override;
    void startElement(const XMLCh* const name, AttributeList& attrs) override;
    void endElement(const XMLCh* const name) override;
    void resetDocument() override { }

    // ErrorHandler
    void warning(const SAXParseException& e) override;
    void error(const SAXParseException& e) override;
    void fatalError(const SAXParseException& e) override;
    void resetErrors() override { }

    // LexicalHandler
    void comment(const XMLCh* const chars, const unsigned int length) override;
    void startCDATA() override;
    void endCDATA() override;
    void startDTD(const XMLCh* const name, const XMLCh* const publicId, const XMLCh* const systemId) override;
    void endDTD() override;
    void startEntity(const XMLCh* const name) override;
    void endEntity(const XMLCh* const name) override;

    // DTDHandler
    void notationDecl(const XMLCh* const name, const XMLCh* const publicId, const XMLCh* const systemId) override;
    void unparsedEntityDecl(const XMLCh* const name, const XMLCh* const publicId, const XMLCh* const systemId,
        const XMLCh* const notationName) override;
    void resetDocType() override { }

    // DeclHandler
    void elementDecl(const XMLCh* const name, const XMLCh* const model) override;
    void attributeDecl(const XMLCh* const eName, const XMLCh* const aName, const XMLCh* const type,
        const XMLCh* const mode, const XMLCh* const value) override;
    void internalEntityDecl(const XMLCh* const name, const XMLCh* const value) override;
    void externalEntityDecl(const XMLCh* const name, const XMLCh* const publicId, const XMLCh* const systemId) override;

private:
    // Every event but the document's start: the document is under way,
    // not ended, and no fatal error stopped it.
    void live(const char* event);
    // A declaration: inside the DTD (SAX 2) or before the root (SAX 1).
    void declaration(const char* event);
    // An error report: none after the end or a fatal error that stopped
    // the parse.
    void report(const SAXParseException& e);
    void expect(bool holds, const char* what, const std::string& detail = std::string()) const;
    bool balanced() const { return !fFatal; }

    std::vector<std::u16string> fOpen;
    std::vector<std::u16string> fMappings;
    std::vector<unsigned int> fCounts;
    std::vector<std::u16string> fEntities;
    std::vector<const char*> fRecent;
    std::string fFatalText;
    unsigned int fPendingMappings = 0;
    unsigned int fEnding = 0;
    bool fExitOnFatal = true;
    bool fSax2 = true;
    bool fValidityFatal = false;
    bool fStarted = false;
    bool fEnded = false;
    bool fFatal = false;
    bool fInCDATA = false;
    bool fInDTD = false;
    bool fDTDDone = false;
    bool fSeenRoot = false;
};

// What a parse of one input needs: its document as a source, the resolver
// of its external texts, its security manager and the checker.
struct ParseRig {
    explicit ParseRig(const ParseInput& input);

    MemBufInputSource source;
    MemoryEntityResolver resolver;
    FuzzSecurityManager security;
    EventChecker checker;
};

// Runs a parse, failing the run on any exception that reaches the caller:
// with an error handler installed, a parse reports every fault to it.
void noEscape(const std::function<void()>& body);

} // namespace tolvar::fuzz

#endif
