// Escaped output through the formatter into a memory target, in UTF-8 and
// UTF-16: the short pieces a serializer writes (names, attribute values,
// text with some "&" and "<" and an accented letter now and then), and one
// long text. libxml2's escaping output buffer writes the same pieces beside
// it. Counters: output MB/s and allocations per formatter call once warm.
//
// Then whole trees: a million elements (ten names, two attributes, a short
// text child, some "&" and "<") written by the DOM writer to a memory
// target, beside libxml2's xmlDocDumpMemory and pugixml's save of the same
// contents built through their own interfaces. Counters: output MB/s and
// the writer's allocations per node once warm.
#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/DOMWriter.hpp>
#include <tolvar/dom/impl/DOMImplementationImpl.hpp>
#include <tolvar/framework/MemBufFormatTarget.hpp>
#include <tolvar/framework/XMLFormatter.hpp>

#include "BenchSupport.hpp"

#include <benchmark/benchmark.h>

#if defined(TOLVAR_BENCH_HAVE_LIBXML2)
#include <libxml/encoding.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#endif

#if defined(TOLVAR_BENCH_HAVE_PUGIXML)
#include <pugixml.hpp>
#endif

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace {

using tolvar::MemBufFormatTarget;
using tolvar::XMLCh;
using tolvar::XMLFormatter;
using tolvar::bench::CountingManager;
using tolvar::bench::Library;

// 1,048,576 UTF-16 units. The loop in Content tests this before each element, so the content runs
// slightly past it and ends with a complete element's text.
constexpr std::size_t kContentUnits = 1 << 20;

// Holds an offset rather than a pointer because Content::units is still growing, and may move its
// storage, while pieces are being recorded.
struct Piece {
    std::size_t offset;
    unsigned int length;
    XMLFormatter::EscapeFlags escapes;
};

// About a million units cut into pieces as a serializer hands them over:
// a tag's name, an attribute's name and value, a text child.
struct Content {
    // The pieces lie end to end here with no terminators between them, so a piece can be read only
    // with its offset and length.
    std::vector<XMLCh> units;
    std::vector<Piece> pieces;
    std::string utf8;
    // Entry i is the byte in utf8 just past piece i; the piece begins at entry i - 1, or at 0 for
    // the first. The index is the same as in pieces.
    std::vector<std::size_t> utf8Ends;

    Content()
    {
        static const char* const names[] = { "item", "title", "author", "price", "description", "note", "entry",
            "section", "para", "link" };
        // The fixed seed gives the same content on each run. Taking remainders instead of using
        // the standard distributions keeps it the same across standard libraries too, since their
        // algorithms are not specified.
        std::mt19937 random(27);
        while (units.size() < kContentUnits) {
            // Markup goes in with EscapeNone so that its "<" and quotes reach the output as they
            // are. No end tags are added, so the whole is not a well-formed document; the
            // benchmarks only write it and do not parse it.
            add(u"<", XMLFormatter::EscapeNone);
            add(names[random() % 10], XMLFormatter::EscapeNone);
            add(u" id=\"", XMLFormatter::EscapeNone);
            add(std::to_string(random() % 100000).c_str(), XMLFormatter::EscapeAttribute);
            add(u"\" class=\"", XMLFormatter::EscapeNone);
            // About one class value in four holds an ampersand and quotes; the others give the
            // escaping nothing to replace.
            add(random() % 4 ? u"plain value" : u"Tom & \"Jerry\"", XMLFormatter::EscapeAttribute);
            add(u"\">", XMLFormatter::EscapeNone);
            std::u16string text;
            // Three to eight words of two to eight letters each. About one letter in forty is
            // U+00E9, which takes two bytes in UTF-8, so the fast path for ASCII is broken now and
            // then.
            const unsigned int words = 3 + random() % 6;
            for (unsigned int w = 0; w < words; ++w) {
                const unsigned int letters = 2 + random() % 7;
                for (unsigned int i = 0; i < letters; ++i)
                    text.push_back(random() % 40 ? static_cast<char16_t>(u'a' + random() % 26) : u'\u00E9');
                // A separator follows each word: 0 gives " & ", 1 gives " < ", and 2 to 15 give a
                // space. The text therefore ends with a space.
                const unsigned int pick = random() % 16;
                text += pick == 0 ? u" & " : pick == 1 ? u" < " : u" ";
            }
            add(text.c_str(), XMLFormatter::EscapeCharData);
        }
    }

    // Appends one zero-terminated string to units, pieces, utf8 and utf8Ends together, which keeps
    // them in step. Narrow strings are widened unit by unit without decoding, so they must be
    // ASCII.
    template <class TChar>
    void add(const TChar* text, const XMLFormatter::EscapeFlags escapes)
    {
        const std::size_t offset = units.size();
        for (; *text; ++text)
            units.push_back(static_cast<XMLCh>(*text));
        pieces.push_back(Piece { offset, static_cast<unsigned int>(units.size() - offset), escapes });
        // Encodes just the units added by this call. One and two byte forms suffice because
        // nothing here lies above U+07FF. U+00E9, for example, becomes 0xC0 | 3 = 0xC3 followed by
        // 0x80 | 0x29 = 0xA9.
        for (std::size_t i = offset; i < units.size(); ++i) {
            const XMLCh ch = units[i];
            if (ch < 0x80) {
                utf8.push_back(static_cast<char>(ch));
            } else {
                utf8.push_back(static_cast<char>(0xC0 | (ch >> 6)));
                utf8.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
            }
        }
        utf8Ends.push_back(utf8.size());
    }
};

// Built on the first call and shared by the benchmarks afterwards. Callers fetch it before their
// timing loops, so building it is not measured.
const Content& content()
{
    static const Content instance;
    return instance;
}

// outBytes is the output of one iteration, while allocations is the total over all of them. With 5
// calls per write, 10 iterations and 20 allocations, the counter shows 20 / (5 * 10) = 0.4.
void report(benchmark::State& state, const std::size_t outBytes, const double calls, const std::size_t allocations)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * outBytes));
    state.counters["allocs/call"] = static_cast<double>(allocations) / (calls * state.iterations());
}

