#include <tolvar/validators/common/DFAContentModel.hpp>

#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/framework/XMLValidator.hpp>
#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLInteger.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/common/CMAny.hpp>
#include <tolvar/validators/common/CMBinaryOp.hpp>
#include <tolvar/validators/common/CMElementLeaf.hpp>
#include <tolvar/validators/common/CMStateSet.hpp>
#include <tolvar/validators/common/CMStateSetHasher.hpp>
#include <tolvar/validators/common/CMUnaryOp.hpp>
#include <tolvar/validators/common/ContentLeafNameTypeVector.hpp>
#include <tolvar/validators/common/ContentModelNameIndex.hpp>
#include <tolvar/validators/common/TreeWalkStack.hpp>
#include <tolvar/validators/schema/SubstitutionGroupComparator.hpp>
#include <tolvar/validators/schema/TolvarElementWildcard.hpp>

#include <cstddef>

namespace tolvar {

namespace {

typedef ContentSpecNode::NodeTypes NodeTypes;

// A position whose leaf has no element-map entry (an epsilon leaf).
const unsigned int kNoEntry = 0xFFFFFFFF;

// The bounds on the automaton; a deterministic model needs at most one
// state per leaf and one more, so only ambiguous models come near them.
const std::size_t kMinStateCap = 65536;
const std::size_t kMaxTransEntries = std::size_t(1) << 24;
const char kTooComplex[] = "The content model is too complex to compile";

const XMLCh kAnyText[] = { '#', '#', 'a', 'n', 'y', 0 };
const XMLCh kOtherText[] = { '#', '#', 'o', 't', 'h', 'e', 'r', 0 };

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

// What the subset construction works with and drops when it is done or
// fails: the position set of every state, the table that finds a state
// by its set, and one working set per element-map entry.
struct StateWork {
    StateWork(MemoryManager* const manager, const unsigned int entries)
        : fManager(manager)
        , fEntries(entries)
    {
    }
    ~StateWork()
    {
        delete fStateTable;
        for (unsigned int index = 0; index < fStateCount; ++index)
            delete fStatesToDo[index];
        fManager->deallocate(fStatesToDo);
        if (fWorking) {
            for (unsigned int entry = 0; entry < fEntries; ++entry)
                delete fWorking[entry];
        }
        fManager->deallocate(fWorking);
        fManager->deallocate(fTouched);
    }

    StateWork(const StateWork&) = delete;
    StateWork& operator=(const StateWork&) = delete;

