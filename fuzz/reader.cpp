// The entity reader over arbitrary bytes in every sensed encoding. The
// first byte picks the reading (bit 0 a parameter entity, bit 1 XML 1.1,
// bit 2 a declared encoding after the first '>', bit 3 names and white
// space between the characters); the rest is the entity. Properties: what
// peekNextChar shows is what getNextChar takes; lines count the line ends
// delivered and columns the characters since (NUL moves none); the same
// units read as an internal entity keep every character and count CR and
// LF as lines of their own. A reader may also stop with a library
// exception.
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/internal/ReaderMgr.hpp>
#include <tolvar/util/SecurityManager.hpp>
#include <tolvar/util/XMLException.hpp>

#include "support/FuzzSupport.hpp"

#include <cstdint>
#include <string>

using namespace tolvar;
using namespace tolvar::fuzz;

namespace {

const XMLCh gDeclared[][12] = {
    { 'U', 'T', 'F', '-', '8', 0 },
    { 'U', 'T', 'F', '-', '1', '6', 0 },
    { 'I', 'S', 'O', '-', '8', '8', '5', '9', '-', '1', 0 },
    { 'U', 'S', '-', 'A', 'S', 'C', 'I', 'I', 0 },
    { 'U', 'C', 'S', '-', '4', 0 },
    { 'I', 'B', 'M', '0', '3', '7', 0 },
};

void readExternal(const std::uint8_t mode, const std::uint8_t* data, const std::size_t size)
{
    MemBufInputSource src(data, static_cast<unsigned int>(size), "fuzz");
    ReaderMgr mgr;
    XMLReader* const reader = mgr.createReader(src, true, XMLReader::RefFromNonLiteral,
        (mode & 1) ? XMLReader::TypePE : XMLReader::TypeGeneral, XMLReader::SourceExternal, true);
    if (!reader)
        return;
    mgr.pushReader(reader, 0);
    if (mode & 2)
        mgr.setXMLVersion(XMLReader::XMLVersion1_1);

    XMLBuffer buffer;
    unsigned int line = 1;
    unsigned int column = 1;
    bool declared = false;
    bool skipped = false;
    XMLReader* const current = mgr.getCurrentReader();
    for (;;) {
        const XMLCh shown = mgr.peekNextChar();
        const XMLCh taken = mgr.getNextChar();
        check(taken == shown, "peek shows what get takes", std::to_string(shown) + " " + std::to_string(taken));
        // 0 is the end, or a NUL character when more follows.
        if (!taken && mgr.atEOF())
            break;
        if (taken == 0x0A) {
            ++line;
            column = 1;
        } else if (taken) {
            ++column;
        }
        check(current->getLineNumber() == line && current->getColumnNumber() == column, "line and column",
            std::to_string(current->getLineNumber()) + ":" + std::to_string(current->getColumnNumber()) + " vs "
                + std::to_string(line) + ":" + std::to_string(column));
        if (!taken)
            continue;
        if ((mode & 4) && !declared && taken == '>') {
            declared = true;
            current->setEncoding(gDeclared[(mode >> 4) % 6]);
        }
        if (mode & 8) {
            // Names and white space move the position on their own terms.
            buffer.clear();
            current->getName(buffer, (mode & 0x40) != 0);
            current->skipSpaces(skipped);
            current->getSrcOffset();
            line = current->getLineNumber();
            column = current->getColumnNumber();
        }
    }
}

void readInternal(const std::uint8_t mode, const std::uint8_t* data, const std::size_t size)
{
    const Text units = widen(data, size);
    SecurityManager generous;
    generous.setAmplificationActivation(std::uint64_t(1) << 40);
    ReaderMgr mgr;
    mgr.setSecurityManager(&generous);
    const bool v11 = (mode & 2) != 0;
    if (v11)
        mgr.setXMLVersion(XMLReader::XMLVersion1_1);
    const bool padded = (mode & 1) != 0;
    check(mgr.pushReader(mgr.createIntEntReader(0, XMLReader::RefFromNonLiteral,
                             padded ? XMLReader::TypePE : XMLReader::TypeGeneral, units.data(),
                             static_cast<unsigned int>(size), false),
              0),
        "internal push");
    std::u16string expected = padded ? u" " : u"";
    unsigned int lines = 1;
    for (std::size_t i = 0; i < size; ++i) {
        const char16_t unit = data[i];
        // NEL in an internal entity's text came from a reference: no line
        // end, whatever the version.
        const bool lineEnd = unit == 0x0D || unit == 0x0A;
        expected.push_back(lineEnd && unit != 0x0D ? u'\n' : unit);
        lines += lineEnd;
    }
    if (padded)
        expected.push_back(u' ');
    std::u16string read;
    XMLReader& reader = *mgr.getCurrentReader();
    XMLCh ch;
    while (reader.getNextChar(ch))
        read.push_back(ch);
    check(read == expected, "internal text read whole", show(read));
    check(reader.getLineNumber() == lines, "internal lines");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    startLibrary();
    if (!size)
        return 0;
    const std::uint8_t mode = data[0];
    try {
        readExternal(mode, data + 1, size - 1);
    } catch (const XMLException&) {
    }
    readInternal(mode, data + 1, size - 1);
    return 0;
}
