/*
 * Checks UTF-8 decoding and encoding against fixed tables, against glibc's iconv and against
 * themselves in random round trips. The tables pin down what a single call returns: the units, the
 * source size of each unit, the consumed count and the errors for malformed input. The random
 * tests feed long texts in pieces of varying size, so that characters are cut at block ends and
 * both the fast path and the careful path of the decoder are used. The generators use fixed seeds.
 * The fixture makes a new transcoder for each test and deletes it before the library is torn down.
 */
#include <tolvar/util/TranscodingException.hpp>
#include <tolvar/util/UTFDataFormatException.hpp>
#include <tolvar/util/XMLUTF8Transcoder.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"
#include "support/TranscoderRuns.hpp"

#include <gtest/gtest.h>

#include <iconv.h>

#include <random>

namespace tolvar::test {
namespace {

class XMLUTF8TranscoderTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        fTranscoder = new XMLUTF8Transcoder(XMLUni::fgUTF8EncodingString, 16384);
    }
    void TearDown() override
    {
        delete fTranscoder;
        LibraryFixture::TearDown();
    }

    XMLUTF8Transcoder& utf8() { return *fTranscoder; }

private:
    XMLUTF8Transcoder* fTranscoder = 0;
};

// The expected result of one call. There is one size for each unit, and together they add up to
// eaten, because the second half of a pair counts 0.
struct DecodeCase {
    const char* what;
    Bytes src;
    unsigned int maxChars;
    std::u16string units;
    std::vector<unsigned int> sizes;
    unsigned int eaten;
};

