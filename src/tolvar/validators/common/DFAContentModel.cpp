#include <tolvar/validators/common/DFAContentModel.hpp>

#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/framework/XMLValidator.hpp>
#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/common/ContentLeafNameTypeVector.hpp>
#include <tolvar/validators/common/ContentModelNameIndex.hpp>
#include <tolvar/validators/common/TreeWalkStack.hpp>
#include <tolvar/validators/schema/SubstitutionGroupComparator.hpp>
#include <tolvar/validators/schema/TolvarElementWildcard.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tolvar {

namespace {

typedef ContentSpecNode::NodeTypes NodeTypes;

// No position, entry or state.
const unsigned int kNone = 0xFFFFFFFF;
const unsigned int kUnbounded = 0xFFFFFFFF;

// What a model may cost to build. A deterministic model needs at most one
// state per position and one more, so only ambiguous models come near the
// state and transition caps. The position cap and the byte budget keep a
// hostile declaration (a DTD sequence of 40,000 names, say) from buying a
// gigabyte before anything refuses it: the follow sets and states of a
// plain sequence of 16,384 names take a few megabytes, and what fills the
// budget is a model whose position sets are large, such as a long run of
// optional particles. The step budget bounds the time of ambiguous models,
// whose states are unions of many large sets.
const std::size_t kMaxPositions = 16384;
const std::size_t kMaxBuildBytes = std::size_t(64) << 20;
const std::size_t kMaxBuildSteps = std::size_t(1) << 27;
const std::size_t kMinStateCap = 65536;
const std::size_t kMaxTransEntries = std::size_t(1) << 24;
// What a memory manager is taken to add to each block.
const std::size_t kBlockOverhead = 16;
// The stacks of the tree walks, per node of the tree.
const std::size_t kWalkBytesPerNode = 48;
const char kTooComplex[] = "The content model is too complex to compile";

const XMLCh kAnyText[] = { '#', '#', 'a', 'n', 'y', 0 };
const XMLCh kOtherText[] = { '#', '#', 'o', 't', 'h', 'e', 'r', 0 };

[[noreturn]] void tooComplex()
{
    ThrowXML1(RuntimeException, XMLExcepts::Message, kTooComplex);
}

// How an element-map entry shows in a conflict report.
void entryText(const NodeTypes type, const QName& name, XMLBuffer& toFill)
{
    const int kind = type & 0x0F;
    if (kind == ContentSpecNode::Any || kind == ContentSpecNode::AnyNamespace)
        toFill.set(kAnyText);
    else if (kind == ContentSpecNode::AnyOther)
        toFill.set(kOtherText);
    else
        toFill.set(name.getRawName());
}

bool isWildcard(const NodeTypes type)
{
    const int kind = type & 0x0F;
    return kind == ContentSpecNode::Any || kind == ContentSpecNode::AnyOther || kind == ContentSpecNode::AnyNamespace;
}

bool isBinary(const NodeTypes type)
{
    return type == ContentSpecNode::Choice || type == ContentSpecNode::Sequence;
}

bool isUnary(const NodeTypes type)
{
    return type == ContentSpecNode::ZeroOrOne || type == ContentSpecNode::ZeroOrMore
        || type == ContentSpecNode::OneOrMore;
}

// Whether a child matches an element-map entry by namespace rules: a leaf
// by URI id and local part, a wildcard by its kind.
bool entryAdmits(const NodeTypes type, const QName& child, const QName& entry)
{
    switch (type & 0x0F) {
    case ContentSpecNode::Leaf:
        return child.getURI() == entry.getURI() && XMLString::equals(child.getLocalPart(), entry.getLocalPart());
    case ContentSpecNode::Any:
        return true;
    case ContentSpecNode::AnyNamespace:
        return child.getURI() == entry.getURI();
    case ContentSpecNode::AnyOther:
        return child.getURI() != entry.getURI();
    default:
        return false;
    }
}

// What a leaf's own bounds make of it.
enum LeafForms { PlainLeaf, OptionalLeaf, StarLeaf, PlusLeaf, EmptyLeaf, NoMatchLeaf, CountedLeaf };

struct LeafBounds {
    LeafForms form;
    unsigned int min;
    unsigned int max;
};

LeafBounds boundsOf(const ContentSpecNode& node)
{
    const unsigned int min = node.getMinOccurs() < 0 ? 0 : static_cast<unsigned int>(node.getMinOccurs());
    if (node.getMaxOccurs() < 0) {
        if (min <= 1)
            return { min == 0 ? StarLeaf : PlusLeaf, min, kUnbounded };
        return { CountedLeaf, min, kUnbounded };
    }
    const unsigned int max = static_cast<unsigned int>(node.getMaxOccurs());
    if (min > max)
        return { NoMatchLeaf, min, max };
    if (max == 0)
        return { EmptyLeaf, 0, 0 };
    if (max == 1)
        return { min == 1 ? PlainLeaf : OptionalLeaf, min, max };
    return { CountedLeaf, min, max };
}

// The syntax tree, flattened in post-order: every node follows its
// children, so a forward pass works bottom-up and a backward one top-down.
enum TreeKinds : unsigned char {
    LeafNode,
    EmptyNode, // matches nothing but the empty sequence
    NoMatchNode, // matches nothing at all
    ChoiceNode,
    SequenceNode,
    OptionalNode,
    StarNode,
    PlusNode
};

struct TreeNode {
    unsigned int fLeft; // first child, or the operand
    unsigned int fRight; // second child; a leaf's position
    unsigned int fFirstCount; // positions in the first set
    unsigned int fLastCount; // positions in the last set
    TreeKinds fKind;
    bool fNullable;
};

// A position: the name it stands for (null for a wildcard, the end of
// content or a leaf without a name, whose name is empty with fURI), its
// bounds when counted, and whether it has an element-map entry (a leaf of
// the reserved epsilon name has none).
struct PositionInfo {
    const QName* fName;
    unsigned int fURI;
    unsigned int fMin;
    unsigned int fMax;
    bool fCounted;
    bool fHasEntry;
};

// A set of positions in one of two forms, chosen by its size so that equal
// sets always take the same one: the sorted positions while they take no
// more words than a bitmap of all positions, else that bitmap.
struct PositionSet {
    std::uint32_t* fData;
    unsigned int fCount;
    unsigned int fHash;
    bool fDense;
};

unsigned int hashWords(const std::uint32_t* const words, const std::size_t count)
{
    std::uint64_t h = 0xCBF29CE484222325ull ^ count;
    for (std::size_t index = 0; index < count; ++index)
        h = (h ^ words[index]) * 0x100000001B3ull;
    return static_cast<unsigned int>(h ^ (h >> 32));
}

bool testBit(const std::uint32_t* const bits, const unsigned int position)
{
    return (bits[position >> 5] >> (position & 31)) & 1;
}

// Counts the bytes and steps of one build against the bounds above; a
// build that would pass them is refused before it allocates or works more.
class BuildBudget {
public:
    explicit BuildBudget(MemoryManager* const manager)
        : fManager(manager)
    {
    }

    void take(const std::size_t bytes)
    {
        if (bytes > kMaxBuildBytes - fBytes)
            tooComplex();
        fBytes += bytes;
    }
    void give(const std::size_t bytes) { fBytes -= bytes; }

    void spend(const std::size_t steps)
    {
        if (steps > kMaxBuildSteps - fSteps)
            tooComplex();
        fSteps += steps;
    }

