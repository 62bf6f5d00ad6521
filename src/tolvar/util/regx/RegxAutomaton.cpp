/*
 * Turns a compiled program of regular expression operations into a nondeterministic automaton of
 * numbered nodes and, where the size limits allow, a table-driven DFA built from it. The builder
 * translates the operations into nodes and character tests, splits the code points into classes
 * that no test tells apart, and then makes DFA states out of sets of nodes. It hands its arrays
 * over to the automaton, which frees them. Whole-text matching walks the DFA table; without a
 * table, the node simulation gives the answer, and the leftmost search runs on the nodes too. Both
 * node-based routines work in a scratch area supplied by the caller.
 */
#include <tolvar/util/regx/RegxAutomaton.hpp>

#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/regx/ModifierOp.hpp>
#include <tolvar/util/regx/Op.hpp>
#include <tolvar/util/regx/RangeToken.hpp>
#include <tolvar/util/regx/RegularExpression.hpp>
#include <tolvar/util/regx/StringOp.hpp>
#include <tolvar/util/regx/UnionOp.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace tolvar {

namespace {

// A consume node reads one character that its test admits and goes on to out; a split node goes on
// to out and out2 without reading anything. An out2 of -1 means that there is no second way.
const int kConsume = 0;
const int kSplit = 1;
const int kAccept = 2;
// Node 0 is the end of the program; test 0 admits nothing.
const int kAcceptNode = 0;
const int kNoPred = 0;

const int kMaxCodePoint = 0x10FFFF;
// Both bounds are inclusive. Tests made for characters leave this span out, so a lone surrogate
// unit can be admitted only by a test made for a literal string.
const int kSurrogateFirst = 0xD800;
const int kSurrogateLast = 0xDFFF;
// The state sets of a DFA under construction may hold this many node ids
// in all before the DFA is given up.
const std::size_t kMaxSetPool = std::size_t(1) << 20;

// A growable array of plain values from a memory manager.
template <class T> class PodVector {
public:
    // Nothing is allocated here: fData stays null until the first growth, which is what release()
    // checks for.
    explicit PodVector(MemoryManager* const manager)
        : fData(0)
        , fSize(0)
        , fCapacity(0)
        , fManager(manager)
    {
    }
    ~PodVector() { fManager->deallocate(fData); }

    // The value must not refer to an element of this same array, because growing frees the old
    // storage before the value is read.
    void push(const T& value)
    {
        if (fSize == fCapacity)
            grow(fSize + 1);
        fData[fSize++] = value;
    }
    // Elements added by growing are left uninitialized, so the caller must fill them. Shrinking
    // keeps the storage, which is why resize(size() - 1) serves as a cheap pop elsewhere.
    void resize(const std::size_t size)
    {
        if (size > fCapacity)
            grow(size);
        fSize = size;
    }
    void assign(const std::size_t size, const T& value)
    {
        resize(size);
        std::fill(fData, fData + size, value);
    }
    void clear() { fSize = 0; }
    T& operator[](const std::size_t index) { return fData[index]; }
    const T& operator[](const std::size_t index) const { return fData[index]; }
    T* data() { return fData; }
    const T* data() const { return fData; }
    std::size_t size() const { return fSize; }
    void swap(PodVector& other)
    {
        std::swap(fData, other.fData);
        std::swap(fSize, other.fSize);
        std::swap(fCapacity, other.fCapacity);
    }
    // Hands the storage to the caller, who frees it through the manager.
    T* release()
    {
        // An array that never grew gets room for one element first, so that handing over an empty
        // array still goes through an allocation.
        if (!fData)
            grow(1);
        T* const data = fData;
        fData = 0;
        fSize = fCapacity = 0;
        return data;
    }

    PodVector(const PodVector&) = delete;
    PodVector& operator=(const PodVector&) = delete;

private:
    void grow(const std::size_t needed)
    {
        // Doubling from 16 keeps repeated pushes cheap; a larger request is met exactly. A first
        // push gives 16, and a resize to 65536 straight after it gives 65536 rather than 32.
        std::size_t capacity = fCapacity ? fCapacity * 2 : 16;
        if (capacity < needed)
            capacity = needed;
        // The bound keeps the byte count below from wrapping, and the doubling in the next call as
        // well.
        if (capacity > static_cast<std::size_t>(-1) / 2 / sizeof(T))
            throw std::bad_alloc();
        T* const grown = static_cast<T*>(fManager->allocate(capacity * sizeof(T)));
        // Elements are moved as raw bytes and no constructors or destructors run, so T must be a
        // type for which that is enough.
        if (fSize)
            std::memcpy(static_cast<void*>(grown), fData, fSize * sizeof(T));
        fManager->deallocate(fData);
        fData = grown;
        fCapacity = capacity;
    }

    T* fData;
    std::size_t fSize;
    std::size_t fCapacity;
    MemoryManager* fManager;
};

// Folds the high bits into the low ones, since the table picks a slot from the low bits alone.
// Without this, keys that differ only high up would crowd into the same slots.
std::uint64_t mixBits(std::uint64_t key)
{
    key ^= key >> 33;
    key *= 0xFF51AFD7ED558CCDull;
    key ^= key >> 33;
    return key;
}

// An open-addressing table of ids whose keys live elsewhere: the caller
// hashes a key and tells, by its id, whether a slot holds it.
class IdTable {
public:
    explicit IdTable(MemoryManager* const manager)
        : fSlots(manager)
        , fHashes(manager)
        , fCount(0)
        , fManager(manager)
    {
        // The slot count starts at 16 and only doubles, so it stays a power of two and size - 1
        // works as a mask. A slot of -1 is empty, hence ids must not be negative.
        fSlots.assign(16, -1);
        fHashes.assign(16, 0);
    }

    template <class TSame> int find(const std::uint64_t hash, TSame same) const
    {
        const std::size_t mask = fSlots.size() - 1;
        // Linear probing from the hash's own slot. It ends because add() keeps at least half of
        // the slots empty, so a probe for a missing key runs into a -1. The stored hash is
        // compared first to spare most calls of same.
        for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
            if (fSlots[i] < 0)
                return -1;
            if (fHashes[i] == hash && same(fSlots[i]))
                return fSlots[i];
        }
    }

    // Does not look for an equal key; callers run find() first and add only on a miss. With 16
    // slots, the ninth id triggers the rehash, since 9 * 2 > 16.
    void add(const std::uint64_t hash, const int id)
    {
        if ((fCount + 1) * 2 > fSlots.size())
            rehash();
        place(hash, id);
        ++fCount;
    }

private:
    void place(const std::uint64_t hash, const int id)
    {
        const std::size_t mask = fSlots.size() - 1;
        std::size_t i = static_cast<std::size_t>(hash) & mask;
        while (fSlots[i] >= 0)
            i = (i + 1) & mask;
        fSlots[i] = id;
        fHashes[i] = hash;
    }

