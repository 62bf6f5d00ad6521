/*
 * Tests the exception classes of the library: the type name each reports, the source position, the
 * message built from a code, the severity, and copying. An exception is constructed from a file, a
 * line and a code, optionally with replacement texts, and the message can be read as soon as it
 * exists. Most tests construct exceptions directly; one goes through ThrowXML to check that the
 * macro records the place of the throw. Type names and messages are compared as exact strings.
 */
#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/EmptyStackException.hpp>
#include <tolvar/util/IOException.hpp>
#include <tolvar/util/IllegalArgumentException.hpp>
#include <tolvar/util/InvalidDatatypeFacetException.hpp>
#include <tolvar/util/InvalidDatatypeValueException.hpp>
#include <tolvar/util/MalformedURLException.hpp>
#include <tolvar/util/NoSuchElementException.hpp>
#include <tolvar/util/NullPointerException.hpp>
#include <tolvar/util/NumberFormatException.hpp>
#include <tolvar/util/ParseException.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/SchemaDateTimeException.hpp>
#include <tolvar/util/TranscodingException.hpp>
#include <tolvar/util/UTFDataFormatException.hpp>
#include <tolvar/util/UnexpectedEOFException.hpp>
#include <tolvar/util/XMLPlatformUtilsException.hpp>
#include <tolvar/util/XPathException.hpp>

#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace tolvar;
using tolvar::test::u16;
using tolvar::test::XStr;

