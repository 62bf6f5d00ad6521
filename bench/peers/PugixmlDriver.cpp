// pugixml through its fastest ordinary entry point, load_buffer, then a
// walk of the tree counting what tolvar-parse counts. White space between
// elements is kept as text (parse_ws_pcdata), so that the tree has the
// nodes tolvar-parse's DOM has.
#include "PeerDriver.hpp"

#include <pugixml.hpp>

namespace {

// Elements, attributes (namespace declarations among them: pugixml knows no
// namespaces) and text and CDATA nodes, walked without recursion.
void countTree(const pugi::xml_node top, peer::Counts& counts)
{
    pugi::xml_node node = top;
    while (node) {
        if (node.type() == pugi::node_element) {
            ++counts.elements;
            for (pugi::xml_attribute attr = node.first_attribute(); attr; attr = attr.next_attribute())
                ++counts.attributes;
        } else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            ++counts.text;
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != top && !node.next_sibling())
            node = node.parent();
        node = node && node != top ? node.next_sibling() : pugi::xml_node();
    }
}

bool dom(const peer::Bytes& bytes, const char*, peer::Counts& counts)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.data, bytes.size, pugi::parse_default | pugi::parse_ws_pcdata))
        return false;
    countTree(doc, counts);
    return true;
}

const peer::Mode modes[] = {
    { "dom", dom, false, "load_buffer (parse_default | parse_ws_pcdata), then a walk of the tree" },
};

} // namespace

int main(int argc, char** argv)
{
    return peer::run(argc, argv, modes);
}
