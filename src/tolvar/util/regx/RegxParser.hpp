// Parses a pattern in the Perl-like syntax into a token tree made by the
// caller's TokenFactory: a recursive descent over one lexical item of
// look-ahead. Every point where the XML Schema dialect differs is virtual,
// and ParserForXMLSchema overrides it. Refusals are ParseException (or the
// bare XMLErrs code of a broken surrogate pair).
#ifndef TOLVAR_UTIL_REGX_REGXPARSER_HPP
#define TOLVAR_UTIL_REGX_REGXPARSER_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/XMLMutex.hpp>
#include <tolvar/util/XMemory.hpp>
#include <tolvar/util/regx/Token.hpp>

namespace tolvar {

class RangeToken;
class TokenFactory;
class XMLBuffer;

class RegxParser : public XMemory {
public:
    // Kinds of lexical item.
    enum parserState : unsigned short {
        REGX_T_CHAR = 0,
        REGX_T_EOF = 1,
        REGX_T_OR = 2,
        REGX_T_STAR = 3,
        REGX_T_PLUS = 4,
        REGX_T_QUESTION = 5,
        REGX_T_LPAREN = 6,
        REGX_T_RPAREN = 7,
        REGX_T_DOT = 8,
        REGX_T_LBRACKET = 9,
        REGX_T_BACKSOLIDUS = 10,
        REGX_T_CARET = 11,
        REGX_T_DOLLAR = 12,
        REGX_T_LPAREN2 = 13,
        REGX_T_LOOKAHEAD = 14,
        REGX_T_NEGATIVELOOKAHEAD = 15,
        REGX_T_LOOKBEHIND = 16,
        REGX_T_NEGATIVELOOKBEHIND = 17,
        REGX_T_INDEPENDENT = 18,
        REGX_T_SET_OPERATIONS = 19,
        REGX_T_POSIX_CHARCLASS_START = 20,
        REGX_T_COMMENT = 21,
        REGX_T_MODIFIERS = 22,
        REGX_T_CONDITION = 23,
        REGX_T_XMLSCHEMA_CC_SUBTRACTION = 24
    };

    // Lexer contexts: outside or inside a character class.
    static constexpr unsigned short S_NORMAL = 0;
    static constexpr unsigned short S_INBRACKETS = 1;
    static constexpr unsigned short S_INXBRACKETS = 2;

    // Groups, look-arounds, conditions, modifier groups and nested classes
    // may nest this deep; one more level is refused.
    static constexpr int MAX_NESTING = 256;
    // The most operations the compiled program of a pattern may have.
    static constexpr unsigned long long MAX_OPERATIONS = 1000000;

    // A back reference seen during the parse: the group it names and where
    // it stands.
    class ReferencePosition : public XMemory {
    public:
        ReferencePosition(const int refNo, const int position)
            : fReferenceNo(refNo)
            , fPosition(position)
        {
        }

        int fReferenceNo;
        int fPosition;
    };

    explicit RegxParser(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    virtual ~RegxParser();

    // The root of the tree; null without a token factory. One parse at a
    // time; the parser can parse again after an error.
    Token* parse(const XMLCh* const regxStr, const int options);

    // After a parse: the number of capturing groups plus one, and whether
    // the pattern refers to a group.
    int getNoGroups() const { return fNoGroups; }
    bool hasBackReferences() const { return fHasBackReferences; }
    int getOptions() const { return fOptions; }

    void setTokenFactory(TokenFactory* const tokFactory) { fTokenFactory = tokFactory; }
    TokenFactory* getTokenFactory() const { return fTokenFactory; }

    RegxParser(const RegxParser&) = delete;
    RegxParser& operator=(const RegxParser&) = delete;

protected:
    // Counts one open level for the life of a scope.
    class NestingLevel {
    public:
        explicit NestingLevel(RegxParser* const parser);
        ~NestingLevel();

        NestingLevel(const NestingLevel&) = delete;
        NestingLevel& operator=(const NestingLevel&) = delete;

    private:
        RegxParser* fParser;
    };

    virtual bool checkQuestion(const int off);
    virtual int decodeEscaped();
    virtual Token* processCaret();
    virtual Token* processDollar();
    virtual Token* processLook(const unsigned short tkType);
    virtual Token* processBacksolidus_A();
    virtual Token* processBacksolidus_z();
    virtual Token* processBacksolidus_Z();
    virtual Token* processBacksolidus_b();
    virtual Token* processBacksolidus_B();
    virtual Token* processBacksolidus_lt();
    virtual Token* processBacksolidus_gt();
    virtual Token* processBacksolidus_c();
    virtual Token* processBacksolidus_C();
    virtual Token* processBacksolidus_i();
    virtual Token* processBacksolidus_I();
    virtual Token* processBacksolidus_g();
    virtual Token* processBacksolidus_X();
    virtual Token* processBackReference();
    virtual Token* processStar(Token* const tok);
    virtual Token* processPlus(Token* const tok);
    virtual Token* processQuestion(Token* const tok);
    virtual Token* processParen();
    virtual Token* processParen2();
    virtual Token* processCondition();
    virtual Token* processModifiers();
    virtual Token* processIndependent();
    virtual RangeToken* parseCharacterClass(const bool useNRange);
    virtual RangeToken* parseSetOperations();
    virtual int processCInCharacterClass(RangeToken* const tok, const int ch);
    virtual RangeToken* getTokenForShorthand(const int ch);

    Token* parseRegx(const bool matchingRParen = false);
    Token* parseTerm(const bool matchingRParen = false);
    Token* parseFactor();
    Token* parseAtom();
    void processNext();
    RangeToken* processBacksolidus_pP(const int ch);

    // A backslash item inside a class: a shorthand, "\i"-style or property
    // class is merged into tok (true); any other escape leaves its character
    // in ch (false).
    bool processEscapeInClass(RangeToken* const tok, int& ch);
    // Reads the next item and gives back tok.
    Token* nextWith(Token* const tok);
    // Adds the characters of a named class to a class being built, keeping
    // the list compacted however many classes are merged.
    static void mergeClass(RangeToken* const tok, const RangeToken* const named);

    unsigned short getState() const { return fState; }
    int getCharData() const { return fCharData; }
    int getOffset() const { return fOffset; }
    void setParseContext(const unsigned short value) { fParseContext = value; }
    bool isSet(const int flag) const { return (fOptions & flag) == flag; }
    // The pattern as parsed (after option "x" has stripped it).
    const XMLCh* getPattern() const { return fString; }

    MemoryManager* fMemoryManager;

private:
    // The pattern's units from start up to end, terminated, in buffer.
    const XMLCh* unitsOf(XMLBuffer& buffer, const int start, const int end) const;
    Token* parseQuantity(Token* const atom);
    Token* closeGroup(Token* const tok);
    void checkReferences();
    void checkSize(const Token* const root) const;
    // Takes the escaped hex digits of "\x", "\u" and "\v" one lexical item
    // at a time.
    int hexDigits(const int count);
    int hexDigit();

    bool fHasBackReferences;
    int fOptions;
    int fOffset;
    int fNoGroups;
    unsigned short fParseContext;
    int fStringLen;
    unsigned short fState;
    int fCharData;
    XMLCh* fString;
    RefVectorOf<ReferencePosition>* fReferences;
    TokenFactory* fTokenFactory;
    XMLMutex fMutex;
    int fNesting;
};

} // namespace tolvar

#endif
