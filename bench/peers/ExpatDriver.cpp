// expat through its fastest ordinary entry point: one XML_Parse of the
// whole buffer, namespaces on, counting what tolvar-parse counts.
#include "PeerDriver.hpp"

#include <expat.h>

namespace {

struct Parse {
    XML_Parser parser;
    peer::Counts* counts;
};

void onStartElement(void* context, const XML_Char*, const XML_Char**)
{
    Parse& parse = *static_cast<Parse*>(context);
    ++parse.counts->elements;
    // Twice the attributes given in the tag; with namespaces on, namespace
    // declarations are not among them.
    parse.counts->attributes += static_cast<unsigned long>(XML_GetSpecifiedAttributeCount(parse.parser)) / 2;
}

void onEndElement(void*, const XML_Char*) { }

void onCharacters(void* context, const XML_Char*, int length)
{
    static_cast<Parse*>(context)->counts->text += static_cast<unsigned long>(length);
}

bool sax(const peer::Bytes& bytes, const char*, peer::Counts& counts)
{
    Parse parse { XML_ParserCreateNS(nullptr, ' '), &counts };
    XML_SetUserData(parse.parser, &parse);
    XML_SetElementHandler(parse.parser, onStartElement, onEndElement);
    XML_SetCharacterDataHandler(parse.parser, onCharacters);
    const XML_Status status = XML_Parse(parse.parser, bytes.data, static_cast<int>(bytes.size), 1);
    XML_ParserFree(parse.parser);
    return status == XML_STATUS_OK;
}

const peer::Mode modes[] = {
    { "sax", sax, false, "XML_ParserCreateNS, one XML_Parse of the whole buffer" },
};

} // namespace

int main(int argc, char** argv)
{
    return peer::run(argc, argv, modes);
}
