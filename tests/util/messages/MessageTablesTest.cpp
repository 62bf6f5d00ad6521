/*
 * Pins down the contents of the four message tables: their row counts, terminators and padding, a
 * sample of texts, and the code ranges in the matching enumerations. A code is a position counted
 * from 1, so code n lives in row n - 1, and adding or removing a row shifts the messages after it.
 * Marker rows such as W_Start and F_End take up codes as well, which lets the samples and the
 * enumerators be checked against each other.
 */
#include <tolvar/util/XMLDOMMsg.hpp>
#include <tolvar/util/XMLErrs.hpp>
#include <tolvar/util/XMLExcepts.hpp>
#include <tolvar/util/XMLValid.hpp>
#include <tolvar/util/messages/MessageTables.hpp>

#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

using namespace tolvar;
using tolvar::test::u16;

namespace {

// Carries the count beside the pointer, because a pointer to the first row no longer knows the
// array's length.
struct Table {
    const char* name;
    const MsgRow* rows;
    unsigned int count;
};

// The order matters: Sample::table is an index into this array, with 0 for XMLErrs and 3 for
// XMLDOMMsg.
const Table kTables[] = {
    { "XMLErrs", gXMLErrArray, gXMLErrArraySize },
    { "XMLValid", gXMLValidityArray, gXMLValidityArraySize },
    { "XMLExcepts", gXMLExceptArray, gXMLExceptArraySize },
    { "XMLDOMMsg", gXMLDOMMsgArray, gXMLDOMMsgArraySize },
};

// The code must lie between 1 and the table's count. Code 58 reads row 57, while 0 would wrap
// around as an unsigned value and index far outside the table.
std::u16string text(const Table& table, unsigned int code)
{
    return u16(table.rows[code - 1].text);
}

TEST(MessageTablesTest, RowCounts)
{
    EXPECT_EQ(gXMLErrArraySize, 307u);
    EXPECT_EQ(gXMLValidityArraySize, 108u);
    EXPECT_EQ(gXMLExceptArraySize, 370u);
    EXPECT_EQ(gXMLDOMMsgArraySize, 25u);
    // Compares the real array length with the same number as the size constant, so the two cannot
    // drift apart unnoticed.
    EXPECT_EQ(sizeof(gXMLErrArray) / sizeof(gXMLErrArray[0]), 307u);
    // A width of 128 units leaves 127 for the text and one for the terminator.
    EXPECT_EQ(sizeof(gXMLExceptArray[0].text) / sizeof(XMLCh), 128u);
}

TEST(MessageTablesTest, EveryRowIsTerminatedWithinItsWidth)
{
    for (const Table& table : kTables) {
        for (unsigned int row = 0; row < table.count; ++row) {
            std::size_t len = 0;
            // The width is tested before the unit is read, so a row without a terminator ends the
            // loop at its edge instead of running into the next row.
            while (len < MsgRow::kRowSize && table.rows[row].text[len])
                ++len;
            EXPECT_LE(len, 127u) << table.name << " code " << row + 1;
            EXPECT_GT(len, 0u) << table.name << " code " << row + 1;
            // What follows the text must be zeros up to the full width, so remains of a longer
            // text are caught. ASSERT ends the test at the first such unit, while the length
            // checks above go on to later rows.
            for (std::size_t i = len; i < MsgRow::kRowSize; ++i)
                ASSERT_EQ(table.rows[row].text[i], 0) << table.name << " code " << row + 1;
        }
    }
}

struct Sample {
    int table;
    unsigned int code;
    const char16_t* expected;
};

TEST(MessageTablesTest, SampledTextsAreExact)
{
    // Besides ordinary texts, the samples take the marker rows at the range borders, where a shift
    // of one row is sure to show. The comparison is exact, so double blanks and blanks at either
    // end belong to the expected text.
    const Sample samples[] = {
        // Well-formedness errors
        { 0, 1, u"W_Start" },
        { 0, 2, u"Notation '{0}' has already been declared" },
        { 0, 7, u"An exception occurred! Type:{0}, Message:{1}" },
        { 0, 8, u"W_End" },
        { 0, 9, u"E_Start" },
        { 0, 156, u"{0}" },
        { 0, 167, u"The {target namespace} of '{0}' must not match 'http://www.w3.org/2001/XMLSchema-instance'." },
        { 0, 170, u"E_End" },
        { 0, 171, u"F_Start" },
        { 0, 178, u"Expected default attribute declaration, assuming #IMPLIED " },
        { 0, 292, u"An exception occurred! Type:{0}, Message:{1}" },
        { 0, 307, u"F_End" },
        // Validity errors
        { 1, 1, u"E_Start" },
        { 1, 58, u"{0} is out of bounds:[ {1} {3} X  {4} {2} ]." },
        { 1, 73, u"{0}" },
        { 1, 91, u"Element {0} is declared with a type that is abstract.  Use xsi:type to specify a non-abstract type" },
        { 1, 107, u"The key for identity constraint of element '{0}' is not found." },
        { 1, 108, u"E_End" },
        // Exceptions
        { 2, 1, u"W_Start" },
        { 2, 2, u"Warning: The primary document entity could not be opened. Id={0}" },
        { 2, 5, u"F_Start" },
        { 2, 6, u"The index is beyond the array bounds " },
        { 2, 67, u"The modulus value cannot be zero" },
        { 2, 115, u"A character is required after \\" },
        { 2, 227, u"Null base validator in List " },
        { 2, 254, u" Empty string encountered." },
        { 2, 258, u" Null pointer encountered." },
        { 2, 266, u" '{0}', '{1}' may not be specified if host is not specified " },
        { 2, 291, u"Enabling the NEL option can only be called once per process." },
        { 2, 292, u"{0}" },
        { 2, 369, u"NodeIDMap overflows and exceeds the largest available size" },
        { 2, 370, u"F_End" },
        // DOM messages
        { 3, 1, u"F_Start" },
        { 3, 2, u"Just an index" },
        { 3, 19, u"Just an index" },
        { 3, 24, u"Unrecognized Node Type" },
        { 3, 25, u"F_End" },
    };
    for (const Sample& s : samples)
        EXPECT_EQ(text(kTables[s.table], s.code), std::u16string(s.expected))
            << kTables[s.table].name << " code " << s.code;
}

TEST(MessageTablesTest, TextsStartingWithABlank)
{
    // Both ends are included, so 21 rows must keep their leading blank; trimming the texts would
    // fail here.
    for (unsigned int code = 254; code <= 274; ++code)
        EXPECT_EQ(gXMLExceptArray[code - 1].text[0], ' ') << "code " << code;
}

TEST(MessageTablesTest, CodeEnumerationsFollowTheRows)
{
    // The ranges are inclusive and leave no gap: warnings run from 1 to 8, errors from 9 to 170
    // and fatal errors from 171 to 307, the table's last row.
    EXPECT_EQ(XMLErrs::W_Start, 1);
    EXPECT_EQ(XMLErrs::W_End, 8);
    EXPECT_EQ(XMLErrs::E_Start, 9);
    EXPECT_EQ(XMLErrs::E_End, 170);
    EXPECT_EQ(XMLErrs::F_Start, 171);
    EXPECT_EQ(XMLErrs::F_End, 307);
    EXPECT_EQ(XMLValid::E_Start, 1);
    EXPECT_EQ(XMLValid::E_End, 108);
    // These four enumerators, 109 to 112, lie past the table's 108 rows, so they mark empty ranges
    // and have no text to look up.
    EXPECT_EQ(XMLValid::W_Start, 109);
    EXPECT_EQ(XMLValid::W_End, 110);
    EXPECT_EQ(XMLValid::F_Start, 111);
    EXPECT_EQ(XMLValid::F_End, 112);
    EXPECT_EQ(XMLExcepts::W_Start, 1);
    EXPECT_EQ(XMLExcepts::W_End, 4);
    EXPECT_EQ(XMLExcepts::F_Start, 5);
    // Equals the exception table's row count, so a new row there has to move this enumerator too.
    EXPECT_EQ(XMLExcepts::F_End, 370);
    EXPECT_EQ(XMLDOMMsg::F_Start, 1);
    EXPECT_EQ(XMLDOMMsg::F_End, 25);
}

} // namespace