    MemoryManager* manager() const { return fManager; }

private:
    MemoryManager* fManager;
    std::size_t fBytes = 0;
    std::size_t fSteps = 0;
};

std::size_t blockBytes(const std::size_t count, const std::size_t size)
{
    // A count this large is refused by the budget; the sum cannot wrap.
    return count > kMaxBuildBytes / (size ? size : 1) ? kMaxBuildBytes + 1 : count * size + kBlockOverhead;
}

// An array of the build's working memory, charged to the budget and freed
// with the array.
template <class T>
class WorkArray {
public:
    WorkArray() = default;
    ~WorkArray() { release(); }

    WorkArray(const WorkArray&) = delete;
    WorkArray& operator=(const WorkArray&) = delete;

    T* allocate(BuildBudget& budget, const std::size_t count)
    {
        release();
        const std::size_t bytes = blockBytes(count, sizeof(T));
        budget.take(bytes);
        try {
            fData = detail::allocateArray<T>(budget.manager(), count);
        } catch (...) {
            budget.give(bytes);
            throw;
        }
        fBudget = &budget;
        fBytes = bytes;
        return fData;
    }

    T* allocateFilled(BuildBudget& budget, const std::size_t count, const T& value)
    {
        allocate(budget, count);
        std::fill(fData, fData + count, value);
        return fData;
    }

    void release()
    {
        if (!fData)
            return;
        fBudget->manager()->deallocate(fData);
        fBudget->give(fBytes);
        fData = 0;
    }

    void swap(WorkArray& other)
    {
        std::swap(fBudget, other.fBudget);
        std::swap(fData, other.fData);
        std::swap(fBytes, other.fBytes);
    }

    T* get() const { return fData; }
    T& operator[](const std::size_t index) const { return fData[index]; }

private:
    BuildBudget* fBudget = 0;
    T* fData = 0;
    std::size_t fBytes = 0;
};

// Storage for the position sets of states that are not a follow set:
// blocks of words, freed together.
class SetArena {
public:
    explicit SetArena(BuildBudget& budget)
        : fBudget(budget)
    {
    }
    ~SetArena()
    {
        while (fLast) {
            Block* const previous = fLast->fPrevious;
            fBudget.manager()->deallocate(fLast);
            fLast = previous;
        }
    }

    SetArena(const SetArena&) = delete;
    SetArena& operator=(const SetArena&) = delete;

    std::uint32_t* allocate(const std::size_t words)
    {
        if (words > fLeft) {
            // Blocks grow from 1 KiB to 256 KiB; a larger set has its own.
            std::size_t blockWords = fNextBlockWords;
            if (fNextBlockWords < kMaxBlockWords)
                fNextBlockWords *= 2;
            if (blockWords < words)
                blockWords = words;
            const std::size_t bytes = blockBytes(blockWords, sizeof(std::uint32_t)) + sizeof(Block);
            fBudget.take(bytes);
            Block* const block = static_cast<Block*>(fBudget.manager()->allocate(bytes - kBlockOverhead));
            block->fPrevious = fLast;
            fLast = block;
            fFree = reinterpret_cast<std::uint32_t*>(block + 1);
            fLeft = blockWords;
        }
        std::uint32_t* const out = fFree;
        fFree += words;
        fLeft -= words;
        return out;
    }

private:
    struct alignas(8) Block {
        Block* fPrevious;
    };
    static constexpr std::size_t kMaxBlockWords = 65536;

    BuildBudget& fBudget;
    Block* fLast = 0;
    std::uint32_t* fFree = 0;
    std::size_t fLeft = 0;
    std::size_t fNextBlockWords = 256;
};

// Gathers a union of position sets in a bitmap of all positions, with the
// list of positions added while only lists were, and writes it out in its
// canonical form.
class PositionUnion {
public:
    PositionUnion(BuildBudget& budget, const unsigned int positions, const unsigned int denseWords)
        : fBudget(budget)
        , fDenseWords(denseWords)
    {
        fBits.allocateFilled(budget, denseWords, 0);
        fList.allocate(budget, positions);
        fOut.allocate(budget, denseWords);
    }

    void addPosition(const unsigned int position)
    {
        std::uint32_t& word = fBits[position >> 5];
        const std::uint32_t bit = std::uint32_t(1) << (position & 31);
        if (word & bit)
            return;
        word |= bit;
        if (fListed)
            fList[fCount] = position;
        ++fCount;
    }

    void add(const PositionSet& set)
    {
        if (!set.fDense) {
            fBudget.spend(set.fCount);
            for (unsigned int index = 0; index < set.fCount; ++index)
                addPosition(set.fData[index]);
            return;
        }
        // The count is made again when the union is written out.
        fBudget.spend(fDenseWords);
        std::uint32_t* const bits = fBits.get();
        for (unsigned int word = 0; word < fDenseWords; ++word)
            bits[word] |= set.fData[word];
        fListed = false;
    }

    // The union in canonical form, in storage of the union's that the next
    // call overwrites.
    PositionSet finish()
    {
        if (!fListed) {
            fBudget.spend(fDenseWords);
            fCount = 0;
            for (unsigned int word = 0; word < fDenseWords; ++word)
                fCount += static_cast<unsigned int>(__builtin_popcount(fBits[word]));
        }
        PositionSet out { fOut.get(), fCount, 0, fCount > fDenseWords };
        if (out.fDense) {
            std::memcpy(out.fData, fBits.get(), fDenseWords * sizeof(std::uint32_t));
        } else if (fListed) {
            std::memcpy(out.fData, fList.get(), fCount * sizeof(std::uint32_t));
            std::sort(out.fData, out.fData + fCount);
        } else {
            unsigned int next = 0;
            for (unsigned int word = 0; word < fDenseWords; ++word) {
                for (std::uint32_t bits = fBits[word]; bits; bits &= bits - 1)
                    out.fData[next++] = word * 32 + static_cast<unsigned int>(__builtin_ctz(bits));
            }
        }
        out.fHash = hashWords(out.fData, out.fDense ? fDenseWords : fCount);
        return out;
    }

    void clear()
    {
        if (fListed) {
            for (unsigned int index = 0; index < fCount; ++index)
                fBits[fList[index] >> 5] = 0;
        } else {
            std::memset(fBits.get(), 0, fDenseWords * sizeof(std::uint32_t));
        }
        fCount = 0;
        fListed = true;
    }

private:
    BuildBudget& fBudget;
    unsigned int fDenseWords;
    WorkArray<std::uint32_t> fBits;
    WorkArray<std::uint32_t> fList;
    WorkArray<std::uint32_t> fOut;
    unsigned int fCount = 0;
    bool fListed = true;
};

bool sameSet(const PositionSet& a, const PositionSet& b, const unsigned int denseWords)
{
    if (a.fCount != b.fCount || a.fDense != b.fDense || a.fHash != b.fHash)
        return false;
    return a.fData == b.fData
        || std::memcmp(a.fData, b.fData, (a.fDense ? denseWords : a.fCount) * sizeof(std::uint32_t)) == 0;
}

bool holdsPosition(const PositionSet& set, const unsigned int position)
{
    if (set.fDense)
        return testBit(set.fData, position);
    return std::binary_search(set.fData, set.fData + set.fCount, position);
}

// A state while the automaton is built: its position set and the counted
// position it is in (kNone for none).
struct StateKey {
    PositionSet fSet;
    unsigned int fCounted;
    unsigned int fHash;
};

unsigned int stateHash(const PositionSet& set, const unsigned int counted)
{
    std::uint64_t h = (static_cast<std::uint64_t>(set.fHash) << 32 | counted) * 0x9E3779B97F4A7C15ull;
    return static_cast<unsigned int>(h >> 32);
}

// Finds a state by its key: open addressing over state numbers.
class StateIndex {
public:
    explicit StateIndex(BuildBudget& budget)
        : fBudget(budget)
    {
        fSlots.allocateFilled(budget, 64, kNone);
        fMask = 63;
    }

