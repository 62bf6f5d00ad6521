// The compiled program of an XML Schema expression as a state machine, so
// that a value is matched in one pass without backtracking: an NFA whose
// states are the program's character tests, and, when it stays within its
// caps, the DFA over sets of those states, built once. Beyond the caps the
// NFA is simulated on state sets. Either way the time is linear in the text
// and the memory beside it linear in the program. Read-only once built.
#ifndef TOLVAR_UTIL_REGX_REGXAUTOMATON_HPP
#define TOLVAR_UTIL_REGX_REGXAUTOMATON_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMemory.hpp>

#include <cstddef>

namespace tolvar {

class Op;

class RegxAutomaton : public XMemory {
public:
    // The most DFA states, and transition entries, built before the DFA is
    // given up for the simulation.
    static constexpr unsigned int MAX_DFA_STATES = 10000;
    static constexpr unsigned int MAX_DFA_ENTRIES = 1u << 18;

    // The automaton of a program of opCount operations (null is the empty
    // program) under the expression's options: "i" compares characters and
    // strings by their upper-case forms, "s" lets the dot take LF and CR.
    // Null when the program holds an operation only backtracking can run
    // (anchors, back references, look-arounds, independent, modifier and
    // conditional groups), which the XML Schema syntax never makes.
    static RegxAutomaton* build(const Op* const program, const unsigned int opCount, const int options,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~RegxAutomaton();

    // Whether the units from start up to end are a match as a whole. The
    // DFA form needs no memory of its own; the simulation works in scratch,
    // getScratchSize() ints that the caller keeps from one call to the next.
    bool hasDFA() const { return fTable != 0; }
    bool dfaMatches(const XMLCh* const text, const int start, const int end) const;
    // The same up to the text's terminator, read in one pass.
    bool dfaMatches(const XMLCh* const text) const;
    // Whether some state of the DFA moves on the code point to a state that
    // is not dead; true when there is no DFA.
    bool movesOn(const unsigned int ch) const;
    bool simulate(const XMLCh* const text, const int start, const int end, int* const scratch) const;
    // The smallest offset s from start up to end for which the units from s
    // up to end are a match, or -1.
    int leftmostMatch(const XMLCh* const text, const int start, const int end, int* const scratch) const;

    std::size_t getScratchSize() const;
    unsigned int getNodeCount() const { return fNodeCount; }
    unsigned int getStateCount() const { return fStateCount; }
    unsigned int getClassCount() const { return fClassCount; }

    RegxAutomaton(const RegxAutomaton&) = delete;
    RegxAutomaton& operator=(const RegxAutomaton&) = delete;

    // One state of the NFA: a character test with its successor, a choice
    // of two successors (out2 -1: one), or the end of the program.
    struct Node {
        int kind;
        int pred;
        int out;
        int out2;
    };

private:
    class Builder;
    friend class Builder;

    explicit RegxAutomaton(MemoryManager* const manager);

    // Whether the character test pred admits the code point (a lone
    // surrogate unit counts as its own value).
    bool admits(const int pred, const int ch) const;
    unsigned int classOf(const unsigned int ch) const;
    template <class TAtEnd> bool walk(const XMLCh* p, const TAtEnd& atEnd) const;
    // Adds node and every state it leads to without a character to the list
    // (its length in count), marking them with stamp; start is the offset
    // where the thread began. Returns whether the end was reached.
    bool addClosure(const int node, const int stamp, int* const marks, int* const list, int& count,
        int* const stack, int* const starts, const int start) const;

    Node* fNodes;
    unsigned int fNodeCount;
    int fEntry;
    // The character tests reached from the entry without a character.
    int* fEntryNodes;
    unsigned int fEntryCount;
    // The character tests: pred p has the pairs from fPredIndex[p] up to
    // fPredIndex[p + 1] in fPredRanges (first, last, ascending, apart).
    int* fPredIndex;
    int* fPredRanges;
    unsigned int fPredCount;
    // The DFA: code points fall into classes that no test tells apart;
    // below 256 by table, above by the first of fHighStarts at or below them.
    unsigned short fLowClass[256];
    int* fHighStarts;
    unsigned short* fHighClasses;
    unsigned int fHighCount;
    unsigned int fClassCount;
    unsigned int fStateCount;
    // A row per state: fClassCount + 1 entries, the next state's row offset
    // per class and whether the state ends a match; row 0 is the dead state.
    int* fTable;
    int fStartRow;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
