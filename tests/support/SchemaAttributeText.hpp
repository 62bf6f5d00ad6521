// Compact texts of the attribute uses and attribute wildcards of a schema
// grammar, so that a test compares what a complex type or an attribute
// group carries with one table row.
//   use:      name[@namespace] default-type[='value'] attribute-type
//             "a Implied SimpleType", "b@urn:t Fixed='v' ID"
//   wildcard: "##any lax", "##other:urn:t strict", "{##local urn:a} skip",
//             "{} strict" (a list admitting nothing), "##none strict"
//             (a combination that cannot be written); "" for none.
#ifndef TOLVAR_TESTS_SUPPORT_SCHEMAATTRIBUTETEXT_HPP
#define TOLVAR_TESTS_SUPPORT_SCHEMAATTRIBUTETEXT_HPP

#include <string>
#include <vector>

namespace tolvar {
class ComplexTypeInfo;
class SchemaAttDef;
class TolvarAttGroupInfo;
class XMLStringPool;
} // namespace tolvar

namespace tolvar::test {

std::string attributeUseText(const SchemaAttDef& use, const XMLStringPool& uris);
// Sorted by text; none without a type.
std::vector<std::string> attributeUsesOf(const ComplexTypeInfo* type, const XMLStringPool& uris);
// In the group's order.
std::vector<std::string> attributeUsesOf(const TolvarAttGroupInfo* group, const XMLStringPool& uris);
std::string wildcardText(const SchemaAttDef* wildcard, const XMLStringPool& uris);

} // namespace tolvar::test

#endif