    unsigned int find(const StateKey& key, const StateKey* const states, const unsigned int denseWords) const
    {
        for (unsigned int slot = key.fHash & fMask;; slot = (slot + 1) & fMask) {
            const unsigned int state = fSlots[slot];
            if (state == kNone)
                return kNone;
            const StateKey& known = states[state];
            if (known.fHash == key.fHash && known.fCounted == key.fCounted && sameSet(known.fSet, key.fSet, denseWords))
                return state;
        }
    }

    void insert(const unsigned int state, const StateKey* const states)
    {
        if ((fUsed + 1) * 2 > fMask + 1)
            grow(states);
        place(state, states[state].fHash);
        ++fUsed;
    }

private:
    void place(const unsigned int state, const unsigned int hash)
    {
        unsigned int slot = hash & fMask;
        while (fSlots[slot] != kNone)
            slot = (slot + 1) & fMask;
        fSlots[slot] = state;
    }

    void grow(const StateKey* const states)
    {
        const unsigned int oldSize = fMask + 1;
        WorkArray<unsigned int> old;
        old.swap(fSlots);
        fSlots.allocateFilled(fBudget, std::size_t(oldSize) * 2, kNone);
        fMask = oldSize * 2 - 1;
        for (unsigned int slot = 0; slot < oldSize; ++slot) {
            if (old[slot] != kNone)
                place(old[slot], states[old[slot]].fHash);
        }
    }

    BuildBudget& fBudget;
    WorkArray<unsigned int> fSlots;
    unsigned int fMask;
    unsigned int fUsed = 0;
};

} // namespace

// What the build works with and drops when it is done or fails: the
// flattened syntax tree, what each position stands for, and the follow
// sets with their storage.
struct DFAContentModel::BuildWork {
    explicit BuildWork(MemoryManager* const manager)
        : fBudget(manager)
        , fArena(fBudget)
    {
    }

    // Counts the nodes and positions of the tree, refusing what the
    // automaton cannot take before anything is allocated.
    void measure(const ContentSpecNode* const root);
    // Fills fNodes and fPositions, and the position types of the model.
    void flatten(const ContentSpecNode* const root, NodeTypes* const leafTypes);
    // The first, last and follow sets; the start set is the first set.
    void computeFollowSets();

    unsigned int addNode(const TreeKinds kind, const unsigned int left, const unsigned int right)
    {
        TreeNode& node = fNodes[fNodeCount];
        node.fKind = kind;
        node.fLeft = left;
        node.fRight = right;
        return fNodeCount++;
    }

    BuildBudget fBudget;
    std::size_t fNodeTotal = 0;
    unsigned int fNodeCount = 0;
    unsigned int fPositionCount = 0;
    unsigned int fCountedTotal = 0;
    unsigned int fDenseWords = 0;
    WorkArray<TreeNode> fNodes;
    WorkArray<PositionInfo> fPositions;
    WorkArray<unsigned int> fLeafToEntry;
    WorkArray<PositionSet> fFollow;
    WorkArray<std::uint32_t> fFollowWords;
    PositionSet fStart {};
    bool fEmptyOk = false;
    SetArena fArena;
};

void DFAContentModel::BuildWork::measure(const ContentSpecNode* const root)
{
    // A counted position under * or + could be entered again from itself,
    // and an all group is not a model of this kind (refused once the
    // walk is done, unless it holds a counted position).
    enum { UnderRepetition = 1, UnderAll = 2 };
    struct Frame {
        const ContentSpecNode* node;
        unsigned char flags;
    };
    const std::size_t maxNodes = kMaxBuildBytes / (kWalkBytesPerNode + sizeof(TreeNode) + sizeof(std::size_t));
    detail::TreeWalkStack<Frame> pending(fBudget.manager());
    std::size_t positions = 0;
    bool sawAll = false;
    pending.push({ root, 0 });
    while (!pending.empty()) {
        const Frame frame = pending.pop();
        const ContentSpecNode* const node = frame.node;
        if (!node)
            ThrowXML(RuntimeException, XMLExcepts::UnknownContentSpecType);
        const NodeTypes type = node->getType();
        if (isWildcard(type) || type == ContentSpecNode::Leaf) {
            const LeafBounds bounds = boundsOf(*node);
            ++fNodeTotal;
            if (bounds.form == OptionalLeaf || bounds.form == StarLeaf || bounds.form == PlusLeaf)
                ++fNodeTotal;
            if (bounds.form == CountedLeaf) {
                if (frame.flags)
                    tooComplex();
                ++fCountedTotal;
            }
            if (bounds.form != EmptyLeaf && bounds.form != NoMatchLeaf && ++positions > kMaxPositions)
                tooComplex();
        } else if (isBinary(type)) {
            // A group of one particle makes no node, but is counted as one:
            // shared subtrees may be walked many times.
            ++fNodeTotal;
            if (node->getSecond())
                pending.push({ node->getSecond(), frame.flags });
            pending.push({ node->getFirst(), frame.flags });
        } else if (isUnary(type)) {
            ++fNodeTotal;
            const unsigned char repeats = type == ContentSpecNode::ZeroOrOne ? 0 : UnderRepetition;
            pending.push({ node->getFirst(), static_cast<unsigned char>(frame.flags | repeats) });
        } else if (type == ContentSpecNode::All) {
            sawAll = true;
            const unsigned char flags = static_cast<unsigned char>(frame.flags | UnderAll);
            if (node->getSecond())
                pending.push({ node->getSecond(), flags });
            pending.push({ node->getFirst(), flags });
        } else {
            ThrowXML(RuntimeException, XMLExcepts::UnknownContentSpecType);
        }
        if (fNodeTotal > maxNodes)
            tooComplex();
    }
    if (sawAll)
        ThrowXML(RuntimeException, XMLExcepts::UnknownContentSpecType);

    // The end-of-content leaf and the sequence that puts it last.
    fPositionCount = static_cast<unsigned int>(positions) + 1;
    fNodeTotal += 2;
    fBudget.take(fNodeTotal * kWalkBytesPerNode);
}

