// Drives the identity constraints of schema element declarations the way
// the schema-validating scanners do: start and end events of elements,
// with their attributes and text, go to a matcher stack, a field activator
// and a value-store cache, which report through the given scanner's
// validator. The benchmarks use it too, so it needs no test framework.
#ifndef TOLVAR_TESTS_SUPPORT_IDENTITYEVENTDRIVER_HPP
#define TOLVAR_TESTS_SUPPORT_IDENTITYEVENTDRIVER_HPP

#include <tolvar/framework/XMLAttr.hpp>
#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/validators/schema/identity/FieldActivator.hpp>
#include <tolvar/validators/schema/identity/ValueStoreCache.hpp>
#include <tolvar/validators/schema/identity/XPathMatcherStack.hpp>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tolvar {
class SchemaElementDecl;
class XMLScanner;
}

namespace tolvar::test {

class IdentityEventDriver {
public:
    // An attribute of a start tag: its local name, in the namespace with
    // the id, and its value.
    struct Attribute {
        const char16_t* name;
        const char16_t* value;
        unsigned int uriId = 1;
    };

    explicit IdentityEventDriver(XMLScanner* const scanner);
    ~IdentityEventDriver();

    IdentityEventDriver(const IdentityEventDriver&) = delete;
    IdentityEventDriver& operator=(const IdentityEventDriver&) = delete;

    // Empties the cache and the matchers, as a scanner does at reset.
    void startDocument();
    void startElement(SchemaElementDecl& decl, std::initializer_list<Attribute> attributes = {});
    // With attributes made by the caller, the first count of them.
    void startElement(SchemaElementDecl& decl, const RefVectorOf<XMLAttr>& attributes, const unsigned int count);
    void characters(const char16_t* text);
    void characters(const XMLCh* const text);
    void endElement();

    ValueStoreCache& cache() { return fCache; }
    XPathMatcherStack& matchers() { return fMatchers; }
    FieldActivator& activator() { return fActivator; }
    // Elements open.
    int depth() const { return static_cast<int>(fOpen.size()); }

private:
    struct Level {
        SchemaElementDecl* decl;
        bool driven;
    };

    ValueStoreCache fCache;
    XPathMatcherStack fMatchers;
    FieldActivator fActivator;
    std::vector<Level> fOpen;
    // The text of each open element, reused from element to element.
    std::vector<std::unique_ptr<XMLBuffer>> fContent;
    RefVectorOf<XMLAttr> fAttributes;
};

} // namespace tolvar::test

#endif
