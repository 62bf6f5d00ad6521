/*
 * Checks the table of registered encoding names and the validator that looks names up in it. The
 * validator is one shared object: the first call to instance() makes it and changes the head of
 * the cleanup list, and Terminate clears the pointer, so the next use after Initialize builds it
 * anew.
 */
#include <tolvar/util/CleanupEntry.hpp>
#include <tolvar/util/EncodingValidator.hpp>
#include <tolvar/util/IANAEncodingData.hpp>
#include <tolvar/util/PlatformUtils.hpp>

#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tolvar::test {
namespace {

using EncodingValidatorTest = LibraryFixture;

TEST_F(EncodingValidatorTest, TableHoldsTheRegistryInOrder)
{
    EXPECT_EQ(gIANAEncodingNameCount, 791u);
    EXPECT_EQ(u16(gIANAEncodingNames[0]), u"ANSI_X3.4-1968");
    EXPECT_EQ(u16(gIANAEncodingNames[706]), u"");
    EXPECT_EQ(u16(gIANAEncodingNames[790]), u"HZ-GB-2312");
    // A name that occurred twice would leave the set smaller than the 791 rows.
    std::set<std::u16string> distinct;
    for (unsigned int i = 0; i < gIANAEncodingNameCount; ++i) {
        // The last unit of each row must be zero, so that reading a name up to its terminator
        // stays inside the row. Rows are reported from 1, so index 0 is row 1.
        ASSERT_EQ(gIANAEncodingNames[i][gIANAEncodingNameUnits - 1], 0) << "row " << i + 1;
        distinct.insert(u16(gIANAEncodingNames[i]));
    }
    EXPECT_EQ(distinct.size(), 791u);
}

TEST_F(EncodingValidatorTest, MembershipIsExact)
{
    EncodingValidator* const names = EncodingValidator::instance();
    const struct {
        const char16_t* name;
        bool valid;
    } cases[] = {
        { u"UTF-8", true },
        { u"utf-8", false },
        { u"UTF8", false },
        { u"windows-1252", true },
        { u"WINDOWS-1252", false },
        { u"ebcdic-cp-us", true },
        { u"EBCDIC-CP-US", false },
        { u"ISO-10646-UCS-4", true },
        { u"UCS-4", false },
        { u"Extended_UNIX_Code_Packed_Format_for_Japanese", true },
        { u"Extended_UNIX_Code_Packed_Format_for_Japanese ", false },
        { u" UTF-8", false },
        { u"", true },
    };
    // Case, hyphens and surrounding blanks all count: "UTF-8" passes while "utf-8", "UTF8" and "
    // UTF-8" do not.
    for (const auto& c : cases)
        EXPECT_EQ(names->isValidEncoding(XStr(c.name)), c.valid) << narrow(XStr(c.name));
    for (unsigned int i = 0; i < gIANAEncodingNameCount; ++i)
        EXPECT_TRUE(names->isValidEncoding(gIANAEncodingNames[i])) << "row " << i + 1;
}

TEST_F(EncodingValidatorTest, MadeOnFirstUseAndRemadeAfterANewStart)
{
    // This holds only while nothing in the library's start-up asks for the validator.
    EXPECT_EQ(EncodingValidator::fInstance, nullptr);
    CleanupEntry* const before = gXMLCleanupList;
    EncodingValidator* const first = EncodingValidator::instance();
    EXPECT_EQ(EncodingValidator::instance(), first);
    EXPECT_NE(gXMLCleanupList, before);

    XMLPlatformUtils::Terminate();
    // A pointer kept past Terminate would make the next instance() return an object from the
    // stopped library.
    EXPECT_EQ(EncodingValidator::fInstance, nullptr);
    XMLPlatformUtils::Initialize();
    EXPECT_TRUE(EncodingValidator::instance()->isValidEncoding(XStr(u"UTF-8")));
}

} // namespace
} // namespace tolvar::test