    void rehash()
    {
        // The old arrays are swapped out and reinserted from their stored hashes, because the keys
        // are not at hand here. Slot positions depend on the mask, so copying the slots as they
        // are would lose entries.
        PodVector<int> oldSlots(fManager);
        PodVector<std::uint64_t> oldHashes(fManager);
        oldSlots.swap(fSlots);
        oldHashes.swap(fHashes);
        fSlots.assign(oldSlots.size() * 2, -1);
        fHashes.assign(oldSlots.size() * 2, 0);
        for (std::size_t i = 0; i < oldSlots.size(); ++i) {
            if (oldSlots[i] >= 0)
                place(oldHashes[i], oldSlots[i]);
        }
    }

    PodVector<int> fSlots;
    PodVector<std::uint64_t> fHashes;
    std::size_t fCount;
    MemoryManager* fManager;
};

// A value per 64-bit key.
class KeyMap {
public:
    explicit KeyMap(MemoryManager* const manager)
        : fKeys(manager)
        , fValues(manager)
        , fIds(manager)
    {
    }

    // The key's value, or -1.
    int find(const std::uint64_t key) const
    {
        // The id table holds positions in fKeys and fValues, so a hit is confirmed by comparing
        // the real key and then translated into the value.
        const int id = fIds.find(
            mixBits(key), [this, key](const int known) { return fKeys[static_cast<std::size_t>(known)] == key; });
        return id < 0 ? -1 : fValues[static_cast<std::size_t>(id)];
    }

    // The key must not be present yet. Values should not be negative, as find() uses -1 for a
    // missing key.
    void add(const std::uint64_t key, const int value)
    {
        const int id = static_cast<int>(fKeys.size());
        fKeys.push(key);
        fValues.push(value);
        fIds.add(mixBits(key), id);
    }

private:
    PodVector<std::uint64_t> fKeys;
    PodVector<int> fValues;
    IdTable fIds;
};

bool isSurrogate(const int ch)
{
    return ch >= kSurrogateFirst && ch <= kSurrogateLast;
}

// Pairs (first, last) in ascending order that lie apart.
typedef PodVector<int> PairList;

// Only the last pair is looked at, so calls must come with ascending first values. Touching pairs
// are merged, not just overlapping ones: after (0x30, 0x39), adding (0x3A, 0x40) leaves (0x30,
// 0x40). makeClasses() relies on the gaps this guarantees. An empty range, first > last, adds
// nothing.
void addPair(PairList& pairs, const int first, const int last)
{
    if (first > last)
        return;
    const std::size_t n = pairs.size();
    if (n && pairs[n - 1] + 1 >= first) {
        if (last > pairs[n - 1])
            pairs[n - 1] = last;
        return;
    }
    pairs.push(first);
    pairs.push(last);
}

// The pairs without the surrogate units, which no character test reads.
void addWithoutSurrogates(PairList& pairs, const int first, const int last)
{
    // A range on one side of the surrogates makes one of these calls empty, and addPair() drops
    // it. The range 0 to 0x10FFFF becomes (0, 0xD7FF) and (0xE000, 0x10FFFF).
    addPair(pairs, first, std::min(last, kSurrogateFirst - 1));
    addPair(pairs, std::max(first, kSurrogateLast + 1), last);
}

} // namespace

// ---------------------------------------------------------------------------
//  Building
// ---------------------------------------------------------------------------
class RegxAutomaton::Builder {
public:
    Builder(RegxAutomaton& automaton, const int options, MemoryManager* const manager)
        : fAutomaton(automaton)
        , fIgnoreCase((options & RegularExpression::IGNORE_CASE) != 0)
        , fSingleLine((options & RegularExpression::SINGLE_LINE) != 0)
        , fManager(manager)
        , fNodes(manager)
        , fPredIndex(manager)
        , fPredRanges(manager)
        , fEntryOf(manager)
        , fWork(manager)
        , fPredKeys(manager)
        , fUpper(manager)
        , fFoldStart(manager)
        , fFoldOrder(manager)
        , fMarks(manager)
        , fStack(manager)
    {
        // Test p owns the bounds from fPredIndex[p] up to fPredIndex[p + 1], so the index has one
        // entry more than there are tests. The two zeros give test 0 an empty span.
        fPredIndex.push(0);
        fPredIndex.push(0); // test 0: nothing
    }

    bool buildNfa(const Op* const program, const unsigned int opCount);
    void buildDfa();

private:
    int nodeFor(const Op* const op);
    int nodesNeeded(const Op* const op) const;
    bool fill(const Op* const op);
    int newNode(const int kind, const int pred, const int out, const int out2);
    void setNode(const int index, const int kind, const int pred, const int out, const int out2);

    int charPred(const int ch, const bool literalUnit);
    int dotPred();
    int rangePred(const Token* const token);
    int finishPred(PairList& pairs);
    int upperOf(const int ch);
    void makeFoldTables();

    // The DFA's pieces.
    bool makeClasses();
    bool makeStates();
    // The consume nodes reached from seeds without a character, sorted, in
    // set; returns whether the end of the program is among them.
    bool closureOf(const int* const seeds, const std::size_t count, PodVector<int>& set);

    RegxAutomaton& fAutomaton;
    bool fIgnoreCase;
    bool fSingleLine;
    MemoryManager* fManager;

    PodVector<Node> fNodes;
    PodVector<int> fPredIndex;
    PodVector<int> fPredRanges;
    PodVector<int> fEntryOf;
    PodVector<const Op*> fWork;
    // Points at a map local to buildNfa() and is null outside it, so the functions that make tests
    // may run only while that call is filling operations.
    KeyMap* fPredMap = 0;
    PodVector<std::uint64_t> fPredKeys;
    int fDotPred = -1;

    PodVector<unsigned short> fUpper;
    PodVector<int> fFoldStart;
    PodVector<unsigned short> fFoldOrder;

    PodVector<int> fMarks;
    PodVector<int> fStack;
    int fStamp = 0;

    // Classes of the DFA.
    PodVector<int>* fPredClassIndex = 0;
    // Like fPredClassIndex, this points at a local of buildDfa(). Together they list the classes
    // that each test admits, passed from makeClasses() to makeStates().
    PodVector<int>* fPredClasses = 0;
};

int RegxAutomaton::Builder::newNode(const int kind, const int pred, const int out, const int out2)
{
    const Node node = { kind, pred, out, out2 };
    fNodes.push(node);
    return static_cast<int>(fNodes.size() - 1);
}

void RegxAutomaton::Builder::setNode(const int index, const int kind, const int pred, const int out, const int out2)
{
    const Node node = { kind, pred, out, out2 };
    // Nodes are addressed by index, not by pointer, because making further nodes can move the
    // array.
    fNodes[static_cast<std::size_t>(index)] = node;
}