void DFAContentModel::BuildWork::flatten(const ContentSpecNode* const root, NodeTypes* const leafTypes)
{
    fNodes.allocate(fBudget, fNodeTotal);
    fPositions.allocate(fBudget, fPositionCount);

    // The first child is numbered before the second; a group without a
    // second child is its first child's tree.
    struct Frame {
        const ContentSpecNode* node;
        int stage; // 0 entering, 1 first child built, 2 second child built
    };
    detail::TreeWalkStack<Frame> pending(fBudget.manager());
    detail::TreeWalkStack<unsigned int> built(fBudget.manager());
    unsigned int position = 0;
    pending.push({ root, 0 });
    while (!pending.empty()) {
        Frame& frame = pending.top();
        const ContentSpecNode* const node = frame.node;
        const NodeTypes type = node->getType();
        if (isWildcard(type) || type == ContentSpecNode::Leaf) {
            pending.pop();
            const LeafBounds bounds = boundsOf(*node);
            if (bounds.form == EmptyLeaf || bounds.form == NoMatchLeaf) {
                built.push(addNode(bounds.form == EmptyLeaf ? EmptyNode : NoMatchNode, 0, 0));
                continue;
            }
            const QName* const name = node->getElement();
            PositionInfo& info = fPositions[position];
            info.fCounted = bounds.form == CountedLeaf;
            info.fMin = bounds.min;
            info.fMax = bounds.max;
            info.fHasEntry = true;
            if (isWildcard(type)) {
                info.fName = 0;
                info.fURI = name ? name->getURI() : 0;
                leafTypes[position] = type;
            } else {
                info.fName = name;
                info.fURI = XMLElementDecl::fgInvalidElemId;
                info.fHasEntry = !name || name->getURI() != gEpsilonFakeId;
                leafTypes[position] = ContentSpecNode::Leaf;
            }
            unsigned int index = addNode(LeafNode, 0, position++);
            if (bounds.form == OptionalLeaf)
                index = addNode(OptionalNode, index, 0);
            else if (bounds.form == StarLeaf)
                index = addNode(StarNode, index, 0);
            else if (bounds.form == PlusLeaf)
                index = addNode(PlusNode, index, 0);
            built.push(index);
        } else if (frame.stage == 0) {
            frame.stage = 1;
            pending.push({ node->getFirst(), 0 });
        } else if (frame.stage == 1 && isBinary(type) && node->getSecond()) {
            frame.stage = 2;
            pending.push({ node->getSecond(), 0 });
        } else {
            pending.pop();
            if (isUnary(type)) {
                const TreeKinds kind = type == ContentSpecNode::ZeroOrOne ? OptionalNode
                    : type == ContentSpecNode::ZeroOrMore                ? StarNode
                                                                         : PlusNode;
                built.push(addNode(kind, built.pop(), 0));
            } else if (node->getSecond()) {
                const unsigned int right = built.pop();
                const unsigned int left = built.pop();
                built.push(addNode(type == ContentSpecNode::Choice ? ChoiceNode : SequenceNode, left, right));
            }
        }
    }

    PositionInfo& end = fPositions[position];
    end.fName = 0;
    end.fURI = gEOCFakeId;
    end.fCounted = false;
    end.fMin = 1;
    end.fMax = 1;
    end.fHasEntry = true;
    leafTypes[position] = ContentSpecNode::Leaf;
    const unsigned int endLeaf = addNode(LeafNode, 0, position);
    addNode(SequenceNode, built.pop(), endLeaf);
}

