/*
 * Tests the parameters of a DOM configuration: their defaults, the values each one accepts, and
 * the exceptions for refused values and unknown names. A table of the boolean parameters drives
 * the main tests, and separate tests cover the parameters that hold pointers. Values go in and
 * come out as untyped pointers, so booleans are passed by address and read back through a cast.
 * Setting a parameter first asks canSetParameter and then looks up the name, and this order
 * explains which exception a bad call gets. The last test reaches a configuration through its
 * document.
 */
#include <tolvar/dom/DOMErrorHandler.hpp>
#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/impl/DOMConfigurationImpl.hpp>

#include "support/DOMTestSupport.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tolvar::test {
namespace {

class DOMConfigurationTest : public LibraryFixture {
protected:
    // The name must be that of a boolean parameter. For the others getParameter may return null,
    // as it does for an unset error handler, or a pointer to something that is no bool.
    bool value(const char* name) const { return *static_cast<const bool*>(config.getParameter(XStr(name))); }

    DOMConfigurationImpl config;
    // setParameter needs the address of a value, so true and false are kept here as objects.
    const bool yes = true;
    const bool no = false;
};

struct Parameter {
    const char* name;
    bool byDefault;
    bool canBeTrue;
    bool canBeFalse;
};

// The accepted values do not follow from the default. "split-cdata-sections" is on and takes
// neither value, and "discard-default-content" is on but can only be set to false, so it cannot be
// turned on again.
const Parameter kBooleans[] = {
    { "canonical-form", false, false, true },
    { "cdata-sections", true, true, true },
    { "comments", true, true, true },
    { "datatype-normalization", false, false, true },
    { "discard-default-content", true, false, true },
    { "entities", false, true, true },
    { "infoset", false, false, true },
    { "namespaces", true, true, true },
    { "namespace-declarations", true, true, false },
    { "normalize-characters", false, false, true },
    { "split-cdata-sections", true, false, false },
    { "validate", false, false, true },
    { "validate-if-schema", false, false, true },
    { "whitespace-in-element-content", true, true, false },
};

TEST_F(DOMConfigurationTest, AFreshConfigurationHoldsTheDefaults)
{
    // Names are found without regard to case. The lookups here and below mix spellings for that
    // reason.
    EXPECT_TRUE(value("Namespaces"));
    EXPECT_TRUE(value("COMMENTS"));
    EXPECT_TRUE(value("split-cdata-sections"));
    EXPECT_FALSE(value("entities"));
    for (const Parameter& p : kBooleans)
        EXPECT_EQ(value(p.name), p.byDefault) << p.name;
    EXPECT_EQ(config.getParameter(XStr("error-handler")), nullptr);
    EXPECT_EQ(config.getParameter(XStr("Schema-Type")), nullptr);
    EXPECT_EQ(config.getParameter(XStr("schema-location")), nullptr);
    // The mask has seven bits set, as many as the table has rows that default to true: 0x2000 +
    // 0x400 + 0x100 + 0x80 + 0x10 + 0x4 + 0x2.
    EXPECT_EQ(DOMConfigurationImpl::fDEFAULT_VALUES, 0x2596);
}

TEST_F(DOMConfigurationTest, EachBooleanTakesOnlyTheValuesItSupports)
{
    for (const Parameter& p : kBooleans) {
        // True is tried first. For "discard-default-content" the refused true therefore meets the
        // untouched default, and only then does false turn it off.
        for (const bool wanted : { true, false }) {
            const bool allowed = wanted ? p.canBeTrue : p.canBeFalse;
            EXPECT_EQ(config.canSetParameter(XStr(p.name), wanted ? &yes : &no), allowed) << p.name << " " << wanted;
            if (allowed) {
                config.setParameter(XStr(p.name), wanted ? &yes : &no);
                EXPECT_EQ(value(p.name), wanted) << p.name;
            } else {
                // A refused call must leave the parameter as it was, so the value is read before
                // and after it.
                const bool before = value(p.name);
                EXPECT_TRUE(throwsDOM([&] { config.setParameter(XStr(p.name), wanted ? &yes : &no); },
                    DOMException::NOT_SUPPORTED_ERR))
                    << p.name << " " << wanted;
                EXPECT_EQ(value(p.name), before) << p.name;
            }
        }
    }
    // canonical-form false is accepted and leaves the bit clear.
    config.setParameter(XStr("Canonical-Form"), &no);
    EXPECT_FALSE(value("canonical-form"));
    EXPECT_EQ(config.getFeatureFlag(XStr("CANONICAL-form")), DOMConfigurationImpl::FEATURE_CANONICAL_FORM);
}

// Null stands for no value: it passes the check and leaves the boolean alone. That holds even for
// "split-cdata-sections", which refuses both true and false.
TEST_F(DOMConfigurationTest, ANullValueIsAcceptedAndChangesNoBoolean)
{
    EXPECT_TRUE(config.canSetParameter(XStr("comments"), nullptr));
    config.setParameter(XStr("comments"), nullptr);
    EXPECT_TRUE(value("comments"));
    config.setParameter(XStr("split-cdata-sections"), nullptr);
    EXPECT_TRUE(value("split-cdata-sections"));
}

TEST_F(DOMConfigurationTest, PointerParameters)
{
    class Handler : public DOMErrorHandler {
    public:
        bool handleError(const DOMError&) override { return true; }
    } handler;
    EXPECT_TRUE(config.canSetParameter(XStr("error-handler"), &handler));
    config.setParameter(XStr("Error-Handler"), &handler);
    EXPECT_EQ(config.getParameter(XStr("error-handler")), &handler);
    EXPECT_EQ(config.getErrorHandler(), &handler);
    // The fixture's configuration outlives this local handler and keeps only its address, so null
    // is put back before the handler goes out of scope.
    config.setParameter(XStr("error-handler"), nullptr);
    EXPECT_EQ(config.getErrorHandler(), nullptr);

    const XStr type("http://www.w3.org/2001/XMLSchema");
    // Neither schema parameter takes a non-null value through setParameter. The setters used
    // further down are the way to fill them.
    for (const char* name : { "schema-type", "schema-location" }) {
        EXPECT_FALSE(config.canSetParameter(XStr(name), type.get())) << name;
        EXPECT_TRUE(throwsDOM([&] { config.setParameter(XStr(name), type.get()); }, DOMException::NOT_SUPPORTED_ERR))
            << name;
    }
    // The configuration hands back the very pointer it was given, so the string has to live as
    // long as it is in use.
    config.setSchemaType(type);
    config.setSchemaLocation(type);
    EXPECT_EQ(config.getParameter(XStr("schema-type")), type.get());
    EXPECT_EQ(config.getSchemaLocation(), type.get());
    // Null is accepted for a schema parameter too, and here it clears the value, unlike for a
    // boolean.
    config.setParameter(XStr("schema-type"), nullptr);
    EXPECT_EQ(config.getSchemaType(), nullptr);
}

TEST_F(DOMConfigurationTest, NamesThatAreNoParameter)
{
    const std::string longName(200, 'x');
    // A name has to match in full: one letter fewer or a trailing blank makes it unknown.
    for (const char* name : { "nosuch", "comment", "comments ", "", longName.c_str() }) {
        EXPECT_TRUE(config.canSetParameter(XStr(name), nullptr)) << name;
        EXPECT_FALSE(config.canSetParameter(XStr(name), &yes)) << name;
        // The exception depends on the value. Null passes canSetParameter for any of these names,
        // so the failure comes from the lookup, as NOT_FOUND_ERR. A non-null value is turned down
        // before that, as NOT_SUPPORTED_ERR.
        EXPECT_TRUE(throwsDOM([&] { config.setParameter(XStr(name), nullptr); }, DOMException::NOT_FOUND_ERR))
            << name;
        EXPECT_TRUE(throwsDOM([&] { config.setParameter(XStr(name), &yes); }, DOMException::NOT_SUPPORTED_ERR))
            << name;
        EXPECT_TRUE(throwsDOM([&] { config.getParameter(XStr(name)); }, DOMException::NOT_FOUND_ERR)) << name;
        EXPECT_TRUE(throwsDOM([&] { config.getFeatureFlag(XStr(name)); }, DOMException::NOT_FOUND_ERR)) << name;
    }
    EXPECT_TRUE(throwsDOM([&] { config.getParameter(nullptr); }, DOMException::NOT_FOUND_ERR));
    EXPECT_FALSE(config.canSetParameter(nullptr, &yes));
}

TEST_F(DOMConfigurationTest, BooleanAnswersPointAtTheConfigurationsOwnValues)
{
    const void* const commentsOn = config.getParameter(XStr("comments"));
    config.setParameter(XStr("comments"), &no);
    const void* const commentsOff = config.getParameter(XStr("comments"));
    // An answer points at one of two shared values, not at the state of the parameter. A pointer
    // fetched earlier keeps saying true after "comments" is turned off, so a caller has to ask
    // again.
    EXPECT_NE(commentsOn, commentsOff);
    EXPECT_EQ(config.getParameter(XStr("namespaces")), commentsOn);
    EXPECT_EQ(config.getParameter(XStr("entities")), commentsOff);
    EXPECT_TRUE(*static_cast<const bool*>(commentsOn));
    EXPECT_FALSE(*static_cast<const bool*>(commentsOff));
}

TEST_F(DOMConfigurationTest, SetParameterAsksAnOverridingCanSetParameter)
{
    class Permissive : public DOMConfigurationImpl {
    public:
        // setParameter goes through the virtual call, so accepting everything here opens up values
        // that the base class refuses. They are then really stored, as the checks below show.
        bool canSetParameter(const XMLCh*, const void*) const override { return true; }
    } permissive;
    permissive.setParameter(XStr("split-cdata-sections"), &no);
    EXPECT_FALSE(*static_cast<const bool*>(permissive.getParameter(XStr("split-cdata-sections"))));
    const XStr type("t");
    permissive.setParameter(XStr("schema-type"), type.get());
    EXPECT_EQ(permissive.getSchemaType(), type.get());
}

class DocumentConfigurationTest : public DocumentFixture {};

TEST_F(DocumentConfigurationTest, TheDocumentsConfigurationStartsWithTheDefaults)
{
    DOMConfiguration* const config = doc->getDOMConfiguration();
    EXPECT_TRUE(*static_cast<const bool*>(config->getParameter(XStr("cdata-sections"))));
    const bool no = false;
    config->setParameter(XStr("comments"), &no);
    // The document is asked again on purpose: the change has to be visible through a second call.
    EXPECT_FALSE(*static_cast<const bool*>(doc->getDOMConfiguration()->getParameter(XStr("comments"))));
}

} // namespace
} // namespace tolvar::test