namespace {

class XMLExceptionTest : public tolvar::test::LibraryFixture {
};

// Builds a throwaway exception with a dummy position, as the type name does not need a real code.
// The name is returned as a string of its own because the exception ends with this function.
template <class E>
std::u16string typeOf()
{
    E e("f", 1, XMLExcepts::NoError);
    return u16(e.getType());
}

// The reported name is a string separate from the class name and need not match it:
// XMLPlatformUtilsException reports XMLPlatformException. Renaming a class therefore does not
// change what callers see, and these strings pin that down.
TEST_F(XMLExceptionTest, EverySubclassReportsItsTypeName)
{
    EXPECT_EQ(typeOf<ArrayIndexOutOfBoundsException>(), u"ArrayIndexOutofBoundsException");
    EXPECT_EQ(typeOf<EmptyStackException>(), u"EmptyStackException");
    EXPECT_EQ(typeOf<IllegalArgumentException>(), u"IllegalArgumentException");
    EXPECT_EQ(typeOf<IOException>(), u"IOException");
    EXPECT_EQ(typeOf<InvalidDatatypeFacetException>(), u"InvalidDatatypeFacetException");
    EXPECT_EQ(typeOf<InvalidDatatypeValueException>(), u"InvalidDatatypeValueException");
    EXPECT_EQ(typeOf<MalformedURLException>(), u"MalformedURLException");
    EXPECT_EQ(typeOf<NoSuchElementException>(), u"NoSuhhEleementException");
    EXPECT_EQ(typeOf<NullPointerException>(), u"NullPointerException");
    EXPECT_EQ(typeOf<NumberFormatException>(), u"NumberFormatException");
    EXPECT_EQ(typeOf<ParseException>(), u"ParseException");
    EXPECT_EQ(typeOf<RuntimeException>(), u"RuntimeException");
    EXPECT_EQ(typeOf<SchemaDateTimeException>(), u"SchemaDateTimeException");
    EXPECT_EQ(typeOf<TranscodingException>(), u"TranscodingException");
    EXPECT_EQ(typeOf<UnexpectedEOFException>(), u"UnexpectedEOFException");
    EXPECT_EQ(typeOf<UTFDataFormatException>(), u"UTFDataFormatException");
    EXPECT_EQ(typeOf<XMLPlatformUtilsException>(), u"XMLPlatformException");
    EXPECT_EQ(typeOf<XPathException>(), u"XPathException");
}

TEST_F(XMLExceptionTest, ThrownExceptionCarriesCodeTextFileAndLine)
{
    unsigned int line = 0;
    try {
        // Has to stay directly above the throw. A line put between the two would make the recorded
        // line and the expected one differ.
        line = __LINE__ + 1;
        ThrowXML(ArrayIndexOutOfBoundsException, XMLExcepts::IndexBeyondArrayBounds);
    } catch (const XMLException& e) {
        // Checks the number behind IndexBeyondArrayBounds, so inserting a code ahead of it would
        // show up here.
        EXPECT_EQ(e.getCode(), 6);
        EXPECT_EQ(u16(e.getMessage()), u"The index is beyond the array bounds ");
        EXPECT_EQ(u16(e.getType()), u"ArrayIndexOutofBoundsException");
        // Searches instead of comparing the whole path, because the leading folders depend on
        // where the build runs. The file extension must be gone.
        EXPECT_NE(std::string(e.getSourceFile()).find("tests/util/XMLExceptionTest"), std::string::npos);
        EXPECT_EQ(std::string(e.getSourceFile()).find(".cpp"), std::string::npos);
        EXPECT_EQ(e.getSourceLine(), line);
        // Leaves the test from the handler, so that FAIL below is reached only when nothing was
        // thrown.
        return;
    }
    FAIL() << "nothing was thrown";
}

// Severity follows from the number of the code and not from the class, so one class serves for all
// rows. The rows sit at the edges of the ranges: warnings from 1 to 4, fatal errors from 5 to 370,
// errors at 371 and 372, and unknown at 0 and 373.
TEST_F(XMLExceptionTest, TheCodesRangeGivesTheSeverity)
{
    struct Case {
        int code;
        XMLErrorReporter::ErrTypes expected;
    };
    const Case cases[] = {
        { 0, XMLErrorReporter::ErrTypes_Unknown },
        { 1, XMLErrorReporter::ErrType_Warning },
        { 2, XMLErrorReporter::ErrType_Warning },
        { 4, XMLErrorReporter::ErrType_Warning },
        { 5, XMLErrorReporter::ErrType_Fatal },
        { 13, XMLErrorReporter::ErrType_Fatal },
        { 370, XMLErrorReporter::ErrType_Fatal },
        { 371, XMLErrorReporter::ErrType_Error },
        { 372, XMLErrorReporter::ErrType_Error },
        { 373, XMLErrorReporter::ErrTypes_Unknown },
    };
    for (const Case& c : cases) {
        const RuntimeException e("test", 1, static_cast<XMLExcepts::Codes>(c.code));
        EXPECT_EQ(e.getErrorType(), c.expected) << c.code;
    }
}

// The path is cut while compiling, as the constexpr objects require. The template argument is the
// size of the literal, which includes its terminating zero.
TEST_F(XMLExceptionTest, SourcePathIsCutAfterTheLastLibraryFolder)
{
    static constexpr detail::SourcePath<sizeof("/home/x/src/tolvar/util/XMLString.cpp")> a(
        "/home/x/src/tolvar/util/XMLString.cpp");
    EXPECT_STREQ(a.text, "util/XMLString");
    static constexpr detail::SourcePath<sizeof("/usr/include/tolvar/util/RefHashTableOf.tpp")> b(
        "/usr/include/tolvar/util/RefHashTableOf.tpp");
    EXPECT_STREQ(b.text, "util/RefHashTableOf");
    // With two folders of the library's name in the path, the last one decides where to cut.
    static constexpr detail::SourcePath<sizeof("/tolvar/src/tolvar/util/Platforms/OS2/OS2PlatformUtils.cpp")> c(
        "/tolvar/src/tolvar/util/Platforms/OS2/OS2PlatformUtils.cpp");
    EXPECT_STREQ(c.text, "util/Platforms/OS2/OS2PlatformUtils");
    // Without a library folder the path is kept whole, and a dot in a folder name does not start
    // an extension.
    static constexpr detail::SourcePath<sizeof("my.app/main")> d("my.app/main");
    EXPECT_STREQ(d.text, "my.app/main");
    // The folder name has to match in full: notolvar merely ends with it, so just the extension is
    // removed.
    static constexpr detail::SourcePath<sizeof("/x/notolvar/y.cpp")> e("/x/notolvar/y.cpp");
    EXPECT_STREQ(e.text, "/x/notolvar/y");
}

// A code that has no message text must not make construction fail. The exception gets a general
// text instead and still reports the code it was given, here 371.
TEST_F(XMLExceptionTest, CodesWithoutARowLoadTheFallBackText)
{
    RuntimeException zero("f", 1, XMLExcepts::NoError);
    EXPECT_EQ(u16(zero.getMessage()), u"Could not load message");
    RuntimeException past("f", 1, static_cast<XMLExcepts::Codes>(371));
    EXPECT_EQ(u16(past.getMessage()), u"Could not load message");
    EXPECT_EQ(past.getCode(), 371);
}

TEST_F(XMLExceptionTest, TokensAreReplacedFromEitherTextKind)
{
    XStr name(u"EBCDIC-X");
    // Replacement text in the library's own character type; the next exception uses plain char
    // strings.
    TranscodingException wide("f", 1, XMLExcepts::CouldNotCreateConverterEncoding, name.get());
    EXPECT_EQ(u16(wide.getMessage()), u"Could not create a converter for encoding: EBCDIC-X");

    // Two tokens are filled in the order of the arguments: FFFE goes after 0x, and US-ASCII goes
    // to the end.
    TranscodingException narrow("f", 1, XMLExcepts::UnicodeChar0xNotRepresentableEncoding, "FFFE", "US-ASCII");
    EXPECT_EQ(u16(narrow.getMessage()), u"Unicode char 0xFFFE is not representable in encoding US-ASCII");

    // A null replacement is shown as {null}. The cast is needed to pick the wide overload, as a
    // bare 0 would suit either kind of pointer.
    TranscodingException missing("f", 1, XMLExcepts::CouldNotCreateConverterEncoding,
        static_cast<const XMLCh*>(0));
    EXPECT_EQ(u16(missing.getMessage()), u"Could not create a converter for encoding: {null}");
}

// The message for this code consists of the replacement alone, so its length can be read off
// directly. Of 5000 characters 4095 remain, which with the terminating zero makes 4096; the rest
// is dropped without an error.
TEST_F(XMLExceptionTest, LongReplacementIsCutAtTheBuffer)
{
    std::u16string longText(5000, u'x');
    XStr text(longText.c_str());
    RuntimeException e("f", 1, static_cast<XMLExcepts::Codes>(292), text.get());
    EXPECT_EQ(u16(e.getMessage()), std::u16string(4095, u'x'));
}

TEST_F(XMLExceptionTest, CopiesOwnTheirStrings)
{
    auto first = std::make_unique<IOException>("util/Example", 12, XMLExcepts::CouldNotCloseFile);
    IOException copy(*first);
    // clone() returns a new object that the caller owns.
    std::unique_ptr<IOException> cloned(first->clone());
    // Destroys the source before the copies are read, so a copy that shared its strings would now
    // point to freed memory.
    first.reset();
    EXPECT_EQ(u16(copy.getMessage()), u"Could not close the file");
    EXPECT_STREQ(copy.getSourceFile(), "util/Example");
    EXPECT_EQ(copy.getSourceLine(), 12u);
    EXPECT_EQ(u16(cloned->getMessage()), u"Could not close the file");
    EXPECT_EQ(u16(cloned->getType()), u"IOException");
}

// Assignment takes over code, file, line and message together.
TEST_F(XMLExceptionTest, AssignmentCopiesAndSelfAssignmentChangesNothing)
{
    IOException a("a", 1, XMLExcepts::CouldNotCloseFile);
    IOException b("b", 2, XMLExcepts::CouldNotReadDataFromFile);
    a = b;
    EXPECT_EQ(a.getCode(), XMLExcepts::CouldNotReadDataFromFile);
    EXPECT_STREQ(a.getSourceFile(), "b");
    EXPECT_EQ(a.getSourceLine(), 2u);
    EXPECT_EQ(u16(a.getMessage()), u16(b.getMessage()));
    IOException& self = a;
    // Self-assignment through a reference. Releasing the old strings before copying them would
    // lose the message and the file name.
    a = self;
    EXPECT_EQ(u16(a.getMessage()), u"Could not read data from file");
    EXPECT_STREQ(a.getSourceFile(), "b");
}

TEST_F(XMLExceptionTest, SetPositionReplacesTheFileAndLine)
{
    RuntimeException e("first", 1, XMLExcepts::NoError);
    e.setPosition("second", 99);
    EXPECT_STREQ(e.getSourceFile(), "second");
    EXPECT_EQ(e.getSourceLine(), 99u);
    // A null file is accepted and clears the old name, while the line is still set.
    e.setPosition(0, 3);
    EXPECT_EQ(e.getSourceFile(), nullptr);
    EXPECT_EQ(e.getSourceLine(), 3u);
}

} // namespace
