// Makes and owns every token of one parsed expression (or of the class
// registry). Tokens live as long as the factory; the empty token, the dot,
// the anchors and the two composite patterns are made once and shared.
// getRange reaches the process-wide class registry, setting it up on first
// use.
#ifndef TOLVAR_UTIL_REGX_TOKENFACTORY_HPP
#define TOLVAR_UTIL_REGX_TOKENFACTORY_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/XMLMutex.hpp>
#include <tolvar/util/regx/Token.hpp>

namespace tolvar {

class CharToken;
class ClosureToken;
class ConcatToken;
class ConditionToken;
class ModifierToken;
class ParenToken;
class RangeToken;
class StringToken;
class UnionToken;

class TokenFactory : public XMemory {
public:
    explicit TokenFactory(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~TokenFactory();

    // An anchor (TOK_ANCHOR) named by its letter when isAnchor, else a
    // character (TOK_CHAR).
    CharToken* createChar(const unsigned int ch, const bool isAnchor = false);
    RangeToken* createRange(const bool negRange = false);
    // An empty sequence list when isConcat, else an empty list of
    // alternatives.
    UnionToken* createUnion(const bool isConcat = false);
    ConcatToken* createConcat(Token* const tok1, Token* const tok2);
    ClosureToken* createClosure(Token* const tok, const bool isNonGreedy = false);
    ParenToken* createParenthesis(Token* const tok, const int noGroups = 0);
    // A look-around or independent group (types 20 to 24).
    ParenToken* createLook(const unsigned short tkType, Token* const tok);
    // A plain token of the type; the first TOK_EMPTY made is shared.
    Token* createToken(const unsigned short tkType);
    StringToken* createString(const XMLCh* const literal);
    StringToken* createBackReference(const int refNo);
    ModifierToken* createModifierGroup(Token* const child, const int add, const int mask);
    ConditionToken* createCondition(
        const int refNo, Token* const condition, Token* const yesFlow, Token* const noFlow);

    // The shared anchors.
    Token* getLineBegin();
    Token* getLineBegin2();
    Token* getLineEnd();
    Token* getStringBegin();
    Token* getStringEnd();
    Token* getStringEnd2();
    Token* getWordEdge();
    Token* getNotWordEdge();
    Token* getWordBegin();
    Token* getWordEnd();
    Token* getDot();

    // A character that is not a mark followed by any number of marks.
    Token* getCombiningCharacterSequence();
    // One grapheme: a base character, with viramas joining letters and any
    // number of combining characters.
    Token* getGraphemePattern();

    // The registry's class of a keyword, or its complement; null for a
    // keyword the registry does not know. The class belongs to the registry.
    RangeToken* getRange(const XMLCh* const keyword, const bool complement = false);

    // Sets up the process-wide class registry once: its tables, the four
    // categories and their range factories.
    void initializeRegistry();

    MemoryManager* getMemoryManager() const { return fMemoryManager; }

    // The registry has been set up; cleared when it is torn down.
    static bool fRangeInitialized;

    TokenFactory(const TokenFactory&) = delete;
    TokenFactory& operator=(const TokenFactory&) = delete;

private:
    template <class TToken> TToken* adopt(TToken* const tok);
    Token* anchor(Token*& slot, const XMLCh letter);

    XMLMutex fMutex;
    RefVectorOf<Token>* fTokens;
    Token* fEmpty;
    Token* fLineBegin;
    Token* fLineBegin2;
    Token* fLineEnd;
    Token* fStringBegin;
    Token* fStringEnd;
    Token* fStringEnd2;
    Token* fWordEdge;
    Token* fNotWordEdge;
    Token* fWordEnd;
    Token* fWordBegin;
    Token* fDot;
    Token* fCombining;
    Token* fGrapheme;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