void DFAContentModel::BuildWork::computeFollowSets()
{
    // Bottom-up: whether each node is nullable and the sizes of its first
    // and last sets (the sets of two children never share a position).
    for (unsigned int index = 0; index < fNodeCount; ++index) {
        TreeNode& node = fNodes[index];
        if (node.fKind == LeafNode) {
            const PositionInfo& info = fPositions[node.fRight];
            node.fNullable = info.fCounted && info.fMin == 0;
            node.fFirstCount = node.fLastCount = 1;
            continue;
        }
        if (node.fKind == EmptyNode || node.fKind == NoMatchNode) {
            node.fNullable = node.fKind == EmptyNode;
            node.fFirstCount = node.fLastCount = 0;
            continue;
        }
        const TreeNode& left = fNodes[node.fLeft];
        if (node.fKind == ChoiceNode || node.fKind == SequenceNode) {
            const TreeNode& right = fNodes[node.fRight];
            if (node.fKind == ChoiceNode) {
                node.fNullable = left.fNullable || right.fNullable;
                node.fFirstCount = left.fFirstCount + right.fFirstCount;
                node.fLastCount = left.fLastCount + right.fLastCount;
            } else {
                node.fNullable = left.fNullable && right.fNullable;
                node.fFirstCount = left.fFirstCount + (left.fNullable ? right.fFirstCount : 0);
                node.fLastCount = right.fLastCount + (right.fNullable ? left.fLastCount : 0);
            }
            continue;
        }
        node.fNullable = node.fKind != PlusNode || left.fNullable;
        node.fFirstCount = left.fFirstCount;
        node.fLastCount = left.fLastCount;
    }
    const unsigned int root = fNodeCount - 1;
    fEmptyOk = fNodes[fNodes[root].fLeft].fNullable;

    // Top-down: how many positions each node's last positions receive in
    // their follow sets from the nodes above it. A sequence gives the last
    // positions of its left child the first set of its right one, and a
    // repetition gives its last positions its own first set.
    fDenseWords = (fPositionCount + 31) / 32;
    WorkArray<std::size_t> received;
    received.allocate(fBudget, fPositionCount);
    std::size_t steps = 0;
    {
        WorkArray<std::size_t> inherited;
        inherited.allocate(fBudget, fNodeCount);
        inherited[root] = 0;
        for (unsigned int index = fNodeCount; index-- > 0;) {
            const TreeNode& node = fNodes[index];
            const std::size_t given = inherited[index];
            switch (node.fKind) {
            case LeafNode:
                received[node.fRight] = given;
                break;
            case ChoiceNode:
                inherited[node.fLeft] = given;
                inherited[node.fRight] = given;
                break;
            case SequenceNode: {
                const TreeNode& right = fNodes[node.fRight];
                inherited[node.fLeft] = right.fFirstCount + (right.fNullable ? given : 0);
                inherited[node.fRight] = given;
                const std::size_t perPosition = right.fFirstCount < fDenseWords ? right.fFirstCount : fDenseWords;
                steps += static_cast<std::size_t>(fNodes[node.fLeft].fLastCount) * perPosition + right.fFirstCount;
                break;
            }
            case OptionalNode:
                inherited[node.fLeft] = given;
                break;
            case StarNode:
            case PlusNode: {
                inherited[node.fLeft] = given + node.fFirstCount;
                const std::size_t perPosition = node.fFirstCount < fDenseWords ? node.fFirstCount : fDenseWords;
                steps += static_cast<std::size_t>(node.fLastCount) * perPosition + node.fFirstCount;
                break;
            }
            default:
                break;
            }
            if (steps > kMaxBuildSteps)
                tooComplex();
        }
    }

    // What the follow sets take is known now, before they are allocated: a
    // list of what each position receives, or a bitmap where that would be
    // larger.
    std::size_t words = 0;
    for (unsigned int position = 0; position < fPositionCount; ++position)
        words += received[position] > fDenseWords ? fDenseWords : received[position];
    fBudget.spend(steps);
    fFollow.allocate(fBudget, fPositionCount);
    std::uint32_t* next = fFollowWords.allocate(fBudget, words);
    for (unsigned int position = 0; position < fPositionCount; ++position) {
        PositionSet& follow = fFollow[position];
        follow.fDense = received[position] > fDenseWords;
        const std::size_t size = follow.fDense ? fDenseWords : received[position];
        follow.fData = next;
        follow.fCount = 0;
        follow.fHash = 0;
        if (follow.fDense)
            std::memset(next, 0, size * sizeof(std::uint32_t));
        next += size;
    }
    received.release();

    // The first and last sets as lists threaded through the positions: the
    // subtrees on the stack hold disjoint positions, so a position is in at
    // most one live first list and one live last list, and two lists join
    // in one step.
    struct Lists {
        unsigned int firstHead, firstTail, lastHead, lastTail;
    };
    WorkArray<unsigned int> firstNext;
    WorkArray<unsigned int> lastNext;
    WorkArray<std::uint32_t> firstBits;
    firstNext.allocate(fBudget, fPositionCount);
    lastNext.allocate(fBudget, fPositionCount);
    firstBits.allocateFilled(fBudget, fDenseWords, 0);
    detail::TreeWalkStack<Lists> stack(fBudget.manager());

    const auto join = [](unsigned int* const links, const unsigned int head1, const unsigned int tail1,
                          const unsigned int head2, const unsigned int tail2, unsigned int& head, unsigned int& tail) {
        if (head1 == kNone) {
            head = head2;
            tail = tail2;
        } else if (head2 == kNone) {
            head = head1;
            tail = tail1;
        } else {
            links[tail1] = head2;
            head = head1;
            tail = tail2;
        }
    };
    // Every last position of one list receives every first position of
    // another; a bitmap receives a large first set word by word.
    const auto contribute = [&](const Lists& lasts, const Lists& firsts, const unsigned int firstCount) {
        if (lasts.lastHead == kNone || firsts.firstHead == kNone)
            return;
        const bool byWords = firstCount > fDenseWords;
        if (byWords) {
            for (unsigned int q = firsts.firstHead;; q = firstNext[q]) {
                firstBits[q >> 5] |= std::uint32_t(1) << (q & 31);
                if (q == firsts.firstTail)
                    break;
            }
        }
        for (unsigned int p = lasts.lastHead;; p = lastNext[p]) {
            PositionSet& follow = fFollow[p];
            if (follow.fDense && byWords) {
                for (unsigned int word = 0; word < fDenseWords; ++word)
                    follow.fData[word] |= firstBits[word];
            } else {
                for (unsigned int q = firsts.firstHead;; q = firstNext[q]) {
                    if (follow.fDense)
                        follow.fData[q >> 5] |= std::uint32_t(1) << (q & 31);
                    else
                        follow.fData[follow.fCount++] = q;
                    if (q == firsts.firstTail)
                        break;
                }
            }
            if (p == lasts.lastTail)
                break;
        }
        if (byWords)
            std::memset(firstBits.get(), 0, fDenseWords * sizeof(std::uint32_t));
    };

    for (unsigned int index = 0; index < fNodeCount; ++index) {
        const TreeNode& node = fNodes[index];
        switch (node.fKind) {
        case LeafNode:
            stack.push({ node.fRight, node.fRight, node.fRight, node.fRight });
            break;
        case EmptyNode:
        case NoMatchNode:
            stack.push({ kNone, kNone, kNone, kNone });
            break;
        case ChoiceNode:
        case SequenceNode: {
            const Lists right = stack.pop();
            const Lists left = stack.pop();
            Lists out;
            if (node.fKind == ChoiceNode) {
                join(firstNext.get(), left.firstHead, left.firstTail, right.firstHead, right.firstTail, out.firstHead,
                    out.firstTail);
                join(lastNext.get(), left.lastHead, left.lastTail, right.lastHead, right.lastTail, out.lastHead,
                    out.lastTail);
            } else {
                contribute(left, right, fNodes[node.fRight].fFirstCount);
                if (fNodes[node.fLeft].fNullable)
                    join(firstNext.get(), left.firstHead, left.firstTail, right.firstHead, right.firstTail,
                        out.firstHead, out.firstTail);
                else
                    join(firstNext.get(), left.firstHead, left.firstTail, kNone, kNone, out.firstHead, out.firstTail);
                if (fNodes[node.fRight].fNullable)
                    join(lastNext.get(), left.lastHead, left.lastTail, right.lastHead, right.lastTail, out.lastHead,
                        out.lastTail);
                else
                    join(lastNext.get(), kNone, kNone, right.lastHead, right.lastTail, out.lastHead, out.lastTail);
            }
            stack.push(out);
            break;
        }
        case StarNode:
        case PlusNode:
            contribute(stack.top(), stack.top(), node.fFirstCount);
            break;
        default:
            break;
        }
    }

    // Each follow set in its canonical form, with its hash.
    PositionUnion gather(fBudget, fPositionCount, fDenseWords);
    for (unsigned int position = 0; position < fPositionCount; ++position) {
        PositionSet& follow = fFollow[position];
        if (follow.fDense) {
            for (unsigned int word = 0; word < fDenseWords; ++word)
                follow.fCount += static_cast<unsigned int>(__builtin_popcount(follow.fData[word]));
            if (follow.fCount <= fDenseWords) {
                for (unsigned int word = 0; word < fDenseWords; ++word) {
                    for (std::uint32_t bits = follow.fData[word]; bits; bits &= bits - 1)
                        gather.addPosition(word * 32 + static_cast<unsigned int>(__builtin_ctz(bits)));
                }
                const PositionSet list = gather.finish();
                std::memcpy(follow.fData, list.fData, list.fCount * sizeof(std::uint32_t));
                gather.clear();
                follow.fDense = false;
            }
        } else {
            std::sort(follow.fData, follow.fData + follow.fCount);
            std::uint32_t* const end = std::unique(follow.fData, follow.fData + follow.fCount);
            follow.fCount = static_cast<unsigned int>(end - follow.fData);
        }
        follow.fHash = hashWords(follow.fData, follow.fDense ? fDenseWords : follow.fCount);
    }

    // The start set: the first set of the whole tree.
    const Lists top = stack.pop();
    if (top.firstHead != kNone) {
        for (unsigned int p = top.firstHead;; p = firstNext[p]) {
            gather.addPosition(p);
            if (p == top.firstTail)
                break;
        }
    }
    const PositionSet start = gather.finish();
    const std::size_t startWords = start.fDense ? fDenseWords : start.fCount;
    fStart = start;
    fStart.fData = fArena.allocate(startWords);
    if (startWords)
        std::memcpy(fStart.fData, start.fData, startWords * sizeof(std::uint32_t));
}

DFAContentModel::DFAContentModel(const bool dtd, ContentSpecNode* const elemContentSpec, MemoryManager* const manager)
    : DFAContentModel(dtd, elemContentSpec, false, manager)
{
}

DFAContentModel::DFAContentModel(
    const bool dtd, ContentSpecNode* const elemContentSpec, const bool isMixed, MemoryManager* const manager)
    : fElemMap(0)
    , fElemMapType(0)
    , fElemMapSize(0)
    , fEmptyOk(false)
    , fEOCPos(0)
    , fFinalStateFlags(0)
    , fLeafCount(0)
    , fLeafListType(0)
    , fTransTable(0)
    , fTransTableSize(0)
    , fDTD(dtd)
    , fIsMixed(isMixed)
    , fLeafNameTypeVector(0)
    , fElemMapIndex(0)
    , fCountedStates(0)
    , fMemoryManager(manager)
{
    try {
        buildDFA(elemContentSpec);
    } catch (...) {
        cleanUp();
        throw;
    }
}

DFAContentModel::~DFAContentModel()
{
    cleanUp();
}