// Must agree with what fill() writes, since the nodes of an operation are reserved in one
// consecutive block before it is filled. A surrogate pair takes one node, so the units 0x61,
// 0xD83D, 0xDE00 need two.
int RegxAutomaton::Builder::nodesNeeded(const Op* const op) const
{
    switch (op->getOpType()) {
    case Op::OP_STRING: {
        const StringOp* const string = static_cast<const StringOp*>(op);
        const XMLCh* const literal = string->getLiteral();
        int count = 0;
        for (int i = 0; i < string->getLength(); ++i, ++count) {
            if (literal[i] >= 0xD800 && literal[i] <= 0xDBFF && i + 1 < string->getLength()
                && literal[i + 1] >= 0xDC00 && literal[i + 1] <= 0xDFFF)
                ++i;
        }
        return count ? count : 1;
    }
    case Op::OP_UNION: {
        const int size = static_cast<const UnionOp*>(op)->getSize();
        // A union of n alternatives is a chain of n - 1 two-way splits; with none or one, a single
        // node still stands for the operation.
        return size > 2 ? size - 1 : 1;
    }
    default:
        return 1;
    }
}

// The first node of an operation's states, made (and queued to be filled)
// on first sight; the program's end is node 0.
int RegxAutomaton::Builder::nodeFor(const Op* const op)
{
    if (!op)
        return kAcceptNode;
    // The operation's index must lie below the opCount given to buildNfa(). The reference stays
    // good while nodes are added, since they go into a different array.
    int& entry = fEntryOf[op->getIndex()];
    if (entry >= 0)
        return entry;
    const int first = static_cast<int>(fNodes.size());
    // The entry is recorded before the operation is filled, so a loop that leads back to it finds
    // these nodes instead of making new ones without end.
    entry = first;
    const int count = nodesNeeded(op);
    for (int i = 0; i < count; ++i)
        newNode(kConsume, kNoPred, -1, -1);
    // Queuing instead of recursing keeps the call depth constant, however long the program is.
    fWork.push(op);
    return first;
}

bool RegxAutomaton::Builder::buildNfa(const Op* const program, const unsigned int opCount)
{
    KeyMap predMap(fManager);
    fPredMap = &predMap;
    fEntryOf.assign(opCount ? opCount : 1, -1);
    // This has to be the first node made, because kAcceptNode is the fixed index 0.
    newNode(kAccept, kNoPred, -1, -1);
    const int entry = nodeFor(program);
    while (fWork.size()) {
        const Op* const op = fWork[fWork.size() - 1];
        fWork.resize(fWork.size() - 1);
        // One operation that has no translation gives up the whole automaton. Nothing has been
        // handed over yet at this point, so there is nothing to undo.
        if (!fill(op)) {
            fPredMap = 0;
            return false;
        }
    }
    fPredMap = 0;

    fAutomaton.fEntry = entry;
    fAutomaton.fNodeCount = static_cast<unsigned int>(fNodes.size());
    fAutomaton.fPredCount = static_cast<unsigned int>(fPredIndex.size() - 1);
    // The marks can be sized only now that no more nodes will be made; closureOf() indexes them by
    // node.
    fMarks.assign(fNodes.size(), 0);
    fStamp = 0;

    // The character tests a thread meets first, for the search.
    PodVector<int> entryNodes(fManager);
    closureOf(&entry, 1, entryNodes);
    fAutomaton.fEntryCount = static_cast<unsigned int>(entryNodes.size());
    // The list leaves out the end of the program and nodes whose test is test 0; leftmostMatch()
    // uses it for starts inside a surrogate pair.
    fAutomaton.fEntryNodes = entryNodes.release();

    // The DFA reads the tests before they are handed over.
    buildDfa();
    // Release comes last because buildDfa() reads the nodes as well as the tests. After this the
    // builder's arrays are empty and the automaton owns the storage.
    fAutomaton.fNodes = fNodes.release();
    fAutomaton.fPredIndex = fPredIndex.release();
    fAutomaton.fPredRanges = fPredRanges.release();
    return true;
}

// Overwrites the placeholder nodes that nodeFor() reserved. Calls to nodeFor() for the operations
// that follow may grow fNodes, but the index in first stays valid.
bool RegxAutomaton::Builder::fill(const Op* const op)
{
    const int first = fEntryOf[op->getIndex()];
    switch (op->getOpType()) {
    case Op::OP_DOT: {
        const int pred = dotPred();
        setNode(first, kConsume, pred, nodeFor(op->getNextOp()), -1);
        return true;
    }
    case Op::OP_CHAR: {
        const int pred = charPred(op->getData(), false);
        setNode(first, kConsume, pred, nodeFor(op->getNextOp()), -1);
        return true;
    }
    case Op::OP_RANGE:
    case Op::OP_NRANGE: {
        const int pred = rangePred(op->getToken());
        setNode(first, kConsume, pred, nodeFor(op->getNextOp()), -1);
        return true;
    }
    case Op::OP_STRING: {
        const StringOp* const string = static_cast<const StringOp*>(op);
        const XMLCh* const literal = string->getLiteral();
        const int length = string->getLength();
        const int next = nodeFor(op->getNextOp());
        if (length == 0) {
            // An empty literal reads nothing and becomes a split with one way out, which passes
            // straight to the next operation.
            setNode(first, kSplit, kNoPred, next, -1);
            return true;
        }
        int node = first;
        for (int i = 0; i < length; ++i, ++node) {
            int ch = literal[i];
            if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < length && literal[i + 1] >= 0xDC00
                && literal[i + 1] <= 0xDFFF) {
                // For 0xD83D, 0xDE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra
                // step of i skips the low unit, while node moves on by just one.
                ch = 0x10000 + ((ch - 0xD800) << 10) + (literal[i + 1] - 0xDC00);
                ++i;
            }
            const int pred = charPred(ch, true);
            setNode(node, kConsume, pred, i + 1 < length ? node + 1 : next, -1);
        }
        return true;
    }
    case Op::OP_UNION: {
        const UnionOp* const alternatives = static_cast<const UnionOp*>(op);
        const int size = alternatives->getSize();
        if (size == 0) {
            // With no alternatives there is no way through. Test 0 admits nothing, so a thread
            // that arrives here dies and the target is never taken.
            setNode(first, kConsume, kNoPred, kAcceptNode, -1);
            return true;
        }
        if (size == 1) {
            const int only = nodeFor(alternatives->elementAt(0));
            setNode(first, kSplit, kNoPred, only, -1);
            return true;
        }
        // Each split offers one alternative and the rest of the chain; the last split offers the
        // final two. With four alternatives: first goes to e0 or first + 1, that to e1 or first +
        // 2, and that to e2 or e3.
        for (int i = 0; i < size - 1; ++i) {
            const int taken = nodeFor(alternatives->elementAt(i));
            const int rest = i + 2 < size ? first + i + 1 : nodeFor(alternatives->elementAt(size - 1));
            setNode(first + i, kSplit, kNoPred, taken, rest);
        }
        return true;
    }
    case Op::OP_QUESTION:
    case Op::OP_CLOSURE:
    case Op::OP_NONGREEDY_QUESTION:
    // Greedy and non-greedy forms give the same nodes, because the matchers here report only
    // whether a match exists or where it starts, and neither depends on which way is preferred.
    // Whether the body repeats is decided by where the child's chain of operations leads.
    case Op::OP_NONGREEDY_CLOSURE: {
        const int body = nodeFor(op->getChild());
        const int next = nodeFor(op->getNextOp());
        setNode(first, kSplit, kNoPred, body, next);
        return true;
    }
    // Capture boundaries read nothing and are passed through; the automaton keeps no group
    // positions.
    case Op::OP_CAPTURE: {
        const int next = nodeFor(op->getNextOp());
        setNode(first, kSplit, kNoPred, next, -1);
        return true;
    }
    default:
        // Any other kind of operation cannot be expressed with these nodes, so build() ends up
        // returning 0.
        return false;
    }
}

