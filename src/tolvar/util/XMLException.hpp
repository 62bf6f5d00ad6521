// Base of the library's exceptions: an XMLExcepts code, its message text
// (loaded when the exception is made), and the source file and line of the
// throw site. Subclasses differ only in the type name they report.
#ifndef TOLVAR_UTIL_XMLEXCEPTION_HPP
#define TOLVAR_UTIL_XMLEXCEPTION_HPP

#include <tolvar/framework/XMLErrorReporter.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMLExcepts.hpp>
#include <tolvar/util/XMemory.hpp>

#include <cstddef>

namespace tolvar {

// Carries the whole behaviour of the subclasses that TOLVAR_DECLARE_XML_EXCEPTION makes. A throw
// runs in two steps: the base constructor takes the source position, then the body of the subclass
// constructor calls loadExceptText for the code and its text. A handler can catch this type by
// reference, tell the kind apart through getType, and keep the exception past the handler with
// clone, which preserves the subclass.
class XMLException : public XMemory {
public:
    // Virtual because a copy from clone may be deleted through a pointer to this base.
    virtual ~XMLException();

    // The macro-made subclasses return the constant given to the implementing macro, so the caller
    // must not free it.
    virtual const XMLCh* getType() const = 0;

    // A copy made in the installed memory manager; the caller owns it.
    virtual XMLException* clone() const = 0;

    XMLExcepts::Codes getCode() const { return fCode; }
    // The severity the code's range gives: warnings 1 to 4, fatal errors 5
    // to 370, errors 371 and 372, anything else unknown.
    XMLErrorReporter::ErrTypes getErrorType() const
    {
        // Both ends belong to the range, so a code equal to W_End is still a warning.
        if (fCode >= XMLExcepts::W_Start && fCode <= XMLExcepts::W_End)
            return XMLErrorReporter::ErrType_Warning;
        if (fCode >= XMLExcepts::F_Start && fCode <= XMLExcepts::F_End)
            return XMLErrorReporter::ErrType_Fatal;
        // The pair is written relative to F_End and so moves with it: with F_End at 370 it is 371
        // and 372. A code added at the end of the fatal range shifts the pair without an edit
        // here.
        if (fCode == XMLExcepts::F_End + 1 || fCode == XMLExcepts::F_End + 2)
            return XMLErrorReporter::ErrType_Error;
        // Code 0 and codes from 373 up end here, as no range holds them.
        return XMLErrorReporter::ErrTypes_Unknown;
    }
    // Hands out the stored pointer, not a copy, so a caller that needs the text beyond the
    // exception's life must copy it.
    const XMLCh* getMessage() const { return fMsg; }
    // Can be null, since setPosition accepts a null name.
    const char* getSourceFile() const { return fSrcFile; }
    unsigned int getSourceLine() const { return fSrcLine; }

    // Replaces the file-name copy (null leaves none) and the line.
    void setPosition(const char* const file, const unsigned int line);

    // Cleanup functions of the exception domain's loader and its mutex.
    static void reinitMsgLoader();
    static void reinitMsgMutex();

protected:
    XMLException();
    // Takes only the position. The code and text follow from loadExceptText, so a subclass written
    // by hand has to make that call as well.
    XMLException(const char* const srcFile, const unsigned int srcLine);
    // Reached by clone through the copy constructor of the subclass.
    XMLException(const XMLException& toCopy);
    XMLException& operator=(const XMLException& toAssign);

    // Store the code and load its text, with "{0}" to "{3}" replaced by the
    // texts where given (null texts show as "{null}").
    void loadExceptText(const XMLExcepts::Codes toLoad);
    // The subclass constructors default the texts that are left out to null, so a message "{0} of
    // {1}" given the single text "a" reads "a of {null}".
    void loadExceptText(const XMLExcepts::Codes toLoad, const XMLCh* const text1,
        const XMLCh* const text2, const XMLCh* const text3, const XMLCh* const text4);
    // The pointer type picks the overload, so one call cannot mix char and XMLCh texts.
    void loadExceptText(const XMLExcepts::Codes toLoad, const char* const text1,
        const char* const text2, const char* const text3, const char* const text4);

private:
    void adoptMessage(const XMLCh* const text);

