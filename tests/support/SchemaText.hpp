// Short schema documents for the traversal tests: one line each, so that
// report columns tell elements apart, with the schema namespace as xs.
#ifndef TOLVAR_TESTS_SUPPORT_SCHEMATEXT_HPP
#define TOLVAR_TESTS_SUPPORT_SCHEMATEXT_HPP

#include <string>

namespace tolvar::test::schematext {

// A schema without target namespace.
inline std::string doc(const std::string& body, const std::string& attributes = "")
{
    return "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'" + attributes + ">" + body + "</xs:schema>";
}

// The same in the namespace urn:t, whose names are unprefixed.
inline std::string tdoc(const std::string& body, const std::string& attributes = "")
{
    return doc(body, " targetNamespace='urn:t' xmlns='urn:t'" + attributes);
}

inline std::string complexType(const std::string& name, const std::string& content,
    const std::string& attributes = "")
{
    return "<xs:complexType name='" + name + "'" + attributes + ">" + content + "</xs:complexType>";
}

inline std::string element(const std::string& name, const std::string& attributes = "",
    const std::string& content = "")
{
    if (content.empty())
        return "<xs:element name='" + name + "'" + attributes + "/>";
    return "<xs:element name='" + name + "'" + attributes + ">" + content + "</xs:element>";
}

inline std::string group(const std::string& name, const std::string& content)
{
    return "<xs:group name='" + name + "'>" + content + "</xs:group>";
}

inline std::string sequence(const std::string& content, const std::string& attributes = "")
{
    return "<xs:sequence" + attributes + ">" + content + "</xs:sequence>";
}

} // namespace tolvar::test::schematext

#endif