int RegxAutomaton::Builder::finishPred(PairList& pairs)
{
    for (std::size_t i = 0; i < pairs.size(); ++i)
        fPredRanges.push(pairs[i]);
    fPredIndex.push(static_cast<int>(fPredRanges.size()));
    // The id is that of the span just closed. With the index at {0, 0}, the first real test with
    // one pair makes it {0, 0, 2} and gets id 1.
    return static_cast<int>(fPredIndex.size() - 2);
}

int RegxAutomaton::Builder::upperOf(const int ch)
{
    XMLCh one[2] = { static_cast<XMLCh>(ch), 0 };
    XMLString::upperCase(one);
    return one[0];
}

// Every BMP unit by its upper-case form: the units that compare equal to
// a character ignoring case are those of one bucket.
void RegxAutomaton::Builder::makeFoldTables()
{
    const int units = 0x10000;
    fUpper.resize(units);
    // A counting sort. Counts are kept one place up, at upper + 1, so that the running sum below
    // turns them into bucket starts: bucket u is fFoldOrder from fFoldStart[u] up to fFoldStart[u
    // + 1].
    fFoldStart.assign(units + 1, 0);
    for (int x = 0; x < units; ++x) {
        const int upper = isSurrogate(x) ? x : upperOf(x);
        fUpper[static_cast<std::size_t>(x)] = static_cast<unsigned short>(upper);
        if (!isSurrogate(x))
            ++fFoldStart[static_cast<std::size_t>(upper) + 1];
    }
    for (int u = 0; u < units; ++u)
        fFoldStart[static_cast<std::size_t>(u) + 1] += fFoldStart[static_cast<std::size_t>(u)];
    fFoldOrder.resize(units);
    // The copy serves as write positions, leaving fFoldStart intact. Units are visited in
    // ascending order, so each bucket comes out sorted, as addPair() requires in charPred().
    PodVector<int> fillAt(fManager);
    fillAt.resize(units);
    std::memcpy(fillAt.data(), fFoldStart.data(), units * sizeof(int));
    for (int x = 0; x < units; ++x) {
        if (!isSurrogate(x))
            fFoldOrder[static_cast<std::size_t>(fillAt[fUpper[static_cast<std::size_t>(x)]]++)]
                = static_cast<unsigned short>(x);
    }
}

int RegxAutomaton::Builder::charPred(const int ch, const bool literalUnit)
{
    // A character test reads a lone surrogate as no character; a literal
    // string compares it as the unit it is.
    if (isSurrogate(ch) && !literalUnit)
        return kNoPred;

    // Folding covers BMP characters only; supplementary characters and lone surrogates are
    // compared exactly even when case is ignored.
    const bool folded = fIgnoreCase && ch < 0x10000 && !isSurrogate(ch);
    // The tables cost a pass over all 65536 units, so they are made at the first test that needs
    // them.
    if (folded && !fUpper.size())
        makeFoldTables();
    // Keying by the upper-case form lets both cases share one test: 'a' and 'A' each look up 0x41
    // with bit 32 set.
    const int keyValue = folded ? fUpper[static_cast<std::size_t>(ch)] : ch;
    const std::uint64_t key = (folded ? std::uint64_t(1) << 32 : 0) | static_cast<std::uint64_t>(keyValue);
    const int known = fPredMap->find(key);
    if (known >= 0)
        return known;

    PairList pairs(fManager);
    if (folded) {
        const int from = fFoldStart[static_cast<std::size_t>(keyValue)];
        const int to = fFoldStart[static_cast<std::size_t>(keyValue) + 1];
        for (int i = from; i < to; ++i) {
            const int unit = fFoldOrder[static_cast<std::size_t>(i)];
            addPair(pairs, unit, unit);
        }
    } else {
        addPair(pairs, ch, ch);
    }
    const int pred = finishPred(pairs);
    fPredMap->add(key, pred);
    return pred;
}

int RegxAutomaton::Builder::dotPred()
{
    if (fDotPred >= 0)
        return fDotPred;
    // The XML Schema dot takes every character but LF and CR ("s": every
    // one).
    PairList pairs(fManager);
    if (fSingleLine) {
        addWithoutSurrogates(pairs, 0, kMaxCodePoint);
    } else {
        // The gaps between the three ranges are 0x0A and 0x0D.
        addPair(pairs, 0, 0x09);
        addPair(pairs, 0x0B, 0x0C);
        addWithoutSurrogates(pairs, 0x0E, kMaxCodePoint);
    }
    fDotPred = finishPred(pairs);
    return fDotPred;
}

