/*
 * Turns a pattern into a token tree at construction and into a linked program of operations on the
 * first match or split, under fMutex. A call then takes one of several ways: an automaton in
 * schema mode, a literal search when the program is a single literal, or a backtracking walk over
 * the operations. The walk keeps its choice points, group positions and step count in a context
 * leased for the call, so calls running at once do not share them. Splitting repeats attempts
 * along the range, and replacing joins the split pieces with the expanded replacement.
 */
#include <tolvar/util/regx/RegularExpression.hpp>

#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/IllegalArgumentException.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/ParseException.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLMutexLock.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/regx/BMPattern.hpp>
#include <tolvar/util/regx/CharOp.hpp>
#include <tolvar/util/regx/ChildOp.hpp>
#include <tolvar/util/regx/ConditionOp.hpp>
#include <tolvar/util/regx/ConditionToken.hpp>
#include <tolvar/util/regx/Match.hpp>
#include <tolvar/util/regx/ModifierOp.hpp>
#include <tolvar/util/regx/ModifierToken.hpp>
#include <tolvar/util/regx/ParserForXMLSchema.hpp>
#include <tolvar/util/regx/RangeOp.hpp>
#include <tolvar/util/regx/RangeToken.hpp>
#include <tolvar/util/regx/RegxAutomaton.hpp>
#include <tolvar/util/regx/RegxParser.hpp>
#include <tolvar/util/regx/RegxUtil.hpp>
#include <tolvar/util/regx/StringOp.hpp>
#include <tolvar/util/regx/Token.hpp>
#include <tolvar/util/regx/TokenFactory.hpp>
#include <tolvar/util/regx/UnionOp.hpp>
#include <tolvar/util/regx/XMLUniCharacter.hpp>

#include <cstdint>
#include <cstring>

namespace tolvar {

// Shared by all expressions and filled by getCharType on first need. The class belongs to the
// registry, so RangeTokenMap::reinitInstance clears this pointer when it deletes the registry.
RangeToken* RegularExpression::fWordRange = 0;

namespace {

const XMLCh kEmptyText[] = { 0 };
const XMLCh kIsWord[] = { 'I', 's', 'W', 'o', 'r', 'd', 0 };
const char kTooManySteps[] = "The regular expression needs too many steps for this text";

// The backtracking matcher remembers which (operation, offset) choices
// failed once it has taken this many steps beyond twice the range's length,
// for tables of at most this many bits.
const long long kMemoAfterSteps = 1024;
// 2 to the power 26 bits are 8 MiB. A program of 100 operations therefore gets a table only for
// ranges of at most 671,087 units, since (length + 1) * 100 bits have to fit.
const std::size_t kMaxMemoBits = std::size_t(1) << 26;

bool isLineTerminator(const int ch)
{
    return ch == 0x0A || ch == 0x0D || ch == 0x2028 || ch == 0x2029;
}

bool isHighSurrogate(const int ch)
{
    return ch >= 0xD800 && ch <= 0xDBFF;
}

bool isLowSurrogate(const int ch)
{
    return ch >= 0xDC00 && ch <= 0xDFFF;
}

// Expects a checked pair. For D83D DE00 the high unit gives 0x3D << 10 = 0xF400 and the low one
// 0x200, so the result is 0x10000 + 0xF400 + 0x200 = 0x1F600.
int composePair(const int high, const int low)
{
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Units compared as the case-insensitive string comparison does.
bool sameIgnoringCase(const XMLCh* const a, const XMLCh* const b, const int count)
{
    return count <= 0 || XMLString::compareNIString(a, b, static_cast<unsigned int>(count)) == 0;
}

bool sameUnits(const XMLCh* const a, const XMLCh* const b, const int count)
{
    return count <= 0 || std::memcmp(a, b, static_cast<std::size_t>(count) * sizeof(XMLCh)) == 0;
}

void checkRange(const XMLCh* const text, const int start, const int end)
{
    // An empty range is allowed, also at the terminator. The sign tests come first, so end is
    // known not to be negative when it is cast to unsigned.
    if (start < 0 || end < start || static_cast<unsigned int>(end) > XMLString::stringLen(text))
        ThrowXML(ArrayIndexOutOfBoundsException, XMLExcepts::IndexBeyondArrayBounds);
}

} // namespace

// ---------------------------------------------------------------------------
//  Step budget and match context
// ---------------------------------------------------------------------------
struct RegularExpression::StepBudget {
    explicit StepBudget(const long long rangeLength)
        : fLeft(rangeLength * STEPS_PER_UNIT > MIN_STEP_BUDGET ? rangeLength * STEPS_PER_UNIT : MIN_STEP_BUDGET)
    {
    }

    // What is left for the operation as a whole. matchesIn and tokenizeIn write the remainder
    // back, so the empty-text probe of replace and the split after it draw on one allowance.
    long long fLeft;
};

// The state of one call: the range, the options in force, the closures'
// offset slots, the group record, the stack of choice points, the step
// count, the table of failed choices and the automaton's scratch. A context
// serves one call at a time; the expression keeps one for reuse.
class RegularExpression::Context : public XMemory {
public:
    enum FrameKind {
        // Go on at the operation and offset.
        RESUME,
        // A greedy repetition's body failed: put its slot back, go on after it.
        CLOSURE_EXIT,
        // A lazy repetition's continuation failed: run its body once more.
        LAZY_BODY,
        // Put a slot back and keep failing.
        SLOT_RESTORE,
        // Try the union's next alternative.
        UNION_NEXT,
        // Put a group position back and keep failing.
        CAPTURE_RESTORE
    };

    // One stacked choice or undo record, whose fields change meaning with kind. aux is a slot
    // number for repetitions, the next alternative's index for UNION_NEXT, and a signed group
    // number for CAPTURE_RESTORE, where offset holds the old group position. saved is a slot's old
    // value.
    struct Frame {
        const Op* op;
        int offset;
        int kind;
        int aux;
        int saved;
    };

    explicit Context(MemoryManager* const manager);
    ~Context();

    void reset(const XMLCh* const string, const int start, const int limit, const int noClosures);
    bool nextCh(int& ch, int& offset, const short direction) const;

    // The record of this call: the caller's, one of the context's own, or none.
    void useMatch(Match* const match);
    void useOwnMatch(const int noGroups);
    // Hands the own record to the caller and keeps a copy of it in its place.
    Match* orphanOwnMatch();
    void clearMatch() { fMatch = 0; }

    void setBudget(const long long steps, const bool memoEligible, const std::size_t memoStride);
    // The steps still held back count as left too. The countdown is clamped because it stands at
    // -1 after the step that ran out.
    long long stepsLeft() const { return (fCountdown > 0 ? fCountdown : 0) + fBudgetLeft; }
    // One decrement and one test per step; the rarer work of switching on the table of failed
    // choices or giving up is left to checkpoint.
    void countStep()
    {
        if (--fCountdown < 0)
            checkpoint();
    }

    // Whether the choice at (op, offset) was met before; marks it.
    bool visited(const Op* const op, const int offset)
    {
        // One bit per operation for each offset. With a stride of 10, operation 4 at 7 units past
        // fStart is bit 74, that is bit 10 of word 1. An operation index must stay below the
        // stride, or it would hit the next offset's bits.
        const std::size_t index = static_cast<std::size_t>(offset - fStart) * fMemoStride + op->getIndex();
        std::uint64_t& word = fMemo[index >> 6];
        const std::uint64_t bit = std::uint64_t(1) << (index & 63);
        if (word & bit)
            return true;
        word |= bit;
        return false;
    }
    // Forgets the marks at offset, where the last match ended: the choices
    // on its way there did not fail.
    void forgetOffset(const int offset);

    void push(const int kind, const Op* const op, const int offset, const int aux, const int saved = 0)
    {
        if (fFrameCount == fFrameCapacity)
            growFrames();
        Frame& frame = fFrames[fFrameCount++];
        frame.op = op;
        frame.offset = offset;
        frame.kind = kind;
        frame.aux = aux;
        frame.saved = saved;
    }
    // Pops the frames above base after a success, putting back the slots
    // they changed.
    void dropFrames(const std::size_t base);

    int* scratch(const std::size_t size);

    bool fInUse;
    bool fAdoptMatch;
    int fStart;
    int fLimit;
    int fLength;
    int fSize;
    // One entry for each repetition whose body can match nothing: the offset where its current
    // iteration began, or -1 when none is under way.
    int* fOffsets;
    // Null when the caller wants no positions and the pattern has no back-references; capture
    // operations then do nothing.
    Match* fMatch;
    const XMLCh* fString;
    MemoryManager* fMemoryManager;

    // The options at the point being matched. A modifier group changes them for the length of its
    // sub-program, so they can differ from the expression's own fOptions.
    int fOptions;
    bool fMemoOn;
    // One stack for the whole call. A nested run works above the count it found on entry and
    // leaves the lower frames to its callers.
    Frame* fFrames;
    std::size_t fFrameCount;

private:
    void checkpoint();
    void growFrames();

