/*
 * Turns each DTD event into one line of text and adds it to the log, so tests can compare a scan's
 * events as strings. The helpers above the class's methods write the declarations, and the methods
 * add ids and flags around them. Whether a helper can look inside a declaration is settled at
 * compile time by the headers found in the tree. Reset events are recorded like the others and
 * clear nothing.
 */
#include "support/RecordingDocTypeHandler.hpp"

#include <tolvar/framework/XMLNotationDecl.hpp>

// The DTD declaration classes come with later parts of the library; until
// then their events are recorded without the declarations' contents.
#if __has_include(<tolvar/validators/DTD/DTDElementDecl.hpp>)
#include <tolvar/validators/DTD/DTDElementDecl.hpp>
// Each class has its own macro, so one declaration can be written out in full while another still
// prints as "?".
#define TOLVAR_TEST_HAVE_DTD_ELEMENT_DECL 1
#endif
#if __has_include(<tolvar/validators/DTD/DTDAttDef.hpp>)
#include <tolvar/validators/DTD/DTDAttDef.hpp>
#define TOLVAR_TEST_HAVE_DTD_ATT_DEF 1
#endif
#if __has_include(<tolvar/validators/DTD/DTDEntityDecl.hpp>)
#include <tolvar/validators/DTD/DTDEntityDecl.hpp>
#define TOLVAR_TEST_HAVE_DTD_ENTITY_DECL 1
#endif

#include <string>

namespace tolvar::test {

namespace {

// Converting to XMLElementDecl needs the full DTDElementDecl class, which is why the body depends
// on the macro. Only elementDecl asks for the content model; the other events just name the
// element.
std::string elementText(const DTDElementDecl& decl, const bool withModel)
{
#ifdef TOLVAR_TEST_HAVE_DTD_ELEMENT_DECL
    const XMLElementDecl& base = decl;
    std::string out = record::name(base.getFullName());
    if (withModel)
        out += record::optional("model", base.getFormattedContentModel());
    return out;
#else
    (void)decl;
    (void)withModel;
    return "?";
#endif
}

// Writes the attribute's name, type and default type in that fixed order, then the parts that may
// be absent.
std::string attDefText(const DTDAttDef& def)
{
#ifdef TOLVAR_TEST_HAVE_DTD_ATT_DEF
    const XMLAttDef& base = def;
    std::string out = record::name(base.getFullName()) + " " + record::attTypeName(base.getType()) + " " +
        record::defAttTypeName(base.getDefType());
    // Tests the pointer, not the text, so an empty default value is still written and differs from
    // having no default.
    if (base.getValue())
        out += " " + record::quoted(base.getValue());
    out += record::optional("enum", base.getEnumValues());
    return out;
#else
    (void)def;
    return "?";
#endif
}

// Whether this is a parameter entity comes from the event's argument, not from the declaration, so
// "pe" can be recorded in both branches.
std::string entityText(const DTDEntityDecl& decl, const bool isPEDecl)
{
#ifdef TOLVAR_TEST_HAVE_DTD_ENTITY_DECL
    const XMLEntityDecl& base = decl;
    std::string out = record::name(base.getName()) + record::flag("pe", isPEDecl);
    // The value goes out with the length the declaration gives for it. An entity without a value,
    // such as an external one, skips this part and shows its ids instead.
    if (base.getValue())
        out += " " + record::quoted(base.getValue(), base.getValueLen());
    out += record::optional("public", base.getPublicId()) + record::optional("system", base.getSystemId());
    // Written by hand because the notation is printed as a bare name, while the ids above are
    // quoted.
    if (base.getNotationName())
        out += " ndata=" + record::name(base.getNotationName());
    return out;
#else
    (void)decl;
    return "?" + record::flag("pe", isPEDecl);
#endif
}

} // namespace

// The element is named on each attribute's record, so a line can be read without finding its
// startAttList.
void RecordingDocTypeHandler::attDef(const DTDElementDecl& elemDecl, const DTDAttDef& attDef, const bool ignoring)
{
    fLog->add("attDef " + elementText(elemDecl, false) + " " + attDefText(attDef) + record::flag("ignored", ignoring));
}

void RecordingDocTypeHandler::doctypeComment(const XMLCh* const comment)
{
    fLog->add("doctypeComment " + record::quoted(comment));
}

// With a system id and only an external subset, the record reads: doctypeDecl root system="s"
// extSubset.
void RecordingDocTypeHandler::doctypeDecl(const DTDElementDecl& elemDecl, const XMLCh* const publicId,
    const XMLCh* const systemId, const bool hasIntSubset, const bool hasExtSubset)
{
    fLog->add("doctypeDecl " + elementText(elemDecl, false) + record::optional("public", publicId) +
        record::optional("system", systemId) + record::flag("intSubset", hasIntSubset) +
        record::flag("extSubset", hasExtSubset));
}

void RecordingDocTypeHandler::doctypePI(const XMLCh* const target, const XMLCh* const data)
{
    fLog->add("doctypePI " + record::name(target) + " " + record::quoted(data));
}

// The event hands over a run of characters with its count, so the length is passed on to quoted.
void RecordingDocTypeHandler::doctypeWhitespace(const XMLCh* const chars, const unsigned int length)
{
    fLog->add("doctypeWhitespace " + record::quoted(chars, length));
}

void RecordingDocTypeHandler::elementDecl(const DTDElementDecl& decl, const bool isIgnored)
{
    fLog->add("elementDecl " + elementText(decl, true) + record::flag("ignored", isIgnored));
}

void RecordingDocTypeHandler::endAttList(const DTDElementDecl& elemDecl)
{
    fLog->add("endAttList " + elementText(elemDecl, false));
}

void RecordingDocTypeHandler::endIntSubset()
{
    fLog->add("endIntSubset");
}

void RecordingDocTypeHandler::endExtSubset()
{
    fLog->add("endExtSubset");
}

// Ignored declarations are recorded too, marked at the end, so a test can tell a skipped
// declaration from one that was not reported.
void RecordingDocTypeHandler::entityDecl(const DTDEntityDecl& entityDecl, const bool isPEDecl,
    const bool isIgnored)
{
    fLog->add("entityDecl " + entityText(entityDecl, isPEDecl) + record::flag("ignored", isIgnored));
}

// Earlier records stay in the log, so events from before and after a reset can be checked in one
// sequence.
void RecordingDocTypeHandler::resetDocType()
{
    fLog->add("resetDocType");
}

// Needs no macro, since the header of XMLNotationDecl is included unconditionally.
void RecordingDocTypeHandler::notationDecl(const XMLNotationDecl& notDecl, const bool isIgnored)
{
    fLog->add("notationDecl " + record::name(notDecl.getName()) + record::optional("public", notDecl.getPublicId()) +
        record::optional("system", notDecl.getSystemId()) + record::flag("ignored", isIgnored));
}

void RecordingDocTypeHandler::startAttList(const DTDElementDecl& elemDecl)
{
    fLog->add("startAttList " + elementText(elemDecl, false));
}

void RecordingDocTypeHandler::startIntSubset()
{
    fLog->add("startIntSubset");
}

void RecordingDocTypeHandler::startExtSubset()
{
    fLog->add("startExtSubset");
}

// Both fields are written whatever their value, unlike the optional ids elsewhere, so a null
// version or encoding shows in the record.
void RecordingDocTypeHandler::TextDecl(const XMLCh* const versionStr, const XMLCh* const encodingStr)
{
    fLog->add("TextDecl version=" + record::quoted(versionStr) + " encoding=" + record::quoted(encodingStr));
}

} // namespace tolvar::test