    // The severity is not stored; getErrorType works it out from this code on each call.
    XMLExcepts::Codes fCode;
    // A copy of its own, so the name given to setPosition need not outlive the exception.
    char* fSrcFile;
    unsigned int fSrcLine;
    XMLCh* fMsg;
};

namespace detail {

// The path of a source file within the library's tree without its
// extension ("util/XMLString"), cut from __FILE__ at compile time: the text
// after the last "tolvar/" folder, up to the last '.' of the file name.
template <std::size_t N>
struct SourcePath {
    // As large as the whole path with its terminator, so whatever part is kept fits. It starts
    // zeroed, which means the kept part is already terminated.
    char text[N];

    // For "src/tolvar/util/XMLString.cpp" N is 30. The first loop finds "tolvar/" at index 4 and
    // sets begin to 11, the second finds the '.' at index 25 and sets end to 25, and the last
    // copies the 14 characters "util/XMLString".
    constexpr explicit SourcePath(const char (&file)[N])
        : text {}
    {
        // Stays 0 when the path has no such folder; then all of the path but its extension is
        // kept.
        std::size_t begin = 0;
        // The bound keeps file[i + 6] ahead of the terminator. The loop goes on after a match, so
        // the last folder wins, and the test of file[i - 1] asks for a whole folder name:
        // "mytolvar/" does not count.
        for (std::size_t i = 0; i + 7 < N; ++i) {
            if ((i == 0 || file[i - 1] == '/') && file[i] == 't' && file[i + 1] == 'o' && file[i + 2] == 'l'
                && file[i + 3] == 'v' && file[i + 4] == 'a' && file[i + 5] == 'r' && file[i + 6] == '/')
                begin = i + 7;
        }
        // The index of the terminator, which stays the end when the file name has no '.'.
        std::size_t end = N - 1;
        for (std::size_t i = N - 1; i > begin; --i) {
            // A '/' closes the file name, so the '.' of a folder, as in "a.b/file", is not taken
            // for an extension.
            if (file[i - 1] == '/')
                break;
            if (file[i - 1] == '.') {
                // Only the last '.' counts: "a.b.cpp" becomes "a.b".
                end = i - 1;
                break;
            }
        }
        for (std::size_t i = begin; i < end; ++i)
            text[i - begin] = file[i];
    }
};

} // namespace detail

} // namespace tolvar

// The lambda lets a static object be declared inside an expression. The returned pointer refers to
// static storage and so stays valid after the call, and sizeof(__FILE__) counts the terminator, as
// N must.
#define TOLVAR_SOURCE_PATH                                                                              \
    ([]() -> const char* {                                                                              \
        static constexpr ::tolvar::detail::SourcePath<sizeof(__FILE__)> tolvarSourcePath(__FILE__);     \
        return tolvarSourcePath.text;                                                                   \
    }())

// Throw an exception of the given type with a code and up to four texts
// (XMLCh or char strings), recording this source file and line.
#define ThrowXML(type, code) throw type(TOLVAR_SOURCE_PATH, __LINE__, code)
// The type of p1 chooses between the XMLCh and the char constructor, and later texts must have the
// same type. A literal null as p1 fits both and does not compile.
#define ThrowXML1(type, code, p1) throw type(TOLVAR_SOURCE_PATH, __LINE__, code, p1)
#define ThrowXML2(type, code, p1, p2) throw type(TOLVAR_SOURCE_PATH, __LINE__, code, p1, p2)
#define ThrowXML3(type, code, p1, p2, p3) throw type(TOLVAR_SOURCE_PATH, __LINE__, code, p1, p2, p3)
// Four texts are the limit because the message tokens run from "{0}" to "{3}".
#define ThrowXML4(type, code, p1, p2, p3, p4) throw type(TOLVAR_SOURCE_PATH, __LINE__, code, p1, p2, p3, p4)

