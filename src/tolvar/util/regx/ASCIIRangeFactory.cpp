/*
 * Registers the five ASCII class names under one category and builds a range token for each.
 * buildRanges does its work once, guarded by fRangesCreated, and registers the names first if that
 * has not happened yet. The same name constants serve registration and storage, so the two steps
 * agree on the spelling.
 */
#include <tolvar/util/regx/ASCIIRangeFactory.hpp>

#include <tolvar/util/regx/RangeToken.hpp>

namespace tolvar {

namespace {

const XMLCh kIsSpace[] = { 'a', 's', 'c', 'i', 'i', ':', 'i', 's', 'S', 'p', 'a', 'c', 'e', 0 };
const XMLCh kIsDigit[] = { 'a', 's', 'c', 'i', 'i', ':', 'i', 's', 'D', 'i', 'g', 'i', 't', 0 };
const XMLCh kIsWord[] = { 'a', 's', 'c', 'i', 'i', ':', 'i', 's', 'W', 'o', 'r', 'd', 0 };
const XMLCh kIsXDigit[] = { 'a', 's', 'c', 'i', 'i', ':', 'i', 's', 'X', 'D', 'i', 'g', 'i', 't', 0 };
const XMLCh kIsAscii[] = { 'a', 's', 'c', 'i', 'i', ':', 'i', 's', 'A', 's', 'c', 'i', 'i', 0 };

// The keyword count is taken from this array's size; a new class needs an entry here and a token
// in buildRanges.
const XMLCh* const kKeywords[] = { kIsSpace, kIsDigit, kIsWord, kIsXDigit, kIsAscii };

} // namespace

const XMLCh ASCIIRangeFactory::fgCategoryName[] = { 'A', 'S', 'C', 'I', 'I', 0 };

ASCIIRangeFactory::ASCIIRangeFactory() { }

ASCIIRangeFactory::~ASCIIRangeFactory() { }

void ASCIIRangeFactory::initializeKeywordMap()
{
    registerKeywords(kKeywords, sizeof(kKeywords) / sizeof(kKeywords[0]), fgCategoryName);
}

void ASCIIRangeFactory::buildRanges()
{
    if (fRangesCreated)
        return;
    if (!fKeywordsInitialized)
        initializeKeywordMap();

    // Tab, line feed, form feed, carriage return and space; the vertical tab 0x0B falls between
    // the first two ranges and is left out.
    RangeToken* tok = newRange();
    tok->addRange(0x09, 0x0A);
    tok->addRange(0x0C, 0x0D);
    tok->addRange(' ', ' ');
    storeRange(kIsSpace, tok);

    tok = newRange();
    tok->addRange('0', '9');
    storeRange(kIsDigit, tok);

    tok = newRange();
    tok->addRange('0', '9');
    tok->addRange('A', 'Z');
    tok->addRange('_', '_');
    tok->addRange('a', 'z');
    storeRange(kIsWord, tok);

    tok = newRange();
    tok->addRange('0', '9');
    tok->addRange('A', 'F');
    tok->addRange('a', 'f');
    storeRange(kIsXDigit, tok);

    tok = newRange();
    tok->addRange(0x00, 0x7F);
    storeRange(kIsAscii, tok);

    // Set last, so an exception on the way leaves it false.
    fRangesCreated = true;
}

} // namespace tolvar
