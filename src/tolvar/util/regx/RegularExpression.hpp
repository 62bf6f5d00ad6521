// A regular expression made from a pattern and an option string: parsed at
// construction (the XML Schema syntax under option "X", else the Perl-like
// one), compiled and analysed on first use, then matched against any number
// of texts, also by several threads at once. Under "X" a text matches when
// the pattern covers it whole, decided in time linear in the text; the
// general syntax searches with a backtracking matcher whose choice points
// live on the heap and whose steps are counted.
#ifndef TOLVAR_UTIL_REGX_REGULAREXPRESSION_HPP
#define TOLVAR_UTIL_REGX_REGULAREXPRESSION_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefArrayVectorOf.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/XMLMutex.hpp>
#include <tolvar/util/XMemory.hpp>
#include <tolvar/util/regx/OpFactory.hpp>

namespace tolvar {

class BMPattern;
class ConditionOp;
class Match;
class RangeOp;
class RangeToken;
class RegxAutomaton;
class Token;
class TokenFactory;
class XMLBuffer;

class RegularExpression : public XMemory {
public:
    // Option bits, each set by its letter in the option string.
    static constexpr int MARK_PARENS = 1;
    static constexpr int IGNORE_CASE = 2; // "i"
    static constexpr int SINGLE_LINE = 4; // "s"
    static constexpr int MULTIPLE_LINE = 8; // "m"
    static constexpr int EXTENDED_COMMENT = 16; // "x"
    static constexpr int USE_UNICODE_CATEGORY = 32; // "u"
    static constexpr int UNICODE_WORD_BOUNDARY = 64; // "w"
    static constexpr int PROHIBIT_HEAD_CHARACTER_OPTIMIZATION = 128; // "H"
    static constexpr int PROHIBIT_FIXED_STRING_OPTIMIZATION = 256; // "F"
    static constexpr int XMLSCHEMA_MODE = 512; // "X"
    static constexpr int SPECIAL_COMMA = 1024; // ","

    // Word types of a character for the word-boundary anchors.
    static constexpr unsigned short WT_IGNORE = 0;
    static constexpr unsigned short WT_LETTER = 1;
    static constexpr unsigned short WT_OTHER = 2;

    // The steps one call may take: this many, or a hundred per unit of the
    // range when that is more.
    static constexpr long long MIN_STEP_BUDGET = 10000000;
    static constexpr long long STEPS_PER_UNIT = 100;