int RegxAutomaton::Builder::rangePred(const Token* const token)
{
    // The key is the token's address, so operations that share a token share its test. The high
    // bits keep these keys apart from those of charPred(), which do not go beyond bit 32.
    const std::uint64_t key = (std::uint64_t(3) << 60) ^ reinterpret_cast<std::uintptr_t>(token);
    const int known = fPredMap->find(key);
    if (known >= 0)
        return known;

    const RangeToken* const range = static_cast<const RangeToken*>(token);
    const int* const values = range->getRangeValues();
    const std::size_t count = values ? range->getElemCount() / 2 : 0;
    // The values are put in order first, because the merging below compares a range with the last
    // one kept and nothing earlier.
    PodVector<std::pair<int, int>> sorted(fManager);
    for (std::size_t i = 0; i < count; ++i)
        sorted.push(std::make_pair(values[2 * i], values[2 * i + 1]));
    std::sort(sorted.data(), sorted.data() + sorted.size());

    PairList listed(fManager);
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        // Bounds are clipped to the code points; a range that is reversed or lies wholly outside
        // is dropped.
        const int first = std::max(sorted[i].first, 0);
        const int last = std::min(sorted[i].second, kMaxCodePoint);
        if (first > last)
            continue;
        const std::size_t n = listed.size();
        if (n && listed[n - 1] + 1 >= first) {
            if (last > listed[n - 1])
                listed[n - 1] = last;
        } else {
            listed.push(first);
            listed.push(last);
        }
    }

    PairList pairs(fManager);
    if (token->getTokenType() == Token::TOK_NRANGE) {
        // The complement is made of the gaps between the listed ranges. For A to Z alone: 0 to
        // 0x40, then 0x5B to 0xD7FF and 0xE000 to 0x10FFFF. A range that starts at 0 or ends at
        // the last code point makes an empty gap, which addPair() drops.
        int from = 0;
        for (std::size_t i = 0; i < listed.size(); i += 2) {
            addWithoutSurrogates(pairs, from, listed[i] - 1);
            from = listed[i + 1] + 1;
        }
        addWithoutSurrogates(pairs, from, kMaxCodePoint);
    } else {
        for (std::size_t i = 0; i < listed.size(); i += 2)
            addWithoutSurrogates(pairs, listed[i], listed[i + 1]);
    }
    const int pred = finishPred(pairs);
    fPredMap->add(key, pred);
    return pred;
}

// ---------------------------------------------------------------------------
//  The DFA
// ---------------------------------------------------------------------------
void RegxAutomaton::Builder::buildDfa()
{
    PodVector<int> predClassIndex(fManager);
    PodVector<int> predClasses(fManager);
    fPredClassIndex = &predClassIndex;
    fPredClasses = &predClasses;
    // If the states go past the limits, the class tables already given to the automaton are freed
    // and cleared. If makeClasses() fails, it has not handed any over. Either way fTable stays
    // null and the nodes remain usable.
    if (makeClasses() && !makeStates()) {
        fManager->deallocate(fAutomaton.fHighStarts);
        fManager->deallocate(fAutomaton.fHighClasses);
        fAutomaton.fHighStarts = 0;
        fAutomaton.fHighClasses = 0;
        fAutomaton.fHighCount = 0;
        fAutomaton.fClassCount = 0;
    }
    fPredClassIndex = 0;
    fPredClasses = 0;
}

// Splits the code points into the classes that no test tells apart: a
// sweep over the tests' bounds keeps the set of tests in force, and each
// distinct set is a class.
bool RegxAutomaton::Builder::makeClasses()
{
    const std::size_t predCount = fPredIndex.size() - 1;
    const std::size_t words = (predCount + 63) / 64;

    // Events: a test starts (bit 32 clear) or ends at a code point.
    PodVector<std::uint64_t> events(fManager);
    for (std::size_t p = 0; p < predCount; ++p) {
        for (int i = fPredIndex[p]; i < fPredIndex[p + 1]; i += 2) {
            const std::uint64_t first = static_cast<std::uint64_t>(fPredRanges[static_cast<std::size_t>(i)]);
            const std::uint64_t end = static_cast<std::uint64_t>(fPredRanges[static_cast<std::size_t>(i) + 1]) + 1;
            // The code point sits from bit 33 up and the test number in the low 32 bits, so
            // sorting the plain integers orders events by code point, starts ahead of ends. The
            // ranges of one test never touch, so a test cannot start and end at the same point; if
            // they did, the end would wipe out the start.
            events.push((first << 33) | p);
            events.push((end << 33) | (std::uint64_t(1) << 32) | p);
        }
    }
    std::sort(events.data(), events.data() + events.size());

    PodVector<std::uint64_t> active(fManager);
    active.assign(words ? words : 1, 0);
    PodVector<std::uint64_t> signatures(fManager);
    IdTable classIds(fManager);
    PodVector<int> starts(fManager);
    PodVector<unsigned short> classes(fManager);
    unsigned int classCount = 0;

    std::size_t e = 0;
    // Each round takes the events at one point and then jumps to the next event. A lone test for
    // 'a' gives class 0 from 0, class 1 from 0x61 and class 0 again from 0x62. Ends at 0x110000
    // are not reached, as the loop stops there.
    for (long long at = 0; at <= kMaxCodePoint;) {
        while (e < events.size() && static_cast<long long>(events[e] >> 33) == at) {
            const std::uint64_t p = events[e] & 0xFFFFFFFFu;
            if (events[e] & (std::uint64_t(1) << 32))
                active[p / 64] &= ~(std::uint64_t(1) << (p % 64));
            else
                active[p / 64] |= std::uint64_t(1) << (p % 64);
            ++e;
        }
        std::uint64_t hash = 0x9E3779B97F4A7C15ull;
        for (std::size_t w = 0; w < words; ++w)
            hash = mixBits(hash ^ active[w]) + w;
        const std::uint64_t* const current = active.data();
        // Hash equality alone does not decide; the full bit set is compared, since a collision
        // would merge characters that some test treats differently.
        int id = classIds.find(hash, [&](const int known) {
            return std::memcmp(signatures.data() + static_cast<std::size_t>(known) * words, current,
                       words * sizeof(std::uint64_t))
                == 0;
        });
        if (id < 0) {
            // Class numbers are stored as unsigned short, so the DFA is given up rather than let a
            // number wrap.
            if (classCount >= 0xFFFF)
                return false;
            id = static_cast<int>(classCount++);
            for (std::size_t w = 0; w < words; ++w)
                signatures.push(current[w]);
            classIds.add(hash, id);
        }
        if (!classes.size() || classes[classes.size() - 1] != id) {
            starts.push(static_cast<int>(at));
            classes.push(static_cast<unsigned short>(id));
        }
        at = e < events.size() ? static_cast<long long>(events[e] >> 33) : kMaxCodePoint + 1;
    }

    // Below 256 by table; from 256 on by the last start at or below.
    std::size_t run = 0;
    // run moves forward only, as both ch and starts ascend. classes[0] begins at 0, so each ch has
    // a run that covers it.
    for (int ch = 0; ch < 256; ++ch) {
        while (run + 1 < starts.size() && starts[run + 1] <= ch)
            ++run;
        fAutomaton.fLowClass[ch] = classes[run];
    }
    PodVector<int> highStarts(fManager);
    PodVector<unsigned short> highClasses(fManager);
    while (run + 1 < starts.size() && starts[run + 1] <= 256)
        ++run;
    // The run that covers 256 may have begun earlier, so it is entered with 256 as its start. This
    // also makes the list non-empty, which the search in classOf() needs.
    highStarts.push(256);
    highClasses.push(classes[run]);
    for (std::size_t i = run + 1; i < starts.size(); ++i) {
        highStarts.push(starts[i]);
        highClasses.push(classes[i]);
    }
    fAutomaton.fHighCount = static_cast<unsigned int>(highStarts.size());
    fAutomaton.fHighStarts = highStarts.release();
    fAutomaton.fHighClasses = highClasses.release();
    fAutomaton.fClassCount = classCount;

    // The classes of each test, for the transitions.
    PodVector<int>& index = *fPredClassIndex;
    PodVector<int>& list = *fPredClasses;
    // The same counting layout as for the fold tables: the classes of test p end up in list from
    // index[p] up to index[p + 1], in ascending order.
    index.assign(predCount + 1, 0);
    for (unsigned int c = 0; c < classCount; ++c) {
        for (std::size_t p = 0; p < predCount; ++p) {
            if (signatures[c * words + p / 64] & (std::uint64_t(1) << (p % 64)))
                ++index[p + 1];
        }
    }
    for (std::size_t p = 0; p < predCount; ++p)
        index[p + 1] += index[p];
    list.resize(static_cast<std::size_t>(index[predCount]));
    PodVector<int> fillAt(fManager);
    fillAt.resize(predCount + 1);
    std::memcpy(fillAt.data(), index.data(), (predCount + 1) * sizeof(int));
    for (unsigned int c = 0; c < classCount; ++c) {
        for (std::size_t p = 0; p < predCount; ++p) {
            if (signatures[c * words + p / 64] & (std::uint64_t(1) << (p % 64)))
                list[static_cast<std::size_t>(fillAt[p]++)] = static_cast<int>(c);
        }
    }
    return true;
}