// Declares an exception subclass; its source file uses
// TOLVAR_IMPLEMENT_XML_EXCEPTION with the type-name constant.
#define TOLVAR_DECLARE_XML_EXCEPTION(theType)                                                           \
    class theType : public ::tolvar::XMLException {                                                     \
    public:                                                                                             \
        theType(const char* const srcFile, const unsigned int srcLine,                                  \
            const ::tolvar::XMLExcepts::Codes toThrow);                                                 \
        theType(const char* const srcFile, const unsigned int srcLine,                                  \
            const ::tolvar::XMLExcepts::Codes toThrow, const ::tolvar::XMLCh* const text1,              \
            const ::tolvar::XMLCh* const text2 = 0, const ::tolvar::XMLCh* const text3 = 0,             \
            const ::tolvar::XMLCh* const text4 = 0);                                                    \
        theType(const char* const srcFile, const unsigned int srcLine,                                  \
            const ::tolvar::XMLExcepts::Codes toThrow, const char* const text1,                         \
            const char* const text2 = 0, const char* const text3 = 0, const char* const text4 = 0);     \
        theType(const theType& toCopy);                                                                 \
        theType& operator=(const theType& toAssign);                                                    \
        ~theType() override;                                                                            \
        const ::tolvar::XMLCh* getType() const override;                                                \
        theType* clone() const override;                                                                \
    };

// Use it in one source file per type, in the namespace that declares the type: the functions are
// not inline, so a second use would define them twice. The default arguments stand only in the
// declaring macro, as C++ does not allow them to be repeated here. The subclass adds no fields, so
// copying and assignment leave all the work to the base.
#define TOLVAR_IMPLEMENT_XML_EXCEPTION(theType, typeName)                                               \
    theType::theType(const char* const srcFile, const unsigned int srcLine,                             \
        const ::tolvar::XMLExcepts::Codes toThrow)                                                      \
        : XMLException(srcFile, srcLine)                                                                \
    {                                                                                                   \
        loadExceptText(toThrow);                                                                        \
    }                                                                                                   \
    theType::theType(const char* const srcFile, const unsigned int srcLine,                             \
        const ::tolvar::XMLExcepts::Codes toThrow, const ::tolvar::XMLCh* const text1,                  \
        const ::tolvar::XMLCh* const text2, const ::tolvar::XMLCh* const text3,                         \
        const ::tolvar::XMLCh* const text4)                                                             \
        : XMLException(srcFile, srcLine)                                                                \
    {                                                                                                   \
        loadExceptText(toThrow, text1, text2, text3, text4);                                            \
    }                                                                                                   \
    theType::theType(const char* const srcFile, const unsigned int srcLine,                             \
        const ::tolvar::XMLExcepts::Codes toThrow, const char* const text1, const char* const text2,    \
        const char* const text3, const char* const text4)                                               \
        : XMLException(srcFile, srcLine)                                                                \
    {                                                                                                   \
        loadExceptText(toThrow, text1, text2, text3, text4);                                            \
    }                                                                                                   \
    theType::theType(const theType& toCopy)                                                             \
        : XMLException(toCopy)                                                                          \
    {                                                                                                   \
    }                                                                                                   \
    theType& theType::operator=(const theType& toAssign)                                                \
    {                                                                                                   \
        XMLException::operator=(toAssign);                                                              \
        return *this;                                                                                   \
    }                                                                                                   \
    theType::~theType()                                                                                 \
    {                                                                                                   \
    }                                                                                                   \
    const ::tolvar::XMLCh* theType::getType() const                                                     \
    {                                                                                                   \
        return typeName;                                                                                \
    }                                                                                                   \
    theType* theType::clone() const                                                                     \
    {                                                                                                   \
        return new theType(*this);                                                                      \
    }

#endif
