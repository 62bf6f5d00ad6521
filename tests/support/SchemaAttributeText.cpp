/*
 * Renders attribute uses and wildcards of schema types and attribute groups as short strings for
 * comparison in tests. The list functions pass each use to attributeUseText, while wildcardText
 * handles a wildcard on its own. Both turn namespace ids into text through the string pool given
 * by the caller, which must be the pool the ids came from.
 */
#include "support/SchemaAttributeText.hpp"

#include <tolvar/util/RefHash2KeysTableOf.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/validators/schema/ComplexTypeInfo.hpp>
#include <tolvar/validators/schema/SchemaAttDef.hpp>
#include <tolvar/validators/schema/TolvarAttGroupInfo.hpp>

#include "support/EventLog.hpp"
#include "support/TestStrings.hpp"

#include <algorithm>

namespace tolvar::test {

namespace {

// An id the pool does not know gives a visible mark, such as "?9" for 9, so it is not confused
// with the empty text of no namespace.
std::string uriText(const unsigned int id, const XMLStringPool& uris)
{
    return uris.exists(id) ? narrow(uris.getValueForId(id)) : "?" + std::to_string(id);
}

} // namespace

std::string attributeUseText(const SchemaAttDef& use, const XMLStringPool& uris)
{
    const QName* const name = use.getAttName();
    std::string text = narrow(name->getLocalPart());
    const std::string uri = uriText(name->getURI(), uris);
    // An attribute a in namespace u starts as "a@u"; without a namespace the "@" is left out too.
    if (!uri.empty())
        text += "@" + uri;
    text += " " + record::defAttTypeName(use.getDefType());
    // Only a null value is left out; an empty one still shows as =''.
    if (use.getValue())
        text += "='" + narrow(use.getValue()) + "'";
    return text + " " + record::attTypeName(use.getType());
}

std::vector<std::string> attributeUsesOf(const ComplexTypeInfo* const type, const XMLStringPool& uris)
{
    std::vector<std::string> uses;
    // A missing type and a type without attribute definitions both give an empty list.
    if (!type || !type->getAttDefs())
        return uses;
    RefHash2KeysTableOfEnumerator<SchemaAttDef> entries(type->getAttDefs());
    while (entries.hasMoreElements())
        uses.push_back(attributeUseText(entries.nextElement(), uris));
    // Entries come out of a hash table, whose order means nothing, so they are sorted to give a
    // stable list.
    std::sort(uses.begin(), uses.end());
    return uses;
}

std::vector<std::string> attributeUsesOf(const TolvarAttGroupInfo* const group, const XMLStringPool& uris)
{
    std::vector<std::string> uses;
    // The group is tested in the loop condition, so null gives an empty list. Uses keep the
    // group's own order here, unlike those of a type.
    for (unsigned int i = 0; group && i < group->attributeCount(); ++i)
        uses.push_back(attributeUseText(*group->attributeAt(i), uris));
    return uses;
}

std::string wildcardText(const SchemaAttDef* const wildcard, const XMLStringPool& uris)
{
    if (!wildcard)
        return "";
    std::string text;
    // The cast to int allows the plain value -1 as a case beside the named kinds.
    switch (static_cast<int>(wildcard->getType())) {
    case XMLAttDef::AnyNamespace:
        text = "##any";
        break;
    case XMLAttDef::OtherNamespace: {
        const std::string uri = uriText(wildcard->getAttName()->getURI(), uris);
        // An empty uri is written as "##local", so excluding no-namespace names stays visible.
        text = "##other:" + (uri.empty() ? std::string("##local") : uri);
        break;
    }
    case XMLAttDef::NamespaceList: {
        text = "{";
        const ValueVectorOf<unsigned int>* const list = wildcard->getNamespaceList();
        // A null list gives "{}". Ids for no namespace and for u, in that order, give "{##local
        // u}", with a space before each entry but the first.
        for (unsigned int i = 0; list && i < list->size(); ++i) {
            const std::string uri = uriText(list->elementAt(i), uris);
            text += (i ? " " : "") + (uri.empty() ? std::string("##local") : uri);
        }
        text += "}";
        break;
    }
    case -1:
        text = "##none";
        break;
    default:
        text = "type" + std::to_string(static_cast<int>(wildcard->getType()));
        break;
    }
    // The second word comes from the default type, which for a wildcard carries the processing
    // mode; another value is printed by name rather than dropped.
    switch (wildcard->getDefType()) {
    case XMLAttDef::ProcessSkip:
        return text + " skip";
    case XMLAttDef::ProcessLax:
        return text + " lax";
    case XMLAttDef::ProcessStrict:
        return text + " strict";
    default:
        return text + " " + record::defAttTypeName(wildcard->getDefType());
    }
}

} // namespace tolvar::test