    Match* fOwnMatch;
    std::size_t fFrameCapacity;
    // Steps until the next checkpoint. Together with fBudgetLeft it makes up the remaining budget.
    long long fCountdown;
    // Steps held back until checkpoint has switched on the table of failed choices; 0 when there
    // is nothing more to release.
    long long fBudgetLeft;
    bool fMemoEligible;
    std::size_t fMemoStride;
    std::uint64_t* fMemo;
    std::size_t fMemoWords;
    int* fScratch;
    std::size_t fScratchSize;
};

RegularExpression::Context::Context(MemoryManager* const manager)
    : fInUse(false)
    , fAdoptMatch(false)
    , fStart(0)
    , fLimit(0)
    , fLength(0)
    , fSize(0)
    , fOffsets(0)
    , fMatch(0)
    , fString(0)
    , fMemoryManager(manager)
    , fOptions(0)
    , fMemoOn(false)
    , fFrames(0)
    , fFrameCount(0)
    , fOwnMatch(0)
    , fFrameCapacity(0)
    , fCountdown(0)
    , fBudgetLeft(0)
    , fMemoEligible(false)
    , fMemoStride(0)
    , fMemo(0)
    , fMemoWords(0)
    , fScratch(0)
    , fScratchSize(0)
{
}

RegularExpression::Context::~Context()
{
    fMemoryManager->deallocate(fOffsets);
    fMemoryManager->deallocate(fFrames);
    fMemoryManager->deallocate(fMemo);
    fMemoryManager->deallocate(fScratch);
    delete fOwnMatch;
}

// The text is read in place for the length of the call.
void RegularExpression::Context::reset(
    const XMLCh* const string, const int start, const int limit, const int noClosures)
{
    fString = string ? string : kEmptyText;
    fStart = start;
    fLimit = limit;
    fLength = limit - start;
    // fInUse belongs to the lease, which sets and clears it under the lock.
    fMatch = 0;
    fAdoptMatch = false;
    fFrameCount = 0;
    fMemoOn = false;
    // The slots are kept while their number stays the same. The null test also covers a context
    // whose earlier allocation threw: the pointer was cleared before the call, so nothing freed is
    // left behind. The extra element keeps the request above zero bytes when there are no slots.
    if (noClosures != fSize || !fOffsets) {
        fMemoryManager->deallocate(fOffsets);
        fOffsets = 0;
        fOffsets = static_cast<int*>(fMemoryManager->allocate((static_cast<std::size_t>(noClosures) + 1) * sizeof(int)));
        fSize = noClosures;
    }
    // No offset is negative, so -1 cannot be mistaken for the start of an iteration.
    for (int i = 0; i < fSize; ++i)
        fOffsets[i] = -1;
}

// Reads the code point at offset. For a surrogate pair it leaves offset on the pair's far unit in
// the walking direction: the low one going forward, the high one going backward. An unpaired
// surrogate gives false, and so does starting in the middle of a pair, so no character operation
// matches half a character.
bool RegularExpression::Context::nextCh(int& ch, int& offset, const short direction) const
{
    ch = fString[offset];
    if (isHighSurrogate(ch)) {
        if (direction > 0 && offset + 1 < fLimit && isLowSurrogate(fString[offset + 1])) {
            ch = composePair(ch, fString[++offset]);
            return true;
        }
        return false;
    }
    if (isLowSurrogate(ch)) {
        if (direction < 0 && offset - 1 >= 0 && isHighSurrogate(fString[offset - 1])) {
            ch = composePair(fString[--offset], ch);
            return true;
        }
        return false;
    }
    return true;
}

void RegularExpression::Context::useMatch(Match* const match)
{
    fMatch = match;
    fAdoptMatch = false;
}

void RegularExpression::Context::useOwnMatch(const int noGroups)
{
    if (!fOwnMatch)
        fOwnMatch = new (fMemoryManager) Match(fMemoryManager);
    fOwnMatch->setNoGroups(noGroups);
    fMatch = fOwnMatch;
    fAdoptMatch = true;
}

Match* RegularExpression::Context::orphanOwnMatch()
{
    Match* const taken = fOwnMatch;
    // The copy is made before anything changes hands, so if it throws the context still owns its
    // record. Afterwards fMatch points at the copy, and later attempts no longer write to the
    // record that was given away.
    Janitor<Match> copy(new (fMemoryManager) Match(*taken));
    fOwnMatch = copy.orphan();
    fMatch = fOwnMatch;
    return taken;
}

void RegularExpression::Context::setBudget(
    const long long steps, const bool memoEligible, const std::size_t memoStride)
{
    fMemoStride = memoStride;
    // The limit is divided by the stride, not the length multiplied, so that the test cannot
    // overflow.
    fMemoEligible = memoEligible
        && static_cast<std::size_t>(fLength + 1) <= kMaxMemoBits / (memoStride ? memoStride : 1);
    // With 100 units and a budget of 1,000,000 steps the first stretch is 2 * 101 + 1024 = 1,226
    // steps, and 998,774 are held back. When no table may be used, or the budget is smaller than
    // that stretch, the whole budget is released at once.
    const long long memoAfter = 2 * (static_cast<long long>(fLength) + 1) + kMemoAfterSteps;
    fCountdown = fMemoEligible && memoAfter < steps ? memoAfter : steps;
    fBudgetLeft = steps - fCountdown;
}

void RegularExpression::Context::checkpoint()
{
    if (fMemoEligible && !fMemoOn) {
        // Remembering failed choices from here on is sound: a choice met
        // again at the same offset can only fail again, as no repetition of
        // this program loops without consuming and nothing refers back.
        const std::size_t bits = static_cast<std::size_t>(fLength + 1) * fMemoStride;
        const std::size_t words = bits / 64 + 1;
        // The table is reused between calls and grows only when it is too small, but the words
        // this call needs are cleared each time, because marks from another text mean nothing
        // here.
        if (words > fMemoWords) {
            fMemoryManager->deallocate(fMemo);
            fMemo = 0;
            fMemoWords = 0;
            fMemo = static_cast<std::uint64_t*>(fMemoryManager->allocate(words * sizeof(std::uint64_t)));
            fMemoWords = words;
        }
        std::memset(fMemo, 0, words * sizeof(std::uint64_t));
        fMemoOn = true;
    }
    if (fBudgetLeft <= 0)
        ThrowXML1(RuntimeException, XMLExcepts::Message, kTooManySteps);
    // The step that led here has already been taken, so it is charged to the released part. The
    // total number of steps thus stays exactly the budget.
    fCountdown = fBudgetLeft - 1;
    fBudgetLeft = 0;
}

void RegularExpression::Context::forgetOffset(const int offset)
{
    // Without the table there are no marks to clear. Marks at smaller offsets may stay, because
    // the next attempt starts at or after this offset and a top-level walk only moves forward.
    // Marks beyond it belong to choices that did fail.
    if (!fMemoOn || offset < fStart || offset > fLimit)
        return;
    const std::size_t first = static_cast<std::size_t>(offset - fStart) * fMemoStride;
    for (std::size_t index = first; index < first + fMemoStride; ++index)
        fMemo[index >> 6] &= ~(std::uint64_t(1) << (index & 63));
}

void RegularExpression::Context::growFrames()
{
    // The capacity doubles from 64, then 128, 256 and so on. The frames move, so a reference into
    // the stack must not be held across a push.
    const std::size_t capacity = fFrameCapacity ? fFrameCapacity * 2 : 64;
    Frame* const grown = static_cast<Frame*>(fMemoryManager->allocate(capacity * sizeof(Frame)));
    if (fFrameCount)
        std::memcpy(static_cast<void*>(grown), fFrames, fFrameCount * sizeof(Frame));
    fMemoryManager->deallocate(fFrames);
    fFrames = grown;
    fFrameCapacity = capacity;
}

void RegularExpression::Context::dropFrames(const std::size_t base)
{
    // Unwinds from the top, so a slot changed several times ends with its oldest saved value.
    // LAZY_BODY frames need no undo, as the slot was still untouched when they were pushed. Group
    // positions are left alone: those found on the successful way are the result.
    while (fFrameCount > base) {
        const Frame& frame = fFrames[--fFrameCount];
        if ((frame.kind == CLOSURE_EXIT || frame.kind == SLOT_RESTORE) && frame.aux >= 0)
            fOffsets[frame.aux] = frame.saved;
    }
}

int* RegularExpression::Context::scratch(const std::size_t size)
{
    // The contents survive from one call to the next and are cleared only on growth, so the
    // automaton's stamps go on counting in a block that is reused. Growing drops the old contents.
    if (size > fScratchSize) {
        fMemoryManager->deallocate(fScratch);
        fScratch = 0;
        fScratchSize = 0;
        fScratch = static_cast<int*>(fMemoryManager->allocate(size * sizeof(int)));
        // Stamp 0 and every mark 0: the first stamp handed out is 1.
        std::memset(fScratch, 0, size * sizeof(int));
        fScratchSize = size;
    }
    return fScratch;
}

// Takes the expression's context for one call, or a private one while
// another call holds it, and gives it back however the call ends.
class RegularExpression::ContextLease {
public:
    explicit ContextLease(RegularExpression& expression)
        : fExpression(expression)
        , fContext(0)
        , fPrivate(false)
    {
        MemoryManager* const manager = expression.fMemoryManager;
        XMLMutexLock lock(&expression.fMutex);
        if (!expression.fContext)
            expression.fContext = new (manager) Context(manager);
        // A second call does not wait for the first; it pays for a context of its own instead. The
        // lock is held only while the choice is made, not during matching.
        if (expression.fContext->fInUse) {
            fContext = new (manager) Context(manager);
            fPrivate = true;
        } else {
            fContext = expression.fContext;
        }
        fContext->fInUse = true;
    }

    ~ContextLease()
    {
        // No other thread has seen a private context, so it is deleted without the lock.
        if (fPrivate) {
            delete fContext;
            return;
        }
        XMLMutexLock lock(&fExpression.fMutex);
        // The shared context outlives the call, but the caller's record may not, so the pointer to
        // it is dropped before another call can take the context.
        fContext->clearMatch();
        fContext->fInUse = false;
    }

    Context* get() const { return fContext; }

