// The DOM writer over trees built from the input: elements with clashing
// prefixes and namespaces, attributes, text, CDATA sections, comments,
// processing instructions and entity references holding arbitrary UTF-16
// units, written with the features and encoding the input picks. The
// writer may refuse a tree, but never crashes, and whatever it writes
// successfully in a 1.0 document libxml2 reads as well-formed and
// namespace-well-formed XML.
//
// Input: one byte of settings (encoding, pretty printing, split CDATA,
// entities, version), then operations of one byte each, the content ones
// followed by a length byte and that many UTF-16LE units.
#include <tolvar/dom/DOMCDATASection.hpp>
#include <tolvar/dom/DOMComment.hpp>
#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMEntityReference.hpp>
#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/DOMProcessingInstruction.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/DOMWriter.hpp>
#include <tolvar/dom/impl/DOMImplementationImpl.hpp>
#include <tolvar/framework/MemBufFormatTarget.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/FuzzSupport.hpp"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace tolvar;
using namespace tolvar::fuzz;

namespace {

// Indexed by the low two settings bits. Entries whose index reaches kCheckedEncodings would still
// be written but not read back by libxml2, so an encoding it can't judge belongs at the end; at 4,
// all of these are read back.
const char* const kEncodings[] = { "UTF-8", "UTF-16", "US-ASCII", "ISO-8859-1" };
// Those libxml2 reads the same way.
constexpr unsigned int kCheckedEncodings = 4;

// The null and the empty entry both stand for no namespace, and build() then swaps a prefixed name
// for a plain one.
const char* const kUris[] = { nullptr, "urn:u", "urn:v", "" };
const char* const kNames[] = { "a", "p:a", "q:b", "NS1:c", "b", "p:d" };

// Null gives an empty terminated string. Callers pass data() of the temporary straight into a
// call, which is valid because the temporary lives until the full expression ends; keeping that
// pointer longer would leave it dangling.
Text ascii(const char* text)
{
    Text out;
    for (; text && *text; ++text)
        out.push_back(static_cast<XMLCh>(static_cast<unsigned char>(*text)));
    out.push_back(0);
    return out;
}

// A cursor over bytes it doesn't own. Past the end byte() yields 0, so an operation cut off by the
// end of the input still completes.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    bool more() const { return at < size; }
    unsigned int byte() { return at < size ? data[at++] : 0; }

    // The length byte is taken modulo 24, so 25 asks for one unit and 23 is the most. Reading
    // stops early when fewer than two bytes remain, and a single left-over byte stays for the next
    // operation.
    Text units()
    {
        const unsigned int count = byte() % 24;
        Text out;
        for (unsigned int i = 0; i < count && at + 1 < size; ++i, at += 2) {
            const XMLCh unit = static_cast<XMLCh>(data[at] | (data[at + 1] << 8));
            // A DOM string ends at its terminator.
            out.push_back(unit ? unit : 'x');
        }
        out.push_back(0);
        return out;
    }
};

void ignoreMessages(void*, const char*, ...)
{
}

