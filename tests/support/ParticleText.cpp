/*
 * Writes a particle tree as text by walking it from the top. particleText picks the form from the
 * node type, recurses into the children of groups, and leaves elements and wildcards to helpers;
 * the bounds are added last, after the node they belong to.
 */
#include "support/ParticleText.hpp"

#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/util/QName.hpp>

#include "support/TestStrings.hpp"

namespace tolvar::test {

namespace {

std::string uriText(const unsigned int uriId, const XMLStringPool& uris)
{
    // An id the pool does not know is shown rather than looked up: 7 gives "?7".
    return uris.exists(uriId) ? narrow(uris.getValueForId(uriId)) : "?" + std::to_string(uriId);
}

std::string bounds(const ContentSpecNode& node)
{
    if (node.getMinOccurs() == 1 && node.getMaxOccurs() == 1)
        return "";
    // A maximum of -1 means unbounded, so 0 and -1 give "[0,u]".
    const std::string max = node.getMaxOccurs() == -1 ? "u" : std::to_string(node.getMaxOccurs());
    return "[" + std::to_string(node.getMinOccurs()) + "," + max + "]";
}

std::string leafText(const ContentSpecNode& node, const XMLStringPool& uris)
{
    const QName* const name = node.getElement();
    if (!name)
        return "?";
    // Tested before the pool lookup, because here the URI field holds a marker for character data
    // and not a namespace id.
    if (name->getURI() == XMLElementDecl::fgPCDataElemId)
        return "#text";
    const std::string uri = uriText(name->getURI(), uris);
    return (uri.empty() ? "" : "{" + uri + "}") + narrow(name->getLocalPart());
}

std::string wildcardText(const ContentSpecNode& node, const XMLStringPool& uris)
{
    const int type = node.getType();
    const unsigned int uriId = node.getElement() ? node.getElement()->getURI() : 0;
    std::string text;
    // The low four bits choose the kind of wildcard, while 0x10 and 0x20 are flags beside it.
    // AnyOther with 0x10 set therefore still lands in its own case and ends in "~lax".
    switch (type & 0x0f) {
    case ContentSpecNode::Any:
        text = "any";
        break;
    case ContentSpecNode::AnyOther:
        text = "other{" + uriText(uriId, uris) + "}";
        break;
    default:
        text = "ns{" + uriText(uriId, uris) + "}";
        break;
    }
    if (type & 0x10)
        text += "~lax";
    if (type & 0x20)
        text += "~skip";
    return text;
}

} // namespace

std::string particleText(const ContentSpecNode* const node, const XMLStringPool& uris)
{
    if (!node)
        return "none";
    const char* group = nullptr;
    switch (node->getType()) {
    case ContentSpecNode::Leaf:
        return leafText(*node, uris) + bounds(*node);
    case ContentSpecNode::Choice:
        group = "choice";
        break;
    case ContentSpecNode::Sequence:
        group = "sequence";
        break;
    case ContentSpecNode::All:
        group = "all";
        break;
    case ContentSpecNode::ZeroOrOne:
        group = "opt";
        break;
    case ContentSpecNode::ZeroOrMore:
        group = "star";
        break;
    case ContentSpecNode::OneOrMore:
        group = "plus";
        break;
    default:
        // Every type not named above is written as a wildcard.
        return wildcardText(*node, uris) + bounds(*node);
    }
    std::string text = std::string(group) + "(" + particleText(node->getFirst(), uris);
    // Only these three groups write a second child, so a missing one shows as "none" there, while
    // an optional leaf is just "opt(a)".
    if (node->getType() == ContentSpecNode::Choice || node->getType() == ContentSpecNode::Sequence
        || node->getType() == ContentSpecNode::All)
        text += ", " + particleText(node->getSecond(), uris);
    return text + ")" + bounds(*node);
}

} // namespace tolvar::test
