// Compiles a schema spread over documents held in memory: the main text
// goes through the schema harness, and the documents it includes, imports
// or redefines come through the loading scanner's entity handler, which
// serves them by location and records every request. No file is opened.
#ifndef TOLVAR_TESTS_SUPPORT_SCHEMADOCUMENTS_HPP
#define TOLVAR_TESTS_SUPPORT_SCHEMADOCUMENTS_HPP

#include "support/MemoryEntityResolver.hpp"
#include "support/RecordingEntityHandler.hpp"
#include "support/SchemaHarness.hpp"

#include <cstddef>
#include <string>

namespace tolvar {
class ComplexTypeInfo;
class SchemaGrammar;
} // namespace tolvar

namespace tolvar::test {

// <xs:schema xmlns:xs='...' attributes>body</xs:schema>, on one line so
// that columns tell reports apart.
std::string schemaText(const std::string& body, const std::string& attributes = "");
// The schema text behind a document type whose entity l9 expands to a
// billion laughs (ten to the ninth "haha"), for the amplification guard.
std::string withBillionLaughs(const std::string& schema);

class SchemaDocuments {
public:
    SchemaDocuments();
    ~SchemaDocuments();

    // A document served for its location.
    void add(const std::string& location, std::string text) { fResolver.add(location, std::move(text)); }
    SchemaGrammar* compile(
        const std::string& mainText, const SchemaSettings& settings = {}, const char* systemId = "main.xsd");

    SchemaHarness& harness() { return fHarness; }
    // How often the location was asked for.
    std::size_t requests(const std::string& location) const { return fResolver.timesAsked(location); }
    const std::vector<std::string>& requested() const { return fResolver.asked(); }
    // The resolver's schema grammar of a namespace, or null.
    SchemaGrammar* grammar(const char* targetNamespace);
    ComplexTypeInfo* complexType(const char* targetNamespace, const char* localName);

private:
    SchemaDocuments(const SchemaDocuments&) = delete;
    SchemaDocuments& operator=(const SchemaDocuments&) = delete;

    MemoryEntityResolver fResolver;
    RecordingEntityHandler fEntities;
    SchemaHarness fHarness;
};

} // namespace tolvar::test

#endif
