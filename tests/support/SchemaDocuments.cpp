/*
 * Links the harness's scanner to documents held in memory and looks up what a compile left behind.
 * A request passes from the scanner to fEntities, then through the constructor's lambda to
 * fResolver, which is asked by system id alone. After compile(), grammar() and complexType() read
 * the harness's resolver, so they find only what has been registered there.
 */
#include "support/SchemaDocuments.hpp"

#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>
#include <tolvar/validators/schema/ComplexTypeInfo.hpp>
#include <tolvar/validators/schema/SchemaGrammar.hpp>

#include "support/SchemaText.hpp"
#include "support/TestStrings.hpp"

namespace tolvar::test {

std::string schemaText(const std::string& body, const std::string& attributes)
{
    return schematext::doc(body, attributes);
}

std::string withBillionLaughs(const std::string& schema)
{
    // Level l2 stands for 100 copies of the text in l0. The entities are only declared here, so
    // schema must itself refer to one before anything expands.
    std::string laughs = "<!DOCTYPE xs:schema [<!ENTITY l0 'haha'>";
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " '";
        for (int j = 0; j < 10; ++j)
            laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "'>";
    }
    return laughs + "]>" + schema;
}

SchemaDocuments::SchemaDocuments()
{
    fEntities.setResolver(
        [this](const XMLCh* const, const XMLCh* const systemId, const XMLCh* const) { return fResolver.source(systemId); });
    fHarness.scanner().setEntityHandler(&fEntities);
}

SchemaDocuments::~SchemaDocuments()
{
    fHarness.scanner().setEntityHandler(nullptr);
}

SchemaGrammar* SchemaDocuments::compile(
    const std::string& mainText, const SchemaSettings& settings, const char* const systemId)
{
    return fHarness.compile(mainText, settings, systemId);
}

SchemaGrammar* SchemaDocuments::grammar(const char* const targetNamespace)
{
    Grammar* const found = fHarness.resolver().getGrammar(XStr(targetNamespace));
    // The resolver hands back the base class, so the kind is tested before the downcast.
    return found && found->getGrammarType() == Grammar::SchemaGrammarType ? static_cast<SchemaGrammar*>(found)
                                                                          : nullptr;
}

ComplexTypeInfo* SchemaDocuments::complexType(const char* const targetNamespace, const char* const localName)
{
    SchemaGrammar* const found = grammar(targetNamespace);
    if (!found || !found->getComplexTypeRegistry())
        return nullptr;
    // Type T of urn:t has the key "urn:t,T", and without a namespace ",T".
    const std::string key = std::string(targetNamespace) + "," + localName;
    return found->getComplexTypeRegistry()->get(XStr(key.c_str()));
}

} // namespace tolvar::test