bool RegxAutomaton::Builder::closureOf(const int* const seeds, const std::size_t count, PodVector<int>& set)
{
    // A node counts as visited when its mark equals the current stamp, so a new closure needs no
    // clearing. Just before the stamp would overflow, the marks are wiped and numbering restarts
    // at 1.
    if (++fStamp == 0x7FFFFFFF) {
        std::fill(fMarks.data(), fMarks.data() + fMarks.size(), 0);
        fStamp = 1;
    }
    set.clear();
    bool accepts = false;
    for (std::size_t s = 0; s < count; ++s) {
        fStack.clear();
        fStack.push(seeds[s]);
        while (fStack.size()) {
            const int node = fStack[fStack.size() - 1];
            fStack.resize(fStack.size() - 1);
            // Marks are set when a node is popped, so the stack can hold duplicates and the -1 of
            // a missing second way; both are dropped here. The mark is also what ends cycles made
            // of splits alone.
            if (node < 0 || fMarks[static_cast<std::size_t>(node)] == fStamp)
                continue;
            fMarks[static_cast<std::size_t>(node)] = fStamp;
            const Node& n = fNodes[static_cast<std::size_t>(node)];
            if (n.kind == kSplit) {
                fStack.push(n.out2);
                fStack.push(n.out);
            } else if (n.kind == kAccept) {
                // The end of the program is reported through the result and left out of the set,
                // so two states with equal sets can still differ in whether they accept.
                accepts = true;
            } else if (n.pred != kNoPred) {
                set.push(node);
            }
        }
    }
    // States are recognized by comparing sets byte for byte, so equal sets must have the same
    // order whichever way they were reached.
    std::sort(set.data(), set.data() + set.size());
    return accepts;
}

bool RegxAutomaton::Builder::makeStates()
{
    const std::size_t classCount = fAutomaton.fClassCount;
    // A row has one column per class and a last one that tells whether the state accepts.
    const std::size_t width = classCount + 1;

    PodVector<int> pool(fManager);
    PodVector<std::size_t> setStart(fManager);
    PodVector<char> accepting(fManager);
    IdTable stateIds(fManager);
    PodVector<int> table(fManager);
    PodVector<int> set(fManager);

    const auto hashOf = [](const int* const nodes, const std::size_t count, const bool accepts) {
        std::uint64_t hash = accepts ? 0x51ED27ull : 0x2545F491ull;
        for (std::size_t i = 0; i < count; ++i)
            hash = mixBits(hash ^ static_cast<std::uint64_t>(nodes[i])) + i;
        return hash;
    };
    // The id of the state of set, made when new; -1 past the caps.
    const auto stateOf = [&](const bool accepts) {
        const std::uint64_t hash = hashOf(set.data(), set.size(), accepts);
        const int known = stateIds.find(hash, [&](const int id) {
            const std::size_t from = setStart[static_cast<std::size_t>(id)];
            const std::size_t size = setStart[static_cast<std::size_t>(id) + 1] - from;
            return size == set.size() && (accepting[static_cast<std::size_t>(id)] != 0) == accepts
                && std::memcmp(pool.data() + from, set.data(), size * sizeof(int)) == 0;
        });
        if (known >= 0)
            return known;
        const std::size_t id = accepting.size();
        if (id >= MAX_DFA_STATES || (id + 1) * width > MAX_DFA_ENTRIES || pool.size() + set.size() > kMaxSetPool)
            return -1;
        for (std::size_t i = 0; i < set.size(); ++i)
            pool.push(set[i]);
        setStart.push(pool.size());
        accepting.push(accepts ? 1 : 0);
        stateIds.add(hash, static_cast<int>(id));
        return static_cast<int>(id);
    };

    setStart.push(0);
    set.clear();
    // The empty, non-accepting set has to be made first to become state 0, since row 0 means
    // failure in walk(). Its result can be ignored: if it does not fit, the start state will not
    // fit either and the check below gives up.
    stateOf(false); // the dead state
    const int entry = fAutomaton.fEntry;
    const bool startAccepts = closureOf(&entry, 1, set);
    const int start = stateOf(startAccepts);
    if (start < 0)
        return false;

    // Successors per class, gathered as chained lists.
    PodVector<int> heads(fManager);
    heads.assign(classCount ? classCount : 1, -1);
    PodVector<int> links(fManager);
    PodVector<int> targets(fManager);
    PodVector<int> seeds(fManager);
    const PodVector<int>& predIndex = *fPredClassIndex;
    const PodVector<int>& predClasses = *fPredClasses;

    // accepting grows while the loop runs, as stateOf() appends new states; the loop ends once no
    // state leads to an unseen one. Rows are appended in state order, so state s begins at s *
    // width.
    for (std::size_t state = 0; state < accepting.size(); ++state) {
        links.clear();
        targets.clear();
        for (std::size_t i = setStart[state]; i < setStart[state + 1]; ++i) {
            const Node& n = fNodes[static_cast<std::size_t>(pool[i])];
            for (int k = predIndex[static_cast<std::size_t>(n.pred)];
                 k < predIndex[static_cast<std::size_t>(n.pred) + 1]; ++k) {
                const std::size_t c = static_cast<std::size_t>(predClasses[static_cast<std::size_t>(k)]);
                // heads[c] is the newest target for class c and links leads to the one before it,
                // down to -1. This gathers the targets of all classes in one pass without an array
                // for each.
                links.push(heads[c]);
                targets.push(n.out);
                heads[c] = static_cast<int>(targets.size() - 1);
            }
        }
        const std::size_t row = table.size();
        table.resize(row + width);
        for (std::size_t c = 0; c < classCount; ++c) {
            if (heads[c] < 0) {
                table[row + c] = 0;
                continue;
            }
            seeds.clear();
            for (int k = heads[c]; k >= 0; k = links[static_cast<std::size_t>(k)])
                seeds.push(targets[static_cast<std::size_t>(k)]);
            // The head is reset as soon as it is used, so all heads are -1 again when the next
            // state begins.
            heads[c] = -1;
            const bool accepts = closureOf(seeds.data(), seeds.size(), set);
            const int target = set.size() || accepts ? stateOf(accepts) : 0;
            if (target < 0)
                return false;
            // Entries hold the offset of the target's row, not its number, which saves walk() a
            // multiplication. For the literal "ab" there are three classes and width 4: state 1
            // starts at 4, 'a' leads to 8, 'b' to 12, and the entry at 12 + 3 is 1 because that
            // state accepts.
            table[row + c] = target * static_cast<int>(width);
        }
        table[row + classCount] = accepting[state];
    }

    fAutomaton.fStateCount = static_cast<unsigned int>(accepting.size());
    fAutomaton.fStartRow = start * static_cast<int>(width);
    fAutomaton.fTable = table.release();
    return true;
}