    // An unknown option letter throws ParseException UnknownOption; a pattern
    // the parser refuses, the parser's exception. Null options are none.
    RegularExpression(const char* const pattern, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    RegularExpression(const char* const pattern, const char* const options,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    RegularExpression(const XMLCh* const pattern, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    RegularExpression(const XMLCh* const pattern, const XMLCh* const options,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~RegularExpression();

    // Whether the text (or its units from start up to end) matches: under
    // "X" as a whole, otherwise anywhere. A Match receives the groups of the
    // first match found. A range outside the text throws
    // ArrayIndexOutOfBoundsException; a search past its step budget
    // RuntimeException Message.
    bool matches(const char* const expression);
    bool matches(const char* const expression, Match* const match);
    bool matches(const char* const expression, const int start, const int end);
    bool matches(const char* const expression, const int start, const int end, Match* const match);
    bool matches(const XMLCh* const expression);
    bool matches(const XMLCh* const expression, Match* const match);
    bool matches(const XMLCh* const expression, const int start, const int end);
    bool matches(const XMLCh* const expression, const int start, const int end, Match* const match);

    // Whether a text that matches as a whole under "X" may hold the unit:
    // false only when the expression's DFA never moves on it; true whenever
    // that is not known (no DFA, or not under "X").
    bool canMatchUnit(const XMLCh unit);

    // The pieces of the text between matches, in a new vector the caller
    // owns; subEx, when given, receives a record of every match.
    RefArrayVectorOf<XMLCh>* tokenize(const char* const expression);
    RefArrayVectorOf<XMLCh>* tokenize(const char* const expression, const int start, const int end);
    RefArrayVectorOf<XMLCh>* tokenize(const XMLCh* const expression);
    RefArrayVectorOf<XMLCh>* tokenize(const XMLCh* const expression, const int start, const int end);
    RefArrayVectorOf<XMLCh>* tokenize(
        const XMLCh* const expression, const int start, const int end, RefVectorOf<Match>* const subEx);

    // The text (or its range) with every match replaced; "$n" in the
    // replacement stands for group n, "\$" and "\\" for '$' and '\'. The
    // result comes from the global array allocator (free it with delete[]).
    // An expression that matches the empty text throws RuntimeException
    // ReplacePatternCannotMatchZeroLength; a bad replacement
    // InvalidReplacePattern.
    XMLCh* replace(const char* const matchString, const char* const replaceString);
    XMLCh* replace(const char* const matchString, const char* const replaceString, const int start, const int end);
    XMLCh* replace(const XMLCh* const matchString, const XMLCh* const replaceString);
    XMLCh* replace(const XMLCh* const matchString, const XMLCh* const replaceString, const int start, const int end);

    // The bit of an option letter, 0 for any other character.
    static int getOptionValue(const XMLCh ch);

    // The class of the "u" word characters, looked up once per process and
    // cleared when the class registry is torn down.
    static RangeToken* fWordRange;

    RegularExpression(const RegularExpression&) = delete;
    RegularExpression& operator=(const RegularExpression&) = delete;

private:
    friend class RegularExpressionInternals;

    class Context;
    class ContextLease;
    struct StepBudget;

    // Every field cleared; the public constructors start here.
    explicit RegularExpression(MemoryManager* const manager);

    void setPattern(const XMLCh* const pattern, const XMLCh* const options);
    int parseOptions(const XMLCh* const options);
    void cleanUp();

    // Compiles, analyses and builds the searchers once.
    bool isPrepared() const;
    void prepare();
    void compile(const Token* const tok);
    Op* compile(const Token* const tok, Op* const next, const int reverse);
    Op* compileClosure(const Token* const tok, Op* const next, const int reverse);

    bool matchesIn(const XMLCh* const text, const int start, const int end, Match* const match, StepBudget& budget);
    bool searchIn(Context* const context, const XMLCh* const text);
    RefArrayVectorOf<XMLCh>* tokenizeIn(const XMLCh* const text, const int start, const int end,
        RefVectorOf<Match>* const subEx, StepBudget& budget);
    XMLCh* subInExp(const XMLCh* const repString, const XMLCh* const origString, const Match* const subEx);
    void appendSubstitution(XMLBuffer& buffer, const XMLCh* const repString, const XMLCh* const origString,
        const Match* const subEx) const;

    // The backtracking matcher: where the program from op, run from offset
    // in the direction (+1 forward, -1 backward), ended, or -1.
    int match(Context* const context, const Op* const op, const int offset, const short direction) const;
    int run(Context* const context, const Op* op, int offset, const short direction, const bool topLevel) const;
    bool matchChar(Context* const context, const int ch, int& offset, const short direction,
        const bool ignoreCase) const;
    bool matchDot(Context* const context, int& offset, const short direction) const;
    bool matchRange(Context* const context, const Op* const op, int& offset, const short direction) const;
    bool matchAnchor(Context* const context, const int ch, const int offset) const;
    bool matchBackReference(Context* const context, const int refNo, int& offset, const short direction,
        const bool ignoreCase) const;
    bool matchString(Context* const context, const XMLCh* const literal, const int length, int& offset,
        const short direction, const bool ignoreCase) const;
    bool matchCondition(Context* const context, const ConditionOp* const op, const int offset,
        const short direction) const;
    unsigned short getCharType(Context* const context, const XMLCh ch) const;
    unsigned short wordTypeAfter(Context* const context, const int offset) const;
    unsigned short wordTypeBefore(Context* const context, const int offset) const;
    // One attempt of the whole program from offset: its end, or -1.
    int attempt(Context* const context, const int offset) const;

    bool fHasBackReferences;
    bool fFixedStringOnly;
    int fNoGroups;
    int fMinLength;
    int fNoClosures;
    unsigned int fOptions;
    Context* fContext;
    BMPattern* fBMPattern;
    XMLCh* fPattern;
    XMLCh* fFixedString;
    Op* fOperations;
    Token* fTokenTree;
    RangeToken* fFirstChar;
    OpFactory fOpFactory;
    XMLMutex fMutex;
    TokenFactory* fTokenFactory;
    MemoryManager* fMemoryManager;
    // Set, with release, once preparation is complete: an empty program has
    // no first operation to tell it by.
    bool fPrepared;
    // The state machine of an "X" expression.
    RegxAutomaton* fAutomaton;
    // The number of operations of the program, for the matcher's tables.
    unsigned int fOpCount;
};

} // namespace tolvar

#endif
