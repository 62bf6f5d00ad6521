// What the scanners share beyond their base class: the markup characters
// and keywords they look for, a guard that has the reader manager throw at
// entity ends for the length of a scope, how a tokenized value collapses
// its spaces and a content check's finding is reported, how a
// declaration's value shows a NUL, which system ids may be opened as local
// paths, and the source of a system id as a URL or a local file.
#ifndef TOLVAR_INTERNAL_SCANNERSUPPORT_HPP
#define TOLVAR_INTERNAL_SCANNERSUPPORT_HPP

#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/framework/XMLValidator.hpp>
#include <tolvar/internal/ElemStack.hpp>
#include <tolvar/internal/ReaderMgr.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {

class InputSource;
class MemoryManager;

namespace detail {

constexpr XMLCh chNull = 0x00;
constexpr XMLCh chTab = 0x09;
constexpr XMLCh chLF = 0x0A;
constexpr XMLCh chSpace = 0x20;
constexpr XMLCh chBang = 0x21;
constexpr XMLCh chDoubleQuote = 0x22;
constexpr XMLCh chPound = 0x23;
constexpr XMLCh chAmpersand = 0x26;
constexpr XMLCh chSingleQuote = 0x27;
constexpr XMLCh chDash = 0x2D;
constexpr XMLCh chForwardSlash = 0x2F;
constexpr XMLCh chDigit_0 = 0x30;
constexpr XMLCh chDigit_9 = 0x39;
constexpr XMLCh chColon = 0x3A;
constexpr XMLCh chSemiColon = 0x3B;
constexpr XMLCh chOpenAngle = 0x3C;
constexpr XMLCh chEqual = 0x3D;
constexpr XMLCh chCloseAngle = 0x3E;
constexpr XMLCh chQuestion = 0x3F;
constexpr XMLCh chLatin_A = 0x41;
constexpr XMLCh chLatin_F = 0x46;
constexpr XMLCh chLatin_X = 0x58;
constexpr XMLCh chOpenSquare = 0x5B;
constexpr XMLCh chCloseSquare = 0x5D;
constexpr XMLCh chLatin_a = 0x61;
constexpr XMLCh chLatin_f = 0x66;
constexpr XMLCh chLatin_x = 0x78;

// After the '<' that senseNextToken has taken.
inline constexpr XMLCh gCDATAOpening[] = { '!', '[', 'C', 'D', 'A', 'T', 'A', 0 };
inline constexpr XMLCh gCommentOpening[] = { '!', '-', '-', 0 };
inline constexpr XMLCh gPIOpening[] = { '<', '?', 0 };
inline constexpr XMLCh gCDATAClosing[] = { ']', '>', 0 };
inline constexpr XMLCh gXMLNSColon[] = { 'x', 'm', 'l', 'n', 's', ':', 0 };

// Sets the reader manager's throw-at-entity-end flag for a scope and puts
// the old value back on every way out.
class ThrowEOEJanitor {
public:
    ThrowEOEJanitor(ReaderMgr& readerMgr, const bool newValue)
        : fReaderMgr(readerMgr)
        , fOld(readerMgr.getThrowEOE())
    {
        readerMgr.setThrowEOE(newValue);
    }
    ~ThrowEOEJanitor() { fReaderMgr.setThrowEOE(fOld); }

