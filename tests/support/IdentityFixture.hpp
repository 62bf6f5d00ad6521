// A fixture for identity-constraint tests: a schema-validating scanner
// (validation always on) whose validator reports to a recording reporter,
// a grammar builder over the scanner's URI pool with no target namespace,
// constraints compiled from XPath texts, and an event driver.
#ifndef TOLVAR_TESTS_SUPPORT_IDENTITYFIXTURE_HPP
#define TOLVAR_TESTS_SUPPORT_IDENTITYFIXTURE_HPP

#include <tolvar/util/StringPool.hpp>
#include <tolvar/validators/schema/SchemaElementDecl.hpp>
#include <tolvar/validators/schema/SchemaValidator.hpp>
#include <tolvar/validators/schema/identity/IC_Field.hpp>
#include <tolvar/validators/schema/identity/IC_Key.hpp>
#include <tolvar/validators/schema/identity/IC_KeyRef.hpp>
#include <tolvar/validators/schema/identity/IC_Selector.hpp>
#include <tolvar/validators/schema/identity/IC_Unique.hpp>
#include <tolvar/validators/schema/identity/TolvarXPath.hpp>

#include "support/IdentityEventDriver.hpp"
#include "support/LibraryFixture.hpp"
#include "support/ScannerRig.hpp"
#include "support/SchemaGrammarBuilder.hpp"
#include "support/TestStrings.hpp"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {

// Sets up a scanner with its validator, a schema builder and an event driver for each test. A test
// makes declarations through fBuilder, attaches constraints with key, unique or keyref, sends
// events through fDriver, and reads what was reported with takeReports or takeCodes. Both of these
// empty the same error list, so a report taken by one is not seen by the other.
class IdentityFixture : public LibraryFixture {
protected:
    void SetUp() override
    {
        // Comes first because the objects below need a started library.
        LibraryFixture::SetUp();
        // The scanner uses the validator; it stays the test's.
        fValidator = std::make_unique<SchemaValidator>();
        fRig = std::make_unique<ScannerRig>("SGXMLScanner", fValidator.get());
        fRig->scanner().setValidationScheme(XMLScanner::Val_Always);
        fNames = std::make_unique<XMLStringPool>(109);
        // Sharing the scanner's URI pool makes the namespace ids in the built declarations mean
        // the same to the scanner.
        fBuilder = std::make_unique<SchemaGrammarBuilder>(u"", fRig->scanner().getURIStringPool());
        fDriver = std::make_unique<IdentityEventDriver>(&fRig->scanner());
    }
    void TearDown() override
    {
        // Reverse of the order in SetUp: the driver was given the scanner, the builder its URI
        // pool, and the scanner the validator, so each user goes before what it uses. The library
        // is terminated last, once these objects are freed.
        fDriver.reset();
        fBuilder.reset();
        fNames.reset();
        fRig.reset();
        fValidator.reset();
        LibraryFixture::TearDown();
    }

    unsigned int emptyId() const { return fBuilder->emptyId(); }

    // Returns a new object that the caller must hand on; constraint() gives it to a selector or a
    // field. Names are compiled against fNames and the builder's empty namespace id.
    TolvarXPath* xpath(const char* text, bool isSelector)
    {
        return new TolvarXPath(XStr(text), fNames.get(), 0, emptyId(), isSelector);
    }

    // A constraint on the declaration with its selector and fields, which
    // the declaration owns.
    template <class TConstraint, class... TExtra>
    TConstraint& constraint(SchemaElementDecl& decl, const char* name, const char* selector,
        std::initializer_list<const char*> fields, TExtra... extra)
    {
        // The extra arguments go to the end of the constructor call: keyref passes the address of
        // the constraint it refers to, key and unique pass nothing.
        auto* ic = new TConstraint(XStr(name), decl.getElementName()->getLocalPart(), extra...);
        decl.addIdentityConstraint(ic);
        ic->setSelector(new IC_Selector(xpath(selector, true), ic));
        // Fields keep the order of the list. A key reference is compared with its key field by
        // field, so both lists must name matching values in the same order.
        for (const char* field : fields)
            ic->addField(new IC_Field(xpath(field, false), ic));
        return *ic;
    }
    IC_Key& key(SchemaElementDecl& decl, const char* name, const char* selector,
        std::initializer_list<const char*> fields)
    {
        return constraint<IC_Key>(decl, name, selector, fields);
    }
    IC_Unique& unique(SchemaElementDecl& decl, const char* name, const char* selector,
        std::initializer_list<const char*> fields)
    {
        return constraint<IC_Unique>(decl, name, selector, fields);
    }
    IC_KeyRef& keyref(SchemaElementDecl& decl, const char* name, IdentityConstraint& refer, const char* selector,
        std::initializer_list<const char*> fields)
    {
        // The referred constraint is passed by address, so it must be built before the key
        // reference.
        return constraint<IC_KeyRef>(decl, name, selector, fields, &refer);
    }

    // A complex type with attributes of the given simple types.
    ComplexTypeInfo& typeWith(std::initializer_list<std::pair<const char16_t*, const char16_t*>> attributes)
    {
        ComplexTypeInfo& type = fBuilder->complexType(u"", SchemaElementDecl::Empty);
        for (const auto& attribute : attributes)
            fBuilder->attribute(type, attribute.first, attribute.second);
        return type;
    }

    // The reports so far as "code text", then forgotten.
    std::vector<std::string> takeReports()
    {
        std::vector<std::string> out;
        // A report with code 12 and text "bad" becomes "12 bad".
        for (const ErrorReport& report : fRig->handlers().errors.reports())
            out.push_back(std::to_string(report.code) + " " + narrow(XStr(report.text.c_str())));
        fRig->handlers().errors.clear();
        return out;
    }
    std::vector<unsigned int> takeCodes()
    {
        // Copied before the clear, which would otherwise empty the list being returned.
        std::vector<unsigned int> codes = fRig->handlers().errors.codes();
        fRig->handlers().errors.clear();
        return codes;
    }

    // Held by pointer because they can be made only after the library has started, which is later
    // than the fixture's own construction.
    std::unique_ptr<SchemaValidator> fValidator;
    std::unique_ptr<ScannerRig> fRig;
    std::unique_ptr<XMLStringPool> fNames;
    std::unique_ptr<SchemaGrammarBuilder> fBuilder;
    std::unique_ptr<IdentityEventDriver> fDriver;
};

} // namespace tolvar::test

#endif