// Runs `write` (which formats into the formatter given) once to warm up,
// then in the benchmark loop on an emptied target; calls: formatter calls
// that one `write` makes.
template <class TWrite>
void runFormatter(benchmark::State& state, const char16_t* encoding, const double calls, TWrite write)
{
    // Being static and declared first, it is constructed before the manager, target and formatter
    // below and outlives them.
    static Library library;
    CountingManager manager;
    // The target gets the counting manager as well, so growth of the output buffer would show in
    // the allocation counter.
    MemBufFormatTarget target(1023, &manager);
    // The extra element copies the terminating zero, which length() leaves out: "UTF-8" becomes
    // six units. The constructor is given just a pointer, so the end must be marked.
    const std::vector<XMLCh> name(encoding, encoding + std::char_traits<char16_t>::length(encoding) + 1);
    const XMLCh version[] = { '1', '.', '0', 0 };
    XMLFormatter formatter(name.data(), version, &target, XMLFormatter::EscapeCharData, XMLFormatter::UnRepCharRef,
        &manager);
    // This untimed write lets the buffers grow to the size the content needs. The count taken
    // after it is subtracted at the end, which leaves the allocations made by the timed writes.
    write(formatter);
    const std::size_t warm = manager.allocations();
    for (auto _ : state) {
        // Without the reset the output of successive iterations would pile up, and the length
        // reported below would no longer be that of one write.
        target.reset();
        write(formatter);
        benchmark::DoNotOptimize(target.getRawBuffer());
    }
    report(state, target.getLength(), calls, manager.allocations() - warm);
}

// Makes one formatBuf call per piece, so the piece count is passed as calls and allocs/call means
// allocations per piece.
void BM_FormatterPieces(benchmark::State& state, const char16_t* encoding)
{
    const Content& c = content();
    runFormatter(state, encoding, static_cast<double>(c.pieces.size()), [&](XMLFormatter& formatter) {
        for (const Piece& piece : c.pieces)
            formatter.formatBuf(c.units.data() + piece.offset, piece.length, piece.escapes);
    });
    state.counters["pieces"] = static_cast<double>(c.pieces.size());
}

