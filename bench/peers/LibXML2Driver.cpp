// libxml2 through its fastest ordinary entry points, counting what
// tolvar-parse counts: SAX2 callbacks (startElementNs) for a stream of
// events, xmlReadMemory and a walk of the tree for a DOM, and the
// xmlTextReader over a buffer for streaming DTD validation (the reader
// xmllint --stream --valid drives).
#include "PeerDriver.hpp"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>

namespace {

void onStartElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**,
    int attributes, int, const xmlChar**)
{
    peer::Counts& counts = *static_cast<peer::Counts*>(context);
    ++counts.elements;
    // Namespace declarations are not attributes to SAX2 readers by default.
    counts.attributes += static_cast<unsigned long>(attributes);
}

void onCharacters(void* context, const xmlChar*, int length)
{
    static_cast<peer::Counts*>(context)->text += static_cast<unsigned long>(length);
}

xmlSAXHandler gCountingHandler;

xmlSAXHandler* countingHandler()
{
    if (gCountingHandler.initialized != XML_SAX2_MAGIC) {
        gCountingHandler.initialized = XML_SAX2_MAGIC;
        gCountingHandler.startElementNs = onStartElement;
        gCountingHandler.characters = onCharacters;
        gCountingHandler.cdataBlock = onCharacters;
        gCountingHandler.ignorableWhitespace = onCharacters;
    }
    return &gCountingHandler;
}

bool saxMemory(const peer::Bytes& bytes, const char*, peer::Counts& counts)
{
    return xmlSAXUserParseMemory(countingHandler(), &counts, bytes.data, static_cast<int>(bytes.size)) == 0;
}

bool saxFile(const peer::Bytes&, const char* name, peer::Counts& counts)
{
    return xmlSAXUserParseFile(countingHandler(), &counts, name) == 0;
}

// Elements, attributes with namespace declarations, and text and CDATA
// nodes of the tree, walked without recursion.
void countTree(const xmlNode* const top, peer::Counts& counts)
{
    const xmlNode* node = top;
    while (node) {
        if (node->type == XML_ELEMENT_NODE) {
            ++counts.elements;
            for (const xmlAttr* attr = node->properties; attr; attr = attr->next)
                ++counts.attributes;
            for (const xmlNs* ns = node->nsDef; ns; ns = ns->next)
                ++counts.attributes;
        } else if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            ++counts.text;
        }
        if (node->children && node->type != XML_ENTITY_REF_NODE) {
            node = node->children;
            continue;
        }
        while (node && node != top && !node->next)
            node = node->parent;
        node = node && node != top ? node->next : nullptr;
    }
}

bool domWith(const peer::Bytes& bytes, const char* name, peer::Counts& counts, const int options)
{
    xmlDocPtr doc = xmlReadMemory(bytes.data, static_cast<int>(bytes.size), name, nullptr, options);
    if (!doc)
        return false;
    countTree(reinterpret_cast<const xmlNode*>(doc), counts);
    xmlFreeDoc(doc);
    return true;
}

bool dom(const peer::Bytes& bytes, const char* name, peer::Counts& counts)
{
    return domWith(bytes, name, counts, 0);
}

// Validating, with the defaults of the DTD in the tree and white space in
// element content left out, as the DOM parser builds it.
bool domValid(const peer::Bytes& bytes, const char* name, peer::Counts& counts)
{
    return domWith(bytes, name, counts, XML_PARSE_DTDVALID | XML_PARSE_DTDATTR | XML_PARSE_NOBLANKS);
}

bool streamValid(const peer::Bytes& bytes, const char* name, peer::Counts& counts)
{
    xmlTextReaderPtr reader = xmlReaderForMemory(
        bytes.data, static_cast<int>(bytes.size), name, nullptr, XML_PARSE_DTDVALID | XML_PARSE_DTDATTR);
    if (!reader)
        return false;
    int status;
    while ((status = xmlTextReaderRead(reader)) == 1) {
        switch (xmlTextReaderNodeType(reader)) {
        case XML_READER_TYPE_ELEMENT: {
            ++counts.elements;
            // The reader counts namespace declarations among the
            // attributes; SAX2 readers do not by default.
            unsigned long attributes = static_cast<unsigned long>(xmlTextReaderAttributeCount(reader));
            for (const xmlNs* ns = xmlTextReaderCurrentNode(reader)->nsDef; ns; ns = ns->next)
                --attributes;
            counts.attributes += attributes;
            break;
        }
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
            ++counts.text;
            break;
        default:
            break;
        }
    }
    xmlFreeTextReader(reader);
    return status == 0;
}

const peer::Mode modes[] = {
    { "sax", saxMemory, false, "xmlSAXUserParseMemory, SAX2 callbacks" },
    { "sax-file", saxFile, true, "xmlSAXUserParseFile, SAX2 callbacks" },
    { "dom", dom, false, "xmlReadMemory, then a walk of the tree" },
    { "dom-valid", domValid, false, "xmlReadMemory with XML_PARSE_DTDVALID|DTDATTR|NOBLANKS, then a walk" },
    { "stream-valid", streamValid, false, "xmlReaderForMemory with XML_PARSE_DTDVALID|DTDATTR, read to the end" },
};

} // namespace

int main(int argc, char** argv)
{
    LIBXML_TEST_VERSION
    const int status = peer::run(argc, argv, modes);
    xmlCleanupParser();
    return status;
}