// The encoding argument is null, so libxml2 has to find it from the byte order mark or the XML
// declaration that the writer put out.
bool libxml2Accepts(const MemBufFormatTarget& target)
{
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    xmlDocPtr read = xmlCtxtReadMemory(context, reinterpret_cast<const char*>(target.getRawBuffer()),
        static_cast<int>(target.getLength()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOENT);
    // Both flags are needed: a namespace error, such as an unbound prefix, clears nsWellFormed but
    // still yields a document.
    const bool ok = read && context->wellFormed && context->nsWellFormed;
    xmlFreeDoc(read);
    xmlFreeParserCtxt(context);
    return ok;
}

// current is always root or an element made below it, which is what makes the casts to DOMElement
// in the attribute case valid. It moves only after appendChild succeeds, so a refused operation
// leaves the position as it was.
void build(DOMDocument* doc, Reader& in)
{
    DOMElement* const root = doc->createElement(ascii("r").data());
    doc->appendChild(root);
    DOMNode* current = root;
    for (unsigned int operations = 0; in.more() && operations < 400; ++operations) {
        const unsigned int op = in.byte();
        try {
            switch (op % 8) {
            case 0: {
                const unsigned int pick = in.byte();
                const char* const uri = kUris[pick % 4];
                const char* name = kNames[(pick >> 2) % 6];
                // A prefix without a namespace would be refused, so the index is forced to 0 or 4,
                // the unprefixed "a" and "b". A pick of 4 has a null URI and (4 >> 2) % 2 = 1,
                // giving "b".
                if (!uri || !*uri)
                    name = kNames[((pick >> 2) % 2) * 4];
                DOMElement* const e = doc->createElementNS(uri ? ascii(uri).data() : nullptr, ascii(name).data());
                current->appendChild(e);
                current = e;
                break;
            }
            // At root this does nothing; stepping further up would make current the document,
            // which is no element.
            case 1:
                if (current != root)
                    current = current->getParentNode();
                break;
            case 2:
                current->appendChild(doc->createTextNode(in.units().data()));
                break;
            case 3:
                current->appendChild(doc->createCDATASection(in.units().data()));
                break;
            case 4:
                current->appendChild(doc->createComment(in.units().data()));
                break;
            case 5:
                current->appendChild(doc->createProcessingInstruction(ascii("pi").data(), in.units().data()));
                break;
            case 6: {
                const unsigned int pick = in.byte();
                const char* const uri = kUris[pick % 4];
                const char* name = kNames[(pick >> 2) % 6];
                if (!uri || !*uri)
                    name = "a";
                // The high bit turns the attribute into a namespace declaration for "urn:v": 0x80
                // declares xmlns:p and 0xC0 the default namespace. This can contradict a p:
                // element created in "urn:u", which the writer has to sort out. No units are read
                // here, so the next byte is already the next operation.
                if (pick & 0x80)
                    static_cast<DOMElement*>(current)->setAttributeNS(XMLUni::fgXMLNSURIName,
                        ascii(pick & 0x40 ? "xmlns" : "xmlns:p").data(), ascii("urn:v").data());
                else
                    static_cast<DOMElement*>(current)->setAttributeNS(uri ? ascii(uri).data() : nullptr,
                        ascii(name).data(), in.units().data());
                break;
            }
            default:
                current->appendChild(doc->createEntityReference(ascii("amp").data()));
                break;
            }
        } catch (const DOMException&) {
            // The tree refused the operation; go on with the next.
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    startLibrary();
    // The parser setup and the error handler are global to libxml2, so a static initializer sets
    // them on the first input only.
    static const bool libxml2Ready = [] {
        xmlInitParser();
        xmlSetGenericErrorFunc(nullptr, ignoreMessages);
        return true;
    }();
    (void)libxml2Ready;
    if (!size)
        return 0;

    Reader in { data, size };
    // Bits 0-1 pick the encoding, 2 pretty printing, 3 and 4 turn CDATA splitting and entities
    // off, 5 asks for a byte order mark and 6 for version 1.1. So 0x45 means UTF-16, pretty
    // printed, version 1.1, with splitting and entities on.
    const unsigned int settings = in.byte();
    const unsigned int encoding = settings % 4;
    const bool version11 = settings & 0x40;

    DOMDocument* const doc = DOMImplementationImpl::getDOMImplementationImpl()->createDocument();
    if (version11)
        doc->setVersion(XMLUni::fgVersion1_1);
    build(doc, in);

    DOMWriter* const writer = DOMImplementationImpl::getDOMImplementationImpl()->createDOMWriter();
    writer->setEncoding(ascii(kEncodings[encoding]).data());
    writer->setFeature(XMLUni::fgDOMWRTFormatPrettyPrint, settings & 0x04);
    writer->setFeature(XMLUni::fgDOMWRTSplitCdataSections, !(settings & 0x08));
    writer->setFeature(XMLUni::fgDOMWRTEntities, !(settings & 0x10));
    writer->setFeature(XMLUni::fgDOMWRTBOM, settings & 0x20);
    {
        MemBufFormatTarget target;
        const bool written = writer->writeNode(&target, *doc);
        // A false result counts as a refusal and is not checked. Version 1.1 is left out because
        // libxml2 implements XML 1.0. The shown string takes an explicit length since UTF-16
        // output contains zero bytes.
        if (written && !version11 && encoding < kCheckedEncodings)
            check(libxml2Accepts(target), "libxml2 reads what the writer wrote",
                std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLength()));
        // Runs the string output path over the same tree; its result is compared with nothing, and
        // the caller has to free the array.
        XMLCh* const text = writer->writeToString(*doc);
        delete[] text;
    }
    writer->release();
    doc->release();
    return 0;
}