void DFAContentModel::cleanUp()
{
    fMemoryManager->deallocate(fFinalStateFlags);
    fFinalStateFlags = 0;
    if (fTransTable) {
        for (unsigned int index = 0; index < fTransTableSize; ++index)
            fMemoryManager->deallocate(fTransTable[index]);
        fMemoryManager->deallocate(fTransTable);
        fTransTable = 0;
    }
    fTransTableSize = 0;
    fMemoryManager->deallocate(fCountedStates);
    fCountedStates = 0;
    if (fElemMap) {
        for (unsigned int index = 0; index < fLeafCount; ++index)
            delete fElemMap[index];
        fMemoryManager->deallocate(fElemMap);
        fElemMap = 0;
    }
    fMemoryManager->deallocate(fElemMapType);
    fElemMapType = 0;
    fMemoryManager->deallocate(fLeafListType);
    fLeafListType = 0;
    delete fLeafNameTypeVector;
    fLeafNameTypeVector = 0;
    delete fElemMapIndex;
    fElemMapIndex = 0;
}

void DFAContentModel::buildElementMap(BuildWork& work)
{
    // The model's arrays per position and the name index, charged with
    // the rest; at most half the index's slots are used.
    std::size_t indexSlots = 8;
    while (indexSlots < std::size_t(fLeafCount) * 2)
        indexSlots *= 2;
    work.fBudget.take(blockBytes(fLeafCount, sizeof(QName*) + 2 * sizeof(NodeTypes)) + blockBytes(indexSlots, 32));
    fElemMap = detail::allocateZeroed<QName*>(fMemoryManager, fLeafCount);
    fElemMapType = detail::allocateZeroed<NodeTypes>(fMemoryManager, fLeafCount);
    fElemMapSize = 0;
    unsigned int* const leafToEntry = work.fLeafToEntry.allocate(work.fBudget, fLeafCount);

    // Leaves fall into one entry when their raw names are equal (DTD), or
    // their types, URI ids and local parts.
    ContentModelNameIndex* const index = new (fMemoryManager) ContentModelNameIndex(
        fDTD ? ContentModelNameIndex::RawName : ContentModelNameIndex::NameAndType, fMemoryManager);
    Janitor<ContentModelNameIndex> janIndex(index);
    index->reset(fLeafCount);
    // The name of a position without one of its own: empty, with a URI id.
    QName unnamed(XMLUni::fgZeroLenString, XMLUni::fgZeroLenString, 0, fMemoryManager);

    for (unsigned int position = 0; position < fLeafCount; ++position) {
        leafToEntry[position] = kNone;
        const PositionInfo& info = work.fPositions[position];
        if (!info.fHasEntry)
            continue;
        const NodeTypes type = fLeafListType[position];
        if ((type & 0x0F) != 0 && !fLeafNameTypeVector)
            fLeafNameTypeVector = new (fMemoryManager) ContentLeafNameTypeVector(fMemoryManager);

        unnamed.setURI(info.fURI);
        const QName& name = info.fName ? *info.fName : unnamed;
        unsigned int entry = index->find(name, type);
        if (entry == ContentModelNameIndex::kNotFound) {
            // The name and its three texts (prefix, local part, raw name).
            const std::size_t rawLength
                = XMLString::stringLen(name.getPrefix()) + XMLString::stringLen(name.getLocalPart()) + 1;
            work.fBudget.take(blockBytes(1, sizeof(QName) + 8) + 3 * blockBytes(rawLength + 9, sizeof(XMLCh)));
            QName* const entryName = new (fMemoryManager) QName(fMemoryManager);
            fElemMap[fElemMapSize] = entryName;
            entryName->setValues(name);
            // Made now, so that checking never writes to the model.
            entryName->getRawName();
            fElemMapType[fElemMapSize] = type;
            entry = index->add(*entryName, type, fElemMapSize);
            ++fElemMapSize;
        }
        leafToEntry[position] = entry;
    }

    if (fLeafNameTypeVector)
        fLeafNameTypeVector->setValues(fElemMap, fElemMapType, fElemMapSize);
    if (fDTD)
        fElemMapIndex = janIndex.orphan();
}

unsigned int* DFAContentModel::makeDefStateList() const
{
    unsigned int* const row = detail::allocateArray<unsigned int>(fMemoryManager, fElemMapSize);
    for (unsigned int entry = 0; entry < fElemMapSize; ++entry)
        row[entry] = gInvalidTrans;
    return row;
}