    ContextLease(const ContextLease&) = delete;
    ContextLease& operator=(const ContextLease&) = delete;

private:
    RegularExpression& fExpression;
    Context* fContext;
    bool fPrivate;
};

// ---------------------------------------------------------------------------
//  Construction
// ---------------------------------------------------------------------------
RegularExpression::RegularExpression(MemoryManager* const manager)
    : fHasBackReferences(false)
    , fFixedStringOnly(false)
    , fNoGroups(1)
    , fMinLength(0)
    , fNoClosures(0)
    , fOptions(0)
    , fContext(0)
    , fBMPattern(0)
    , fPattern(0)
    , fFixedString(0)
    , fOperations(0)
    , fTokenTree(0)
    , fFirstChar(0)
    , fOpFactory(manager)
    , fTokenFactory(0)
    , fMemoryManager(manager)
    , fPrepared(false)
    , fAutomaton(0)
    , fOpCount(0)
{
}

// The public constructors delegate to the one above, so when setPattern
// throws the destructor frees whatever was made.
RegularExpression::RegularExpression(const char* const pattern, MemoryManager* const manager)
    : RegularExpression(pattern, static_cast<const char*>(0), manager)
{
}

RegularExpression::RegularExpression(const char* const pattern, const char* const options, MemoryManager* const manager)
    : RegularExpression(manager)
{
    // setPattern keeps its own copy of the pattern and reads the options only while it runs, so
    // both transcoded strings can be freed on return.
    XMLCh* const wide = XMLString::transcode(pattern, fMemoryManager);
    ArrayJanitor<XMLCh> janPattern(wide, fMemoryManager);
    XMLCh* const wideOptions = XMLString::transcode(options, fMemoryManager);
    ArrayJanitor<XMLCh> janOptions(wideOptions, fMemoryManager);
    setPattern(wide, wideOptions);
}

RegularExpression::RegularExpression(const XMLCh* const pattern, MemoryManager* const manager)
    : RegularExpression(pattern, static_cast<const XMLCh*>(0), manager)
{
}

RegularExpression::RegularExpression(const XMLCh* const pattern, const XMLCh* const options, MemoryManager* const manager)
    : RegularExpression(manager)
{
    setPattern(pattern, options);
}

RegularExpression::~RegularExpression()
{
    cleanUp();
}

// fTokenTree and fFirstChar are only cleared, not deleted, because they were made through
// fTokenFactory and go with it.
void RegularExpression::cleanUp()
{
    fMemoryManager->deallocate(fPattern);
    fMemoryManager->deallocate(fFixedString);
    fPattern = 0;
    fFixedString = 0;
    delete fContext;
    delete fBMPattern;
    delete fAutomaton;
    delete fTokenFactory;
    fContext = 0;
    fBMPattern = 0;
    fAutomaton = 0;
    fTokenFactory = 0;
    fTokenTree = 0;
    fFirstChar = 0;
}

void RegularExpression::setPattern(const XMLCh* const pattern, const XMLCh* const options)
{
    // Made before the parser, which builds its tokens through it. The options are read next,
    // because they decide which parser is used. The program itself waits for prepare, so an
    // expression that is never matched costs only its parse.
    fTokenFactory = new (fMemoryManager) TokenFactory(fMemoryManager);
    fOptions = static_cast<unsigned int>(parseOptions(options));
    fPattern = XMLString::replicate(pattern, fMemoryManager);

    RegxParser* const parser = (fOptions & XMLSCHEMA_MODE)
        ? new (fMemoryManager) ParserForXMLSchema(fMemoryManager)
        : new (fMemoryManager) RegxParser(fMemoryManager);
    Janitor<RegxParser> janParser(parser);
    parser->setTokenFactory(fTokenFactory);
    fTokenTree = parser->parse(fPattern, static_cast<int>(fOptions));
    fNoGroups = parser->getNoGroups();
    fHasBackReferences = parser->hasBackReferences();
}

int RegularExpression::parseOptions(const XMLCh* const options)
{
    if (!options)
        return 0;
    int bits = 0;
    for (const XMLCh* p = options; *p; ++p) {
        // Zero stands for an unknown letter, so an option's bit can never be zero. "im" gives
        // IGNORE_CASE | MULTIPLE_LINE, and a repeated letter changes nothing.
        const int bit = getOptionValue(*p);
        if (bit == 0)
            ThrowXML1(ParseException, XMLExcepts::UnknownOption, options);
        bits |= bit;
    }
    return bits;
}

int RegularExpression::getOptionValue(const XMLCh ch)
{
    switch (ch) {
    case 'i':
        return IGNORE_CASE;
    case 'm':
        return MULTIPLE_LINE;
    case 's':
        return SINGLE_LINE;
    case 'x':
        return EXTENDED_COMMENT;
    case 'u':
        return USE_UNICODE_CATEGORY;
    case 'w':
        return UNICODE_WORD_BOUNDARY;
    case 'F':
        return PROHIBIT_FIXED_STRING_OPTIMIZATION;
    case 'H':
        return PROHIBIT_HEAD_CHARACTER_OPTIMIZATION;
    case 'X':
        return XMLSCHEMA_MODE;
    case ',':
        return SPECIAL_COMMA;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------
//  Compilation and preparation
// ---------------------------------------------------------------------------
bool RegularExpression::isPrepared() const
{
    // Pairs with the release store at the end of prepare: a thread that reads true also sees the
    // program, the first-character set, the literal and the automaton.
    return __atomic_load_n(&fPrepared, __ATOMIC_ACQUIRE);
}

void RegularExpression::compile(const Token* const tok)
{
    if (fOperations)
        return;
    fNoClosures = 0;
    fOperations = compile(tok, 0, 0);
}

// Builds from the back: next is the finished rest of the program, and the result is the entry to
// tok's code followed by it. A null next marks the end of a program or sub-program. With reverse
// set, the code is laid out for a walk towards smaller offsets, as look-behinds need.
Op* RegularExpression::compile(const Token* const tok, Op* const next, const int reverse)
{
    // A single operation followed by the rest of the program.
    const auto followedByNext = [next](Op* const op) {
        op->setNextOp(next);
        return op;
    };
    switch (tok->getTokenType()) {
    case Token::TOK_DOT:
        return followedByNext(fOpFactory.createDotOp());
    case Token::TOK_CHAR:
        return followedByNext(fOpFactory.createCharOp(tok->getCharValue()));
    case Token::TOK_ANCHOR:
        return followedByNext(fOpFactory.createAnchorOp(tok->getCharValue()));
    case Token::TOK_RANGE:
    case Token::TOK_NRANGE:
        return followedByNext(fOpFactory.createRangeOp(tok));
    case Token::TOK_STRING:
        return followedByNext(fOpFactory.createStringOp(tok->getText()));
    case Token::TOK_BACKREFERENCE:
        return followedByNext(fOpFactory.createBackReferenceOp(tok->getBackRefNo()));
    case Token::TOK_EMPTY:
        // Nothing to do at match time, so the rest of the program stands for it; this can make a
        // whole program null.
        return next;
    case Token::TOK_CONCAT: {
        Op* ret = next;
        const int count = tok->getChildCount();
        // For children a, b, c the forward loop builds c, then b, then a, and the walk goes a, b,
        // c. The reverse loop builds a first, so the walk meets c first, the child nearest to
        // where a look-behind starts.
        if (!reverse) {
            for (int i = count - 1; i >= 0; --i)
                ret = compile(tok->getChildAt(i), ret, 0);
        } else {
            for (int i = 0; i < count; ++i)
                ret = compile(tok->getChildAt(i), ret, 1);
        }
        return ret;
    }
    case Token::TOK_UNION: {
        const int count = tok->getChildCount();
        UnionOp* const op = fOpFactory.createUnionOp(count);
        // All alternatives run into the same next, so the union operation itself gets no follower
        // and run never asks it for one.
        for (int i = 0; i < count; ++i)
            op->addElement(compile(tok->getChildAt(i), next, reverse));
        return op;
    }
    case Token::TOK_CLOSURE:
    case Token::TOK_NONGREEDY_CLOSURE:
        return compileClosure(tok, next, reverse);
    case Token::TOK_PAREN: {
        const int groupNo = tok->getGroupNo();
        if (groupNo == 0)
            return compile(tok->getChildAt(0), next, reverse);
        // A positive number records the group's start, a negative one its end. Forward, group 2
        // becomes 2, body, -2. A backward walk reaches the end of the group first, so there it
        // becomes -2, body, 2.
        const int last = reverse ? groupNo : -groupNo;
        Op* const close = fOpFactory.createCaptureOp(last, next);
        Op* const body = compile(tok->getChildAt(0), close, reverse);
        return fOpFactory.createCaptureOp(-last, body);
    }
    case Token::TOK_LOOKAHEAD:
    case Token::TOK_NEGATIVE_LOOKAHEAD: {
        // The branch gets no follower, because run treats it as a program of its own that succeeds
        // where it ends. It is laid out forward even inside a look-behind.
        const Op* const branch = compile(tok->getChildAt(0), 0, 0);
        return fOpFactory.createLookOp(static_cast<short>(tok->getTokenType()), next, branch);
    }
    case Token::TOK_LOOKBEHIND:
    case Token::TOK_NEGATIVE_LOOKBEHIND: {
        // Laid out in reverse, to match the direction of -1 that run uses for it.
        const Op* const branch = compile(tok->getChildAt(0), 0, 1);
        return fOpFactory.createLookOp(static_cast<short>(tok->getTokenType()), next, branch);
    }
    case Token::TOK_INDEPENDENT: {
        // Ends in null instead of next: run executes it by a separate call, and next is taken up
        // afterwards from the offset reached.
        const Op* const branch = compile(tok->getChildAt(0), 0, reverse);
        return fOpFactory.createIndependentOp(next, branch);
    }
    case Token::TOK_MODIFIER: {
        const ModifierToken* const modifier = static_cast<const ModifierToken*>(tok);
        const Op* const branch = compile(tok->getChildAt(0), 0, reverse);
        return fOpFactory.createModifierOp(next, branch, modifier->getOptions(), modifier->getOptionsMask());
    }
    case Token::TOK_CONDITION: {
        const ConditionToken* const condition = static_cast<const ConditionToken*>(tok);
        const Op* const conditionFlow = condition->getCondition() ? compile(condition->getCondition(), 0, reverse) : 0;
        // Both branches lead on to next by themselves. The operation's own next is used only when
        // the condition fails and there is no second branch.
        const Op* const yesFlow = compile(tok->getChildAt(0), next, reverse);
        const Op* const noFlow = tok->getChildCount() == 2 ? compile(tok->getChildAt(1), next, reverse) : 0;
        return fOpFactory.createConditionOp(next, tok->getBackRefNo(), conditionFlow, yesFlow, noFlow);
    }
    default:
        ThrowXML(RuntimeException, XMLExcepts::UnknownTokenType);
    }
}

// Turns a repetition into copies of its body plus, where the count is open, a loop. The body is
// compiled again for each copy, so nested repetitions inside it get separate offset slots.
Op* RegularExpression::compileClosure(const Token* const tok, Op* const next, const int reverse)
{
    const Token* const child = tok->getChildAt(0);
    const int min = tok->getMinOccurs();
    int max = tok->getMaxOccurs();
    const bool nonGreedy = tok->getTokenType() == Token::TOK_NONGREEDY_CLOSURE;

    // An exact count needs no choice points: {3} is three bodies in a row, and {0} leaves just
    // next.
    if (min >= 0 && max == min) {
        Op* ret = next;
        for (int i = 0; i < min; ++i)
            ret = compile(child, ret, reverse);
        return ret;
    }
    // From here on max counts only the optional copies: for {2,5} it becomes 3, and the two
    // required ones are put in front at the end.
    if (min > 0 && max > 0)
        max -= min;

    Op* ret = next;
    if (max > 0) {
        for (int i = 0; i < max; ++i) {
            // Builds nested options from the inside out, so {0,3} becomes (a(a(a)?)?)?. Each
            // level's way out is the original next, not the level around it, so giving up at any
            // depth leaves the repetition directly.
            ChildOp* const question = fOpFactory.createQuestionOp(nonGreedy);
            question->setNextOp(next);
            question->setChild(compile(child, ret, reverse));
            ret = question;
        }
    } else {
        // A body that can match nothing gets an offset slot, so that an
        // iteration that consumed nothing ends the repetition; lazy
        // repetitions too, or they would retry such a body for ever.
        const int id = child->getMinLength() == 0 ? fNoClosures++ : -1;
        ModifierOp* const op = nonGreedy ? fOpFactory.createNonGreedyClosureOp(id) : fOpFactory.createClosureOp(id);
        op->setNextOp(next);
        // The body's follower is the loop operation itself, which is why the operation is made
        // first and its child filled in afterwards.
        op->setChild(compile(child, op, reverse));
        ret = op;
    }
    // The required copies go in front: {2,5} ends up as a, a, (a(a(a)?)?)?.
    for (int i = 0; i < min; ++i)
        ret = compile(child, ret, reverse);
    return ret;
}

void RegularExpression::prepare()
{
    XMLMutexLock lock(&fMutex);
    // A thread that waited for the lock finds the work done by the one before it.
    if (isPrepared())
        return;

    // An earlier attempt may have thrown halfway. compile returns at once when it finds a program,
    // so the old one is dropped to have everything built afresh.
    fNoClosures = 0;
    fOperations = 0;
    compile(fTokenTree);
    const Op* const program = fOperations;
    // Becomes the stride of the table of failed choices, so it is taken after the whole program
    // has been made.
    const unsigned int opCount = fOpFactory.getOpCount();
    const int minLength = fTokenTree->getMinLength();

    // Under "i" a character's case variants would be missing from the set
    // (the analysis adds none), so no set is made, as under "H".
    RangeToken* firstChar = 0;
    if (!(fOptions & (PROHIBIT_HEAD_CHARACTER_OPTIMIZATION | XMLSCHEMA_MODE | IGNORE_CASE))) {
        RangeToken* const range = fTokenFactory->createRange();
        // With any other answer firstChar stays null and searchIn tries each start. The set is
        // sorted, compacted and mapped here, under the lock, because match would otherwise build
        // the map while several threads read it.
        if (fTokenTree->analyzeFirstCharacter(range, static_cast<int>(fOptions), fTokenFactory) == Token::FC_TERMINAL) {
            range->sortRanges();
            range->compactRanges();
            range->createMap();
            firstChar = range;
        }
    }

    bool fixedStringOnly = false;
    XMLCh* fixedString = 0;
    bool fixedIgnoreCase = false;
    if (program && !program->getNextOp()
        && (program->getOpType() == Op::OP_STRING || program->getOpType() == Op::OP_CHAR)) {
        // The program is one literal with nothing after it, so the literal search gives the whole
        // answer and searchIn needs no walk.
        fixedStringOnly = true;
        fixedIgnoreCase = (fOptions & IGNORE_CASE) != 0;
        if (program->getOpType() == Op::OP_STRING) {
            fixedString = XMLString::replicate(program->getLiteral(), fMemoryManager);
        } else {
            const int ch = program->getData();
            // The search works on units, so a character beyond 0xFFFF becomes its two surrogates;
            // a smaller one becomes a string of one unit and a terminator.
            if (ch >= 0x10000) {
                fixedString = RegxUtil::decomposeToSurrogates(ch, fMemoryManager);
            } else {
                fixedString = static_cast<XMLCh*>(fMemoryManager->allocate(2 * sizeof(XMLCh)));
                fixedString[0] = static_cast<XMLCh>(ch);
                fixedString[1] = 0;
            }
        }
    } else if (!(fOptions & (XMLSCHEMA_MODE | PROHIBIT_FIXED_STRING_OPTIMIZATION))) {
        int fixedOptions = 0;
        // This literal is only a filter: a text that lacks it is rejected before any attempt. Its
        // case rule comes from the options reported with it, not from those of the whole
        // expression.
        const Token* const found = fTokenTree->findFixedString(static_cast<int>(fOptions), fixedOptions);
        // A single unit is not used as a filter; at least two are required.
        if (found && XMLString::stringLen(found->getText()) >= 2) {
            fixedString = XMLString::replicate(found->getText(), fMemoryManager);
            fixedIgnoreCase = (fixedOptions & IGNORE_CASE) != 0;
        }
    }
    // Whatever is made from here on is held by janitors, so an exception in a later step frees it
    // and leaves the members as they were.
    ArrayJanitor<XMLCh> janFixed(fixedString, fMemoryManager);
    Janitor<BMPattern> bmPattern(fixedString
            ? new (fMemoryManager) BMPattern(fixedString, 256, fixedIgnoreCase, XMLPlatformUtils::fgMemoryManager)
            : 0);
    Janitor<RegxAutomaton> automaton(
        (fOptions & XMLSCHEMA_MODE) ? RegxAutomaton::build(program, opCount, static_cast<int>(fOptions), fMemoryManager)
                                    : 0);

    // The building is over, and only now are the results moved into the members. Until the flag is
    // stored, other threads either wait for the lock or have not read these fields.
    fOpCount = opCount;
    fMinLength = minLength;
    fFirstChar = firstChar;
    fFixedStringOnly = fixedStringOnly;
    fMemoryManager->deallocate(fFixedString);
    fFixedString = janFixed.orphan();
    delete fBMPattern;
    fBMPattern = bmPattern.orphan();
    delete fAutomaton;
    fAutomaton = automaton.orphan();
    __atomic_store_n(&fPrepared, true, __ATOMIC_RELEASE);
}

// ---------------------------------------------------------------------------
//  matches
// ---------------------------------------------------------------------------
bool RegularExpression::matches(const char* const expression)
{
    XMLCh* const text = XMLString::transcode(expression, fMemoryManager);
    ArrayJanitor<XMLCh> janText(text, fMemoryManager);
    return matches(text);
}

bool RegularExpression::matches(const char* const expression, Match* const match)
{
    // The positions put into match count units of the transcoded text, which need not be byte
    // offsets in expression.
    XMLCh* const text = XMLString::transcode(expression, fMemoryManager);
    ArrayJanitor<XMLCh> janText(text, fMemoryManager);
    return matches(text, match);
}

bool RegularExpression::matches(const char* const expression, const int start, const int end)
{
    XMLCh* const text = XMLString::transcode(expression, fMemoryManager);
    ArrayJanitor<XMLCh> janText(text, fMemoryManager);
    return matches(text, start, end);
}

bool RegularExpression::matches(const char* const expression, const int start, const int end, Match* const match)
{
    // start and end are applied to the transcoded text too, so for text outside ASCII they can
    // differ from byte positions.
    XMLCh* const text = XMLString::transcode(expression, fMemoryManager);
    ArrayJanitor<XMLCh> janText(text, fMemoryManager);
    return matches(text, start, end, match);
}

bool RegularExpression::matches(const XMLCh* const expression)
{
    // A whole value under "X" with a DFA: one pass, no context.
    if (isPrepared() && fAutomaton && fAutomaton->hasDFA() && (fOptions & XMLSCHEMA_MODE))
        return fAutomaton->dfaMatches(expression ? expression : kEmptyText);
    return matches(expression, static_cast<Match*>(0));
}

bool RegularExpression::canMatchUnit(const XMLCh unit)
{
    if (!isPrepared())
        prepare();
    // True is also the answer when nothing can be told, without schema mode or without a DFA. Only
    // false is a definite statement.
    if (!(fOptions & XMLSCHEMA_MODE) || !fAutomaton || !fAutomaton->hasDFA())
        return true;
    return fAutomaton->movesOn(unit);
}

bool RegularExpression::matches(const XMLCh* const expression, Match* const match)
{
    const int length = static_cast<int>(XMLString::stringLen(expression));
    StepBudget budget(length);
    return matchesIn(expression, 0, length, match, budget);
}

bool RegularExpression::matches(const XMLCh* const expression, const int start, const int end)
{
    return matches(expression, start, end, 0);
}

bool RegularExpression::matches(const XMLCh* const expression, const int start, const int end, Match* const match)
{
    checkRange(expression, start, end);
    StepBudget budget(end - start);
    return matchesIn(expression, start, end, match, budget);
}

bool RegularExpression::matchesIn(
    const XMLCh* const expression, const int start, const int end, Match* const match, StepBudget& budget)
{
    if (!isPrepared())
        prepare();
    const XMLCh* const text = expression ? expression : kEmptyText;
    if (match)
        match->setNoGroups(fNoGroups);

    // The automata need no step budget, so budget stays untouched. They report only whether the
    // whole range matches, so group 0 is the one group whose positions are set here.
    if ((fOptions & XMLSCHEMA_MODE) && fAutomaton) {
        bool found;
        if (fAutomaton->hasDFA()) {
            found = fAutomaton->dfaMatches(text, start, end);
        } else {
            ContextLease lease(*this);
            found = fAutomaton->simulate(text, start, end, lease.get()->scratch(fAutomaton->getScratchSize()));
        }
        if (found && match) {
            match->setStartPos(0, start);
            match->setEndPos(0, end);
        }
        return found;
    }

    ContextLease lease(*this);
    Context* const context = lease.get();
    // Has to come first: setBudget reads the range length stored here, and reset clears the record
    // that useMatch or useOwnMatch sets below.
    context->reset(text, start, end, fNoClosures);
    context->fOptions = static_cast<int>(fOptions);
    // Failed choices may be remembered only when the outcome depends on nothing but operation and
    // offset. Back-references add the group positions and offset slots add the iteration starts,
    // so either one rules the table out.
    context->setBudget(budget.fLeft, !fHasBackReferences && fNoClosures == 0, fOpCount);
    if (match)
        context->useMatch(match);
    else if (fHasBackReferences)
        context->useOwnMatch(fNoGroups);

    bool found;
    if (fOptions & XMLSCHEMA_MODE) {
        // In this mode run accepts only an end at the range's limit and backtracks otherwise, so
        // an attempt yields either end or -1.
        found = attempt(context, start) == end;
        if (found && context->fMatch) {
            context->fMatch->setStartPos(0, start);
            context->fMatch->setEndPos(0, end);
        }
    } else {
        found = searchIn(context, text);
    }
    // Hands the unused steps back for the next part of the same operation.
    budget.fLeft = context->stepsLeft();
    return found;
}

int RegularExpression::attempt(Context* const context, const int offset) const
{
    // Gives the offset where the match ends, or -1. Outside schema mode a null program succeeds at
    // once with an empty match at offset.
    return match(context, fOperations, offset, 1);
}

bool RegularExpression::searchIn(Context* const context, const XMLCh* const text)
{
    const int start = context->fStart;
    const int end = context->fLimit;
    const auto found = [context](const int from, const int to) {
        if (context->fMatch) {
            context->fMatch->setStartPos(0, from);
            context->fMatch->setEndPos(0, to);
        }
        return true;
    };

    if (fFixedStringOnly) {
        // The literal search gives the start; the end follows from the literal's length, so the
        // matcher is not run at all.
        const int at = fBMPattern->matches(text, start, end);
        return at >= 0 && found(at, at + static_cast<int>(XMLString::stringLen(fFixedString)));
    }
    if (fFixedString && fBMPattern->matches(text, start, end) < 0)
        return false;

    // No match can start later than this: in a range 0 to 10 with a minimum length of 3 the last
    // start is 7. When the range is shorter than the minimum, limit lies before start and the
    // loops below do not run.
    const int limit = end - fMinLength;
    const auto tryAt = [this, context, &found](const int from) {
        const int to = attempt(context, from);
        return to >= 0 && found(from, to);
    };

    // A leading ".*": a match starts at the range's start or after a line
    // terminator, whatever stands there ("s": at the start only).
    if (fOperations && fOperations->getOpType() == Op::OP_CLOSURE
        && fOperations->getChild()->getOpType() == Op::OP_DOT) {
        if (fOptions & SINGLE_LINE)
            return start <= limit && tryAt(start);
        // Other starts are skipped because the leading repetition, begun at the head of the same
        // line, could have run up to them.
        for (int from = start; from <= limit; ++from) {
            if ((from == start || isLineTerminator(text[from - 1])) && tryAt(from))
                return true;
        }
        return false;
    }

    if (fFirstChar) {
        // A match begins with a character of the set; an unpaired surrogate
        // is tried as its own unit.
        for (int from = start; from <= limit && from < end;) {
            // Reading this unit is why the loop also requires from < end: with a minimum length of
            // 0, limit equals end.
            int ch = text[from];
            int width = 1;
            if (isHighSurrogate(ch) && from + 1 < end && isLowSurrogate(text[from + 1])) {
                ch = composePair(ch, text[from + 1]);
                width = 2;
            }
            if (fFirstChar->match(ch) && tryAt(from))
                return true;
            // Steps over a whole pair. A start on its low half would fail anyway, as nextCh
            // refuses half a character.
            from += width;
        }
        return false;
    }

    // With a minimum length of 0 this also tries end itself, where only an empty match is
    // possible.
    for (int from = start; from <= limit; ++from) {
        if (tryAt(from))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
//  The backtracking matcher
// ---------------------------------------------------------------------------
int RegularExpression::match(Context* const context, const Op* const op, const int offset, const short direction) const
{
    // Only the call for the whole program is top level; sub-programs neither have to reach the
    // range's end nor use the table of failed choices.
    return run(context, op, offset, direction, true);
}

// Walks the program with its choice points on the context's stack: a
// failure resumes the latest one. Look-arounds, independent, modifier and
// condition groups run their sub-programs by a call of their own, which the
// parsers' nesting limit bounds.
int RegularExpression::run(
    Context* const context, const Op* op, int offset, const short direction, const bool topLevel) const
{
    typedef Context::Frame Frame;
    // Frames below this count belong to the runs that called this one. A failure here must not
    // resume them, so both unwinding loops stop at base.
    const std::size_t base = context->fFrameCount;
    // Under "X" the program must end at the end of the range; ending
    // earlier is a failure, so the other ways are tried.
    const bool wholeRange = topLevel && (fOptions & XMLSCHEMA_MODE);

    for (;;) {
        bool ok = true;
        if (!op) {
            if (!wholeRange || offset == context->fLimit) {
                // The remaining choices of this run are given up, so a sub-program that has
                // succeeded cannot be entered again for another way through.
                context->dropFrames(base);
                return offset;
            }
            ok = false;
        } else if (offset > context->fLimit || offset < context->fStart) {
            ok = false;
        } else {
            // Counts each operation reached, in nested runs as well, so that the budget bounds the
            // whole call however it branches.
            context->countStep();
            const bool ignoreCase = (context->fOptions & IGNORE_CASE) != 0;
            switch (op->getOpType()) {
            case Op::OP_DOT:
                // op moves on even when the test fails. That does no harm, since the unwinding
                // below then sets op and offset anew from a frame.
                ok = matchDot(context, offset, direction);
                op = op->getNextOp();
                break;
            case Op::OP_CHAR:
                ok = matchChar(context, static_cast<const CharOp*>(op)->getData(), offset, direction, ignoreCase);
                op = op->getNextOp();
                break;
            case Op::OP_RANGE:
            case Op::OP_NRANGE:
                ok = matchRange(context, op, offset, direction);
                op = op->getNextOp();
                break;
            case Op::OP_ANCHOR:
                ok = matchAnchor(context, static_cast<const CharOp*>(op)->getData(), offset);
                op = op->getNextOp();
                break;
            case Op::OP_STRING: {
                const StringOp* const string = static_cast<const StringOp*>(op);
                ok = matchString(context, string->getLiteral(), string->getLength(), offset, direction, ignoreCase);
                op = op->getNextOp();
                break;
            }
            case Op::OP_BACKREFERENCE:
                ok = matchBackReference(
                    context, static_cast<const CharOp*>(op)->getData(), offset, direction, ignoreCase);
                op = op->getNextOp();
                break;
            case Op::OP_CLOSURE:
            case Op::OP_NONGREEDY_CLOSURE: {
                // A repetition whose body can match nothing keeps, in its
                // slot, the offset where its current iteration began; every
                // change is undone on the way back, so the slot always
                // belongs to the path being tried.
                const ModifierOp* const closure = static_cast<const ModifierOp*>(op);
                // For (?:a*)* on "b" the outer slot becomes 0, the inner loop matches nothing, and
                // the outer operation is reached again at offset 0. Slot and offset agree, so it
                // goes on after the repetition instead of looping for ever. An id of -1 means the
                // body always consumes something.
                const int id = closure->getData();
                int saved = -1;
                if (id >= 0) {
                    int& slot = context->fOffsets[id];
                    if (slot >= 0 && slot == offset) {
                        // This iteration consumed nothing: stop repeating.
                        context->push(Context::SLOT_RESTORE, 0, 0, id, slot);
                        // Cleared so that a later entry, from a repetition around this one, starts
                        // afresh even at the same offset. The frame just pushed brings the old
                        // value back on failure.
                        slot = -1;
                        op = op->getNextOp();
                        break;
                    }
                    saved = slot;
                }
                // A second arrival at the same offset fails without being walked again. Nested
                // runs must not do this: a look-ahead that succeeded can be asked again at the
                // same offset, and its marks would then stand for failures that never happened.
                if (topLevel && context->fMemoOn && context->visited(op, offset)) {
                    ok = false;
                    break;
                }
                if (op->getOpType() == Op::OP_CLOSURE) {
                    // Leaves one way out per iteration. For a* before b on "aab" there are exits
                    // at offsets 0, 1 and 2; at 2 the body fails, and the latest exit goes on with
                    // b at offset 2.
                    context->push(Context::CLOSURE_EXIT, op, offset, id, saved);
                    if (id >= 0)
                        context->fOffsets[id] = offset;
                    op = closure->getChild();
                } else {
                    // The reverse order: what follows is tried first, and the body runs only after
                    // that has failed. The slot is left alone until then.
                    context->push(Context::LAZY_BODY, op, offset, id, saved);
                    op = op->getNextOp();
                }
                break;
            }
            case Op::OP_QUESTION:
            case Op::OP_NONGREEDY_QUESTION: {
                if (topLevel && context->fMemoOn && context->visited(op, offset)) {
                    ok = false;
                    break;
                }
                const Op* const child = op->getChild();
                const Op* const next = op->getNextOp();
                const bool greedy = op->getOpType() == Op::OP_QUESTION;
                // Stacks the way not taken. A greedy option tries its child first and keeps the
                // follower in reserve; a lazy one does the opposite.
                context->push(Context::RESUME, greedy ? next : child, offset, 0);
                op = greedy ? child : next;
                break;
            }
            case Op::OP_UNION: {
                const UnionOp* const alternatives = static_cast<const UnionOp*>(op);
                const int size = alternatives->getSize();
                // A union without alternatives cannot match, and elementAt(0) below needs at least
                // one.
                if (size == 0 || (topLevel && context->fMemoOn && context->visited(op, offset))) {
                    ok = false;
                    break;
                }
                // The frame stores the index to try next, here 1, as alternative 0 is entered at
                // once. With a single alternative there is nothing to come back to.
                if (size > 1)
                    context->push(Context::UNION_NEXT, op, offset, 1);
                op = alternatives->elementAt(0);
                break;
            }
            case Op::OP_CAPTURE: {
                const int number = static_cast<const CharOp*>(op)->getData();
                Match* const record = context->fMatch;
                if (record && number != 0) {
                    const int group = number > 0 ? number : -number;
                    // The old position travels in the frame's offset field. A failed path thus
                    // gives back what an earlier iteration of the group had recorded, not just an
                    // unset value.
                    const int saved = number > 0 ? record->getStartPos(group) : record->getEndPos(group);
                    context->push(Context::CAPTURE_RESTORE, 0, saved, number);
                    if (number > 0)
                        record->setStartPos(group, offset);
                    else
                        record->setEndPos(group, offset);
                }
                op = op->getNextOp();
                break;
            }
            case Op::OP_LOOKAHEAD:
            case Op::OP_NEGATIVE_LOOKAHEAD: {
                // Only success or failure is used: offset is not changed, so a look-ahead consumes
                // nothing. The negative form turns the result round through the comparison below.
                const bool holds = run(context, op->getChild(), offset, 1, false) >= 0;
                ok = holds == (op->getOpType() == Op::OP_LOOKAHEAD);
                op = op->getNextOp();
                break;
            }
            case Op::OP_LOOKBEHIND:
            case Op::OP_NEGATIVE_LOOKBEHIND: {
                // Walks towards the start of the range. The branch may end at any offset, as only
                // its success counts.
                const bool holds = run(context, op->getChild(), offset, -1, false) >= 0;
                ok = holds == (op->getOpType() == Op::OP_LOOKBEHIND);
                op = op->getNextOp();
                break;
            }
            case Op::OP_INDEPENDENT: {
                // The first way through the branch is final. If it is a* on "aaa", it takes all
                // three units, and a following a fails because no frame is left to give one back.
                const int end = run(context, op->getChild(), offset, direction, false);
                ok = end >= 0;
                offset = ok ? end : offset;
                op = op->getNextOp();
                break;
            }
            case Op::OP_MODIFIER: {
                const int saved = context->fOptions;
                // Adds the first set of options and then removes the second, so an option named in
                // both ends up off. The old value is put back before the result is looked at, on
                // success and on failure alike.
                context->fOptions = (saved | op->getData()) & ~op->getData2();
                const int end = run(context, op->getChild(), offset, direction, false);
                context->fOptions = saved;
                ok = end >= 0;
                offset = ok ? end : offset;
                op = op->getNextOp();
                break;
            }
            case Op::OP_CONDITION: {
                const ConditionOp* const condition = static_cast<const ConditionOp*>(op);
                // A condition on a group the pattern does not have fails outright, before the
                // record is asked for its position.
                if (condition->getRefNo() >= fNoGroups) {
                    ok = false;
                    break;
                }
                if (matchCondition(context, condition, offset, direction))
                    op = condition->getYesFlow();
                else
                    op = condition->getNoFlow() ? condition->getNoFlow() : condition->getNextOp();
                break;
            }
            default:
                ThrowXML(RuntimeException, XMLExcepts::UnknownTokenType);
            }
        }
        if (ok)
            continue;

        // Back to the latest choice point of this run.
        bool resumed = false;
        // Undo frames only restore a value and let the loop go on; the other kinds name an
        // operation and an offset to resume at.
        while (!resumed && context->fFrameCount > base) {
            // Taken by value, because LAZY_BODY pops the frame and may push another into the same
            // place while its fields are still in use.
            const Frame frame = context->fFrames[context->fFrameCount - 1];
            switch (frame.kind) {
            case Context::RESUME:
                --context->fFrameCount;
                op = frame.op;
                offset = frame.offset;
                resumed = true;
                break;
            case Context::CLOSURE_EXIT:
                --context->fFrameCount;
                if (frame.aux >= 0)
                    context->fOffsets[frame.aux] = frame.saved;
                op = frame.op->getNextOp();
                offset = frame.offset;
                resumed = true;
                break;
            case Context::LAZY_BODY:
                --context->fFrameCount;
                if (frame.aux >= 0) {
                    // The slot changes only now, when the body is really entered, so its undo
                    // record goes below whatever the body pushes.
                    context->push(Context::SLOT_RESTORE, 0, 0, frame.aux, frame.saved);
                    context->fOffsets[frame.aux] = frame.offset;
                }
                op = frame.op->getChild();
                offset = frame.offset;
                resumed = true;
                break;
            case Context::SLOT_RESTORE:
                --context->fFrameCount;
                context->fOffsets[frame.aux] = frame.saved;
                break;
            case Context::UNION_NEXT: {
                const UnionOp* const alternatives = static_cast<const UnionOp*>(frame.op);
                // The frame stays on the stack while further alternatives remain. With three, the
                // first return tries index 1 and leaves 2 in the frame; the second tries 2 and
                // removes it.
                if (frame.aux + 1 < alternatives->getSize())
                    context->fFrames[context->fFrameCount - 1].aux = frame.aux + 1;
                else
                    --context->fFrameCount;
                op = alternatives->elementAt(frame.aux);
                offset = frame.offset;
                resumed = true;
                break;
            }
            case Context::CAPTURE_RESTORE:
                --context->fFrameCount;
                // The sign of aux tells which end of the group to put back, as it does in the
                // capture operation.
                if (frame.aux > 0)
                    context->fMatch->setStartPos(frame.aux, frame.offset);
                else
                    context->fMatch->setEndPos(-frame.aux, frame.offset);
                break;
            default:
                --context->fFrameCount;
                break;
            }
        }
        // All ways of this run are used up. The stack is back at base, and the slots and group
        // positions its frames recorded have been restored.
        if (!resumed)
            return -1;
    }
}

bool RegularExpression::matchChar(
    Context* const context, const int ch, int& offset, const short direction, const bool ignoreCase) const
{
    // Going backward the character lies before offset, so reading begins one unit lower.
    int at = direction > 0 ? offset : offset - 1;
    if (at >= context->fLimit || at < 0)
        return false;
    int found;
    if (!context->nextCh(found, at, direction))
        return false;
    if (found != ch) {
        // Case is ignored only between single units; characters beyond 0xFFFF have to be equal.
        if (!ignoreCase || found >= 0x10000 || ch >= 0x10000)
            return false;
        const XMLCh a = static_cast<XMLCh>(ch);
        const XMLCh b = static_cast<XMLCh>(found);
        if (!sameIgnoringCase(&a, &b, 1))
            return false;
    }
    // nextCh may have moved at across a pair. For one at units 4 and 5, going forward from 4
    // leaves at on 5 and offset becomes 6; going backward from 6 leaves both on 4.
    offset = direction > 0 ? at + 1 : at;
    return true;
}

bool RegularExpression::matchDot(Context* const context, int& offset, const short direction) const
{
    int at = direction > 0 ? offset : offset - 1;
    if (at >= context->fLimit || at < 0)
        return false;
    int found;
    if (!context->nextCh(found, at, direction))
        return false;
    // Taken from the context, so a modifier group can switch it, whereas schema mode below is a
    // property of the whole expression.
    if (!(context->fOptions & SINGLE_LINE)) {
        // The XML Schema dot stops only at LF and CR; the general one at
        // every line terminator.
        if ((fOptions & XMLSCHEMA_MODE) ? (found == 0x0A || found == 0x0D) : isLineTerminator(found))
            return false;
    }
    offset = direction > 0 ? at + 1 : at;
    return true;
}

bool RegularExpression::matchRange(Context* const context, const Op* const op, int& offset, const short direction) const
{
    int at = direction > 0 ? offset : offset - 1;
    if (at >= context->fLimit || at < 0)
        return false;
    int found;
    if (!context->nextCh(found, at, direction))
        return false;
    // Every class of a tree has its map before matching starts, so testing
    // it writes nothing.
    RangeToken* const range = const_cast<RangeToken*>(static_cast<const RangeToken*>(op->getToken()));
    // The class is asked about the character as it stands. IGNORE_CASE is not looked at here, so
    // case variants count only if the class itself lists them.
    if (!range->match(found))
        return false;
    offset = direction > 0 ? at + 1 : at;
    return true;
}

bool RegularExpression::matchString(Context* const context, const XMLCh* const literal, const int length,
    int& offset, const short direction, const bool ignoreCase) const
{
    // A backward match ends at offset, so its first unit lies length units before it; the
    // comparison still goes in reading order. An empty literal matches without moving.
    const int at = direction > 0 ? offset : offset - length;
    if (at < 0 || context->fLimit - at < length)
        return false;
    const XMLCh* const units = context->fString + at;
    if (!(ignoreCase ? sameIgnoringCase(units, literal, length) : sameUnits(units, literal, length)))
        return false;
    offset = direction > 0 ? offset + length : offset - length;
    return true;
}

bool RegularExpression::matchBackReference(
    Context* const context, const int refNo, int& offset, const short direction, const bool ignoreCase) const
{
    // Group 0 cannot be referred to, and the valid numbers end at fNoGroups - 1. Anything else is
    // an error, not just a failed match.
    if (refNo < 1 || refNo >= fNoGroups)
        ThrowXML(IllegalArgumentException, XMLExcepts::ReferenceNoMustMoreZero);
    const Match* const record = context->fMatch;
    if (!record)
        return false;
    const int groupStart = record->getStartPos(refNo);
    const int groupEnd = record->getEndPos(refNo);
    // A group that has not taken part fails here instead of counting as empty. The last test
    // covers a group entered again, whose start is new while its end is still from the previous
    // iteration. A group that matched nothing does succeed, with length 0.
    if (groupStart < 0 || groupEnd < 0 || groupEnd < groupStart)
        return false;
    const int length = groupEnd - groupStart;
    const int at = direction > 0 ? offset : offset - length;
    if (at < 0 || context->fLimit - at < length)
        return false;
    const XMLCh* const units = context->fString + at;
    const XMLCh* const group = context->fString + groupStart;
    if (!(ignoreCase ? sameIgnoringCase(units, group, length) : sameUnits(units, group, length)))
        return false;
    offset = direction > 0 ? offset + length : offset - length;
    return true;
}

bool RegularExpression::matchCondition(
    Context* const context, const ConditionOp* const op, const int offset, const short direction) const
{
    const int refNo = op->getRefNo();
    // A positive number asks whether that group has both positions recorded; otherwise a
    // sub-program decides.
    if (refNo > 0) {
        const Match* const record = context->fMatch;
        return record && record->getStartPos(refNo) >= 0 && record->getEndPos(refNo) >= 0;
    }
    // Only success counts and the offset reached is dropped, so the branch chosen starts where the
    // condition did.
    return run(context, op->getConditionFlow(), offset, direction, false) >= 0;
}

bool RegularExpression::matchAnchor(Context* const context, const int ch, const int offset) const
{
    const XMLCh* const text = context->fString;
    const int start = context->fStart;
    const int limit = context->fLimit;
    const bool multiLine = (context->fOptions & MULTIPLE_LINE) != 0;
    // The end of the range, or just before one final line terminator, where CR LF counts as one.
    // For "ab" CR LF it holds at offsets 2, 3 and 4. The length comparisons come first and keep
    // the reads inside the range.
    const auto atStringEnd2 = [&]() {
        return offset == limit || (offset + 1 == limit && isLineTerminator(text[offset]))
            || (offset + 2 == limit && text[offset] == 0x0D && text[offset + 1] == 0x0A);
    };
    const auto atLineBegin2 = [&]() { return offset == start || (offset > start && isLineTerminator(text[offset - 1])); };

    switch (ch) {
    case 'A':
        return offset == start;
    case 'z':
        return offset == limit;
    case 'Z':
        return atStringEnd2();
    case '$':
        // For "a", LF, "b" this holds at offsets 1 and 3; without MULTIPLE_LINE only at 3.
        if (multiLine)
            return offset == limit || (offset < limit && isLineTerminator(text[offset]));
        return atStringEnd2();
    case '^':
        return multiLine ? atLineBegin2() : offset == start;
    // The start of a line whatever the options say, while '^' tests this only under MULTIPLE_LINE.
    case '@':
        return atLineBegin2();
    case 'b': {
        // An empty range has no word boundary. In "ab cd" the type changes at offset 2, from
        // letter to other, so a boundary lies there; the range's edges count as other. A character
        // to be ignored next never makes one.
        if (context->fLength == 0)
            return false;
        const unsigned short after = wordTypeAfter(context, offset);
        return after != WT_IGNORE && after != wordTypeBefore(context, offset);
    }
    case 'B': {
        // Each answer is the opposite of the one for 'b', including the one for an empty range.
        if (context->fLength == 0)
            return true;
        const unsigned short after = wordTypeAfter(context, offset);
        return after == WT_IGNORE || after == wordTypeBefore(context, offset);
    }
    case '<':
        // A word begins here: a letter follows and something else, or the range's edge, comes
        // before. '>' is the mirror image.
        return context->fLength != 0 && offset != limit && wordTypeAfter(context, offset) == WT_LETTER
            && wordTypeBefore(context, offset) == WT_OTHER;
    case '>':
        return context->fLength != 0 && offset != start && wordTypeAfter(context, offset) == WT_OTHER
            && wordTypeBefore(context, offset) == WT_LETTER;
    default:
        return true;
    }
}

unsigned short RegularExpression::wordTypeAfter(Context* const context, const int offset) const
{
    if (offset < context->fStart || offset >= context->fLimit)
        return WT_OTHER;
    return getCharType(context, context->fString[offset]);
}

unsigned short RegularExpression::wordTypeBefore(Context* const context, const int offset) const
{
    // Looks past ignored characters to the one they belong to. For "e" followed by U+0301, the
    // type before offset 2 is that of the "e", so the accent does not end the word.
    for (int at = offset - 1; at >= context->fStart && at < context->fLimit; --at) {
        const unsigned short type = getCharType(context, context->fString[at]);
        if (type != WT_IGNORE)
            return type;
    }
    return WT_OTHER;
}

// Classifies a single unit, not a code point. UNICODE_WORD_BOUNDARY takes precedence over
// USE_UNICODE_CATEGORY, and only the former can give WT_IGNORE.
unsigned short RegularExpression::getCharType(Context* const context, const XMLCh ch) const
{
    if (context->fOptions & UNICODE_WORD_BOUNDARY) {
        switch (XMLUniCharacter::getType(ch)) {
        case XMLUniCharacter::UPPERCASE_LETTER:
        case XMLUniCharacter::LOWERCASE_LETTER:
        case XMLUniCharacter::TITLECASE_LETTER:
        case XMLUniCharacter::MODIFIER_LETTER:
        case XMLUniCharacter::OTHER_LETTER:
        case XMLUniCharacter::LETTER_NUMBER:
        case XMLUniCharacter::DECIMAL_DIGIT_NUMBER:
        case XMLUniCharacter::OTHER_NUMBER:
        case XMLUniCharacter::COMBINING_SPACING_MARK:
            return WT_LETTER;
        case XMLUniCharacter::FORMAT:
        case XMLUniCharacter::NON_SPACING_MARK:
        case XMLUniCharacter::ENCLOSING_MARK:
            return WT_IGNORE;
        // Tab to carriage return separate words; the other control characters are passed over like
        // format characters.
        case XMLUniCharacter::CONTROL:
            switch (ch) {
            case 0x09:
            case 0x0A:
            case 0x0B:
            case 0x0C:
            case 0x0D:
                return WT_OTHER;
            default:
                return WT_IGNORE;
            }
        default:
            return WT_OTHER;
        }
    }

    if (context->fOptions & USE_UNICODE_CATEGORY) {
        // The acquire load pairs with the store below. A thread that finds the pointer set also
        // sees the finished class and need not go through the token factory.
        RangeToken* wordRange = __atomic_load_n(&fWordRange, __ATOMIC_ACQUIRE);
        if (!wordRange) {
            // Every thread finds the same class; the first store wins.
            wordRange = fTokenFactory->getRange(kIsWord);
            if (!wordRange)
                ThrowXML1(RuntimeException, XMLExcepts::FailedGetRangeToken, kIsWord);
            __atomic_store_n(&fWordRange, wordRange, __ATOMIC_RELEASE);
        }
        return wordRange->match(ch) ? WT_LETTER : WT_OTHER;
    }

    // Without either option, words are made of ASCII letters, digits and the underscore.
    if ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_')
        return WT_LETTER;
    return WT_OTHER;
}

// ---------------------------------------------------------------------------
//  tokenize
// ---------------------------------------------------------------------------
RefArrayVectorOf<XMLCh>* RegularExpression::tokenize(const char* const expression)
{
    XMLCh* const text = XMLString::transcode(expression);
    ArrayJanitor<XMLCh> janText(text);
    return tokenize(text);
}

RefArrayVectorOf<XMLCh>* RegularExpression::tokenize(const char* const expression, const int start, const int end)
{
    XMLCh* const text = XMLString::transcode(expression);
    ArrayJanitor<XMLCh> janText(text);
    return tokenize(text, start, end);
}

RefArrayVectorOf<XMLCh>* RegularExpression::tokenize(const XMLCh* const expression)
{
    return tokenize(expression, 0, static_cast<int>(XMLString::stringLen(expression)), 0);
}

RefArrayVectorOf<XMLCh>* RegularExpression::tokenize(const XMLCh* const expression, const int start, const int end)
{
    return tokenize(expression, start, end, 0);
}

RefArrayVectorOf<XMLCh>* RegularExpression::tokenize(
    const XMLCh* const expression, const int start, const int end, RefVectorOf<Match>* const subEx)
{
    checkRange(expression, start, end);
    StepBudget budget(end - start);
    return tokenizeIn(expression, start, end, subEx, budget);
}

// Splits the range at its matches. tokenStart is where the last match ended, and offset is the
// start being tried. "a,b" split at "," gives "a" and "b", while "," at the front or back gives an
// empty piece there. subEx, if given, receives one record per match in text order.
RefArrayVectorOf<XMLCh>* RegularExpression::tokenizeIn(const XMLCh* const expression, const int start,
    const int end, RefVectorOf<Match>* const subEx, StepBudget& budget)
{
    if (!isPrepared())
        prepare();
    const XMLCh* const text = expression ? expression : kEmptyText;

    Janitor<RefArrayVectorOf<XMLCh>> tokens(new (fMemoryManager) RefArrayVectorOf<XMLCh>(16, true, fMemoryManager));
    const auto addToken = [this, &tokens, text](const int from, const int to) {
        // A range that is empty gives an empty string, not a missing piece; only the terminator is
        // written.
        const std::size_t length = to > from ? static_cast<std::size_t>(to - from) : 0;
        XMLCh* const token = static_cast<XMLCh*>(fMemoryManager->allocate((length + 1) * sizeof(XMLCh)));
        if (length)
            std::memcpy(token, text + from, length * sizeof(XMLCh));
        token[length] = 0;
        // Guards the copy until the vector, which owns its elements, has taken it.
        ArrayJanitor<XMLCh> janToken(token, fMemoryManager);
        tokens->addElement(token);
        janToken.orphan();
    };

    ContextLease lease(*this);
    Context* const context = lease.get();
    context->reset(text, start, end, fNoClosures);
    context->fOptions = static_cast<int>(fOptions);
    context->setBudget(budget.fLeft, !fHasBackReferences && fNoClosures == 0, fOpCount);
    // Positions are needed for the caller's list and for back-references; otherwise captures are
    // not recorded.
    if (subEx || fHasBackReferences)
        context->useOwnMatch(fNoGroups);

    // Under "X" a match runs to the end of the range: the first start of
    // one is found in a single pass, and after it only the range's end is
    // asked about.
    const bool automaton = (fOptions & XMLSCHEMA_MODE) && fAutomaton;
    // -2 means not searched yet, any other negative value that no start matches. Both differ from
    // real offsets, so the search runs at most once.
    int firstWhole = -2;
    const auto wholeMatchFrom = [&](const int from) {
        if (fAutomaton->hasDFA())
            return fAutomaton->dfaMatches(text, from, end);
        return fAutomaton->simulate(text, from, end, context->scratch(fAutomaton->getScratchSize()));
    };
    const auto attemptAt = [&](const int from) {
        if (!automaton)
            return attempt(context, from);
        if (firstWhole == -2)
            firstWhole = fAutomaton->leftmostMatch(text, from, end, context->scratch(fAutomaton->getScratchSize()));
        if (firstWhole < 0 || from < firstWhole)
            return -1;
        // The condition covers both tests: firstWhole is known to match and is not checked again,
        // and later starts ask the automaton. A match always ends at end.
        return from == firstWhole || wholeMatchFrom(from) ? end : -1;
    };

    // An empty pattern cuts between units without adding empty pieces: "ab" gives "a" and "b".
    // Without this flag there would be an empty piece at each edge.
    const bool emptyPattern = !fPattern || !*fPattern;
    int tokenStart = start;
    int offset = start;
    for (; offset <= end; ++offset) {
        const int matchEnd = attemptAt(offset);
        if (matchEnd < 0)
            continue;
        if (context->fMatch) {
            context->fMatch->setStartPos(0, offset);
            context->fMatch->setEndPos(0, matchEnd);
        }
        if (subEx) {
            // The record leaves the context here, and the janitor holds it until the vector has
            // taken it. The context goes on with a copy.
            Janitor<Match> record(context->orphanOwnMatch());
            subEx->addElement(record.get());
            record.orphan();
        }
        if (offset == tokenStart) {
            // An empty match at the very end, directly after the previous one. Moving tokenStart
            // back makes the test after the loop add an empty piece instead of the last unit: "ab"
            // split at b* gives an empty piece, "a" and an empty piece.
            if (tokenStart == end) {
                --tokenStart;
                break;
            }
            if (!emptyPattern)
                addToken(tokenStart, tokenStart);
        } else {
            addToken(tokenStart, offset);
        }
        tokenStart = matchEnd;
        // The next attempt may begin exactly here, and the choices marked at this offset were on
        // the way to a success. Left marked, they would wrongly fail.
        context->forgetOffset(matchEnd);
        // The loop's own increment then lands on matchEnd. After an empty match offset is not
        // changed, so the increment moves one unit on and the loop cannot stand still.
        if (offset < matchEnd - 1)
            offset = matchEnd - 1;
    }
    if (!emptyPattern) {
        // True when the last match reached the end, either because the loop ran past it with
        // tokenStart at end or because of the step back above. The piece after that match is
        // empty.
        if (offset == tokenStart + 1)
            addToken(tokenStart, tokenStart);
        else
            addToken(tokenStart, end);
    }
    budget.fLeft = context->stepsLeft();
    return tokens.orphan();
}

// ---------------------------------------------------------------------------
//  replace
// ---------------------------------------------------------------------------
XMLCh* RegularExpression::replace(const char* const matchString, const char* const replaceString)
{
    XMLCh* const text = XMLString::transcode(matchString);
    ArrayJanitor<XMLCh> janText(text);
    XMLCh* const replacement = XMLString::transcode(replaceString);
    ArrayJanitor<XMLCh> janReplacement(replacement);
    return replace(text, replacement);
}

XMLCh* RegularExpression::replace(
    const char* const matchString, const char* const replaceString, const int start, const int end)
{
    XMLCh* const text = XMLString::transcode(matchString);
    ArrayJanitor<XMLCh> janText(text);
    XMLCh* const replacement = XMLString::transcode(replaceString);
    ArrayJanitor<XMLCh> janReplacement(replacement);
    return replace(text, replacement, start, end);
}

XMLCh* RegularExpression::replace(const XMLCh* const matchString, const XMLCh* const replaceString)
{
    return replace(matchString, replaceString, 0, static_cast<int>(XMLString::stringLen(matchString)));
}

XMLCh* RegularExpression::replace(
    const XMLCh* const matchString, const XMLCh* const replaceString, const int start, const int end)
{
    checkRange(matchString, start, end);
    StepBudget budget(end - start);
    // A pattern that matches the empty text is refused before any splitting. The probe spends
    // steps from the same budget as the split that follows.
    if (matchesIn(kEmptyText, 0, 0, 0, budget))
        ThrowXML(RuntimeException, XMLExcepts::ReplacePatternCannotMatchZeroLength);

    const XMLCh* const text = matchString ? matchString : kEmptyText;
    const XMLCh* const replacement = replaceString ? replaceString : kEmptyText;
    Janitor<RefVectorOf<Match>> subEx(new (fMemoryManager) RefVectorOf<Match>(10, true, fMemoryManager));
    // Only the range from start to end is split, so the result holds that part of the text and
    // nothing from outside it.
    Janitor<RefArrayVectorOf<XMLCh>> tokens(tokenizeIn(text, start, end, subEx.get(), budget));

    const int noGroups = subEx->size() ? subEx->elementAt(0)->getNoGroups() - 1 : 0;
    XMLBuffer result(1023, fMemoryManager);
    const unsigned int tokenCount = tokens->size();
    for (unsigned int i = 0; i < tokenCount; ++i) {
        // The match between two pieces has the index of the piece before it, so piece i is
        // preceded by the replacement for match i - 1.
        if (i > 0) {
            // Without groups the replacement is copied as it stands, so "$1" or a backslash in it
            // is ordinary text.
            if (noGroups == 0)
                result.append(replacement);
            else
                appendSubstitution(result, replacement, text, subEx->elementAt(i - 1));
        }
        result.append(tokens->elementAt(i));
    }
    // The buffer ends with this call, so the caller is given a copy of its text.
    return XMLString::replicate(result.terminatedText());
}

XMLCh* RegularExpression::subInExp(const XMLCh* const repString, const XMLCh* const origString, const Match* const subEx)
{
    // The same rule as in replace: without groups, repString is returned unexpanded.
    if (subEx->getNoGroups() - 1 == 0)
        return XMLString::replicate(repString ? repString : kEmptyText);
    XMLBuffer result(1023, fMemoryManager);
    appendSubstitution(result, repString, origString, subEx);
    return XMLString::replicate(result.terminatedText());
}

// Copies repString with each $ and digit replaced by that group's text, taken from origString by
// the positions in subEx. origString must therefore be the text the match was made on. With groups
// "a" and "b", "$2=$1" gives "b=a".
void RegularExpression::appendSubstitution(
    XMLBuffer& buffer, const XMLCh* const repString, const XMLCh* const origString, const Match* const subEx) const
{
    const int noGroups = subEx->getNoGroups() - 1;
    if (noGroups == 0) {
        buffer.append(repString ? repString : kEmptyText);
        return;
    }
    bool escaped = false;
    for (const XMLCh* p = repString ? repString : kEmptyText; *p; ++p) {
        const XMLCh unit = *p;
        if (escaped) {
            // A backslash may stand only before a dollar sign or another backslash, and then gives
            // that character itself.
            if (unit != '$' && unit != '\\')
                ThrowXML(RuntimeException, XMLExcepts::InvalidReplacePattern);
            buffer.append(unit);
            escaped = false;
        } else if (unit == '\\') {
            escaped = true;
        } else if (unit == '$') {
            const XMLCh digit = p[1];
            // Reading p[1] stays inside the string, as *p is not the terminator. A dollar sign at
            // the end finds the terminator there and is refused like any other non-digit.
            if (!XMLString::isDigit(digit))
                ThrowXML(RuntimeException, XMLExcepts::InvalidReplacePattern);
            ++p;
            // Exactly one digit is taken: "$12" is group 1 followed by a plain "2". "$0" stands
            // for the whole match.
            const int group = digit - '0';
            if (group > noGroups)
                ThrowXML(RuntimeException, XMLExcepts::InvalidReplacePattern);
            const int from = subEx->getStartPos(group);
            const int to = subEx->getEndPos(group);
            // A group that took no part or matched nothing adds nothing; only a number beyond the
            // pattern's groups is an error.
            if (from >= 0 && to > from)
                buffer.append(origString + from, static_cast<unsigned int>(to - from));
        } else {
            buffer.append(unit);
        }
    }
}

} // namespace tolvar
