#include <tolvar/util/regx/TokenFactory.hpp>

#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/XMLMutexLock.hpp>
#include <tolvar/util/regx/ASCIIRangeFactory.hpp>
#include <tolvar/util/regx/BlockRangeFactory.hpp>
#include <tolvar/util/regx/CharToken.hpp>
#include <tolvar/util/regx/ClosureToken.hpp>
#include <tolvar/util/regx/ConcatToken.hpp>
#include <tolvar/util/regx/ConditionToken.hpp>
#include <tolvar/util/regx/ModifierToken.hpp>
#include <tolvar/util/regx/ParenToken.hpp>
#include <tolvar/util/regx/RangeToken.hpp>
#include <tolvar/util/regx/RangeTokenMap.hpp>
#include <tolvar/util/regx/StringToken.hpp>
#include <tolvar/util/regx/UnicodeRangeFactory.hpp>
#include <tolvar/util/regx/UnionToken.hpp>
#include <tolvar/util/regx/XMLRangeFactory.hpp>

namespace tolvar {

namespace {

const unsigned int kInitialTokens = 16;

const XMLCh kAssigned[] = { 'A', 'S', 'S', 'I', 'G', 'N', 'E', 'D', 0 };
const XMLCh kMarks[] = { 'M', 0 };
const XMLCh kOthers[] = { 'C', 0 };
const XMLCh kLetters[] = { 'L', 0 };

// Viramas, which join the letters on either side into one grapheme.
const int kViramas[]
    = { 0x094D, 0x09CD, 0x0A4D, 0x0ACD, 0x0B4D, 0x0BCD, 0x0C4D, 0x0CCD, 0x0D4D, 0x0E3A, 0x0F84 };

template <class TFactory>
void registerCategory(RangeTokenMap* const rangeTokMap, const XMLCh* const categoryName)
{
    Janitor<RangeFactory> rangeFactory(new (XMLPlatformUtils::fgMemoryManager) TFactory());
    RangeFactory* const made = rangeFactory.get();
    rangeTokMap->addRangeMap(categoryName, rangeFactory.orphan());
    made->initializeKeywordMap();
}

// Sorted, compacted and with its bit map, as every class handed out is.
RangeToken* finished(RangeToken* const tok)
{
    tok->sortRanges();
    tok->compactRanges();
    tok->createMap();
    return tok;
}

} // namespace

bool TokenFactory::fRangeInitialized = false;

TokenFactory::TokenFactory(MemoryManager* const manager)
    : fTokens(0)
    , fEmpty(0)
    , fLineBegin(0)
    , fLineBegin2(0)
    , fLineEnd(0)
    , fStringBegin(0)
    , fStringEnd(0)
    , fStringEnd2(0)
    , fWordEdge(0)
    , fNotWordEdge(0)
    , fWordEnd(0)
    , fWordBegin(0)
    , fDot(0)
    , fCombining(0)
    , fGrapheme(0)
    , fMemoryManager(manager)
{
    fTokens = new (manager) RefVectorOf<Token>(kInitialTokens, true, manager);
}

TokenFactory::~TokenFactory()
{
    delete fTokens;
}

template <class TToken> TToken* TokenFactory::adopt(TToken* const tok)
{
    Janitor<Token> owned(tok);
    // The vector alone grows by a fixed step; doubling keeps a long
    // pattern linear to parse.
    const unsigned int count = fTokens->size();
    if (count + 1 >= fTokens->curCapacity())
        fTokens->ensureExtraCapacity(count + 1);
    fTokens->addElement(tok);
    owned.orphan();
    return tok;
}

CharToken* TokenFactory::createChar(const unsigned int ch, const bool isAnchor)
{
    return adopt(
        new (fMemoryManager) CharToken(isAnchor ? Token::TOK_ANCHOR : Token::TOK_CHAR, static_cast<int>(ch)));
}

RangeToken* TokenFactory::createRange(const bool negRange)
{
    return adopt(
        new (fMemoryManager) RangeToken(negRange ? Token::TOK_NRANGE : Token::TOK_RANGE, fMemoryManager));
}

UnionToken* TokenFactory::createUnion(const bool isConcat)
{
    return adopt(new (fMemoryManager) UnionToken(isConcat ? Token::TOK_CONCAT : Token::TOK_UNION));
}

ConcatToken* TokenFactory::createConcat(Token* const tok1, Token* const tok2)
{
    return adopt(new (fMemoryManager) ConcatToken(tok1, tok2));
}

ClosureToken* TokenFactory::createClosure(Token* const tok, const bool isNonGreedy)
{
    return adopt(new (fMemoryManager)
            ClosureToken(isNonGreedy ? Token::TOK_NONGREEDY_CLOSURE : Token::TOK_CLOSURE, tok));
}

ParenToken* TokenFactory::createParenthesis(Token* const tok, const int noGroups)
{
    return adopt(new (fMemoryManager) ParenToken(Token::TOK_PAREN, tok, noGroups));
}

ParenToken* TokenFactory::createLook(const unsigned short tkType, Token* const tok)
{
    return adopt(new (fMemoryManager) ParenToken(tkType, tok, 0));
}

Token* TokenFactory::createToken(const unsigned short tkType)
{
    if (tkType == Token::TOK_EMPTY && fEmpty)
        return fEmpty;
    Token* const tok = adopt(new (fMemoryManager) Token(tkType));
    if (tkType == Token::TOK_EMPTY)
        fEmpty = tok;
    return tok;
}

StringToken* TokenFactory::createString(const XMLCh* const literal)
{
    return adopt(new (fMemoryManager) StringToken(Token::TOK_STRING, literal, 0, fMemoryManager));
}

StringToken* TokenFactory::createBackReference(const int refNo)
{
    return adopt(new (fMemoryManager) StringToken(Token::TOK_BACKREFERENCE, 0, refNo, fMemoryManager));
}

ModifierToken* TokenFactory::createModifierGroup(Token* const child, const int add, const int mask)
{
    return adopt(new (fMemoryManager) ModifierToken(child, add, mask));
}

ConditionToken* TokenFactory::createCondition(
    const int refNo, Token* const condition, Token* const yesFlow, Token* const noFlow)
{
    return adopt(
        new (fMemoryManager) ConditionToken(static_cast<unsigned int>(refNo), condition, yesFlow, noFlow));
}

Token* TokenFactory::anchor(Token*& slot, const XMLCh letter)
{
    if (!slot)
        slot = createChar(letter, true);
    return slot;
}

Token* TokenFactory::getLineBegin()
{
    return anchor(fLineBegin, '^');
}

Token* TokenFactory::getLineBegin2()
{
    return anchor(fLineBegin2, '@');
}

Token* TokenFactory::getLineEnd()
{
    return anchor(fLineEnd, '$');
}

Token* TokenFactory::getStringBegin()
{
    return anchor(fStringBegin, 'A');
}

Token* TokenFactory::getStringEnd()
{
    return anchor(fStringEnd, 'z');
}

Token* TokenFactory::getStringEnd2()
{
    return anchor(fStringEnd2, 'Z');
}

Token* TokenFactory::getWordEdge()
{
    return anchor(fWordEdge, 'b');
}

Token* TokenFactory::getNotWordEdge()
{
    return anchor(fNotWordEdge, 'B');
}

Token* TokenFactory::getWordBegin()
{
    return anchor(fWordBegin, '<');
}

Token* TokenFactory::getWordEnd()
{
    return anchor(fWordEnd, '>');
}

Token* TokenFactory::getDot()
{
    if (!fDot)
        fDot = createToken(Token::TOK_DOT);
    return fDot;
}

Token* TokenFactory::getCombiningCharacterSequence()
{
    if (!fCombining) {
        Token* const base = getRange(kMarks, true);
        Token* const marks = createClosure(getRange(kMarks));
        fCombining = createConcat(base, marks);
    }
    return fCombining;
}

Token* TokenFactory::getGraphemePattern()
{
    if (fGrapheme)
        return fGrapheme;

    RangeToken* const base = createRange();
    base->mergeRanges(getRange(kAssigned));
    base->subtractRanges(getRange(kMarks));
    base->subtractRanges(getRange(kOthers));
    finished(base);

    RangeToken* const virama = createRange();
    for (const int ch : kViramas)
        virama->addRange(ch, ch);
    finished(virama);

    RangeToken* const combiner = createRange();
    combiner->mergeRanges(getRange(kMarks));
    combiner->addRange(0x1160, 0x11FF);
    combiner->addRange(0xFF9F, 0xFF9F);
    finished(combiner);

    UnionToken* const left = createUnion();
    left->addChild(base, this);
    left->addChild(createToken(Token::TOK_EMPTY), this);

    UnionToken* const joined = createUnion();
    joined->addChild(createConcat(virama, getRange(kLetters)), this);
    joined->addChild(combiner, this);

    fGrapheme = createConcat(left, createClosure(joined));
    return fGrapheme;
}

RangeToken* TokenFactory::getRange(const XMLCh* const keyword, const bool complement)
{
    if (!__atomic_load_n(&fRangeInitialized, __ATOMIC_ACQUIRE))
        initializeRegistry();
    return RangeTokenMap::instance()->getRange(keyword, complement);
}

void TokenFactory::initializeRegistry()
{
    if (__atomic_load_n(&fRangeInitialized, __ATOMIC_ACQUIRE))
        return;

    XMLMutexLock factoryLock(&fMutex);
    // The registry's own lock makes the set-up one step for the whole process.
    RangeTokenMap* const rangeTokMap = RangeTokenMap::instance();
    XMLMutexLock registryLock(rangeTokMap->getMutex());
    if (fRangeInitialized)
        return;

    rangeTokMap->initializeRegistry();
    rangeTokMap->addCategory(XMLRangeFactory::fgCategoryName);
    rangeTokMap->addCategory(ASCIIRangeFactory::fgCategoryName);
    rangeTokMap->addCategory(UnicodeRangeFactory::fgCategoryName);
    rangeTokMap->addCategory(BlockRangeFactory::fgCategoryName);
    registerCategory<XMLRangeFactory>(rangeTokMap, XMLRangeFactory::fgCategoryName);
    registerCategory<ASCIIRangeFactory>(rangeTokMap, ASCIIRangeFactory::fgCategoryName);
    registerCategory<UnicodeRangeFactory>(rangeTokMap, UnicodeRangeFactory::fgCategoryName);
    registerCategory<BlockRangeFactory>(rangeTokMap, BlockRangeFactory::fgCategoryName);
    __atomic_store_n(&fRangeInitialized, true, __ATOMIC_RELEASE);
}

} // namespace tolvar