void DFAContentModel::buildStates(BuildWork& work)
{
    BuildBudget& budget = work.fBudget;
    const unsigned int denseWords = work.fDenseWords;
    const unsigned int* const leafToEntry = work.fLeafToEntry.get();
    const std::size_t stateCap = std::max(fLeafCount + std::size_t(1), kMinStateCap);
    const std::size_t rowBytes = blockBytes(fElemMapSize, sizeof(unsigned int));
    const bool counting = work.fCountedTotal != 0;

    // The per-state arrays start at four entries per position and grow by
    // half when full.
    unsigned int capacity = detail::narrowCount(static_cast<std::size_t>(fLeafCount) * 4);
    // What the model keeps per state beside its row.
    const std::size_t perStateBytes = sizeof(bool) + sizeof(unsigned int*) + (counting ? sizeof(CountedState) : 0);
    WorkArray<StateKey> keyArray;
    StateKey* states = keyArray.allocate(budget, capacity);
    budget.take(blockBytes(capacity, perStateBytes));
    fFinalStateFlags = detail::allocateZeroed<bool>(fMemoryManager, capacity);
    fTransTable = detail::allocateZeroed<unsigned int*>(fMemoryManager, capacity);
    if (counting)
        fCountedStates = detail::allocateArray<CountedState>(fMemoryManager, capacity);
    StateIndex stateIndex(budget);

    unsigned int curState = 0;
    // A new state with its default row; the set is copied when it lives in
    // the union's storage.
    const auto addState = [&](const StateKey& key, const bool copySet) {
        if (curState >= stateCap || (static_cast<std::size_t>(curState) + 1) * fElemMapSize > kMaxTransEntries)
            tooComplex();
        if (curState == capacity) {
            const unsigned int newSize = detail::grownByHalf(capacity);
            budget.take(blockBytes(newSize, perStateBytes));
            WorkArray<StateKey> grown;
            StateKey* const newStates = grown.allocate(budget, newSize);
            std::memcpy(static_cast<void*>(newStates), states, curState * sizeof(StateKey));
            grown.swap(keyArray);
            states = newStates;
            detail::regrowArray(fFinalStateFlags, capacity, newSize, fMemoryManager);
            detail::regrowArray(fTransTable, capacity, newSize, fMemoryManager);
            if (counting)
                detail::regrowArray(fCountedStates, capacity, newSize, fMemoryManager);
            budget.give(blockBytes(capacity, perStateBytes));
            capacity = newSize;
        }
        budget.take(rowBytes);
        budget.spend(fElemMapSize);
        fTransTable[curState] = makeDefStateList();
        fTransTableSize = curState + 1;
        StateKey& stored = states[curState];
        stored = key;
        if (copySet) {
            const std::size_t words = key.fSet.fDense ? denseWords : key.fSet.fCount;
            stored.fSet.fData = work.fArena.allocate(words);
            std::memcpy(stored.fSet.fData, key.fSet.fData, words * sizeof(std::uint32_t));
        }
        if (counting) {
            CountedState& counted = fCountedStates[curState];
            counted.fEntry = kNone;
            counted.fMin = 0;
            counted.fMax = kUnbounded;
            counted.fExit = gInvalidTrans;
            if (key.fCounted != kNone) {
                const PositionInfo& info = work.fPositions[key.fCounted];
                counted.fMin = info.fMin;
                counted.fMax = info.fMax;
            }
        }
        return curState++;
    };
    const auto findOrAdd = [&](const PositionSet& set, const unsigned int countedPosition, const bool copySet) {
        const StateKey key { set, countedPosition, stateHash(set, countedPosition) };
        unsigned int state = stateIndex.find(key, states, denseWords);
        if (state == kNone) {
            state = addState(key, copySet);
            stateIndex.insert(state, states);
        }
        return state;
    };

    // The start set is state 0; it is not entered in the index.
    addState({ work.fStart, kNone, stateHash(work.fStart, kNone) }, false);

    // The positions of a state by element-map entry, in position order.
    WorkArray<unsigned int> bucketHead;
    WorkArray<unsigned int> bucketTail;
    WorkArray<unsigned int> bucketNext;
    WorkArray<unsigned int> touched;
    bucketHead.allocateFilled(budget, fElemMapSize, kNone);
    bucketTail.allocate(budget, fElemMapSize);
    bucketNext.allocate(budget, fLeafCount);
    touched.allocate(budget, fElemMapSize);
    PositionUnion gather(budget, fLeafCount, denseWords);

    for (unsigned int unmarked = 0; unmarked < curState; ++unmarked) {
        const StateKey key = states[unmarked];
        fFinalStateFlags[unmarked] = holdsPosition(key.fSet, fEOCPos);

        unsigned int touchedCount = 0;
        const auto file = [&](const unsigned int position) {
            const unsigned int entry = leafToEntry[position];
            if (entry == kNone)
                return;
            if (bucketHead[entry] == kNone) {
                bucketHead[entry] = position;
                touched[touchedCount++] = entry;
            } else {
                bucketNext[bucketTail[entry]] = position;
            }
            bucketTail[entry] = position;
            bucketNext[position] = kNone;
        };
        if (key.fSet.fDense) {
            budget.spend(denseWords + key.fSet.fCount);
            for (unsigned int word = 0; word < denseWords; ++word) {
                for (std::uint32_t bits = key.fSet.fData[word]; bits; bits &= bits - 1)
                    file(word * 32 + static_cast<unsigned int>(__builtin_ctz(bits)));
            }
        } else {
            budget.spend(key.fSet.fCount);
            for (unsigned int index = 0; index < key.fSet.fCount; ++index)
                file(key.fSet.fData[index]);
        }
        std::sort(touched.get(), touched.get() + touchedCount);

        // On entry e the next set is the union of the follow sets of the
        // state's positions that fall into e. Of the counted positions among
        // them the first is the one the next state counts; the others are
        // left out, so that no way is taken whose count is not kept.
        // A counted position repeats into the state that is in it and holds
        // what may follow it (none when nothing may).
        unsigned int loopEntry = kNone;
        if (key.fCounted != kNone && work.fFollow[key.fCounted].fCount != 0)
            loopEntry = leafToEntry[key.fCounted];
        if (counting)
            fCountedStates[unmarked].fEntry = loopEntry;
        for (unsigned int index = 0; index < touchedCount; ++index) {
            const unsigned int entry = touched[index];
            unsigned int countedPosition = kNone;
            for (unsigned int p = bucketHead[entry]; p != kNone; p = bucketNext[p]) {
                if (work.fPositions[p].fCounted) {
                    countedPosition = p;
                    break;
                }
            }
            unsigned int members = 0;
            unsigned int single = kNone;
            for (unsigned int p = bucketHead[entry]; p != kNone; p = bucketNext[p]) {
                if (work.fPositions[p].fCounted && p != countedPosition)
                    continue;
                if (++members == 1) {
                    single = p;
                    continue;
                }
                if (members == 2)
                    gather.add(work.fFollow[single]);
                gather.add(work.fFollow[p]);
            }
            bucketHead[entry] = kNone;

            const bool fromUnion = members > 1;
            const PositionSet next = fromUnion ? gather.finish() : work.fFollow[single];
            if (next.fCount == 0) {
                gather.clear();
                continue;
            }
            const unsigned int target = findOrAdd(next, countedPosition, fromUnion);
            if (fromUnion)
                gather.clear();
            if (entry == loopEntry)
                fCountedStates[unmarked].fExit = target;
            else
                fTransTable[unmarked][entry] = target;
        }

        if (loopEntry != kNone)
            fTransTable[unmarked][loopEntry] = findOrAdd(work.fFollow[key.fCounted], key.fCounted, false);
    }
}

void DFAContentModel::buildDFA(ContentSpecNode* const curNode)
{
    BuildWork work(fMemoryManager);
    work.measure(curNode);
    fLeafCount = work.fPositionCount;
    fEOCPos = fLeafCount - 1;
    fLeafListType = detail::allocateZeroed<NodeTypes>(fMemoryManager, fLeafCount);
    work.flatten(curNode, fLeafListType);
    buildElementMap(work);
    work.computeFollowSets();
    fEmptyOk = work.fEmptyOk;
    buildStates(work);
}

template <class TNextState>
int DFAContentModel::runChildren(QName** const children, const unsigned int childCount, TNextState nextState) const
{
    if (childCount == 0)
        return fEmptyOk ? -1 : 0;

    unsigned int curState = 0;
    for (unsigned int index = 0; index < childCount; ++index) {
        QName& child = *children[index];
        if (fIsMixed && child.getURI() == XMLElementDecl::fgPCDataElemId)
            continue;
        const unsigned int next = nextState(child, fTransTable[curState]);
        if (next == gInvalidTrans)
            return static_cast<int>(index);
        curState = next;
    }
    return fFinalStateFlags[curState] ? -1 : static_cast<int>(childCount);
}

namespace {

// How a check finds the entries a child fits: a DTD model by its raw name
// in one probe (raw names are unique among the entries), a namespace model
// by trying each entry in order.
struct RawNameEntries {
    static constexpr bool kOneEntry = true;
    const ContentModelNameIndex* fIndex;

    unsigned int entryOf(QName& child) const { return fIndex->find(child); }
};

template <class TFits>
struct OrderedEntries {
    static constexpr bool kOneEntry = false;
    TFits fFits;

    bool fits(QName& child, const unsigned int entry) const { return fFits(child, entry); }
};

template <class TFits>
OrderedEntries<TFits> orderedEntries(TFits fits)
{
    return OrderedEntries<TFits> { fits };
}

} // namespace

template <class TAdmits>
int DFAContentModel::runCounted(QName** const children, const unsigned int childCount, TAdmits admits) const
{
    if (childCount == 0)
        return fEmptyOk ? -1 : 0;

    // count: the children the current state's counted position has
    // matched in a row. It repeats, greedily, while the count is below its
    // maximum; any other way on leaves it, which takes its minimum.
    unsigned int curState = 0;
    unsigned int count = 0;
    for (unsigned int index = 0; index < childCount; ++index) {
        QName& child = *children[index];
        if (fIsMixed && child.getURI() == XMLElementDecl::fgPCDataElemId)
            continue;
        const CountedState& counted = fCountedStates[curState];
        const unsigned int* const row = fTransTable[curState];
        unsigned int next = gInvalidTrans;
        if constexpr (TAdmits::kOneEntry) {
            const unsigned int entry = admits.entryOf(child);
            if (entry == ContentModelNameIndex::kNotFound)
                return static_cast<int>(index);
            if (entry == counted.fEntry) {
                if (count < counted.fMax) {
                    curState = row[entry];
                    ++count;
                    continue;
                }
                next = counted.fExit;
            } else {
                next = row[entry];
            }
        } else {
            if (counted.fEntry != kNone && count < counted.fMax && admits.fits(child, counted.fEntry)) {
                curState = row[counted.fEntry];
                ++count;
                continue;
            }
            for (unsigned int entry = 0; entry < fElemMapSize; ++entry) {
                const unsigned int target = entry == counted.fEntry ? counted.fExit : row[entry];
                if (target != gInvalidTrans && admits.fits(child, entry)) {
                    next = target;
                    break;
                }
            }
        }
        if (next == gInvalidTrans || count < counted.fMin)
            return static_cast<int>(index);
        curState = next;
        count = 1;
    }
    return fFinalStateFlags[curState] && count >= fCountedStates[curState].fMin ? -1 : static_cast<int>(childCount);
}