    ThrowEOEJanitor(const ThrowEOEJanitor&) = delete;
    ThrowEOEJanitor& operator=(const ThrowEOEJanitor&) = delete;

private:
    ReaderMgr& fReaderMgr;
    const bool fOld;
};

// The value as a tokenized type normalises it, after the spaces that white
// space became: no leading or trailing spaces, one between tokens. White
// space other than a space came from a character reference and stays.
inline void collapseSpaces(const XMLCh* const value, XMLBuffer& toFill)
{
    toFill.clear();
    bool pending = false;
    for (const XMLCh* cur = value; *cur; ++cur) {
        if (*cur == chSpace) {
            pending = !toFill.empty();
            continue;
        }
        if (pending)
            toFill.append(chSpace);
        pending = false;
        toFill.append(*cur);
    }
}

// Reports what a content check found wrong with the ended element (result
// as checkContent gives it, -1 for nothing): an empty-element tag names the
// element, an end tag what is missing or the first child that does not fit.
inline void reportContentMismatch(XMLValidator& validator, const int result, const XMLElementDecl& decl,
    const ElemStack::StackElem& top, const bool emptyTag)
{
    if (result < 0)
        return;
    if (emptyTag)
        validator.emitError(XMLValid::ElementNotValidContentModel, decl.getFullName(), decl.getFormattedContentModel());
    else if (top.fChildCount == 0)
        validator.emitError(XMLValid::EmptyContentNotValidContentModel, decl.getFormattedContentModel());
    else if (static_cast<unsigned int>(result) >= top.fChildCount)
        validator.emitError(XMLValid::NotEnoughElementsMatchContentModel, decl.getFormattedContentModel());
    else
        validator.emitError(XMLValid::ElementNotValidContentModel, top.fChildren[result]->getRawName(),
            decl.getFormattedContentModel());
}

// A NUL in a value of an XML or text declaration would end its text early
// and let the value before it pass its rule ("1.0\0x" for "1.0"): each one
// becomes U+FFFD, which no rule of those values allows, so the value's own
// error reports it. scratch is any other buffer.
inline void showNuls(XMLBuffer& value, XMLBuffer& scratch)
{
    const unsigned int length = value.length();
    const XMLCh* const text = value.terminatedText();
    if (XMLString::stringLen(text) == length)
        return;
    scratch.clear();
    for (unsigned int index = 0; index < length; ++index)
        scratch.append(text[index] ? text[index] : XMLCh(0xFFFD));
    value.set(scratch.terminatedText(), scratch.length());
}

// Whether a system id begins with a URI scheme other than file (a letter,
// then letters, digits, '+', '-' or '.', then ':'). Only file: URLs are
// opened here; any other such id fails as a URL and is never read as a
// local path, whatever follows its scheme.
inline bool namesForeignScheme(const XMLCh* const id)
{
    if (!id)
        return false;
    const auto isLetter = [](const XMLCh ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); };
    if (!isLetter(id[0]))
        return false;
    unsigned int length = 1;
    for (; id[length] != ':'; ++length) {
        const XMLCh ch = id[length];
        if (!isLetter(ch) && !(ch >= '0' && ch <= '9') && ch != '+' && ch != '-' && ch != '.')
            return false;
    }
    static const XMLCh file[] = { 'f', 'i', 'l', 'e' };
    if (length != 4)
        return true;
    for (unsigned int index = 0; index < 4; ++index) {
        if ((id[index] | 0x20) != file[index])
            return true;
    }
    return false;
}

// A reference to one of the five predefined entities, written out in the
// reader's buffer after its '&': true, with the character it stands for,
// when one was there and is now skipped.
inline bool skippedPredefinedRef(XMLReader& reader, XMLCh& ch)
{
    static const struct {
        XMLCh name[6];
        unsigned int length;
        XMLCh ch;
    } refs[] = {
        { { 'a', 'm', 'p', ';' }, 4, chAmpersand },
        { { 'l', 't', ';' }, 3, chOpenAngle },
        { { 'g', 't', ';' }, 3, chCloseAngle },
        { { 'q', 'u', 'o', 't', ';' }, 5, chDoubleQuote },
        { { 'a', 'p', 'o', 's', ';' }, 5, chSingleQuote },
    };
    unsigned int avail;
    const XMLCh* const chars = reader.getBuffered(avail);
    for (const auto& ref : refs) {
        if (avail < ref.length)
            continue;
        unsigned int index = 0;
        while (index < ref.length && chars[index] == ref.name[index])
            ++index;
        if (index == ref.length) {
            reader.skipBuffered(ref.length);
            ch = ref.ch;
            return true;
        }
    }
    return false;
}

// The source of id relative to base: a URL, or, when it is none (relative
// or malformed), a local file beside base. With standard URI conformance
// a relative or malformed id throws MalformedURLException instead, and so
// does always a malformed one of another scheme than file.
InputSource* urlOrLocalFileSource(const XMLCh* const base, const XMLCh* const id, const bool standardUriConformant,
    MemoryManager* const manager);

} // namespace detail
} // namespace tolvar

#endif