    MemoryManager* fManager;
    unsigned int fEntries;
    CMStateSet** fStatesToDo = 0;
    unsigned int fStateCount = 0;
    RefHashTableOf<XMLInteger>* fStateTable = 0;
    CMStateSet** fWorking = 0;
    bool* fTouched = 0;
};

} // namespace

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
    , fFollowList(0)
    , fHeadNode(0)
    , fLeafCount(0)
    , fLeafList(0)
    , fLeafListType(0)
    , fTransTable(0)
    , fTransTableSize(0)
    , fDTD(dtd)
    , fIsMixed(isMixed)
    , fLeafNameTypeVector(0)
    , fElemMapIndex(0)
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

void DFAContentModel::deleteConstructionData()
{
    delete fHeadNode;
    fHeadNode = 0;
    if (fFollowList) {
        for (unsigned int index = 0; index < fLeafCount; ++index)
            delete fFollowList[index];
        fMemoryManager->deallocate(fFollowList);
        fFollowList = 0;
    }
    if (fLeafList) {
        for (unsigned int index = 0; index < fLeafCount; ++index)
            delete fLeafList[index];
        fMemoryManager->deallocate(fLeafList);
        fLeafList = 0;
    }
}

void DFAContentModel::cleanUp()
{
    deleteConstructionData();
    fMemoryManager->deallocate(fFinalStateFlags);
    fFinalStateFlags = 0;
    if (fTransTable) {
        for (unsigned int index = 0; index < fTransTableSize; ++index)
            fMemoryManager->deallocate(fTransTable[index]);
        fMemoryManager->deallocate(fTransTable);
        fTransTable = 0;
    }
    fTransTableSize = 0;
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

CMNode* DFAContentModel::buildSyntaxTree(ContentSpecNode* const curNode)
{
    // Bottom-up with an explicit stack. The first child is numbered before
    // the second; a group without a second child is its first child's tree.
    struct Frame {
        ContentSpecNode* spec;
        CMNode* left;
        int stage; // 0 entering, 1 first child built, 2 second child built
    };
    detail::TreeWalkStack<Frame> stack(fMemoryManager);
    CMNode* result = 0;
    try {
        stack.push({ curNode, 0, 0 });
        while (!stack.empty()) {
            Frame& frame = stack.top();
            ContentSpecNode* const spec = frame.spec;
            if (!spec)
                ThrowXML(RuntimeException, XMLExcepts::UnknownContentSpecType);
            const NodeTypes type = spec->getType();

            if (isWildcard(type)) {
                const unsigned int uri = spec->getElement() ? spec->getElement()->getURI() : 0;
                result = new (fMemoryManager) CMAny(type, uri, static_cast<int>(fLeafCount), fMemoryManager);
                ++fLeafCount;
                stack.pop();
            } else if (type == ContentSpecNode::Leaf) {
                result = new (fMemoryManager)
                    CMElementLeaf(spec->getElement(), static_cast<int>(fLeafCount), fMemoryManager);
                ++fLeafCount;
                stack.pop();
            } else if (isBinary(type)) {
                if (frame.stage == 0) {
                    frame.stage = 1;
                    stack.push({ spec->getFirst(), 0, 0 });
                } else if (frame.stage == 1) {
                    if (!spec->getSecond()) {
                        stack.pop();
                        continue;
                    }
                    frame.left = result;
                    result = 0;
                    frame.stage = 2;
                    stack.push({ spec->getSecond(), 0, 0 });
                } else {
                    CMNode* const node = new (fMemoryManager) CMBinaryOp(type, frame.left, result, fMemoryManager);
                    frame.left = 0;
                    result = node;
                    stack.pop();
                }
            } else if (isUnary(type)) {
                if (frame.stage == 0) {
                    frame.stage = 1;
                    stack.push({ spec->getFirst(), 0, 0 });
                } else {
                    result = new (fMemoryManager) CMUnaryOp(type, result, fMemoryManager);
                    stack.pop();
                }
            } else {
                ThrowXML(RuntimeException, XMLExcepts::UnknownContentSpecType);
            }
        }
    } catch (...) {
        // The subtrees built so far wait in the frames and in result.
        delete result;
        for (std::size_t index = 0; index < stack.size(); ++index)
            delete stack[index].left;
        throw;
    }
    return result;
}

void DFAContentModel::postTreeBuildInit(CMNode* const nodeCur)
{
    // Every node gets the bit count; every leaf but an epsilon one gets a
    // copy in the leaf list, at its position.
    detail::TreeWalkStack<CMNode*> pending(fMemoryManager);
    pending.push(nodeCur);
    while (!pending.empty()) {
        CMNode* const node = pending.pop();
        node->setMaxStates(static_cast<int>(fLeafCount));
        const NodeTypes type = node->getType();
        if (isWildcard(type)) {
            CMAny* const any = static_cast<CMAny*>(node);
            const unsigned int position = static_cast<unsigned int>(any->getPosition());
            QName* const name = new (fMemoryManager)
                QName(XMLUni::fgZeroLenString, XMLUni::fgZeroLenString, any->getURI(), fMemoryManager);
            Janitor<QName> janName(name);
            fLeafList[position] = new (fMemoryManager) CMElementLeaf(name, any->getPosition(), true, fMemoryManager);
            janName.orphan();
            fLeafListType[position] = type;
        } else if (type == ContentSpecNode::Leaf) {
            CMElementLeaf* const leaf = static_cast<CMElementLeaf*>(node);
            if (leaf->getElement()->getURI() != gEpsilonFakeId) {
                const unsigned int position = static_cast<unsigned int>(leaf->getPosition());
                fLeafList[position] =
                    new (fMemoryManager) CMElementLeaf(leaf->getElement(), leaf->getPosition(), fMemoryManager);
                fLeafListType[position] = ContentSpecNode::Leaf;
            }
        } else if (isBinary(type)) {
            CMBinaryOp* const op = static_cast<CMBinaryOp*>(node);
            pending.push(op->getRight());
            pending.push(op->getLeft());
        } else if (isUnary(type)) {
            pending.push(static_cast<CMUnaryOp*>(node)->getChild());
        } else {
            ThrowXML(RuntimeException, XMLExcepts::UnknownContentSpecType);
        }
    }
}

void DFAContentModel::calcFollowList(CMNode* const curNode)
{
    // The unions commute, so the nodes may be visited in any order.
    detail::TreeWalkStack<CMNode*> pending(fMemoryManager);
    pending.push(curNode);
    while (!pending.empty()) {
        CMNode* const node = pending.pop();
        const NodeTypes type = node->getType();
        if (type == ContentSpecNode::Choice || type == ContentSpecNode::Sequence) {
            CMBinaryOp* const op = static_cast<CMBinaryOp*>(node);
            pending.push(op->getRight());
            pending.push(op->getLeft());
            if (type == ContentSpecNode::Sequence) {
                const CMStateSet& last = op->getLeft()->getLastPos();
                const CMStateSet& first = op->getRight()->getFirstPos();
                for (unsigned int pos = last.nextSetBit(0); pos < fLeafCount; pos = last.nextSetBit(pos + 1))
                    *fFollowList[pos] |= first;
            }
        } else if (isUnary(type)) {
            pending.push(static_cast<CMUnaryOp*>(node)->getChild());
            if (type != ContentSpecNode::ZeroOrOne) {
                const CMStateSet& last = node->getLastPos();
                const CMStateSet& first = node->getFirstPos();
                for (unsigned int pos = last.nextSetBit(0); pos < fLeafCount; pos = last.nextSetBit(pos + 1))
                    *fFollowList[pos] |= first;
            }
        }
    }
}

void DFAContentModel::buildElementMap(unsigned int* const leafToEntry)
{
    fElemMap = detail::allocateZeroed<QName*>(fMemoryManager, fLeafCount);
    fElemMapType = detail::allocateZeroed<NodeTypes>(fMemoryManager, fLeafCount);
    fElemMapSize = 0;

    // Leaves fall into one entry when their raw names are equal (DTD), or
    // their types, URI ids and local parts.
    ContentModelNameIndex* const index = new (fMemoryManager) ContentModelNameIndex(
        fDTD ? ContentModelNameIndex::RawName : ContentModelNameIndex::NameAndType, fMemoryManager);
    Janitor<ContentModelNameIndex> janIndex(index);
    index->reset(fLeafCount);

    for (unsigned int position = 0; position < fLeafCount; ++position) {
        leafToEntry[position] = kNoEntry;
        CMElementLeaf* const leaf = fLeafList[position];
        if (!leaf)
            continue;
        const NodeTypes type = fLeafListType[position];
        if ((type & 0x0F) != 0 && !fLeafNameTypeVector)
            fLeafNameTypeVector = new (fMemoryManager) ContentLeafNameTypeVector(fMemoryManager);

        unsigned int entry = index->find(*leaf->getElement(), type);
        if (entry == ContentModelNameIndex::kNotFound) {
            QName* const entryName = new (fMemoryManager) QName(fMemoryManager);
            fElemMap[fElemMapSize] = entryName;
            entryName->setValues(*leaf->getElement());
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

void DFAContentModel::buildStates(const unsigned int* const leafToEntry, Janitor<CMStateSet>& start)
{
    StateWork work(fMemoryManager, fElemMapSize);
    const std::size_t stateCap = fLeafCount + std::size_t(1) > kMinStateCap ? fLeafCount + std::size_t(1) : kMinStateCap;

    unsigned int curArraySize = detail::narrowCount(static_cast<std::size_t>(fLeafCount) * 4);
    work.fStatesToDo = detail::allocateZeroed<CMStateSet*>(fMemoryManager, curArraySize);
    fFinalStateFlags = detail::allocateZeroed<bool>(fMemoryManager, curArraySize);
    fTransTable = detail::allocateZeroed<unsigned int*>(fMemoryManager, curArraySize);
    work.fWorking = detail::allocateZeroed<CMStateSet*>(fMemoryManager, fElemMapSize);
    work.fTouched = detail::allocateZeroed<bool>(fMemoryManager, fElemMapSize);

    // The start set is state 0; it is not entered in the table.
    fTransTable[0] = makeDefStateList();
    fTransTableSize = 1;
    work.fStatesToDo[0] = start.orphan();
    work.fStateCount = 1;

    CMStateSetHasher* const hasher = new (fMemoryManager) CMStateSetHasher();
    try {
        work.fStateTable = new (fMemoryManager) RefHashTableOf<XMLInteger>(curArraySize, true, hasher, fMemoryManager);
    } catch (...) {
        delete hasher;
        throw;
    }

    unsigned int curState = 1;
    for (unsigned int unmarked = 0; unmarked < curState; ++unmarked) {
        const CMStateSet& setU = *work.fStatesToDo[unmarked];
        fFinalStateFlags[unmarked] = setU.getBit(fEOCPos);

        // The next set on entry e is the union of the follow sets of the
        // positions in this state whose leaves fall into e.
        for (unsigned int pos = setU.nextSetBit(0); pos < fLeafCount; pos = setU.nextSetBit(pos + 1)) {
            const unsigned int entry = leafToEntry[pos];
            if (entry == kNoEntry)
                continue;
            CMStateSet*& working = work.fWorking[entry];
            if (!working)
                working = new (fMemoryManager) CMStateSet(fLeafCount, fMemoryManager);
            *working |= *fFollowList[pos];
            work.fTouched[entry] = true;
        }

        for (unsigned int entry = 0; entry < fElemMapSize; ++entry) {
            if (!work.fTouched[entry])
                continue;
            work.fTouched[entry] = false;
            CMStateSet* const newSet = work.fWorking[entry];
            if (newSet->isEmpty())
                continue;

            unsigned int next;
            const XMLInteger* const known = work.fStateTable->get(newSet);
            if (known) {
                next = static_cast<unsigned int>(known->intValue());
                newSet->zeroBits();
            } else {
                if (curState >= stateCap || (static_cast<std::size_t>(curState) + 1) * fElemMapSize > kMaxTransEntries)
                    ThrowXML1(RuntimeException, XMLExcepts::Message, kTooComplex);
                fTransTable[curState] = makeDefStateList();
                fTransTableSize = curState + 1;
                work.fStatesToDo[curState] = newSet;
                work.fWorking[entry] = 0;
                work.fStateCount = curState + 1;
                Janitor<XMLInteger> janNumber(new (fMemoryManager) XMLInteger(static_cast<int>(curState)));
                work.fStateTable->put(newSet, janNumber.get());
                janNumber.orphan();
                next = curState++;
            }
            fTransTable[unmarked][entry] = next;

            if (curState == curArraySize) {
                const unsigned int newSize = detail::grownByHalf(curArraySize);
                detail::regrowArray(work.fStatesToDo, curArraySize, newSize, fMemoryManager);
                detail::regrowArray(fFinalStateFlags, curArraySize, newSize, fMemoryManager);
                detail::regrowArray(fTransTable, curArraySize, newSize, fMemoryManager);
                curArraySize = newSize;
            }
        }
    }
}

void DFAContentModel::buildDFA(ContentSpecNode* const curNode)
{
    // The specification followed by an end-of-content leaf.
    QName* const eocName = new (fMemoryManager)
        QName(XMLUni::fgZeroLenString, XMLUni::fgZeroLenString, gEOCFakeId, fMemoryManager);
    Janitor<QName> janEOCName(eocName);
    CMElementLeaf* const eocLeaf = new (fMemoryManager) CMElementLeaf(eocName, -1, true, fMemoryManager);
    janEOCName.orphan();
    Janitor<CMNode> janEOC(eocLeaf);
    Janitor<CMNode> janTree(buildSyntaxTree(curNode));
    fHeadNode = new (fMemoryManager) CMBinaryOp(ContentSpecNode::Sequence, janTree.get(), eocLeaf, fMemoryManager);
    janTree.orphan();
    janEOC.orphan();
    fEOCPos = fLeafCount;
    eocLeaf->setPosition(static_cast<int>(fLeafCount));
    ++fLeafCount;

    fLeafList = detail::allocateZeroed<CMElementLeaf*>(fMemoryManager, fLeafCount);
    fLeafListType = detail::allocateZeroed<NodeTypes>(fMemoryManager, fLeafCount);
    postTreeBuildInit(fHeadNode);

    fFollowList = detail::allocateZeroed<CMStateSet*>(fMemoryManager, fLeafCount);
    for (unsigned int index = 0; index < fLeafCount; ++index)
        fFollowList[index] = new (fMemoryManager) CMStateSet(fLeafCount, fMemoryManager);
    calcFollowList(fHeadNode);

    fEmptyOk = static_cast<CMBinaryOp*>(fHeadNode)->getLeft()->isNullable();

    unsigned int* const leafToEntry = detail::allocateArray<unsigned int>(fMemoryManager, fLeafCount);
    ArrayJanitor<unsigned int> janLeafToEntry(leafToEntry, fMemoryManager);
    buildElementMap(leafToEntry);

    // The syntax tree and its position sets are done with once the start
    // set is taken and the element map holds copies of the names (the
    // end-of-content name lives in the tree).
    Janitor<CMStateSet> janStart(new (fMemoryManager) CMStateSet(fHeadNode->getFirstPos()));
    delete fHeadNode;
    fHeadNode = 0;
    buildStates(leafToEntry, janStart);

    deleteConstructionData();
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

int DFAContentModel::validateContent(QName** const children, const unsigned int childCount, const unsigned int) const
{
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
    return runChildren(children, childCount, [this, &comparator](QName& child, const unsigned int* const row) {
        for (unsigned int entry = 0; entry < fElemMapSize; ++entry) {
            if (row[entry] == gInvalidTrans)
                continue;
            const NodeTypes type = fElemMapType[entry];
            if (type == ContentSpecNode::Leaf ? comparator.isEquivalentTo(&child, fElemMap[entry])
                                              : entryAdmits(type, child, *fElemMap[entry]))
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

    // Two bits per pair i < j: unchecked, free of conflict, or conflicting.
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
    for (unsigned int state = 0; state < fTransTableSize; ++state) {
        const unsigned int* const row = fTransTable[state];
        for (unsigned int i = 0; i < fElemMapSize; ++i) {
            if (row[i] == gInvalidTrans)
                continue;
            for (unsigned int j = i + 1; j < fElemMapSize; ++j) {
                if (row[j] == gInvalidTrans || pairState(i, j) != Unchecked)
                    continue;
                if (fIsMixed
                    && (fElemMap[i]->getURI() == XMLElementDecl::fgPCDataElemId
                        || fElemMap[j]->getURI() == XMLElementDecl::fgPCDataElemId))
                    continue;
                if (!TolvarElementWildcard::conflict(
                        pGrammar, fElemMapType[i], fElemMap[i], fElemMapType[j], fElemMap[j], &comparator)) {
                    setPairState(i, j, Free);
                    continue;
                }
                setPairState(i, j, Conflicting);
                entryText(fElemMapType[i], *fElemMap[i], text1);
                entryText(fElemMapType[j], *fElemMap[j], text2);
                pValidator->emitError(
                    XMLValid::ViolateUniqueParticleAttributionRule, text1.terminatedText(), text2.terminatedText());
            }
        }
    }
}

} // namespace tolvar
