// libxml2's SAX2 callbacks that only count, as the parse benchmarks' own
// counting handler does: a start tag counts once and once per namespace
// declaration and attribute; every other event once.
#ifndef TOLVAR_BENCH_LIBXML2COUNTING_HPP
#define TOLVAR_BENCH_LIBXML2COUNTING_HPP

#include <libxml/parser.h>

#include <cstdint>

namespace tolvar::bench {

struct LibXMLCounts {
    std::uint64_t events = 0;
};

inline void countLibXMLEvent(void* context)
{
    ++static_cast<LibXMLCounts*>(context)->events;
}

// The handler, its user data a LibXMLCounts.
inline xmlSAXHandler countingSAX2Handler()
{
    xmlSAXHandler sax {};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startDocument = countLibXMLEvent;
    sax.endDocument = countLibXMLEvent;
    sax.startElementNs = [](void* context, const xmlChar*, const xmlChar*, const xmlChar*, int namespaces,
                             const xmlChar**, int attributes, int, const xmlChar**) {
        static_cast<LibXMLCounts*>(context)->events += 1 + namespaces + attributes;
    };
    sax.endElementNs = [](void* context, const xmlChar*, const xmlChar*, const xmlChar*) { countLibXMLEvent(context); };
    sax.characters = [](void* context, const xmlChar*, int) { countLibXMLEvent(context); };
    sax.ignorableWhitespace = sax.characters;
    sax.processingInstruction = [](void* context, const xmlChar*, const xmlChar*) { countLibXMLEvent(context); };
    return sax;
}

} // namespace tolvar::bench

#endif