// Passes the whole content as a single piece with no escape flags of its own. The tags inside it
// are plain text to this call, so the output differs from that of the pieces benchmark.
void BM_FormatterLongText(benchmark::State& state, const char16_t* encoding)
{
    const Content& c = content();
    runFormatter(state, encoding, 1.0, [&](XMLFormatter& formatter) {
        formatter.formatBuf(c.units.data(), static_cast<unsigned int>(c.units.size()));
    });
}

BENCHMARK_CAPTURE(BM_FormatterPieces, utf8, u"UTF-8");
BENCHMARK_CAPTURE(BM_FormatterPieces, utf16, u"UTF-16LE");
BENCHMARK_CAPTURE(BM_FormatterLongText, utf8, u"UTF-8");
BENCHMARK_CAPTURE(BM_FormatterLongText, utf16, u"UTF-16LE");

#if defined(TOLVAR_BENCH_HAVE_LIBXML2)
// The same pieces as UTF-8 through an output buffer, escaped where ours are;
// libxml2 escapes attribute values and text alike.
void BM_Libxml2EscapePieces(benchmark::State& state, const char* encoding)
{
    const Content& c = content();
    // The libxml2 calls below take zero-terminated strings without a length, so each piece is
    // copied out before timing. With ends 1 and 5, the first piece is bytes 0 to 1 and the second
    // bytes 1 to 5.
    std::vector<std::string> pieces;
    std::size_t begin = 0;
    for (const std::size_t end : c.utf8Ends) {
        pieces.push_back(c.utf8.substr(begin, end - begin));
        begin = end;
    }
    xmlBufferPtr buffer = xmlBufferCreateSize(1023);
    std::size_t outBytes = 0;
    for (auto _ : state) {
        xmlBufferEmpty(buffer);
        // Made anew in each iteration because xmlOutputBufferClose frees it; the memory buffer
        // beneath stays ours and is reused. A null handler leaves the bytes in UTF-8.
        xmlOutputBufferPtr out = xmlOutputBufferCreateBuffer(buffer, encoding ? xmlFindCharEncodingHandler(encoding) : 0);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const xmlChar* const text = reinterpret_cast<const xmlChar*>(pieces[i].c_str());
            // pieces[i] and c.pieces[i] describe the same piece because both were recorded by the
            // same add call. The null passed to the escaping call selects libxml2's own escaping
            // function.
            if (c.pieces[i].escapes == XMLFormatter::EscapeNone)
                xmlOutputBufferWriteString(out, reinterpret_cast<const char*>(text));
            else
                xmlOutputBufferWriteEscape(out, text, 0);
        }
        // Closing flushes what is still pending into the buffer, so the length may be read only
        // after it.
        xmlOutputBufferClose(out);
        outBytes = static_cast<std::size_t>(xmlBufferLength(buffer));
        benchmark::DoNotOptimize(xmlBufferContent(buffer));
    }
    xmlBufferFree(buffer);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * outBytes));
}

BENCHMARK_CAPTURE(BM_Libxml2EscapePieces, utf8, static_cast<const char*>(0));
BENCHMARK_CAPTURE(BM_Libxml2EscapePieces, utf16, "UTF-16LE");
#endif

// ---------------------------------------------------------------------------
//  Whole trees
// ---------------------------------------------------------------------------

constexpr std::size_t kTreeElements = 1000000;

// The contents of the trees, as UTF-8 for the peers and UTF-16 for ours.
struct TreeItem {
    // Index into kTreeNames, from 0 to 9.
    unsigned int name;
    // This and the two strings after it hold raw characters; escaping is left to the writer being
    // measured.
    std::string id;
    std::string cls;
    std::string text;
};

// The number of names must match the remainder taken in treeItems, which picks the index.
const char* const kTreeNames[] = { "item", "title", "author", "price", "description", "note", "entry", "section",
    "para", "link" };

