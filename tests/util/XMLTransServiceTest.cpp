/*
 * Checks how the transcoding service turns an encoding name or a sensed encoding family into a
 * transcoder. The two make helpers of the fixture carry most requests, and the tests compare the
 * result code, the dynamic type, the reported name and sometimes a decoded letter. A table of
 * registered names drives the ordinary lookup and is used again for strict mode, which accepts
 * fewer names. The strict flag is shared by the whole process and survives a restart of the
 * library, so tests that set it depend on its being cleared afterwards.
 */
#include <tolvar/util/EncodingValidator.hpp>
#include <tolvar/util/IANAEncodingData.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XML88591Transcoder.hpp>
#include <tolvar/util/XMLASCIITranscoder.hpp>
#include <tolvar/util/XMLChTranscoder.hpp>
#include <tolvar/util/XMLEBCDICTranscoder.hpp>
#include <tolvar/util/XMLIBM1140Transcoder.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLTransService.hpp>
#include <tolvar/util/XMLUCSTranscoder.hpp>
#include <tolvar/util/XMLUTF16Transcoder.hpp>
#include <tolvar/util/XMLUTF8Transcoder.hpp>
#include <tolvar/util/XMLWin1252Transcoder.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/ScopedLocale.hpp"
#include "support/TestStrings.hpp"
#include "support/TranscoderRuns.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <typeinfo>

namespace tolvar::test {
namespace {

class XMLTransServiceTest : public LibraryFixture {
protected:
    // The strict flag outlives Terminate, so a test that left it on would make later ones refuse
    // names such as utf-8.
    void TearDown() override
    {
        XMLTransService::strictIANAEncoding(false);
        LibraryFixture::TearDown();
    }

    // Reads the global pointer at each call, so a test that restarts the library gets the new
    // service.
    XMLTransService& service() { return *XMLPlatformUtils::fgTransService; }

    // A transcoder for the name, and the result code.
    std::unique_ptr<XMLTranscoder> make(const std::u16string& name, XMLTransService::Codes& code)
    {
        // 99 is none of the codes the tests expect, so a call that does not set the code is
        // noticed.
        code = static_cast<XMLTransService::Codes>(99);
        return std::unique_ptr<XMLTranscoder>(service().makeNewTranscoderFor(
            XStr(name.c_str()), code, 16384, XMLPlatformUtils::fgMemoryManager));
    }

