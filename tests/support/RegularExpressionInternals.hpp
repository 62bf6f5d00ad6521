// Read access for tests to what a regular expression made when it was
// prepared: the program, the analyses' results and the searchers.
#ifndef TOLVAR_TESTS_SUPPORT_REGULAREXPRESSIONINTERNALS_HPP
#define TOLVAR_TESTS_SUPPORT_REGULAREXPRESSIONINTERNALS_HPP

#include <tolvar/util/regx/RegularExpression.hpp>

namespace tolvar {

// Reads the fields of a RegularExpression directly, so tests can check what preparation produced.
// The accessors that take a non-const reference prepare the expression first if needed, so merely
// reading through them can change its state. Those that take a const reference report the fields
// as they stand and never trigger preparation. The pointers returned are the expression's own
// fields, not copies.
class RegularExpressionInternals {
public:
    static void prepare(RegularExpression& re)
    {
        if (!re.isPrepared())
            re.prepare();
    }
    static bool isPrepared(const RegularExpression& re) { return re.isPrepared(); }
    static const Op* program(RegularExpression& re)
    {
        prepare(re);
        return re.fOperations;
    }
    static unsigned int opCount(RegularExpression& re)
    {
        prepare(re);
        return re.fOpCount;
    }
    static int noClosures(RegularExpression& re)
    {
        prepare(re);
        return re.fNoClosures;
    }
    static int minLength(RegularExpression& re)
    {
        prepare(re);
        return re.fMinLength;
    }
    static const XMLCh* fixedString(RegularExpression& re)
    {
        prepare(re);
        return re.fFixedString;
    }
    static bool fixedStringOnly(RegularExpression& re)
    {
        prepare(re);
        return re.fFixedStringOnly;
    }
    static bool hasSearcher(RegularExpression& re)
    {
        prepare(re);
        // Tells only whether a searcher exists; the pointer itself is not handed out.
        return re.fBMPattern != 0;
    }
    static RangeToken* firstChar(RegularExpression& re)
    {
        prepare(re);
        return re.fFirstChar;
    }
    static const RegxAutomaton* automaton(RegularExpression& re)
    {
        prepare(re);
        return re.fAutomaton;
    }
    static bool hasBackReferences(const RegularExpression& re) { return re.fHasBackReferences; }
    static int noGroups(const RegularExpression& re) { return re.fNoGroups; }
    static unsigned int options(const RegularExpression& re) { return re.fOptions; }
    static Token* tokenTree(const RegularExpression& re) { return re.fTokenTree; }
    static TokenFactory* tokenFactory(const RegularExpression& re) { return re.fTokenFactory; }
    // Replaces the pointer alone: the former tree is not deleted and the prepared state is not
    // reset. The accessors will not prepare an already prepared expression again, so set the tree
    // before the first of them is called.
    static void setTokenTree(RegularExpression& re, Token* const tree) { re.fTokenTree = tree; }
};

} // namespace tolvar

#endif