int DFAContentModel::validateContent(QName** const children, const unsigned int childCount, const unsigned int) const
{
    if (fCountedStates) {
        if (fDTD)
            return runCounted(children, childCount, RawNameEntries { fElemMapIndex });
        return runCounted(children, childCount, orderedEntries([this](QName& child, const unsigned int entry) {
            return entryAdmits(fElemMapType[entry], child, *fElemMap[entry]);
        }));
    }
    if (fDTD) {
        // Raw names are unique among the entries, so the first entry that
        // matches is the only one.
        return runChildren(children, childCount, [this](QName& child, const unsigned int* const row) {
            const unsigned int entry = fElemMapIndex->find(child);
            return entry == ContentModelNameIndex::kNotFound ? gInvalidTrans : row[entry];
        });
    }
    return runChildren(children, childCount, [this](QName& child, const unsigned int* const row) {
        for (unsigned int entry = 0; entry < fElemMapSize; ++entry) {
            if (row[entry] != gInvalidTrans && entryAdmits(fElemMapType[entry], child, *fElemMap[entry]))
                return row[entry];
        }
        return gInvalidTrans;
    });
}

int DFAContentModel::validateContentSpecial(QName** const children, const unsigned int childCount,
    const unsigned int, GrammarResolver* const pGrammarResolver, XMLStringPool* const pStringPool) const
{
    SubstitutionGroupComparator comparator(pGrammarResolver, pStringPool);
    const auto fits = [this, &comparator](QName& child, const unsigned int entry) {
        const NodeTypes type = fElemMapType[entry];
        return type == ContentSpecNode::Leaf ? comparator.isEquivalentTo(&child, fElemMap[entry])
                                             : entryAdmits(type, child, *fElemMap[entry]);
    };
    if (fCountedStates)
        return runCounted(children, childCount, orderedEntries(fits));
    return runChildren(children, childCount, [this, &fits](QName& child, const unsigned int* const row) {
        for (unsigned int entry = 0; entry < fElemMapSize; ++entry) {
            if (row[entry] != gInvalidTrans && fits(child, entry))
                return row[entry];
        }
        return gInvalidTrans;
    });
}

unsigned int DFAContentModel::getTransition(const unsigned int currentState, const unsigned int elementIndex) const
{
    if (currentState == gInvalidTrans)
        return gInvalidTrans;
    if (currentState >= fTransTableSize || elementIndex >= fElemMapSize)
        ThrowXML(ArrayIndexOutOfBoundsException, XMLExcepts::IndexBeyondArrayBounds);
    return fTransTable[currentState][elementIndex];
}

void DFAContentModel::checkUniqueParticleAttribution(SchemaGrammar* const pGrammar,
    GrammarResolver* const pGrammarResolver, XMLStringPool* const pStringPool, XMLValidator* const pValidator,
    unsigned int* const pContentSpecOrgURI)
{
    for (unsigned int entry = 0; entry < fElemMapSize; ++entry) {
        const unsigned int uriId = fElemMap[entry]->getURI();
        if (uriId != gEOCFakeId && uriId != gEpsilonFakeId && uriId != XMLElementDecl::fgInvalidElemId
            && uriId != XMLElementDecl::fgPCDataElemId)
            fElemMap[entry]->setURI(pContentSpecOrgURI[uriId]);
    }

    // Two bits per pair i <= j: unchecked, free of conflict, or conflicting.
    enum PairStates { Unchecked = 0, Free = 1, Conflicting = 2 };
    const std::size_t pairs = static_cast<std::size_t>(fElemMapSize) * fElemMapSize;
    unsigned char* const table = detail::allocateZeroed<unsigned char>(fMemoryManager, pairs / 4 + 1);
    ArrayJanitor<unsigned char> janTable(table, fMemoryManager);
    const auto pairState = [&](const unsigned int i, const unsigned int j) {
        const std::size_t pair = static_cast<std::size_t>(i) * fElemMapSize + j;
        return (table[pair >> 2] >> ((pair & 3) * 2)) & 3;
    };
    const auto setPairState = [&](const unsigned int i, const unsigned int j, const int value) {
        const std::size_t pair = static_cast<std::size_t>(i) * fElemMapSize + j;
        table[pair >> 2] = static_cast<unsigned char>(table[pair >> 2] | (value << ((pair & 3) * 2)));
    };

    SubstitutionGroupComparator comparator(pGrammarResolver, pStringPool);
    XMLBuffer text1(1023, fMemoryManager);
    XMLBuffer text2(1023, fMemoryManager);
    const auto checkPair = [&](const unsigned int i, const unsigned int j) {
        if (pairState(i, j) != Unchecked)
            return;
        if (fIsMixed
            && (fElemMap[i]->getURI() == XMLElementDecl::fgPCDataElemId
                || fElemMap[j]->getURI() == XMLElementDecl::fgPCDataElemId))
            return;
        if (!TolvarElementWildcard::conflict(
                pGrammar, fElemMapType[i], fElemMap[i], fElemMapType[j], fElemMap[j], &comparator)) {
            setPairState(i, j, Free);
            return;
        }
        setPairState(i, j, Conflicting);
        entryText(fElemMapType[i], *fElemMap[i], text1);
        entryText(fElemMapType[j], *fElemMap[j], text2);
        pValidator->emitError(
            XMLValid::ViolateUniqueParticleAttributionRule, text1.terminatedText(), text2.terminatedText());
    };

    for (unsigned int state = 0; state < fTransTableSize; ++state) {
        const unsigned int* const row = fTransTable[state];
        const CountedState* const counted = fCountedStates ? &fCountedStates[state] : 0;
        // The repeat of a counted position is no transition of its own
        // here; the entry's other way out is.
        const unsigned int loopEntry = counted ? counted->fEntry : kNone;
        const auto leaves = [&](const unsigned int entry) {
            return (entry == loopEntry ? counted->fExit : row[entry]) != gInvalidTrans;
        };
        for (unsigned int i = 0; i < fElemMapSize; ++i) {
            if (!leaves(i))
                continue;
            for (unsigned int j = i + 1; j < fElemMapSize; ++j) {
                if (leaves(j))
                    checkPair(i, j);
            }
        }
        // A counted position that may both repeat and be left competes with
        // every way out of it, its own entry's included.
        if (loopEntry != kNone && counted->fMin < counted->fMax) {
            for (unsigned int j = 0; j < fElemMapSize; ++j) {
                if (leaves(j))
                    checkPair(loopEntry < j ? loopEntry : j, loopEntry < j ? j : loopEntry);
            }
        }
    }
}

} // namespace tolvar