// ---------------------------------------------------------------------------
//  RegxAutomaton
// ---------------------------------------------------------------------------
RegxAutomaton::RegxAutomaton(MemoryManager* const manager)
    : fNodes(0)
    , fNodeCount(0)
    , fEntry(0)
    , fEntryNodes(0)
    , fEntryCount(0)
    , fPredIndex(0)
    , fPredRanges(0)
    , fPredCount(0)
    , fLowClass()
    , fHighStarts(0)
    , fHighClasses(0)
    , fHighCount(0)
    , fClassCount(0)
    , fStateCount(0)
    , fTable(0)
    , fStartRow(0)
    , fMemoryManager(manager)
{
}

// The arrays come from builder vectors that use this same manager, so they must go back through
// it.
RegxAutomaton::~RegxAutomaton()
{
    fMemoryManager->deallocate(fNodes);
    fMemoryManager->deallocate(fEntryNodes);
    fMemoryManager->deallocate(fPredIndex);
    fMemoryManager->deallocate(fPredRanges);
    fMemoryManager->deallocate(fHighStarts);
    fMemoryManager->deallocate(fHighClasses);
    fMemoryManager->deallocate(fTable);
}

// The caller owns the result and deletes it. A return of 0 means that some operation has no
// translation; an automaton whose DFA grew too large is still returned, without a table.
RegxAutomaton* RegxAutomaton::build(
    const Op* const program, const unsigned int opCount, const int options, MemoryManager* const manager)
{
    RegxAutomaton* const automaton = new (manager) RegxAutomaton(manager);
    try {
        Builder builder(*automaton, options, manager);
        if (!builder.buildNfa(program, opCount)) {
            // The builder still holds a reference to the automaton and is destroyed after it on
            // this path, so its destructor must not touch fAutomaton.
            delete automaton;
            return 0;
        }
    } catch (...) {
        delete automaton;
        throw;
    }
    return automaton;
}

// For ch from 256 on this needs the class tables, which exist only when the DFA was kept.
unsigned int RegxAutomaton::classOf(const unsigned int ch) const
{
    if (ch < 256)
        return fLowClass[ch];
    // The last start at or below ch; fHighStarts[0] is 256.
    const int* first = fHighStarts;
    unsigned int count = fHighCount;
    // The answer stays within the count entries from first on. With starts 256, 0x400, 0x500 and
    // ch 0x450: count 3 moves first to 0x400, count 2 rejects 0x500, and count 1 ends at index 1.
    while (count > 1) {
        const unsigned int half = count / 2;
        first = static_cast<unsigned int>(first[half]) <= ch ? first + half : first;
        count -= half;
    }
    return fHighClasses[first - fHighStarts];
}

// The DFA over the units from p on until atEnd says they are used up.
template <class TAtEnd> bool RegxAutomaton::walk(const XMLCh* p, const TAtEnd& atEnd) const
{
    // fTable must exist; there is no fallback here.
    const int* const table = fTable;
    int row = fStartRow;
    while (!atEnd(p)) {
        unsigned int ch = *p++;
        unsigned int cls;
        if (ch < 256) {
            cls = fLowClass[ch];
        } else {
            // The unsigned subtraction tests both bounds at once, as smaller values wrap to large
            // ones. A high unit without a low one before the end is looked up as itself, so only a
            // literal's test can have given it a class that moves on.
            if (ch - 0xD800u < 0x400u && !atEnd(p) && static_cast<unsigned int>(*p) - 0xDC00u < 0x400u)
                ch = 0x10000 + ((ch - 0xD800u) << 10) + (static_cast<unsigned int>(*p++) - 0xDC00u);
            cls = classOf(ch);
        }
        row = table[row + static_cast<int>(cls)];
        // Offset 0 is the row of the dead state, from which no text can be accepted, so the rest
        // need not be read.
        if (row == 0)
            return false;
    }
    return table[row + static_cast<int>(fClassCount)] != 0;
}

bool RegxAutomaton::dfaMatches(const XMLCh* const text, const int start, const int end) const
{
    const XMLCh* const stop = text + end;
    return walk(text + start, [stop](const XMLCh* const p) { return p >= stop; });
}

bool RegxAutomaton::dfaMatches(const XMLCh* const text) const
{
    // The first zero unit ends the text; a text that contains one needs the overload with offsets.
    return walk(text, [](const XMLCh* const p) { return *p == 0; });
}

// Tells whether any state has a way on for ch. A false result means that no text in which ch is
// read as a character can match as a whole. Without a table nothing can be ruled out, so the
// answer is true.
bool RegxAutomaton::movesOn(const unsigned int ch) const
{
    if (!fTable)
        return true;
    const unsigned int cls = classOf(ch);
    const unsigned int rowLength = fClassCount + 1;
    // State 0 is skipped because it is the dead state and its row leads nowhere.
    for (unsigned int state = 1; state < fStateCount; ++state) {
        if (fTable[state * rowLength + cls] != 0)
            return true;
    }
    return false;
}

