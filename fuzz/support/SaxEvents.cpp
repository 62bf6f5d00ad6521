/*
 * Cuts fuzz input into parse settings and in-memory documents, serves external entities from them,
 * and holds the events of a parse to rules of order and nesting. readParseInput fills a
 * ParseInput, and a ParseRig builds the source, resolver and security manager from it.
 * EventChecker::begin has to run before each parse, since the handler methods share its stacks and
 * flags. After startDocument, events pass through live and error reports through report; the first
 * broken rule aborts the run. finish is for a parse that ran to its own end.
 */
#include "support/SaxEvents.hpp"

#include "support/FuzzSupport.hpp"

#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/sax/AttributeList.hpp>
#include <tolvar/sax/Attributes.hpp>
#include <tolvar/sax/InputSource.hpp>
#include <tolvar/sax/Locator.hpp>
#include <tolvar/sax/SAXException.hpp>
#include <tolvar/sax/SAXParseException.hpp>
#include <tolvar/util/XMLException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>

#include <cstring>
#include <limits>

namespace tolvar::fuzz {

namespace {

const char kSeparator[] = "\x1F\x1F";
const char kDefaultDTD[] = "<!ELEMENT doc ANY>\n<!ATTLIST doc id ID #IMPLIED>\n<!ENTITY ext SYSTEM \"ext.ent\">\n";
const char kDefaultEntity[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>text &amp; <e/>";

// readParseInput picks an entry with the low two bits of the first byte, so the table needs
// exactly four.
const XMLCh* const kScanners[4]
    = { XMLUni::fgWFXMLScanner, XMLUni::fgDGXMLScanner, XMLUni::fgIGXMLScanner, XMLUni::fgSGXMLScanner };

// The bytes up to the next separator (or the end), and where the rest
// begins.
const std::uint8_t* part(const std::uint8_t* from, const std::uint8_t* end, const std::uint8_t*& next)
{
    // Stopping one byte early keeps at[1] inside the input; a single 0x1F at the very end is
    // therefore ordinary text.
    for (const std::uint8_t* at = from; at + 1 < end; ++at) {
        if (at[0] == kSeparator[0] && at[1] == kSeparator[1]) {
            next = at + 2;
            return at;
        }
    }
    // Null means that no separator was found. A separator at the very end instead sets next to
    // end, which callers treat as a further, empty part.
    next = 0;
    return end;
}

bool endsWith(const XMLCh* text, const char* tail)
{
    const std::size_t length = XMLString::stringLen(text);
    const std::size_t tailLength = std::strlen(tail);
    if (length < tailLength)
        return false;
    for (std::size_t i = 0; i < tailLength; ++i) {
        if (text[length - tailLength + i] != static_cast<XMLCh>(tail[i]))
            return false;
    }
    return true;
}

// An entity that cannot be opened.
class UnopenableInputSource : public InputSource {
public:
    explicit UnopenableInputSource(const XMLCh* const systemId) { setSystemId(systemId); }
    BinInputStream* makeStream() const override { return 0; }
};

const XMLCh kNoId[] = { 0 };

// The source comes from new and is not freed here, so it passes to the caller. A null systemId is
// replaced by kNoId, so the constructor gets a string in either case.
InputSource* memorySource(const std::string& text, const XMLCh* const systemId)
{
    MemBufInputSource* const src = new MemBufInputSource(reinterpret_cast<const XMLByte*>(text.data()),
        static_cast<unsigned int>(text.size()), systemId ? systemId : kNoId, false);
    src->setCopyBufToStream(false);
    return src;
}

} // namespace

// Returns false, with out untouched, when the header is incomplete. A target may ask for more than
// two header bytes and read the extra ones itself, as sax_progressive.cpp does with data[2].
// out.doc points into data, so the bytes must outlive its use, while the DTD and entity are
// copied.
bool readParseInput(const std::uint8_t* data, const std::size_t size, const std::size_t headerBytes, ParseInput& out)
{
    if (size < headerBytes || headerBytes < 2)
        return false;
    const std::uint8_t first = data[0];
    const std::uint8_t second = data[1];
    ParseSettings& s = out.settings;
    s.scanner = kScanners[first & 3];
    // Two bits give 0 to 3, and 3 is folded onto 2. The targets take 0 as no validation, 1 as
    // always and 2 as auto.
    s.validation = (first >> 2) & 3;
    if (s.validation > 2)
        s.validation = 2;
    s.namespaces = (first & 16) != 0;
    s.own = (first & 32) != 0;
    s.continueAfterFatal = (first & 64) != 0;
    // This bit is inverted: a first byte of zero loads the external DTD.
    s.loadExternalDTD = (first & 128) == 0;
    s.securityManager = (second & 1) != 0;
    // Bits 4 to 6 shift 16 by 0 to 7, for limits from 16 to 2048: a second byte of 0x31 gives 16
    // << 3 = 128. FuzzSecurityManager uses the value only when bit 0 is set.
    s.expansionLimit = 16u << ((second >> 4) & 7);
    s.validityFatal = (second & 2) != 0;
    s.failUnknown = (second & 4) != 0;
    s.srcOffsets = (second & 8) != 0;

    const std::uint8_t* const end = data + size;
    const std::uint8_t* next = 0;
    out.doc = data + headerBytes;
    out.docSize = static_cast<std::size_t>(part(out.doc, end, next) - out.doc);
    // The defaults stay only where a separator is missing. With one separator the input replaces
    // the DTD and keeps the default entity; a separator with nothing behind it gives an empty DTD.
    out.dtd = kDefaultDTD;
    out.entity = kDefaultEntity;
    if (next) {
        const std::uint8_t* const dtd = next;
        const std::uint8_t* const dtdEnd = part(dtd, end, next);
        out.dtd.assign(dtd, dtdEnd);
        // The entity takes everything after the second separator, further separators included.
        if (next)
            out.entity.assign(next, end);
    }
    return true;
}

std::vector<std::string> splitParts(const std::uint8_t* data, const std::size_t size, const std::size_t count)
{
    // All count strings exist from the start, so callers can index each part even when the input
    // has fewer; the absent ones stay empty.
    std::vector<std::string> parts(count);
    const std::uint8_t* const end = data + size;
    const std::uint8_t* at = data;
    for (std::size_t i = 0; at && i < count; ++i) {
        const std::uint8_t* next = 0;
        // The last part is not searched and keeps any further separators: three pieces with count
        // 2 give the first piece, then the other two still joined. Without a separator next stays
        // null, which ends the loop.
        const std::uint8_t* const partEnd = i + 1 < count ? part(at, end, next) : end;
        parts[i].assign(at, partEnd);
        at = next;
    }
    return parts;
}

MemoryEntityResolver::MemoryEntityResolver(const ParseInput& input)
    : fInput(input)
{
}

// Ids are matched by their ending, so one with a path in front of ext.dtd is still served. The
// null checks come first because endsWith measures its text. Other ids give an unopenable source
// or an empty document, as failUnknown says.
InputSource* MemoryEntityResolver::resolveEntity(const XMLCh* const, const XMLCh* const systemId)
{
    if (systemId && endsWith(systemId, "ext.dtd"))
        return memorySource(fInput.dtd, systemId);
    if (systemId && endsWith(systemId, "ext.ent"))
        return memorySource(fInput.entity, systemId);
    if (fInput.settings.failUnknown)
        return new UnopenableInputSource(systemId);
    return memorySource(std::string(), systemId);
}

FuzzSecurityManager::FuzzSecurityManager(const ParseSettings& settings)
{
    // The amplification guard wakes early: at its usual 8 M characters a
    // runaway takes longer than a run may under the sanitizers, also when
    // the parse goes on after each expansion-limit report.
    setAmplificationActivation(65536);
    // With the setting off, the expansion limit goes to the largest unsigned value; the
    // amplification threshold above is set in both cases.
    setEntityExpansionLimit(settings.securityManager ? settings.expansionLimit
                                                     : std::numeric_limits<unsigned int>::max());
}

// ---------------------------------------------------------------------------
//  The event rules
// ---------------------------------------------------------------------------

void EventChecker::begin(const bool exitOnFatal, const bool sax2, const bool validityFatal)
{
    // A checker can serve several parses, and one stopped midway leaves open elements behind.
    // Anything kept here would be counted against the next parse.
    fOpen.clear();
    fMappings.clear();
    fCounts.clear();
    fEntities.clear();
    fRecent.clear();
    fPendingMappings = 0;
    fEnding = 0;
    fExitOnFatal = exitOnFatal;
    fSax2 = sax2;
    fValidityFatal = validityFatal;
    fStarted = false;
    fEnded = false;
    fFatal = false;
    fInCDATA = false;
    fInDTD = false;
    fDTDDone = false;
    fSeenRoot = false;
}

// A fatal error excuses a missing endDocument. A parse that the caller broke off must not come
// here, as it has neither.
void EventChecker::finish()
{
    expect(fFatal || fEnded, "a parse without fatal errors ends its document");
}

// fail does not return, so code after a failed expect is not reached. Handlers rely on this when
// they call back() on a stack just found not empty.
void EventChecker::expect(const bool holds, const char* what, const std::string& detail) const
{
    if (holds)
        return;
    std::string trace = detail.empty() ? std::string() : detail + "\n";
    trace += "events, last ones last:";
    for (const char* event : fRecent) {
        trace += ' ';
        trace += event;
    }
    fail(what, trace);
}

// The event is recorded before the checks, so an offending one stands last in the trace. fRecent
// holds bare pointers, so event must be a string literal or live as long.
void EventChecker::live(const char* event)
{
    if (fRecent.size() == 24)
        fRecent.erase(fRecent.begin());
    fRecent.push_back(event);
    expect(fStarted, "events come after the document's start");
    expect(!fEnded, "nothing follows the end of the document");
    expect(!(fFatal && fExitOnFatal), "nothing follows the fatal error that ended the parse");
}

// A SAX2 run gets startDTD and endDTD, so fInDTD can be required. The SAX 1 target registers no
// handler for them, and there the rule is only that no root element has come yet.
void EventChecker::declaration(const char* event)
{
    live(event);
    if (!balanced())
        return;
    if (fSax2)
        expect(fInDTD, "declarations come inside the DTD");
    else
        expect(!fSeenRoot, "declarations come before the root element");
}

// This does not go through live, since SAX delivers the locator before startDocument.
void EventChecker::setDocumentLocator(const Locator* const locator)
{
    expect(locator != 0, "a locator");
}

// live would fail here because fStarted is still false, so the fatal-error rule is repeated and
// the event recorded by hand.
void EventChecker::startDocument()
{
    expect(!fStarted, "a document starts once");
    expect(!(fFatal && fExitOnFatal), "nothing follows the fatal error that ended the parse");
    fStarted = true;
    fRecent.push_back("startDocument");
}

// live runs while fEnded is still false, so a second endDocument fails there. fEnded is set even
// when balanced() is false, because finish and report depend on it.
void EventChecker::endDocument()
{
    live("endDocument");
    if (balanced()) {
        expect(fOpen.empty(), "the document ends after its elements");
        expect(fMappings.empty(), "the document ends after its mappings");
        expect(fEntities.empty(), "the document ends after its entities");
        expect(!fInDTD, "the document ends after its DTD");
        expect(!fInCDATA, "the document ends after its CDATA sections");
        expect(fSeenRoot, "a document has a root element");
    }
    fEnded = true;
}

void EventChecker::characters(const XMLCh* const chars, const unsigned int length)
{
    live("characters");
    expect(length == 0 || chars != 0, "characters have their units");
    if (balanced())
        expect(!fOpen.empty(), "characters lie inside an element");
}

void EventChecker::ignorableWhitespace(const XMLCh* const chars, const unsigned int length)
{
    live("ignorableWhitespace");
    expect(length == 0 || chars != 0, "white space has its units");
    if (balanced())
        expect(!fOpen.empty(), "white space lies inside an element");
}

void EventChecker::processingInstruction(const XMLCh* const target, const XMLCh* const data)
{
    live("processingInstruction");
    expect(target != 0 && *target != 0 && data != 0, "an instruction has a target and data");
}

void EventChecker::startElement(
    const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname, const Attributes& attrs)
{
    live("startElement");
    expect(uri && localname && qname, "an element has its names");
    const unsigned int count = attrs.getLength();
    for (unsigned int index = 0; index < count; ++index) {
        const XMLCh* const name = attrs.getQName(index);
        expect(name && attrs.getValue(index) && attrs.getURI(index) && attrs.getLocalName(index)
                && attrs.getType(index),
            "an attribute answers");
        // A lookup by name may land on an earlier attribute of the same name, so for index 1 both
        // 0 and 1 pass; a negative or later index does not.
        const int found = attrs.getIndex(name);
        if (found < 0 || found > static_cast<int>(index) || attrs.getValue(name) == 0)
            expect(false, "an attribute is found by its name", show(name));
    }
    // count is one past the last index, where the getters must answer null.
    expect(attrs.getQName(count) == 0 && attrs.getValue(count) == 0, "no attribute past the count");
    if (!balanced())
        return;
    expect(!fInDTD, "elements come after the DTD");
    expect(!fOpen.empty() || !fSeenRoot, "a document has one root element");
    fSeenRoot = true;
    fOpen.push_back(units(qname));
    // The mappings reported since the previous start belong to this element. fCounts grows in step
    // with fOpen: two mappings before an element push 2, and its end moves that 2 to fEnding.
    fCounts.push_back(fPendingMappings);
    fPendingMappings = 0;
}

void EventChecker::endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname)
{
    live("endElement");
    expect(uri && localname && qname, "an end has its names");
    if (!balanced())
        return;
    // The test stands outside expect so that the detail is built only on failure, and so that
    // back() below is reached only with an element open.
    if (fOpen.empty())
        expect(false, "an end has its start", show(qname));
    if (fOpen.back() != units(qname))
        expect(false, "an end closes the innermost element", show(fOpen.back()) + " " + show(qname));
    expect(!fInCDATA, "an element ends after its CDATA sections");
    fOpen.pop_back();
    // Sets how many endPrefixMapping calls may follow this end. If fewer come, the leftovers stay
    // in fMappings and fail a later order check or endDocument.
    fEnding = fCounts.back();
    fCounts.pop_back();
}

void EventChecker::startPrefixMapping(const XMLCh* const prefix, const XMLCh* const uri)
{
    live("startPrefixMapping");
    expect(prefix && uri, "a mapping has a prefix and a URI");
    if (!balanced())
        return;
    fMappings.push_back(units(prefix));
    ++fPendingMappings;
}

void EventChecker::endPrefixMapping(const XMLCh* const prefix)
{
    live("endPrefixMapping");
    expect(prefix != 0, "a mapping ends with its prefix");
    if (!balanced())
        return;
    if (fEnding == 0)
        expect(false, "a mapping ends after the element that started it", show(prefix));
    // Mappings started as a, b must end as b, a.
    if (fMappings.empty() || fMappings.back() != units(prefix))
        expect(false, "mappings end in reverse order", show(prefix));
    fMappings.pop_back();
    --fEnding;
}

// The SAX 1 form tracks no prefix mappings and leaves fCounts alone. The SAX2 endElement pops
// fCounts, so the two forms must not be mixed within one parse.
void EventChecker::startElement(const XMLCh* const name, AttributeList& attrs)
{
    live("startElement");
    expect(name != 0, "an element has its name");
    const unsigned int count = attrs.getLength();
    for (unsigned int index = 0; index < count; ++index) {
        const XMLCh* const attName = attrs.getName(index);
        expect(attName && attrs.getValue(index) && attrs.getType(index), "an attribute answers");
        if (attrs.getValue(attName) == 0 || attrs.getType(attName) == 0)
            expect(false, "an attribute is found by its name", show(attName));
    }
    expect(attrs.getName(count) == 0 && attrs.getValue(count) == 0, "no attribute past the count");
    if (!balanced())
        return;
    expect(!fOpen.empty() || !fSeenRoot, "a document has one root element");
    fSeenRoot = true;
    fOpen.push_back(units(name));
}

void EventChecker::endElement(const XMLCh* const name)
{
    live("endElement");
    expect(name != 0, "an end has its name");
    if (!balanced())
        return;
    if (fOpen.empty())
        expect(false, "an end has its start", show(name));
    if (fOpen.back() != units(name))
        expect(false, "an end closes the innermost element", show(fOpen.back()) + " " + show(name));
    fOpen.pop_back();
}

// Reports bypass live because an error may come before startDocument. The detail joins the earlier
// fatal text with the new message.
void EventChecker::report(const SAXParseException& e)
{
    if (fEnded || (fFatal && fExitOnFatal))
        expect(false, fEnded ? "no report follows the end of the document"
                             : "no report follows the fatal error that ended the parse",
            fFatalText + "\nthen: " + show(e.getMessage()));
}

void EventChecker::warning(const SAXParseException& e)
{
    report(e);
    expect(e.getMessage() != 0, "a warning has a text");
}

void EventChecker::error(const SAXParseException& e)
{
    report(e);
    expect(e.getMessage() != 0, "an error has a text");
    // When validity errors are fatal, an error counts as one: it excuses a missing endDocument
    // and, with fExitOnFatal, forbids whatever follows. Otherwise errors change no state.
    if (fValidityFatal) {
        fFatal = true;
        fFatalText = show(e.getMessage());
        fRecent.push_back("error");
    }
}

void EventChecker::fatalError(const SAXParseException& e)
{
    // report has to run before fFatal is set; the other way round, the first fatal error would
    // fail as following itself.
    report(e);
    expect(e.getMessage() != 0, "a fatal error has a text");
    fFatal = true;
    fFatalText = show(e.getMessage());
    fRecent.push_back("fatalError");
}

void EventChecker::comment(const XMLCh* const chars, const unsigned int length)
{
    live("comment");
    expect(length == 0 || chars != 0, "a comment has its units");
}

void EventChecker::startCDATA()
{
    live("startCDATA");
    if (!balanced())
        return;
    expect(!fInCDATA, "CDATA sections do not nest");
    expect(!fOpen.empty(), "a CDATA section lies inside an element");
    fInCDATA = true;
}

void EventChecker::endCDATA()
{
    live("endCDATA");
    if (!balanced())
        return;
    expect(fInCDATA, "a CDATA section ends after it starts");
    fInCDATA = false;
}

void EventChecker::startDTD(const XMLCh* const name, const XMLCh* const, const XMLCh* const)
{
    live("startDTD");
    expect(name != 0, "a DTD names its root");
    if (!balanced())
        return;
    // fDTDDone catches a second DTD after the first has closed, when fInDTD is false again.
    expect(!fInDTD && !fDTDDone, "a document has one DTD");
    expect(!fSeenRoot, "the DTD comes before the root");
    fInDTD = true;
}

void EventChecker::endDTD()
{
    live("endDTD");
    if (!balanced())
        return;
    expect(fInDTD, "a DTD ends after it starts");
    // Entities in the DTD and in content share one stack, so one left open here could be closed by
    // an event in the content.
    expect(fEntities.empty(), "a DTD ends after its entities");
    fInDTD = false;
    fDTDDone = true;
}

void EventChecker::startEntity(const XMLCh* const name)
{
    live("startEntity");
    expect(name != 0 && *name != 0, "an entity has its name");
    if (!balanced())
        return;
    fEntities.push_back(units(name));
}

void EventChecker::endEntity(const XMLCh* const name)
{
    live("endEntity");
    expect(name != 0, "an entity ends with its name");
    if (!balanced())
        return;
    if (fEntities.empty())
        expect(false, "an entity ends after it starts", show(name));
    if (fEntities.back() != units(name))
        expect(false, "entities end innermost first", show(fEntities.back()) + " " + show(name));
    fEntities.pop_back();
}

void EventChecker::notationDecl(const XMLCh* const name, const XMLCh* const, const XMLCh* const)
{
    declaration("notationDecl");
    // A null name fails in every case; an empty one passes only when balanced() is false.
    expect(name != 0 && (*name != 0 || !balanced()), "a notation has its name");
}

void EventChecker::unparsedEntityDecl(
    const XMLCh* const name, const XMLCh* const, const XMLCh* const systemId, const XMLCh* const notationName)
{
    declaration("unparsedEntityDecl");
    // After a fatal error, a declaration that was cut short still comes,
    // with what it had.
    if (balanced())
        expect(name && *name && systemId && notationName && *notationName,
            "an unparsed entity has its name, system id and notation");
}

void EventChecker::elementDecl(const XMLCh* const name, const XMLCh* const model)
{
    declaration("elementDecl");
    expect(name && model, "an element declaration has its name and model");
    if (balanced())
        expect(*name != 0 && *model != 0, "an element declaration names itself and its model");
}

void EventChecker::attributeDecl(const XMLCh* const eName, const XMLCh* const aName, const XMLCh* const type,
    const XMLCh* const, const XMLCh* const)
{
    declaration("attributeDecl");
    expect(eName && aName && type, "an attribute declaration has its names and type");
    if (balanced())
        expect(*eName != 0 && *aName != 0 && *type != 0, "an attribute declaration names its element, itself and its type");
}

void EventChecker::internalEntityDecl(const XMLCh* const name, const XMLCh* const value)
{
    // Unlike elementDecl, this accepts even null pointers when balanced() is false.
    declaration("internalEntityDecl");
    if (balanced())
        expect(name && *name && value, "an entity declaration has its name and value");
}

void EventChecker::externalEntityDecl(const XMLCh* const name, const XMLCh* const, const XMLCh* const systemId)
{
    declaration("externalEntityDecl");
    if (balanced())
        expect(name && *name && systemId, "an external entity has its name and system id");
}

// The document is named doc.xml, which the resolver does not know: an entity that refers back to
// it is handled as an unknown id.
ParseRig::ParseRig(const ParseInput& input)
    : source(input.doc, static_cast<unsigned int>(input.docSize), "doc.xml")
    , resolver(input)
    , security(input.settings)
{
    source.setCopyBufToStream(false);
}

// The two library types are caught by reference to show their messages, derived ones such as
// SAXParseException included; the last handler takes anything else, such as std::bad_alloc. As
// fail aborts, this returns only when body did.
void noEscape(const std::function<void()>& body)
{
    try {
        body();
    } catch (const XMLException& e) {
        fail("no exception reaches the caller", show(e.getType()) + ": " + show(e.getMessage()));
    } catch (const SAXException& e) {
        fail("no exception reaches the caller", "SAXException: " + show(e.getMessage()));
    } catch (...) {
        fail("no exception reaches the caller");
    }
}

} // namespace tolvar::fuzz