const std::vector<TreeItem>& treeItems()
{
    // Generated once, on first use, from a fixed seed. The trees of all the libraries are built
    // from this one list, so their contents are equal.
    static const std::vector<TreeItem> items = [] {
        std::vector<TreeItem> out;
        out.reserve(kTreeElements);
        std::mt19937 random(2027);
        for (std::size_t i = 0; i < kTreeElements; ++i) {
            TreeItem item;
            item.name = random() % 10;
            item.id = std::to_string(random() % 1000000);
            // About one value in eight needs escaping. The text below has two to five words, with
            // an ampersand or a "<" after about one word in twelve.
            item.cls = random() % 8 ? "plain value" : "Tom & \"Jerry\"";
            const unsigned int words = 2 + random() % 4;
            for (unsigned int w = 0; w < words; ++w) {
                const unsigned int letters = 2 + random() % 6;
                for (unsigned int l = 0; l < letters; ++l)
                    item.text.push_back(static_cast<char>('a' + random() % 26));
                const unsigned int pick = random() % 24;
                item.text += pick == 0 ? " & " : pick == 1 ? " < " : " ";
            }
            out.push_back(std::move(item));
        }
        return out;
    }();
    return items;
}

// Owns the document from construction until the destructor releases it. Building is kept out of
// the timing by holding the tree in a static.
struct TolvarTree {
    tolvar::DOMDocument* doc = nullptr;

    TolvarTree()
    {
        // Its construction finishes before the tree's does, so at program exit it is destroyed
        // after the tree, and release() in the destructor still runs with the library object
        // alive.
        static Library library;
        doc = tolvar::DOMImplementationImpl::getDOMImplementationImpl()->createDocument();
        // The element names are converted once here instead of once for each of the million
        // elements.
        std::vector<std::vector<XMLCh>> names;
        for (const char* name : kTreeNames)
            names.push_back(tolvar::bench::units(name));
        const std::vector<XMLCh> id = tolvar::bench::units("id");
        const std::vector<XMLCh> cls = tolvar::bench::units("class");
        tolvar::DOMElement* const root = doc->createElement(tolvar::bench::units("doc").data());
        doc->appendChild(root);
        for (const TreeItem& item : treeItems()) {
            tolvar::DOMElement* const e = doc->createElement(names[item.name].data());
            e->setAttribute(id.data(), tolvar::bench::units(item.id).data());
            e->setAttribute(cls.data(), tolvar::bench::units(item.cls).data());
            e->appendChild(doc->createTextNode(tolvar::bench::units(item.text).data()));
            root->appendChild(e);
        }
    }
    ~TolvarTree() { doc->release(); }
};

void BM_DOMWriterTree(benchmark::State& state, const char16_t* encoding)
{
    static TolvarTree tree;
    // Counts the writer's allocations alone: the target below is made without this manager, unlike
    // the one in runFormatter.
    CountingManager manager;
    tolvar::DOMWriter* const writer
        = tolvar::DOMImplementationImpl::getDOMImplementationImpl()->createDOMWriter(&manager);
    const std::vector<XMLCh> name(encoding, encoding + std::char_traits<char16_t>::length(encoding) + 1);
    writer->setEncoding(name.data());
    MemBufFormatTarget target(1 << 20);
    // Untimed first write, so that growth of the target and of whatever the writer keeps falls
    // before the count is taken.
    writer->writeNode(&target, *tree.doc);
    const std::size_t warm = manager.allocations();
    for (auto _ : state) {
        target.reset();
        if (!writer->writeNode(&target, *tree.doc))
            state.SkipWithError("the writer failed");
        benchmark::DoNotOptimize(target.getRawBuffer());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * target.getLength()));
    // Each item gives an element, two attributes and a text node, 4,000,000 in all; the document
    // and root are left out. Eight allocations in a write would be 0.000002 per node, so the count
    // per call is reported too.
    const double nodes = 4.0 * kTreeElements;
    state.counters["allocs/node"] = static_cast<double>(manager.allocations() - warm) / (nodes * state.iterations());
    state.counters["allocs/call"] = static_cast<double>(manager.allocations() - warm) / state.iterations();
    // The writer was created with the local manager, so it must be released before that manager
    // goes out of scope.
    writer->release();
}

BENCHMARK_CAPTURE(BM_DOMWriterTree, utf8, u"UTF-8")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DOMWriterTree, utf16, u"UTF-16LE")->Unit(benchmark::kMillisecond);