bool RegxAutomaton::admits(const int pred, const int ch) const
{
    const int* first = fPredRanges + fPredIndex[pred];
    unsigned int count = static_cast<unsigned int>(fPredIndex[pred + 1] - fPredIndex[pred]) / 2;
    // Covers test 0, whose span is empty, and keeps the final line from reading a pair that is not
    // there.
    if (count == 0)
        return false;
    // The search steps over pairs, hence the factor 2. With 0x30 to 0x39 and 0x41 to 0x5A, 0x45
    // moves to the second pair and is admitted, while 0x3A stays at the first and fails its upper
    // bound.
    while (count > 1) {
        const unsigned int half = count / 2;
        first = first[2 * half] <= ch ? first + 2 * half : first;
        count -= half;
    }
    return first[0] <= ch && ch <= first[1];
}

std::size_t RegxAutomaton::getScratchSize() const
{
    // The stamp, then per node: its mark, two lists, the stack and two
    // start tables.
    return 1 + 6 * static_cast<std::size_t>(fNodeCount);
}

bool RegxAutomaton::addClosure(const int node, const int stamp, int* const marks, int* const list, int& count,
    int* const stack, int* const starts, const int start) const
{
    // Nodes are marked as they are pushed, so each is pushed once and the
    // stack never holds more than all of them.
    if (node < 0 || marks[node] == stamp)
        return false;
    bool accepts = false;
    int depth = 0;
    marks[node] = stamp;
    stack[depth++] = node;
    while (depth) {
        const int at = stack[--depth];
        const Node& n = fNodes[at];
        if (n.kind == kSplit) {
            if (n.out2 >= 0 && marks[n.out2] != stamp) {
                marks[n.out2] = stamp;
                stack[depth++] = n.out2;
            }
            // A filled split has a valid out, so only out2 needs the check for -1.
            if (marks[n.out] != stamp) {
                marks[n.out] = stamp;
                stack[depth++] = n.out;
            }
            continue;
        }
        if (n.kind == kAccept)
            accepts = true;
        // starts is indexed by node, not by place in the list, so the start of the end node can be
        // read directly.
        if (starts)
            starts[at] = start;
        // Unlike closureOf(), this also lists the end of the program, which is why the callers
        // check for kConsume before they apply a test.
        list[count++] = at;
    }
    return accepts;
}

namespace {

// The next stamp of a scratch area; the marks are cleared when the stamps
// run out.
int nextStamp(int* const scratch, int* const marks, const unsigned int nodes)
{
    // The stamp outlives a call, so scratch must be prepared before first use, either all zero or
    // with a negative first element, which makes the marks be cleared here. An area belongs to one
    // automaton and one running match at a time, as the layout depends on the node count.
    if (scratch[0] >= 0x7FFFFFFE || scratch[0] < 0) {
        std::fill(marks, marks + nodes, 0);
        scratch[0] = 0;
    }
    return ++scratch[0];
}

// The code point at offset (a pair before end as one), or the lone unit.
int readChar(const XMLCh* const text, int& offset, const int end)
{
    const int ch = text[offset++];
    // Advances offset by two for a pair and by one otherwise. A low unit at or past end is not
    // taken, so a pair cut by end reads as a lone high unit.
    if (ch >= 0xD800 && ch <= 0xDBFF && offset < end && text[offset] >= 0xDC00 && text[offset] <= 0xDFFF)
        return 0x10000 + ((ch - 0xD800) << 10) + (text[offset++] - 0xDC00);
    return ch;
}

} // namespace

bool RegxAutomaton::simulate(const XMLCh* const text, const int start, const int end, int* const scratch) const
{
    const unsigned int nodes = fNodeCount;
    int* const marks = scratch + 1;
    int* current = marks + nodes;
    int* next = current + nodes;
    int* const stack = next + nodes;

    // The node lists are advanced together over the text, so the time grows with length times
    // nodes and there is no backtracking.
    int count = 0;
    bool accepts = addClosure(fEntry, nextStamp(scratch, marks, nodes), marks, current, count, stack, 0, 0);
    int offset = start;
    while (offset < end) {
        // With no threads left, no later character can bring one back, because the entry is added
        // only once, before the first character.
        if (count == 0)
            return false;
        const int ch = readChar(text, offset, end);
        const int stamp = nextStamp(scratch, marks, nodes);
        int nextCount = 0;
        // Reset for each character, so only an arrival at the program's end after the last one
        // counts.
        accepts = false;
        for (int i = 0; i < count; ++i) {
            const Node& n = fNodes[current[i]];
            if (n.kind == kConsume && admits(n.pred, ch))
                accepts |= addClosure(n.out, stamp, marks, next, nextCount, stack, 0, 0);
        }
        std::swap(current, next);
        count = nextCount;
    }
    return accepts;
}

// Finds the smallest offset from which the text matches all the way to end, or -1. For a* over
// "baa" the thread from 0 dies on 'b', the one from 1 survives to the end, and the result is 1.
int RegxAutomaton::leftmostMatch(const XMLCh* const text, const int start, const int end, int* const scratch) const
{
    const unsigned int nodes = fNodeCount;
    int* const marks = scratch + 1;
    int* current = marks + nodes;
    int* next = current + nodes;
    int* const stack = next + nodes;
    int* currentStarts = stack + nodes;
    int* nextStarts = currentStarts + nodes;

    // Threads stay in the order of their starts, a new one last, and a
    // state keeps the first thread that reaches it: the end of the program
    // is reached with the smallest start first.
    int count = 0;
    int stamp = nextStamp(scratch, marks, nodes);
    int offset = start;
    for (;;) {
        // Uses the stamp of the step that filled current, so nodes already reached by an older
        // thread keep their smaller start. Coming before the end check, it also allows an empty
        // match at end itself.
        addClosure(fEntry, stamp, marks, current, count, stack, currentStarts, offset);
        if (offset >= end)
            return marks[kAcceptNode] == stamp ? currentStarts[kAcceptNode] : -1;
        const int at = offset;
        const int ch = readChar(text, offset, end);
        stamp = nextStamp(scratch, marks, nodes);
        int nextCount = 0;
        for (int i = 0; i < count; ++i) {
            const Node& n = fNodes[current[i]];
            if (n.kind == kConsume && admits(n.pred, ch))
                addClosure(n.out, stamp, marks, next, nextCount, stack, nextStarts, currentStarts[current[i]]);
        }
        // A thread that starts inside a pair reads its low unit alone.
        if (offset == at + 2) {
            const int low = text[at + 1];
            for (unsigned int i = 0; i < fEntryCount; ++i) {
                const Node& n = fNodes[fEntryNodes[i]];
                if (admits(n.pred, low))
                    addClosure(n.out, stamp, marks, next, nextCount, stack, nextStarts, at + 1);
            }
        }
        std::swap(current, next);
        // The start tables have to be swapped along with the lists, because they hold the starts
        // for the nodes in those lists.
        std::swap(currentStarts, nextStarts);
        count = nextCount;
    }
}

} // namespace tolvar