    // Asks by encoding family, as sensed from a document's first bytes, so no name is looked up.
    std::unique_ptr<XMLTranscoder> make(const XMLRecognizer::Encodings kind, XMLTransService::Codes& code)
    {
        code = static_cast<XMLTransService::Codes>(99);
        return std::unique_ptr<XMLTranscoder>(
            service().makeNewTranscoderFor(kind, code, 16384, XMLPlatformUtils::fgMemoryManager));
    }
};

struct Registered {
    const char16_t* name;
    // A reference, because type_info cannot be copied; the object behind it lives as long as the
    // program.
    const std::type_info& type;
};

// Every key of the registry, each with the transcoder it makes.
const Registered kRegistered[] = {
    { u"TOLVAR-XMLCH", typeid(XMLChTranscoder) },
    { u"US-ASCII", typeid(XMLASCIITranscoder) },
    { u"USASCII", typeid(XMLASCIITranscoder) },
    { u"ASCII", typeid(XMLASCIITranscoder) },
    { u"US_ASCII", typeid(XMLASCIITranscoder) },
    { u"UTF-8", typeid(XMLUTF8Transcoder) },
    { u"UTF8", typeid(XMLUTF8Transcoder) },
    { u"ISO8859-1", typeid(XML88591Transcoder) },
    { u"ISO-8859-1", typeid(XML88591Transcoder) },
    { u"ISO_8859-1", typeid(XML88591Transcoder) },
    { u"IBM-819", typeid(XML88591Transcoder) },
    { u"IBM819", typeid(XML88591Transcoder) },
    { u"LATIN1", typeid(XML88591Transcoder) },
    { u"LATIN-1", typeid(XML88591Transcoder) },
    { u"LATIN_1", typeid(XML88591Transcoder) },
    { u"CP819", typeid(XML88591Transcoder) },
    { u"CSISOLATIN1", typeid(XML88591Transcoder) },
    { u"ISO-IR-100", typeid(XML88591Transcoder) },
    { u"L1", typeid(XML88591Transcoder) },
    { u"UTF-16 (LE)", typeid(XMLUTF16Transcoder) },
    { u"UTF-16LE", typeid(XMLUTF16Transcoder) },
    { u"UCS-4 (LE)", typeid(XMLUCS4Transcoder) },
    { u"UCS-4LE", typeid(XMLUCS4Transcoder) },
    { u"UTF-16 (BE)", typeid(XMLUTF16Transcoder) },
    { u"UTF-16BE", typeid(XMLUTF16Transcoder) },
    { u"UCS-4 (BE)", typeid(XMLUCS4Transcoder) },
    { u"UCS-4BE", typeid(XMLUCS4Transcoder) },
    { u"UTF-16", typeid(XMLUTF16Transcoder) },
    { u"UCS2", typeid(XMLUTF16Transcoder) },
    { u"IBM1200", typeid(XMLUTF16Transcoder) },
    { u"IBM-1200", typeid(XMLUTF16Transcoder) },
    { u"UCS4", typeid(XMLUCS4Transcoder) },
    { u"UCS-4", typeid(XMLUCS4Transcoder) },
    { u"UCS_4", typeid(XMLUCS4Transcoder) },
    { u"EBCDIC-CP-US", typeid(XMLEBCDICTranscoder) },
    { u"IBM037", typeid(XMLEBCDICTranscoder) },
    { u"IBM1140", typeid(XMLIBM1140Transcoder) },
    { u"IBM01140", typeid(XMLIBM1140Transcoder) },
    { u"CCSID01140", typeid(XMLIBM1140Transcoder) },
    { u"CP01140", typeid(XMLIBM1140Transcoder) },
    { u"WINDOWS-1252", typeid(XMLWin1252Transcoder) },
};

TEST_F(XMLTransServiceTest, EveryRegisteredNameMakesItsTranscoderUnderTheRegisteredName)
{
    // Notices a row lost from or added to the table, which the loop by itself would not.
    EXPECT_EQ(std::size(kRegistered), 41u);
    for (const Registered& r : kRegistered) {
        SCOPED_TRACE(narrow(XStr(r.name)));
        XMLTransService::Codes code;
        const std::unique_ptr<XMLTranscoder> made = make(r.name, code);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(code, XMLTransService::Ok);
        // typeid looks through the base class reference at the object, so this compares the
        // concrete transcoder.
        EXPECT_EQ(typeid(*made), r.type);
        // An alias keeps its own name: the transcoder made for L1 reports L1 and not ISO-8859-1.
        EXPECT_EQ(u16(made->getEncodingName()), r.name);
        EXPECT_EQ(made->getBlockSize(), 16384u);
    }
}

TEST_F(XMLTransServiceTest, NamesAreFoundWhateverTheirCase)
{
    // The name reported is the registry's spelling and not the caller's, so utf-8 comes back as
    // UTF-8.
    const struct {
        const char16_t* asked;
        const char16_t* registered;
    } cases[] = {
        { u"utf-8", u"UTF-8" }, { u"Utf-8", u"UTF-8" }, { u"latin-1", u"LATIN-1" },
        { u"windows-1252", u"WINDOWS-1252" }, { u"ucs-4 (be)", u"UCS-4 (BE)" },
    };
    for (const auto& c : cases) {
        XMLTransService::Codes code;
        const std::unique_ptr<XMLTranscoder> made = make(c.asked, code);
        ASSERT_NE(made, nullptr) << narrow(XStr(c.asked));
        EXPECT_EQ(code, XMLTransService::Ok);
        EXPECT_EQ(u16(made->getEncodingName()), c.registered);
    }

    // Starts with a failure code so that Ok has to come from the call. This request goes through
    // the overload for char names.
    XMLTransService::Codes code = XMLTransService::InternalFailure;
    std::unique_ptr<XMLTranscoder> fromNarrow(
        service().makeNewTranscoderFor("iso-8859-1", code, 16384, XMLPlatformUtils::fgMemoryManager));
    ASSERT_NE(fromNarrow, nullptr);
    EXPECT_EQ(code, XMLTransService::Ok);
    EXPECT_EQ(typeid(*fromNarrow), typeid(XML88591Transcoder));
}

TEST_F(XMLTransServiceTest, LookupDoesNotDependOnTheLocale)
{
    // Turkish upper-cases i to a dotted capital I.
    ScopedLocale turkish("tr_TR.UTF-8");
    if (!turkish.active())
        GTEST_SKIP() << "no Turkish locale on this machine";
    XMLTransService::Codes code;
    // Each name contains an i. Upper-cased by the rules of this locale, iso-8859-1 would begin
    // with U+0130 and miss its key ISO-8859-1.
    EXPECT_NE(make(u"iso-8859-1", code), nullptr);
    EXPECT_NE(make(u"latin1", code), nullptr);
    EXPECT_NE(make(u"ibm037", code), nullptr);
}

TEST_F(XMLTransServiceTest, UnknownNamesAreUnsupported)
{
    // UTF16 is no key although UTF8 is, and outer spaces are not trimmed. EBCDIC is refused as a
    // name even though the family of that name has a transcoder.
    for (const char16_t* name : { u"UTF16", u"EBCDIC", u"", u"KOI8-R", u" UTF-8", u"UTF-8 " }) {
        XMLTransService::Codes code;
        EXPECT_EQ(make(name, code), nullptr) << narrow(XStr(name));
        EXPECT_EQ(code, XMLTransService::UnsupportedEncoding);
    }
    XMLTransService::Codes code = XMLTransService::Ok;
    // The cast selects the overload for XMLCh names; a bare 0 would also fit the one for char
    // names.
    EXPECT_EQ(service().makeNewTranscoderFor(static_cast<const XMLCh*>(0), code, 16384,
                  XMLPlatformUtils::fgMemoryManager),
        nullptr);
    EXPECT_EQ(code, XMLTransService::UnsupportedEncoding);
}

TEST_F(XMLTransServiceTest, NamesLongerThan2048CharactersAreAnInternalFailure)
{
    // Both calls return null, so only the code tells a name that was not found from one that was
    // too long.
    XMLTransService::Codes code;
    // Looked up (and not found) at the limit, refused beyond it.
    EXPECT_EQ(make(std::u16string(2048, u'A'), code), nullptr);
    EXPECT_EQ(code, XMLTransService::UnsupportedEncoding);
    EXPECT_EQ(make(std::u16string(2049, u'A'), code), nullptr);
    EXPECT_EQ(code, XMLTransService::InternalFailure);
}

TEST_F(XMLTransServiceTest, SensedFamiliesMakeTheirTranscoders)
{
    // These names are reported by the transcoders made for a family. They need not be keys of the
    // registry, as EBCDIC shows.
    const struct {
        XMLRecognizer::Encodings kind;
        const char16_t* name;
        const std::type_info& type;
    } cases[] = {
        { XMLRecognizer::EBCDIC, u"EBCDIC", typeid(XMLEBCDICTranscoder) },
        { XMLRecognizer::UCS4_BE, u"UCS-4 (BE)", typeid(XMLUCS4Transcoder) },
        { XMLRecognizer::UCS4_LE, u"UCS-4 (LE)", typeid(XMLUCS4Transcoder) },
        { XMLRecognizer::US_ASCII, u"US-ASCII", typeid(XMLASCIITranscoder) },
        { XMLRecognizer::UTF8, u"UTF-8", typeid(XMLUTF8Transcoder) },
        { XMLRecognizer::UTF16_BE, u"UTF-16 (BE)", typeid(XMLUTF16Transcoder) },
        { XMLRecognizer::UTF16_LE, u"UTF-16 (LE)", typeid(XMLUTF16Transcoder) },
        { XMLRecognizer::TOLVAR_XMLCH, u"TOLVAR-XMLCH", typeid(XMLChTranscoder) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(XStr(c.name)));
        XMLTransService::Codes code;
        const std::unique_ptr<XMLTranscoder> made = make(c.kind, code);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(code, XMLTransService::Ok);
        EXPECT_EQ(typeid(*made), c.type);
        EXPECT_EQ(u16(made->getEncodingName()), c.name);
    }
    // Numbers that stand for no known family are an internal failure, not an unsupported encoding
    // as with unknown names.
    for (const int kind : { 8, 999, -1 }) {
        XMLTransService::Codes code;
        EXPECT_EQ(make(static_cast<XMLRecognizer::Encodings>(kind), code), nullptr);
        EXPECT_EQ(code, XMLTransService::InternalFailure);
    }
}

TEST_F(XMLTransServiceTest, ByteOrderFollowsTheName)
{
    // Each row spells the letter A in the order its name calls for; the names without a suffix
    // expect the low byte first. Read the wrong way round, 0x41 0x00 would give U+4100.
    const struct {
        const char16_t* name;
        Bytes bytes;
    } cases[] = {
        { u"UTF-16", { 0x41, 0x00 } },
        { u"UTF-16LE", { 0x41, 0x00 } },
        { u"UTF-16BE", { 0x00, 0x41 } },
        { u"UCS-4", { 0x41, 0x00, 0x00, 0x00 } },
        { u"UCS-4LE", { 0x41, 0x00, 0x00, 0x00 } },
        { u"UCS-4BE", { 0x00, 0x00, 0x00, 0x41 } },
    };
    for (const auto& c : cases) {
        XMLTransService::Codes code;
        const std::unique_ptr<XMLTranscoder> made = make(c.name, code);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(decode(*made, c.bytes).units, u"A") << narrow(XStr(c.name));
    }
    XMLTransService::Codes code;
    // The temporary transcoder lives until the end of the full expression, so it is still there
    // while decode uses it.
    EXPECT_EQ(decode(*make(XMLRecognizer::UTF16_BE, code), { 0x00, 0x41 }).units, u"A");
    EXPECT_EQ(decode(*make(XMLRecognizer::UCS4_LE, code), { 0x41, 0x00, 0x00, 0x00 }).units, u"A");
}

TEST_F(XMLTransServiceTest, TranscoderComesFromTheCallersManagerAndItsNameFromTheGlobalOne)
{
    // Declared before the transcoder is made, because the manager has to be there when the block
    // is given back.
    CountingMemoryManager manager;
    XMLTransService::Codes code;
    XMLTranscoder* made = service().makeNewTranscoderFor(XStr(u"utf-8"), code, 100, &manager);
    ASSERT_NE(made, nullptr);
    // The one block is the transcoder object. The copy of its name is not counted here, as it
    // comes from the global manager that the next check finds.
    EXPECT_EQ(manager.liveBlocks(), 1u);
    EXPECT_EQ(made->getMemoryManager(), XMLPlatformUtils::fgMemoryManager);
    // A plain delete has to return the block to the manager it came from, which the count below
    // confirms.
    delete made;
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

// The names that strict mode lets through, each in exactly this case.
const std::set<std::u16string> kStrictNames = {
    u"ASCII", u"US-ASCII", u"iso-ir-100", u"ISO_8859-1", u"ISO-8859-1", u"latin1", u"l1", u"IBM819", u"CP819",
    u"csISOLatin1", u"IBM037", u"ebcdic-cp-us", u"IBM01140", u"CCSID01140", u"CP01140", u"UTF-16BE",
    u"UTF-16LE", u"UTF-16", u"UTF-8", u"windows-1252",
};

TEST_F(XMLTransServiceTest, StrictModeTakesOnlyRegisteredIANANamesAsWritten)
{
    // Set through XMLTransService and read through XMLPlatformUtils, which shows that both work on
    // the same flag.
    XMLTransService::strictIANAEncoding(true);
    EXPECT_TRUE(XMLPlatformUtils::isStrictIANAEncoding());

    // Collects what strict mode accepts out of the whole IANA table. Comparing complete sets
    // reports a missing name as well as one too many.
    std::set<std::u16string> accepted;
    for (unsigned int i = 0; i < gIANAEncodingNameCount; ++i) {
        XMLTransService::Codes code;
        if (make(u16(gIANAEncodingNames[i]), code)) {
            EXPECT_EQ(code, XMLTransService::Ok);
            accepted.insert(u16(gIANAEncodingNames[i]));
        } else {
            EXPECT_EQ(code, XMLTransService::UnsupportedEncoding);
        }
    }
    EXPECT_EQ(accepted, kStrictNames);

    // The same question from the side of the registry: a key passes only if it is also an IANA
    // name in just that case. So UTF-8 passes, while UTF8 and LATIN1 are refused.
    for (const Registered& r : kRegistered) {
        XMLTransService::Codes code;
        EXPECT_EQ(make(r.name, code) != nullptr, kStrictNames.count(r.name) == 1) << narrow(XStr(r.name));
    }
    XMLTransService::Codes code;
    EXPECT_EQ(make(u"utf-8", code), nullptr);
    EXPECT_EQ(code, XMLTransService::UnsupportedEncoding);
    // Sensed families do not go through the name check.
    EXPECT_NE(make(XMLRecognizer::UTF8, code), nullptr);
}

TEST_F(XMLTransServiceTest, StrictFlagOutlivesTerminate)
{
    XMLPlatformUtils::strictIANAEncoding(true);
    XMLPlatformUtils::Terminate();
    // The getter answers false while the library is down, yet the setting is back after the next
    // Initialize.
    EXPECT_FALSE(XMLPlatformUtils::isStrictIANAEncoding());
    XMLPlatformUtils::Initialize();
    EXPECT_TRUE(XMLPlatformUtils::isStrictIANAEncoding());
    XMLTransService::Codes code;
    // Tries the restored flag on real lookups: only the spelling in the IANA table is accepted.
    EXPECT_EQ(make(u"utf-8", code), nullptr);
    EXPECT_NE(make(u"UTF-8", code), nullptr);
}

// A plain TEST without the fixture, because it starts and stops the library itself.
TEST(XMLTransServiceCycleTest, EachStartUpHasAWorkingRegistry)
{
    for (int cycle = 0; cycle < 3; ++cycle) {
        XMLPlatformUtils::Initialize();
        // Strict mode is on in the middle round only. UTF-8 is accepted in both modes, so the same
        // request has to succeed each time.
        XMLTransService::strictIANAEncoding(cycle == 1);
        XMLTransService::Codes code;
        std::unique_ptr<XMLTranscoder> made(XMLPlatformUtils::fgTransService->makeNewTranscoderFor(
            XStr(u"UTF-8"), code, 16384, XMLPlatformUtils::fgMemoryManager));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(decode(*made, { 0xC3, 0xA9 }).units, u"\u00E9");
        XMLCh* text = XMLString::transcode("abc");
        XMLString::release(&text);
        // The transcoder has to go before Terminate, since its name belongs to the global manager.
        // Left to the unique_ptr, it would be destroyed at the end of the loop body, after the
        // library was shut down.
        made.reset();
        XMLPlatformUtils::Terminate();
        // Terminate has to drop the validator instance as well, so that the next round does not
        // start with a stale one.
        EXPECT_EQ(EncodingValidator::fInstance, nullptr);
    }
    XMLTransService::strictIANAEncoding(false);
}

} // namespace
} // namespace tolvar::test
