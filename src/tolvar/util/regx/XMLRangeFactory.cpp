/*
 * Turns the static XML character tables into range tokens and stores each under its keyword.
 * buildRanges runs once: it registers the keywords if that has not happened yet, then sizes each
 * value array with valueCount and fills it with appendValues and appendChar. The counted size and
 * the values written must agree exactly, since the fill steps do no bounds checks.
 */
#include <tolvar/util/regx/XMLRangeFactory.hpp>

#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/regx/RangeToken.hpp>
#include <tolvar/util/regx/RangeTokenMap.hpp>
#include <tolvar/util/regx/RegxTables.hpp>
#include <tolvar/util/regx/TokenFactory.hpp>

#include <cstring>

namespace tolvar {

namespace {

const XMLCh kIsSpace[] = { 'x', 'm', 'l', ':', 'i', 's', 'S', 'p', 'a', 'c', 'e', 0 };
const XMLCh kIsDigit[] = { 'x', 'm', 'l', ':', 'i', 's', 'D', 'i', 'g', 'i', 't', 0 };
const XMLCh kIsWord[] = { 'x', 'm', 'l', ':', 'i', 's', 'W', 'o', 'r', 'd', 0 };
const XMLCh kIsNameChar[] = { 'x', 'm', 'l', ':', 'i', 's', 'N', 'a', 'm', 'e', 'C', 'h', 'a', 'r', 0 };
const XMLCh kIsInitialNameChar[] = { 'x', 'm', 'l', ':', 'i', 's', 'I', 'n', 'i', 't', 'i', 'a', 'l', 'N',
    'a', 'm', 'e', 'C', 'h', 'a', 'r', 0 };

// The same arrays serve as the keys given to storeRange, so a new class needs an entry here as
// well as a stored range.
const XMLCh* const kKeywords[] = { kIsSpace, kIsDigit, kIsWord, kIsNameChar, kIsInitialNameChar };

// A list holds range bounds up to a 0, then single characters up to a
// second 0; each single becomes a pair of its own.
unsigned int valueCount(const XMLCh* list)
{
    unsigned int count = 0;
    for (; *list; ++list)
        ++count;
    for (++list; *list; ++list)
        count += 2;
    return count;
}

// Returns the next free index, so that several lists can be written one after another into one
// array.
unsigned int appendValues(int* const values, unsigned int at, const XMLCh* list)
{
    for (; *list; ++list)
        values[at++] = *list;
    for (++list; *list; ++list) {
        values[at++] = *list;
        values[at++] = *list;
    }
    return at;
}

unsigned int appendChar(int* const values, unsigned int at, const XMLCh ch)
{
    values[at++] = ch;
    values[at++] = ch;
    return at;
}

} // namespace

const XMLCh XMLRangeFactory::fgCategoryName[] = { 'X', 'M', 'L', 0 };

XMLRangeFactory::XMLRangeFactory() { }

XMLRangeFactory::~XMLRangeFactory() { }

void XMLRangeFactory::initializeKeywordMap()
{
    registerKeywords(kKeywords, sizeof(kKeywords) / sizeof(kKeywords[0]), fgCategoryName);
}

void XMLRangeFactory::buildRanges()
{
    if (fRangesCreated)
        return;
    if (!fKeywordsInitialized)
        initializeKeywordMap();

    MemoryManager* const manager = RangeTokenMap::instance()->getTokenFactory()->getMemoryManager();
    // A new class adopting a list of count values, which the caller fills.
    const auto classOfSize = [manager](const unsigned int count, int*& values) {
        RangeToken* const tok = newRange();
        values = static_cast<int*>(manager->allocate(count * sizeof(int)));
        // The count is in ints, not in pairs. The token has the array before it is filled, and the
        // caller writes through the same pointer.
        tok->setRangeValues(values, count);
        return tok;
    };

    int* values;
    RangeToken* tok = classOfSize(valueCount(gXMLWhitespaceChars), values);
    appendValues(values, 0, gXMLWhitespaceChars);
    storeRange(kIsSpace, tok);

    tok = classOfSize(valueCount(gXMLDigitChars), values);
    appendValues(values, 0, gXMLDigitChars);
    storeRange(kIsDigit, tok);

    // Letters and digits make the word class; the name classes copy them.
    const unsigned int letterCount
        = valueCount(gXMLBaseChars) + valueCount(gXMLIdeographicChars) + valueCount(gXMLDigitChars);
    // This token is not stored until the end, because letters points into its array and the name
    // character class still has to copy from it.
    RangeToken* const word = classOfSize(letterCount, values);
    int* const letters = values;
    unsigned int at = appendValues(letters, 0, gXMLBaseChars);
    at = appendValues(letters, at, gXMLIdeographicChars);
    appendValues(letters, at, gXMLDigitChars);

    // The extra 8 leaves room for four single characters, each written as a pair of equal bounds.
    tok = classOfSize(
        letterCount + valueCount(gXMLCombiningChars) + valueCount(gXMLExtenderChars) + 8, values);
    std::memcpy(values, letters, letterCount * sizeof(int));
    at = appendValues(values, letterCount, gXMLCombiningChars);
    at = appendValues(values, at, gXMLExtenderChars);
    at = appendChar(values, at, '-');
    at = appendChar(values, at, ':');
    at = appendChar(values, at, '.');
    appendChar(values, at, '_');
    storeRange(kIsNameChar, tok);

    // Digits, combining characters, extenders, '-' and '.' are left out, as they cannot begin a
    // name. The extra 4 holds the pairs for ':' and '_'.
    tok = classOfSize(valueCount(gXMLBaseChars) + valueCount(gXMLIdeographicChars) + 4, values);
    at = appendValues(values, 0, gXMLBaseChars);
    at = appendValues(values, at, gXMLIdeographicChars);
    at = appendChar(values, at, ':');
    appendChar(values, at, '_');
    storeRange(kIsInitialNameChar, tok);

    storeRange(kIsWord, word);

    // Set last, so an exception on the way leaves the flag false and a later call builds the
    // ranges again.
    fRangesCreated = true;
}

} // namespace tolvar
