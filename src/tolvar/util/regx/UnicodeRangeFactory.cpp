#include <tolvar/util/regx/UnicodeRangeFactory.hpp>

#include <tolvar/util/regx/RangeToken.hpp>
#include <tolvar/util/regx/RangeTokenMap.hpp>
#include <tolvar/util/regx/XMLUniCharacter.hpp>

namespace tolvar {

namespace {

// The general categories in the order of their numbers, then the majors.
const XMLCh kCn[] = { 'C', 'n', 0 };
const XMLCh kLu[] = { 'L', 'u', 0 };
const XMLCh kLl[] = { 'L', 'l', 0 };
const XMLCh kLt[] = { 'L', 't', 0 };
const XMLCh kLm[] = { 'L', 'm', 0 };
const XMLCh kLo[] = { 'L', 'o', 0 };
const XMLCh kMn[] = { 'M', 'n', 0 };
const XMLCh kMe[] = { 'M', 'e', 0 };
const XMLCh kMc[] = { 'M', 'c', 0 };
const XMLCh kNd[] = { 'N', 'd', 0 };
const XMLCh kNl[] = { 'N', 'l', 0 };
const XMLCh kNo[] = { 'N', 'o', 0 };
const XMLCh kZs[] = { 'Z', 's', 0 };
const XMLCh kZl[] = { 'Z', 'l', 0 };
const XMLCh kZp[] = { 'Z', 'p', 0 };
const XMLCh kCc[] = { 'C', 'c', 0 };
const XMLCh kCf[] = { 'C', 'f', 0 };
const XMLCh kCo[] = { 'C', 'o', 0 };
const XMLCh kCs[] = { 'C', 's', 0 };
const XMLCh kPd[] = { 'P', 'd', 0 };
const XMLCh kPs[] = { 'P', 's', 0 };
const XMLCh kPe[] = { 'P', 'e', 0 };
const XMLCh kPc[] = { 'P', 'c', 0 };
const XMLCh kPo[] = { 'P', 'o', 0 };
const XMLCh kSm[] = { 'S', 'm', 0 };
const XMLCh kSc[] = { 'S', 'c', 0 };
const XMLCh kSk[] = { 'S', 'k', 0 };
const XMLCh kSo[] = { 'S', 'o', 0 };
const XMLCh kPi[] = { 'P', 'i', 0 };
const XMLCh kPf[] = { 'P', 'f', 0 };
const XMLCh kL[] = { 'L', 0 };
const XMLCh kM[] = { 'M', 0 };
const XMLCh kN[] = { 'N', 0 };
const XMLCh kZ[] = { 'Z', 0 };
const XMLCh kC[] = { 'C', 0 };
const XMLCh kP[] = { 'P', 0 };
const XMLCh kS[] = { 'S', 0 };
const XMLCh kAll[] = { 'A', 'L', 'L', 0 };
const XMLCh kIsAlpha[] = { 'I', 's', 'A', 'l', 'p', 'h', 'a', 0 };
const XMLCh kIsAlnum[] = { 'I', 's', 'A', 'l', 'n', 'u', 'm', 0 };
const XMLCh kIsWord[] = { 'I', 's', 'W', 'o', 'r', 'd', 0 };
const XMLCh kAssigned[] = { 'A', 'S', 'S', 'I', 'G', 'N', 'E', 'D', 0 };

const unsigned int kCategoryCount = 37;
const unsigned int kGeneralCount = 30;

const XMLCh* const kKeywords[] = { kCn, kLu, kLl, kLt, kLm, kLo, kMn, kMe, kMc, kNd, kNl, kNo, kZs, kZl, kZp,
    kCc, kCf, kCo, kCs, kPd, kPs, kPe, kPc, kPo, kSm, kSc, kSk, kSo, kPi, kPf, kL, kM, kN, kZ, kC, kP, kS,
    kAll, kIsAlpha, kIsAlnum, kIsWord, kAssigned };

enum Major {
    kLetters = 30,
    kMarks = 31,
    kNumbers = 32,
    kSeparators = 33,
    kOthers = 34,
    kPunctuation = 35,
    kSymbols = 36
};

// The major category of each general category.
const unsigned char kMajorOf[kGeneralCount] = {
    kOthers, // Cn
    kLetters, kLetters, kLetters, kLetters, kLetters, // Lu Ll Lt Lm Lo
    kMarks, kMarks, kMarks, // Mn Me Mc
    kNumbers, kNumbers, kNumbers, // Nd Nl No
    kSeparators, kSeparators, kSeparators, // Zs Zl Zp
    kOthers, kOthers, kOthers, kOthers, // Cc Cf Co Cs
    kPunctuation, kPunctuation, kPunctuation, kPunctuation, kPunctuation, // Pd Ps Pe Pc Po
    kSymbols, kSymbols, kSymbols, kSymbols, // Sm Sc Sk So
    kPunctuation, kPunctuation, // Pi Pf
};

} // namespace

const XMLCh UnicodeRangeFactory::fgCategoryName[] = { 'U', 'N', 'I', 'C', 'O', 'D', 'E', 0 };

UnicodeRangeFactory::UnicodeRangeFactory() { }

UnicodeRangeFactory::~UnicodeRangeFactory() { }

void UnicodeRangeFactory::initializeKeywordMap()
{
    registerKeywords(kKeywords, sizeof(kKeywords) / sizeof(kKeywords[0]), fgCategoryName);
}

void UnicodeRangeFactory::buildRanges()
{
    if (fRangesCreated)
        return;
    if (!fKeywordsInitialized)
        initializeKeywordMap();

    RangeToken* ranges[kCategoryCount];
    for (unsigned int i = 0; i < kCategoryCount; ++i)
        ranges[i] = newRange();

    // One range per run of units of one category.
    for (unsigned int first = 0; first < 0x10000;) {
        const unsigned short type = XMLUniCharacter::getType(static_cast<XMLCh>(first));
        unsigned int last = first;
        while (last + 1 < 0x10000 && XMLUniCharacter::getType(static_cast<XMLCh>(last + 1)) == type)
            ++last;
        ranges[type]->addRange(first, last);
        ranges[kMajorOf[type]]->addRange(first, last);
        first = last + 1;
    }
    // Every supplementary code point counts as unassigned, in "Cn" only.
    ranges[0]->addRange(0x10000, Token::UTF16_MAX);

    for (unsigned int i = 0; i < kCategoryCount; ++i)
        storeRange(kKeywords[i], ranges[i]);

    RangeToken* tok = newRange();
    tok->addRange(0, Token::UTF16_MAX);
    storeRange(kAll, tok);

    RangeToken* const alpha = newRange();
    alpha->mergeRanges(ranges[XMLUniCharacter::UPPERCASE_LETTER]);
    alpha->mergeRanges(ranges[XMLUniCharacter::LOWERCASE_LETTER]);
    alpha->mergeRanges(ranges[XMLUniCharacter::OTHER_LETTER]);
    storeRange(kIsAlpha, alpha);

    RangeToken* const alnum = newRange();
    alnum->mergeRanges(alpha);
    alnum->mergeRanges(ranges[XMLUniCharacter::DECIMAL_DIGIT_NUMBER]);
    storeRange(kIsAlnum, alnum);

    tok = newRange();
    tok->mergeRanges(alnum);
    tok->addRange('_', '_');
    storeRange(kIsWord, tok);

    storeRange(kAssigned,
        RangeToken::complementRanges(
            ranges[XMLUniCharacter::UNASSIGNED], RangeTokenMap::instance()->getTokenFactory()));

    fRangesCreated = true;
}

} // namespace tolvar