#if defined(TOLVAR_BENCH_HAVE_LIBXML2)
struct Libxml2Tree {
    xmlDocPtr doc = nullptr;

    Libxml2Tree()
    {
        doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
        xmlNodePtr root = xmlNewNode(0, reinterpret_cast<const xmlChar*>("doc"));
        xmlDocSetRootElement(doc, root);
        for (const TreeItem& item : treeItems()) {
            // No content is passed here because xmlNewChild reads its content as XML with entity
            // references, and a bare "&" in the text would be misread. The text is added through
            // xmlNewText, which takes raw characters.
            xmlNodePtr e = xmlNewChild(root, 0, reinterpret_cast<const xmlChar*>(kTreeNames[item.name]), 0);
            xmlNewProp(e, reinterpret_cast<const xmlChar*>("id"), reinterpret_cast<const xmlChar*>(item.id.c_str()));
            xmlNewProp(e, reinterpret_cast<const xmlChar*>("class"),
                reinterpret_cast<const xmlChar*>(item.cls.c_str()));
            xmlAddChild(e, xmlNewText(reinterpret_cast<const xmlChar*>(item.text.c_str())));
        }
    }
    ~Libxml2Tree() { xmlFreeDoc(doc); }
};

void BM_Libxml2DocDumpMemory(benchmark::State& state, const char* encoding)
{
    static Libxml2Tree tree;
    std::size_t outBytes = 0;
    for (auto _ : state) {
        // Each dump allocates a fresh block that the caller must free with xmlFree. Both the
        // allocation and the release are inside the timing, unlike the reused target of the DOM
        // writer.
        xmlChar* memory = 0;
        int size = 0;
        if (encoding)
            xmlDocDumpMemoryEnc(tree.doc, &memory, &size, encoding);
        else
            xmlDocDumpMemory(tree.doc, &memory, &size);
        outBytes = static_cast<std::size_t>(size);
        benchmark::DoNotOptimize(memory);
        xmlFree(memory);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * outBytes));
}

BENCHMARK_CAPTURE(BM_Libxml2DocDumpMemory, utf8, static_cast<const char*>(0))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Libxml2DocDumpMemory, utf16, "UTF-16LE")->Unit(benchmark::kMillisecond);
#endif

#if defined(TOLVAR_BENCH_HAVE_PUGIXML)
// Needs no destructor of its own: the xml_document member owns all the nodes along with copies of
// their names and values.
struct PugiTree {
    pugi::xml_document doc;

    PugiTree()
    {
        pugi::xml_node root = doc.append_child("doc");
        for (const TreeItem& item : treeItems()) {
            pugi::xml_node e = root.append_child(kTreeNames[item.name]);
            e.append_attribute("id") = item.id.c_str();
            e.append_attribute("class") = item.cls.c_str();
            e.append_child(pugi::node_pcdata).set_value(item.text.c_str());
        }
    }
};

// Collects the output in one growing buffer, as a memory target does.
struct StringWriter : pugi::xml_writer {
    // One save may deliver its output in several chunks, so each is appended to those before it.
    void write(const void* data, size_t size) override
    {
        out.append(static_cast<const char*>(data), size);
    }
    std::string out;
};

void BM_PugixmlSave(benchmark::State& state, pugi::xml_encoding encoding)
{
    static PugiTree tree;
    StringWriter writer;
    // Lets the string grow before timing starts. format_raw adds no indentation or line breaks, so
    // the trees' own contents make up nearly all the output.
    tree.doc.save(writer, "", pugi::format_raw, encoding);
    for (auto _ : state) {
        // Leaves one save's output in the string, which the byte count after the loop relies on.
        writer.out.clear();
        tree.doc.save(writer, "", pugi::format_raw, encoding);
        benchmark::DoNotOptimize(writer.out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * writer.out.size()));
}

BENCHMARK_CAPTURE(BM_PugixmlSave, utf8, pugi::encoding_utf8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PugixmlSave, utf16, pugi::encoding_utf16_le)->Unit(benchmark::kMillisecond);
#endif

} // namespace