// Lets a case be written as one expression, such as Bytes(19, 'x') + Bytes { 0xC3 }. The first
// operand is a copy, so the caller's vector is unchanged.
template <class T>
std::vector<T> operator+(std::vector<T> first, const std::vector<T>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST_F(XMLUTF8TranscoderTest, DecodesWholeCharactersWithTheirSourceSizes)
{
    // A character is taken whole or not at all, whether the source or the room ends too early.
    // 0xFE counts as the lead of a six-byte sequence: with only four bytes after it the decoder
    // waits, and with five it throws, as the malformed cases show. The string with a NUL needs its
    // explicit length, or it would end at the first unit.
    const DecodeCase cases[] = {
        { "ASCII and a two-byte character", { 0x41, 0xC3, 0xA9 }, 8, u"A\u00E9", { 1, 2 }, 3 },
        { "three bytes", { 0xE2, 0x82, 0xAC }, 8, u"\u20AC", { 3 }, 3 },
        { "four bytes make a pair", { 0xF0, 0x9F, 0x98, 0x80 }, 8, u"\U0001F600", { 4, 0 }, 4 },
        { "a pair needs two units of room", { 0xF0, 0x9F, 0x98, 0x80 }, 1, u"", {}, 0 },
        { "a pair after a unit with one unit left", { 0x41, 0xF0, 0x9F, 0x98, 0x80 }, 2, u"A", { 1 }, 1 },
        { "cut three-byte sequence waits", { 0x41, 0xE2, 0x82 }, 8, u"A", { 1 }, 1 },
        { "cut four-byte sequence waits", { 0xF0, 0x9F, 0x98 }, 8, u"", {}, 0 },
        { "0xFE without five more bytes waits", { 0x41, 0xFE, 0x80, 0x80, 0x80, 0x80 }, 8, u"A", { 1 }, 1 },
        { "room bounds an ASCII run", { 'a', 'b', 'c', 'd', 'e' }, 3, u"abc", { 1, 1, 1 }, 3 },
        { "last scalar value", { 0xF4, 0x8F, 0xBF, 0xBF }, 8, u"\U0010FFFF", { 4, 0 }, 4 },
        { "non-characters still decode", { 0xEF, 0xBF, 0xBE, 0xEF, 0xBF, 0xBF }, 8, u"\uFFFE\uFFFF", { 3, 3 }, 6 },
        { "last unit before the surrogates", { 0xED, 0x9F, 0xBF }, 8, u"\uD7FF", { 3 }, 3 },
        { "NUL is text", { 0x00, 0x41 }, 8, std::u16string(u"\0A", 2), { 1, 1 }, 2 },
        { "a long ASCII run, then a two-byte character",
            Bytes(19, 'x') + Bytes { 0xC3, 0xA9, 'y' }, 32,
            std::u16string(19, u'x') + u"\u00E9y", std::vector<unsigned int>(19, 1) + std::vector<unsigned int> { 2, 1 },
            22 },
        { "room ends inside a long ASCII run", Bytes(40, 'z'), 17, std::u16string(17, u'z'),
            std::vector<unsigned int>(17, 1), 17 },
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodeRun run = decode(utf8(), c.src, c.maxChars);
        EXPECT_EQ(run.units, c.units);
        EXPECT_EQ(run.sizes, c.sizes);
        EXPECT_EQ(run.eaten, c.eaten);
    }
}

TEST_F(XMLUTF8TranscoderTest, EmptySourceOrNoRoomReturnsAtOnce)
{
    // The mark shows that the call returned without setting its consumed count. That differs from
    // a count of 0, which a call gives when it looked at the source and could not take the first
    // character.
    EXPECT_EQ(decode(utf8(), {}, 8).eaten, kNotWritten);
    EXPECT_EQ(decode(utf8(), { 0x41 }, 0).eaten, kNotWritten);
    EXPECT_EQ(encode(utf8(), u"", 8).eaten, kNotWritten);
    EXPECT_EQ(encode(utf8(), u"A", 0).eaten, kNotWritten);
}

struct BadByteCase {
    const char* what;
    Bytes src;
    // The message texts: byte position, the byte, sequence length.
    const char16_t* expected;
};

TEST_F(XMLUTF8TranscoderTest, MalformedOverlongAndSurrogateSequencesThrow)
{
    // An overlong form spells a value in more bytes than it needs: C0 BC would be '<', which is
    // the single byte 3C. C0 never starts a valid sequence, so byte 1 is blamed; E0 can, so in E0
    // 80 BC the fault lies in byte 2. Likewise ED 9F BF is U+D7FF and valid, but ED A0 80 would be
    // U+D800, a surrogate.
    const BadByteCase cases[] = {
        { "continuation byte as lead", { 0x80 }, u"invalid byte 1 " },
        { "bad second byte", { 0xE2, 0x41, 0x41 }, u"invalid byte 2 (A) of a 3-byte sequence." },
        { "0xFE lead", { 0xFE, 0x80, 0x80, 0x80, 0x80, 0x80 }, u"of a 6-byte sequence." },
        { "0xFF lead", { 0xFF, 0x80, 0x80, 0x80, 0x80, 0x80 }, u"of a 6-byte sequence." },
        { "overlong NUL", { 0xC0, 0x80 }, u"invalid byte 1 " },
        { "overlong '<'", { 0xC0, 0xBC }, u"of a 2-byte sequence." },
        { "overlong three bytes", { 0xE0, 0x80, 0xBC }, u"invalid byte 2 " },
        { "overlong four bytes", { 0xF0, 0x80, 0x80, 0xBC }, u"of a 4-byte sequence." },
        { "overlong five bytes", { 0xF8, 0x80, 0x80, 0x80, 0xBC }, u"of a 5-byte sequence." },
        { "encoded high surrogate", { 0xED, 0xA0, 0x80 }, u"invalid byte 2 " },
        { "encoded low surrogate", { 0xED, 0xBF, 0xBF }, u"of a 3-byte sequence." },
        { "bad fourth byte", { 0xF0, 0x9F, 0x98, 0xC0 }, u"invalid byte 4 " },
    };
    for (const BadByteCase& c : cases) {
        SCOPED_TRACE(c.what);
        ThrownInfo info;
        EXPECT_TRUE(throwsCode<UTFDataFormatException>(
            [&] { decode(utf8(), c.src); }, XMLExcepts::InvalidByteByteSequence, &info));
        EXPECT_NE(info.message.find(c.expected), std::u16string::npos) << narrow(XStr(info.message.c_str()));
        EXPECT_EQ(info.srcFile, "util/XMLUTF8Transcoder");

        // The same inside longer text, where the word-at-a-time path meets it.
        const Bytes embedded = Bytes(17, 'x') + Bytes { 0xC3, 0xA9 } + c.src + Bytes(9, 'y');
        EXPECT_TRUE(throwsCode<UTFDataFormatException>(
            [&] { decode(utf8(), embedded); }, XMLExcepts::InvalidByteByteSequence, &info));
        // The position in the message counts within the sequence, not within the text, so the 19
        // bytes before it change nothing.
        EXPECT_NE(info.message.find(c.expected), std::u16string::npos) << narrow(XStr(info.message.c_str()));
    }
}

TEST_F(XMLUTF8TranscoderTest, ValueAboveUnicodeThrowsUnlessTextCameBeforeIt)
{
    // This is 0x110000, one past the last code point. Its bytes have a valid shape, so the error
    // is a different exception from that for malformed bytes.
    const Bytes tooHigh = { 0xF4, 0x90, 0x80, 0x80 };
    EXPECT_TRUE(throwsCode<TranscodingException>(
        [&] { decode(utf8(), tooHigh); }, XMLExcepts::InvalidMultiByteSourceTextSequence));

    // With more than 32 units out, the call ends before the bad sequence so
    // the caller gets the text first; the next call reports it.
    const Bytes after33 = Bytes(33, 'a') + tooHigh;
    const DecodeRun run = decode(utf8(), after33);
    EXPECT_EQ(run.units, std::u16string(33, u'a'));
    EXPECT_EQ(run.eaten, 33u);
    const Bytes rest(after33.begin() + run.eaten, after33.end());
    EXPECT_TRUE(throwsCode<TranscodingException>(
        [&] { decode(utf8(), rest); }, XMLExcepts::InvalidMultiByteSourceTextSequence));

    // Exactly 32 units are not enough: the call throws at once and the text before the bad value
    // is not returned.
    const Bytes after32 = Bytes(32, 'a') + tooHigh;
    EXPECT_TRUE(throwsCode<TranscodingException>(
        [&] { decode(utf8(), after32); }, XMLExcepts::InvalidMultiByteSourceTextSequence));
}

// The same bytes through glibc's converter, as UTF-16 in host order.
std::u16string iconvDecode(const Bytes& src)
{
    // Naming the byte order keeps iconv from putting a byte order mark first. The output is read
    // back as char16_t, which fits a little-endian host.
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    // A UTF-8 byte gives at most one unit (four bytes make two), so this room suffices. The extra
    // unit also lets an empty source have a first element to point at.
    std::u16string out(src.size() + 1, u'\0');
    char* in = const_cast<char*>(reinterpret_cast<const char*>(src.data()));
    std::size_t inLeft = src.size();
    char* outPtr = reinterpret_cast<char*>(&out[0]);
    std::size_t outLeft = out.size() * 2;
    EXPECT_NE(iconv(cd, &in, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1));
    iconv_close(cd);
    // outLeft is in bytes, so half of it is the number of units left unused.
    out.resize(out.size() - outLeft / 2);
    return out;
}

// Mixed text of every sequence length, with ASCII runs of every length
// around them so the word-at-a-time path meets every alignment.
Bytes mixedText()
{
    // Besides common characters, the list holds the first and last values of several lengths:
    // U+0080 and U+07FF for two bytes, U+0800 for three, U+10000 and U+10FFFF for four.
    const char* const pieces[] = { "a", "\xC3\xA9", "\xE6\x97\xA5", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF",
        "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xEF\xBF\xBD", "\xF0\x90\x80\x80" };
    std::mt19937 random(7);
    Bytes text;
    for (int i = 0; i < 3000; ++i) {
        // Runs are 0 to 19 letters long, and the letter follows from the length, so a run that is
        // cut or moved shows up in the comparison.
        const unsigned int run = random() % 20;
        text.insert(text.end(), run, static_cast<unsigned char>('A' + run));
        const char* piece = pieces[random() % 10];
        text.insert(text.end(), piece, piece + std::char_traits<char>::length(piece));
    }
    return text;
}

// All of src in calls of at most `window` bytes: the units, and the code
// and message of the exception that ended it, if one did.
struct WholeRun {
    // Holds the output of the calls that returned; whatever a throwing call had produced is not in
    // it. A code of 0 means that no exception came.
    std::u16string units;
    int code = 0;
    std::u16string message;
};

// Each call starts at pos and sees at most window bytes. If nothing comes out, the view doubles
// until something does or the whole rest is shown: with a window of 1, a three-byte character is
// tried with 1, 2 and then up to 4 bytes.
WholeRun decodeAll(XMLTranscoder& transcoder, const Bytes& src, const std::size_t window)
{
    WholeRun run;
    std::vector<XMLCh> out(4096);
    std::vector<unsigned char> sizes(4096);
    std::size_t pos = 0;
    try {
        while (pos < src.size()) {
            unsigned int eaten = 0;
            std::size_t avail = std::min(window, src.size() - pos);
            unsigned int count = 0;
            // A character cut by the window waits for a wider one.
            while (!(count = transcoder.transcodeFrom(src.data() + pos, static_cast<unsigned int>(avail), out.data(),
                         4096, eaten, sizes.data()))
                && avail < src.size() - pos)
                avail = std::min(avail * 2, src.size() - pos);
            // Nothing came out even with all the rest in view, so the text ends in a cut sequence.
            // Without this exit pos would stay put and the loop would never end.
            if (!count)
                break;
            run.units.append(out.begin(), out.begin() + count);
            pos += eaten;
        }
    } catch (const XMLException& e) {
        run.code = e.getCode();
        run.message = u16(e.getMessage());
    }
    return run;
}

// Accented text (ASCII and two-byte forms, which the decoder takes a word
// at a time) with now and then a longer form or a bad byte: the word path
// gives the units, and the error at the same place, that the one-character
// path gives when it is handed a byte at a time.
TEST_F(XMLUTF8TranscoderTest, WordAtATimeAgreesWithOneCharacterAtATime)
{
    // Some of these are valid, such as E6 97 A5, and some are not, such as 80 alone or the
    // overlong C0 A9. A lone C3 may also become the lead of whatever byte follows it, or a cut
    // sequence at the end of the text.
    const Bytes oddOnes[] = { { 0x80 }, { 0xC0, 0xA9 }, { 0xC1, 0xBF }, { 0xC3 }, { 0xC3, 0x41 }, { 0xC3, 0xC3 },
        { 0xE6, 0x97, 0xA5 }, { 0xF0, 0x9F, 0x98, 0x80 }, { 0xBF, 0xBF }, { 0xFF }, { 0xDF, 0xBF } };
    std::mt19937 random(108);
    for (int round = 0; round < 400; ++round) {
        Bytes text;
        const unsigned int length = 8 + random() % 120;
        while (text.size() < length) {
            // Half the characters are the letters a to z, the rest C3 with a continuation byte,
            // which is U+00C0 to U+00FF.
            if (random() % 2)
                text.push_back(static_cast<unsigned char>('a' + random() % 26));
            else
                text.insert(text.end(), { 0xC3, static_cast<unsigned char>(0x80 + random() % 64) });
            if (random() % 40 == 0) {
                const Bytes& odd = oddOnes[random() % (sizeof(oddOnes) / sizeof(oddOnes[0]))];
                text.insert(text.end(), odd.begin(), odd.end());
            }
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        const WholeRun whole = decodeAll(utf8(), text, text.size());
        const WholeRun careful = decodeAll(utf8(), text, 1);
        EXPECT_EQ(whole.code, careful.code);
        EXPECT_EQ(whole.message, careful.message);
        // A throwing call loses its output, so the run over the whole text can hold fewer units
        // than the byte-wise run, which had already collected them one by one. After an error only
        // a common beginning can be asked for.
        if (!whole.code)
            EXPECT_EQ(whole.units, careful.units);
        else
            EXPECT_EQ(careful.units.compare(0, whole.units.size(), whole.units), 0);
    }
}

TEST_F(XMLUTF8TranscoderTest, AgreesWithIconvAcrossEveryBlockBoundary)
{
    const Bytes text = mixedText();
    const std::u16string expected = iconvDecode(text);
    // A pair needs two units of room, so room starts at 2.
    const unsigned int shapes[][2] = { { 1, 2 }, { 3, 2 }, { 7, 5 }, { 64, 3 }, { 100, 1000 }, { 16384, 16384 } };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(testing::Message() << "chunk " << shape[0] << ", room " << shape[1]);
        std::size_t consumed = 0;
        EXPECT_EQ(decodeInChunks(utf8(), text, shape[0], shape[1], consumed), expected);
        EXPECT_EQ(consumed, text.size());
    }
}

// Here eaten counts UTF-16 units, so a pair counts 2, and maxBytes is the room for output.
struct EncodeCase {
    const char* what;
    std::u16string src;
    unsigned int maxBytes;
    Bytes bytes;
    unsigned int eaten;
};

TEST_F(XMLUTF8TranscoderTest, EncodesPairsAndLeavesWhatDoesNotFit)
{
    const EncodeCase cases[] = {
        { "a pair", u"\U0001F600", 8, { 0xF0, 0x9F, 0x98, 0x80 }, 2 },
        { "a trailing high surrogate waits", u"A\xD83D", 8, { 0x41 }, 1 },
        { "two and three bytes", u"\u00E9\u20AC", 8, { 0xC3, 0xA9, 0xE2, 0x82, 0xAC }, 2 },
        { "no room for the whole character", u"A\u20AC", 3, { 0x41 }, 1 },
        { "no room for the pair", u"\U0001F600", 3, {}, 0 },
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const EncodeRun run = encode(utf8(), c.src, c.maxBytes);
        EXPECT_EQ(run.bytes, c.bytes);
        EXPECT_EQ(run.eaten, c.eaten);
    }
}

// A lone surrogate of either kind has no UTF-8 form that a decoder
// accepts, so encoding refuses it rather than write a document that could
// not be read back.
TEST_F(XMLUTF8TranscoderTest, LoneSurrogatesThrow)
{
    ThrownInfo high;
    EXPECT_TRUE(throwsCode<TranscodingException>(
        [&] { encode(utf8(), u"\xD83D" u"A"); }, XMLExcepts::LeadingSurrogateNotFollowedTrailing, &high));
    EXPECT_EQ(high.srcFile, "util/XMLUTF8Transcoder");
    // The first high surrogate is followed by another high one and so is alone, although the pair
    // after it is complete.
    EXPECT_TRUE(throwsCode<TranscodingException>(
        [&] { encode(utf8(), u"\xD83D\xD83D\xDE00"); }, XMLExcepts::LeadingSurrogateNotFollowedTrailing));

    // In the last text the pair uses up its own low half, which leaves the second 0xDE00 without a
    // partner.
    const char16_t* const lowOnes[] = { u"a\xDC00" u"b", u"\xDFFF", u"\U0001F600\xDE00" };
    for (const char16_t* text : lowOnes) {
        SCOPED_TRACE(narrow(XStr(text)));
        ThrownInfo low;
        EXPECT_TRUE(throwsCode<TranscodingException>(
            [&] { encode(utf8(), text); }, XMLExcepts::LeadingSurrogateNotFollowedTrailing, &low));
        EXPECT_EQ(low.message, high.message);
        EXPECT_EQ(low.srcFile, "util/XMLUTF8Transcoder");
    }
}

// Random texts, lone surrogates included now and then: whatever the encoder
// accepts, fed to it in pieces of random room, decodes to itself; what it
// refuses holds a lone surrogate.
TEST_F(XMLUTF8TranscoderTest, DecodingUndoesEncoding)
{
    std::mt19937 random(95);
    unsigned int accepted = 0;
    for (int round = 0; round < 2000; ++round) {
        std::u16string text;
        const unsigned int length = random() % 64;
        for (unsigned int i = 0; i < length; ++i) {
            // Out of 100, 40 are ASCII, 20 take two bytes, 20 take three, 18 are pairs and 2 are
            // single surrogates, so that most texts remain encodable.
            const unsigned int kind = random() % 100;
            if (kind < 40) {
                text.push_back(static_cast<char16_t>(random() % 0x80));
            } else if (kind < 60) {
                text.push_back(static_cast<char16_t>(0x80 + random() % 0x780));
            } else if (kind < 80) {
                // The range covers 0x800 to 0xFFFF, and a surrogate is drawn again, so single ones
                // come from the last branch only.
                char16_t unit;
                do
                    unit = static_cast<char16_t>(0x800 + random() % 0xF800);
                while (unit >= 0xD800 && unit <= 0xDFFF);
                text.push_back(unit);
            } else if (kind < 98) {
                const char32_t c = 0x10000 + random() % 0x100000;
                // The value less 0x10000 has 20 bits: the upper ten go into the high unit and the
                // lower ten into the low one. For 0x1F600 the rest is 0xF600, giving 0xD83D and
                // 0xDE00.
                text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
                text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
            } else {
                text.push_back(static_cast<char16_t>(0xD800 + random() % 0x800));
            }
        }
        // A high unit pushed alone may have met a low one after it.
        bool hasLone = false;
        // A high unit with a low one right after it is stepped over as a pair; any surrogate still
        // met after that is alone.
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char16_t u = text[i];
            const bool pairs = i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
            if (u >= 0xD800 && u <= 0xDBFF && pairs)
                ++i;
            else if (u >= 0xD800 && u <= 0xDFFF)
                hasLone = true;
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::vector<XMLCh> units(text.begin(), text.end());
        Bytes encoded;
        bool refused = false;
        try {
            std::size_t pos = 0;
            while (pos < units.size()) {
                XMLByte block[16];
                unsigned int eaten = 0;
                // Between 4 and 16 bytes. Four hold the longest character, so a call that eats
                // nothing is waiting for the partner of a high surrogate and not for room, and the
                // loop can stop there.
                const unsigned int room = 4 + random() % 13;
                const unsigned int written = utf8().transcodeTo(units.data() + pos,
                    static_cast<unsigned int>(units.size() - pos), block, room, eaten,
                    XMLTranscoder::ThrowUnrepresentable);
                encoded.insert(encoded.end(), block, block + written);
                if (!eaten)
                    break;
                pos += eaten;
            }
            // Only a trailing high surrogate is left unconsumed.
            ASSERT_TRUE(pos == units.size()
                || (pos + 1 == units.size() && units[pos] >= 0xD800 && units[pos] <= 0xDBFF));
            // The encoder did not throw here, but the waiting high surrogate is a lone one by the
            // count above, so the text goes with the refused ones.
            if (pos != units.size())
                refused = true;
        } catch (const TranscodingException& e) {
            EXPECT_EQ(e.getCode(), XMLExcepts::LeadingSurrogateNotFollowedTrailing);
            refused = true;
        }
        EXPECT_EQ(refused, hasLone);
        if (refused)
            continue;
        ++accepted;
        std::size_t consumed = 0;
        // The room starts at 2 because a pair would never fit into less, while the chunk may be as
        // small as one byte.
        EXPECT_EQ(decodeInChunks(utf8(), encoded, 1 + random() % 40, 2 + random() % 40, consumed), text);
        EXPECT_EQ(consumed, encoded.size());
    }
    // Refused texts skip the decoding, so this makes sure that more than half of the rounds got
    // there.
    EXPECT_GT(accepted, 1000u);
}

TEST_F(XMLUTF8TranscoderTest, EveryScalarValueRoundTrips)
{
    std::u16string text;
    // Up to 0xFFFF every value but 0 and the surrogates is taken. Above that a step of 37 keeps
    // the text short, and being odd it still brings every pattern of the last six bits into the
    // final byte.
    for (char32_t c = 1; c < 0x110000; c += (c < 0x10000 ? 1 : 37)) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        if (c < 0x10000) {
            text.push_back(static_cast<char16_t>(c));
        } else {
            text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    // Three bytes a unit is the worst case: a value below 0x10000 takes at most three for its one
    // unit, and a pair takes four for two.
    const EncodeRun encoded = encode(utf8(), text, static_cast<unsigned int>(text.size() * 3));
    ASSERT_EQ(encoded.eaten, text.size());
    // An encoder and a decoder that share a mistake would agree with each other, so the bytes are
    // first read by an independent converter.
    EXPECT_EQ(iconvDecode(encoded.bytes), text);
    std::size_t consumed = 0;
    EXPECT_EQ(decodeInChunks(utf8(), encoded.bytes, 4096, 4096, consumed), text);
    EXPECT_EQ(consumed, encoded.bytes.size());
}

TEST_F(XMLUTF8TranscoderTest, CanTranscodeEveryCodePointBelowTheUnicodeLimit)
{
    EXPECT_TRUE(utf8().canTranscodeTo(0));
    EXPECT_TRUE(utf8().canTranscodeTo(0x10FFFF));
    // The limit is exclusive: 0x110000 is the first value that no UTF-16 pair can express.
    EXPECT_FALSE(utf8().canTranscodeTo(0x110000));
    EXPECT_EQ(u16(utf8().getEncodingName()), u"UTF-8");
}

} // namespace
} // namespace tolvar::test
