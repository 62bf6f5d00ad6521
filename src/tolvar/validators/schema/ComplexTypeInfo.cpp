#include <tolvar/validators/schema/ComplexTypeInfo.hpp>

#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/OwnedField.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/ValueVectorOf.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/common/AllContentModel.hpp>
#include <tolvar/validators/common/DFAContentModel.hpp>
#include <tolvar/validators/common/MixedContentModel.hpp>
#include <tolvar/validators/common/SimpleContentModel.hpp>
#include <tolvar/validators/common/TreeWalkStack.hpp>
#include <tolvar/validators/common/XMLContentModel.hpp>
#include <tolvar/validators/schema/SchemaElementDecl.hpp>
#include <tolvar/validators/schema/XSDLocator.hpp>

#include <cstdint>

namespace tolvar {

namespace {

typedef ContentSpecNode::NodeTypes NodeTypes;

const XMLCh kComma = 0x2C;
const unsigned int kAttDefBuckets = 29;
const unsigned int kSpecNodeListCapacity = 8;
const unsigned int kElementListCapacity = 8;

// Leaf and wildcard particles are written out as copies while the whole
// model stays within this many positions...
const std::uint64_t kExpansionBudget = 4096;
// ... and while their bounds need at most this many copies; larger ones
// stay counted positions.
const std::uint64_t kMaxCopiesOfLeaf = 64;
// The DFA content model refuses a model of more positions than this, so
// a tree whose copies would pass it is refused before they are made.
const std::uint64_t kModelPositionLimit = 16384;
// Nor are more copies made of the particles of one tree than this, whether
// they hold positions or not (a group may be empty).
const std::uint64_t kCreatedNodeLimit = 4 * kModelPositionLimit;
// Counts saturate here, far above every limit.
const std::uint64_t kSaturated = std::uint64_t(1) << 40;

const char kTooComplex[] = "The content model is too complex to compile";

bool isWildcard(const NodeTypes type)
{
    const int kind = type & 0x0F;
    return kind == ContentSpecNode::Any || kind == ContentSpecNode::AnyOther || kind == ContentSpecNode::AnyNamespace;
}

// A particle that matches one element: a leaf or a wildcard.
bool isLeafLike(const NodeTypes type)
{
    return type == ContentSpecNode::Leaf || isWildcard(type);
}

bool isGroup(const NodeTypes type)
{
    return type == ContentSpecNode::Choice || type == ContentSpecNode::Sequence || type == ContentSpecNode::All;
}

bool isUnary(const NodeTypes type)
{
    return type == ContentSpecNode::ZeroOrOne || type == ContentSpecNode::ZeroOrMore
        || type == ContentSpecNode::OneOrMore;
}

bool hasUnitBounds(const ContentSpecNode& node)
{
    return node.getMinOccurs() == 1 && node.getMaxOccurs() == 1;
}

// An element leaf of bounds (1, 1), which the simple content model serves.
bool isPlainLeaf(const ContentSpecNode* const node)
{
    return node && node->getType() == ContentSpecNode::Leaf && hasUnitBounds(*node);
}

// How many times the particle is written out when it is expanded.
std::uint64_t copiesOf(const int minOccurs, const int maxOccurs)
{
    const std::uint64_t least = minOccurs > 1 ? static_cast<std::uint64_t>(minOccurs) : 1;
    if (maxOccurs < 0)
        return least;
    return static_cast<std::uint64_t>(maxOccurs) > least ? static_cast<std::uint64_t>(maxOccurs) : least;
}

std::uint64_t saturatedSum(const std::uint64_t left, const std::uint64_t right)
{
    const std::uint64_t sum = left + right;
    return sum > kSaturated ? kSaturated : sum;
}

std::uint64_t saturatedProduct(const std::uint64_t left, const std::uint64_t right)
{
    if (left && right > kSaturated / left)
        return kSaturated;
    const std::uint64_t product = left * right;
    return product > kSaturated ? kSaturated : product;
}

[[noreturn]] void throwTooComplex()
{
    ThrowXML1(RuntimeException, XMLExcepts::Message, kTooComplex);
}

bool isReservedURI(const unsigned int uriId)
{
    return uriId == XMLElementDecl::fgInvalidElemId || uriId == XMLElementDecl::fgPCDataElemId
        || uriId == XMLContentModel::gEpsilonFakeId || uriId == XMLContentModel::gEOCFakeId;
}

} // namespace

// What converting one tree will do to each leaf or wildcard that gets
// bounds of its own (or from a group of one child right above it): write
// it out as copies or keep it as a counted position. It walks the tree the
// way the conversion does, before anything changes, so that the decisions
// can weigh the whole model and an over-large one is refused untouched.
//
// The decisions go in leaf order, which is the order in which the
// conversion meets them. A leaf is written out when its copies fit the
// budget and it needs at most 64 of them; a leaf under a repetition that
// could enter it again (an unbounded group, an all group) is written out
// whenever it fits, since the DFA cannot count a position it re-enters.
class ComplexTypeInfo::ExpansionPlan {
public:
    ExpansionPlan(const ContentSpecNode* const root, MemoryManager* const manager);

    // Whether the next particle the conversion bounds stays counted.
    bool nextKeepsCounted(const int minOccurs, const int maxOccurs)
    {
        if (fNext < fKeepCounted.size())
            return fKeepCounted.elementAt(fNext++) != 0;
        return copiesOf(minOccurs, maxOccurs) > kMaxCopiesOfLeaf;
    }

private:
    struct Event {
        int minOccurs;
        int maxOccurs;
        std::uint64_t multiplier;
        bool repeated;
    };

    // A node to visit with what lies above it: the copies its ancestors
    // make of it, whether one of them repeats without bound, whether it
    // lies under an operator node (which the conversion leaves alone), and
    // the bounds of the nearest groups of one child above it, which go
    // onto the leaf below them when nothing else intervenes.
    struct Frame {
        const ContentSpecNode* node;
        std::uint64_t multiplier;
        bool repeated;
        bool frozen;
        bool hasPending;
        int pendingMin;
        int pendingMax;
    };

    // The pending bounds become copies of what lies below them.
    void foldPending(Frame& frame)
    {
        if (!frame.hasPending)
            return;
        frame.multiplier = saturatedProduct(frame.multiplier, copiesOf(frame.pendingMin, frame.pendingMax));
        frame.repeated = frame.repeated || frame.pendingMax < 0;
        fCreatedNodes = saturatedSum(fCreatedNodes, copiesOf(frame.pendingMin, frame.pendingMax) - 1);
        frame.hasPending = false;
    }

    void walk(const ContentSpecNode* const root, ValueVectorOf<Event>& events, MemoryManager* const manager);
    void decide(const ValueVectorOf<Event>& events);

    ValueVectorOf<unsigned char> fKeepCounted;
    unsigned int fNext;
    std::uint64_t fFixedPositions;
    std::uint64_t fWrittenPositions;
    std::uint64_t fCreatedNodes;
};

ComplexTypeInfo::ExpansionPlan::ExpansionPlan(const ContentSpecNode* const root, MemoryManager* const manager)
    : fKeepCounted(16, manager)
    , fNext(0)
    , fFixedPositions(0)
    , fWrittenPositions(0)
    , fCreatedNodes(0)
{
    ValueVectorOf<Event> events(16, manager);
    walk(root, events, manager);
    decide(events);
}

void ComplexTypeInfo::ExpansionPlan::walk(
    const ContentSpecNode* const root, ValueVectorOf<Event>& events, MemoryManager* const manager)
{
    detail::TreeWalkStack<Frame> pending(manager);
    pending.push({ root, 1, false, false, false, 1, 1 });
    while (!pending.empty()) {
        Frame frame = pending.pop();
        const ContentSpecNode* const node = frame.node;
        if (!node)
            continue;
        const NodeTypes type = node->getType();

        if (isLeafLike(type)) {
            fWrittenPositions = saturatedSum(fWrittenPositions, 1);
            if (frame.frozen) {
                fFixedPositions = saturatedSum(fFixedPositions, frame.multiplier);
            } else if (!hasUnitBounds(*node)) {
                foldPending(frame);
                events.addElement({ node->getMinOccurs(), node->getMaxOccurs(), frame.multiplier, frame.repeated });
            } else if (frame.hasPending) {
                events.addElement({ frame.pendingMin, frame.pendingMax, frame.multiplier, frame.repeated });
            } else {
                fFixedPositions = saturatedSum(fFixedPositions, frame.multiplier);
            }
            continue;
        }

        Frame child = frame;
        if (frame.frozen) {
            // Below an operator node nothing is converted, so nothing is
            // copied either.
        } else if (isUnary(type)) {
            foldPending(child);
            child.frozen = true;
        } else if (isGroup(type) && !node->getSecond()) {
            // A group of one child gives its bounds to what the child
            // becomes.
            if (!hasUnitBounds(*node)) {
                foldPending(child);
                child.hasPending = true;
                child.pendingMin = node->getMinOccurs();
                child.pendingMax = node->getMaxOccurs();
            }
            child.node = node->getFirst();
            pending.push(child);
            continue;
        } else if (isGroup(type)) {
            foldPending(child);
            if (!hasUnitBounds(*node)) {
                child.multiplier = saturatedProduct(child.multiplier, copiesOf(node->getMinOccurs(), node->getMaxOccurs()));
                fCreatedNodes
                    = saturatedSum(fCreatedNodes, copiesOf(node->getMinOccurs(), node->getMaxOccurs()) - 1);
            }
            child.repeated = child.repeated || node->getMaxOccurs() < 0 || type == ContentSpecNode::All;
        } else {
            // Any other node is left as it is, with what lies below it.
            continue;
        }
        // The first child's leaves come first.
        child.node = node->getSecond();
        pending.push(child);
        child.node = node->getFirst();
        pending.push(child);
    }
}

void ComplexTypeInfo::ExpansionPlan::decide(const ValueVectorOf<Event>& events)
{
    // Every bounded particle counts one position to start with; each one
    // written out adds its further copies.
    std::uint64_t positions = fFixedPositions;
    for (unsigned int index = 0; index < events.size(); ++index)
        positions = saturatedSum(positions, events.elementAt(index).multiplier);

    for (unsigned int index = 0; index < events.size(); ++index) {
        const Event& event = events.elementAt(index);
        const std::uint64_t copies = copiesOf(event.minOccurs, event.maxOccurs);
        bool keepCounted = copies > 1;
        if (keepCounted && (event.repeated || copies <= kMaxCopiesOfLeaf)) {
            const std::uint64_t expanded = saturatedSum(positions, saturatedProduct(event.multiplier, copies - 1));
            if (expanded <= kExpansionBudget) {
                positions = expanded;
                keepCounted = false;
            }
        }
        if (!keepCounted)
            fCreatedNodes = saturatedSum(fCreatedNodes, copies - 1);
        fKeepCounted.addElement(keepCounted ? 1 : 0);
    }

    // A model already written as large is left for the content model to
    // refuse; copies must not make one so large.
    if ((positions > kModelPositionLimit && positions > fWrittenPositions) || fCreatedNodes > kCreatedNodeLimit)
        throwTooComplex();
}

ComplexTypeInfo::ComplexTypeInfo(MemoryManager* const manager)
    : fAnonymous(false)
    , fAbstract(false)
    , fAdoptContentSpec(true)
    , fAttWithTypeId(false)
    , fPreprocessed(false)
    , fContentSpecConverted(false)
    , fDerivedBy(0)
    , fBlockSet(0)
    , fFinalSet(0)
    , fScopeDefined(-1)
    , fElemId(XMLElementDecl::fgInvalidElemId)
    , fContentType(0)
    , fTypeName(0)
    , fTypeLocalName(0)
    , fTypeUri(0)
    , fBaseDatatypeValidator(0)
    , fDatatypeValidator(0)
    , fBaseComplexTypeInfo(0)
    , fContentSpec(0)
    , fAttWildCard(0)
    , fAttList(0)
    , fElements(0)
    , fSpecNodesToDelete(0)
    , fAttDefs(0)
    , fContentModel(0)
    , fFormattedModel(0)
    , fContentSpecOrgURI(0)
    , fContentSpecOrgURICount(0)
    , fContentSpecOrgURISize(16)
    , fLocator(0)
    , fMemoryManager(manager)
{
}

ComplexTypeInfo::~ComplexTypeInfo()
{
    fMemoryManager->deallocate(fTypeName);
    fMemoryManager->deallocate(fTypeLocalName);
    fMemoryManager->deallocate(fTypeUri);
    // A model may point into the trees it was made from.
    delete fContentModel;
    if (fAdoptContentSpec)
        delete fContentSpec;
    delete fAttWildCard;
    delete fAttList;
    delete fAttDefs;
    delete fElements;
    delete fSpecNodesToDelete;
    delete fLocator;
    fMemoryManager->deallocate(fFormattedModel);
    fMemoryManager->deallocate(fContentSpecOrgURI);
}

// ---------------------------------------------------------------------------
//  Names and fields
// ---------------------------------------------------------------------------

void ComplexTypeInfo::splitTypeName() const
{
    const int comma = XMLString::indexOf(fTypeName, kComma);
    XMLCh* const uri = static_cast<XMLCh*>(fMemoryManager->allocate(
        detail::arrayBytes(static_cast<std::size_t>(comma < 0 ? 0 : comma) + 1, sizeof(XMLCh))));
    ArrayJanitor<XMLCh> janUri(uri, fMemoryManager);
    if (comma > 0)
        XMLString::copyNString(uri, fTypeName, static_cast<unsigned int>(comma));
    uri[comma < 0 ? 0 : comma] = 0;
    fTypeLocalName = XMLString::replicate(fTypeName + comma + 1, fMemoryManager);
    fTypeUri = janUri.orphan();
}

const XMLCh* ComplexTypeInfo::getTypeLocalName() const
{
    if (!fTypeLocalName && fTypeName)
        splitTypeName();
    return fTypeLocalName;
}

const XMLCh* ComplexTypeInfo::getTypeUri() const
{
    if (!fTypeUri && fTypeName)
        splitTypeName();
    return fTypeUri;
}

void ComplexTypeInfo::setTypeName(const XMLCh* const typeName)
{
    XMLCh* const copy = XMLString::replicate(typeName, fMemoryManager);
    fMemoryManager->deallocate(fTypeName);
    fMemoryManager->deallocate(fTypeLocalName);
    fMemoryManager->deallocate(fTypeUri);
    fTypeName = copy;
    fTypeLocalName = 0;
    fTypeUri = 0;
}

void ComplexTypeInfo::setContentSpec(ContentSpecNode* const toAdopt)
{
    if (toAdopt == fContentSpec)
        return;
    // The model and its text describe the old tree, and a model may point
    // into it.
    setContentModel(0);
    fMemoryManager->deallocate(fFormattedModel);
    fFormattedModel = 0;
    if (fAdoptContentSpec)
        delete fContentSpec;
    fContentSpec = toAdopt;
    fContentSpecConverted = false;
}

void ComplexTypeInfo::setAttWildCard(SchemaAttDef* const toAdopt)
{
    adoptInto(fAttWildCard, toAdopt);
}

void ComplexTypeInfo::setLocator(XSDLocator* const aLocator)
{
    adoptInto(fLocator, aLocator);
}

void ComplexTypeInfo::setContentModel(XMLContentModel* const newModelToAdopt)
{
    adoptInto(fContentModel, newModelToAdopt);
}

SchemaElementDecl* ComplexTypeInfo::elementAt(const unsigned int index) const
{
    if (!fElements)
        return 0;
    return fElements->elementAt(index);
}

bool ComplexTypeInfo::containsElement(const SchemaElementDecl* const element) const
{
    return fElements && fElements->containsElement(element);
}

void ComplexTypeInfo::addElement(SchemaElementDecl* const toAdd)
{
    if (!fElements)
        fElements = new (fMemoryManager) RefVectorOf<SchemaElementDecl>(kElementListCapacity, false, fMemoryManager);
    fElements->addElement(toAdd);
}

// ---------------------------------------------------------------------------
//  Attributes
// ---------------------------------------------------------------------------

void ComplexTypeInfo::faultInAttDefList() const
{
    if (!fAttDefs)
        fAttDefs = new (fMemoryManager) RefHash2KeysTableOf<SchemaAttDef>(kAttDefBuckets, true, fMemoryManager);
}

SchemaAttDef* ComplexTypeInfo::getAttDef(const XMLCh* const baseName, const int uriId) const
{
    return fAttDefs && baseName ? fAttDefs->get(baseName, uriId) : 0;
}

void ComplexTypeInfo::addAttDef(SchemaAttDef* const toAdd)
{
    Janitor<SchemaAttDef> janDef(toAdd);
    faultInAttDefList();
    toAdd->setElemId(fElemId);
    QName* const name = toAdd->getAttName();
    fAttDefs->put(name->getLocalPart(), static_cast<int>(name->getURI()), toAdd);
    janDef.orphan();
}

XMLAttDef* ComplexTypeInfo::findAttr(const XMLCh* const, const unsigned int uriId, const XMLCh* const baseName,
    const XMLCh* const prefix, const XMLElementDecl::LookupOpts options, bool& wasAdded)
{
    SchemaAttDef* found = getAttDef(baseName, static_cast<int>(uriId));
    if (found || options == XMLElementDecl::FailIfMissing) {
        wasAdded = false;
        return found;
    }
    found = new (fMemoryManager)
        SchemaAttDef(prefix, baseName, uriId, XMLAttDef::CDATA, XMLAttDef::Implied, fMemoryManager);
    addAttDef(found);
    wasAdded = true;
    return found;
}

SchemaAttDefList& ComplexTypeInfo::getAttDefList()
{
    faultInAttDefList();
    if (!fAttList)
        fAttList = new (fMemoryManager) SchemaAttDefList(fAttDefs);
    fAttList->Reset();
    return *fAttList;
}

void ComplexTypeInfo::resetDefs()
{
    if (!fAttDefs)
        return;
    RefHash2KeysTableOfEnumerator<SchemaAttDef> defs(fAttDefs, false);
    while (defs.hasMoreElements())
        defs.nextElement().setProvided(false);
}

// ---------------------------------------------------------------------------
//  Content models
// ---------------------------------------------------------------------------

XMLContentModel* ComplexTypeInfo::getContentModel()
{
    if (!fContentModel)
        fContentModel = makeContentModel(false, 0);
    return fContentModel;
}

const XMLCh* ComplexTypeInfo::getFormattedContentModel() const
{
    if (!fFormattedModel)
        fFormattedModel = formatContentModel();
    return fFormattedModel;
}

XMLCh* ComplexTypeInfo::formatContentModel() const
{
    if (fContentType == SchemaElementDecl::Any)
        return XMLString::replicate(XMLUni::fgAnyString, fMemoryManager);
    if (fContentType == SchemaElementDecl::Empty)
        return XMLString::replicate(XMLUni::fgEmptyString, fMemoryManager);
    if (!fContentSpec)
        return 0;
    XMLBuffer buffer(1023, fMemoryManager);
    fContentSpec->formatSpec(buffer);
    return XMLString::replicate(buffer.terminatedText(), fMemoryManager);
}

void ComplexTypeInfo::checkUniqueParticleAttribution(SchemaGrammar* const pGrammar,
    GrammarResolver* const pGrammarResolver, XMLStringPool* const pStringPool, XMLValidator* const pValidator)
{
    if (!fContentSpec)
        return;

    // The copy and what converting it made are dropped on every way out,
    // after the model that may point into them.
    struct DropSpecNodes {
        RefVectorOf<ContentSpecNode>*& list;
        ~DropSpecNodes()
        {
            if (list)
                list->removeAllElements();
        }
    } dropSpecNodes { fSpecNodesToDelete };

    XMLContentModel* const model = makeContentModel(true, new (fMemoryManager) ContentSpecNode(*fContentSpec));
    Janitor<XMLContentModel> janModel(model);
    if (model)
        model->checkUniqueParticleAttribution(pGrammar, pGrammarResolver, pStringPool, pValidator, fContentSpecOrgURI);
}

XMLContentModel* ComplexTypeInfo::makeContentModel(const bool checkUPA, ContentSpecNode* const specNode)
{
    Janitor<ContentSpecNode> janSpecNode(specNode);
    ContentSpecNode* aSpecNode = specNode ? specNode : fContentSpec;
    if (aSpecNode && !fSpecNodesToDelete)
        fSpecNodesToDelete = new (fMemoryManager) RefVectorOf<ContentSpecNode>(kSpecNodeListCapacity, true, fMemoryManager);

    if (specNode) {
        fMemoryManager->deallocate(fContentSpecOrgURI);
        fContentSpecOrgURI = 0;
        fContentSpecOrgURICount = 0;
        fContentSpecOrgURI = detail::allocateArray<unsigned int>(fMemoryManager, fContentSpecOrgURISize);
        // Nothing is changed when the conversion refuses the tree.
        aSpecNode = convertContentSpecTree(specNode, checkUPA);
        janSpecNode.orphan();
        if (aSpecNode)
            fSpecNodesToDelete->addElement(aSpecNode);
    } else if (!fContentSpecConverted) {
        ContentSpecNode* const firstChild = fContentSpec ? fContentSpec->getFirst() : 0;
        ContentSpecNode* const converted = convertContentSpecTree(fContentSpec, checkUPA);
        if (converted != fContentSpec) {
            if (fAdoptContentSpec || converted != firstChild)
                fAdoptContentSpec = true;
            fContentSpec = converted;
        }
        fContentSpecConverted = true;
        aSpecNode = fContentSpec;
    }

    switch (fContentType) {
    case SchemaElementDecl::Simple:
        return 0;
    case SchemaElementDecl::Mixed_Simple:
        return new (fMemoryManager) MixedContentModel(false, aSpecNode, false, fMemoryManager);
    case SchemaElementDecl::Mixed_Complex:
        return createChildModel(aSpecNode, true);
    case SchemaElementDecl::Children:
        return createChildModel(aSpecNode, false);
    default:
        ThrowXML(RuntimeException, XMLExcepts::ContentTypeMustMixedChildren);
    }
}

XMLContentModel* ComplexTypeInfo::createChildModel(ContentSpecNode* specNode, const bool isMixed)
{
    if (!specNode)
        ThrowXML(RuntimeException, XMLExcepts::UnknownContentSpecType);
    if (specNode->getElement() && specNode->getElement()->getURI() == XMLElementDecl::fgPCDataElemId)
        ThrowXML(RuntimeException, XMLExcepts::PCDATANodesNotValidHere);

    const NodeTypes type = specNode->getType();
    ContentSpecNode* const first = specNode->getFirst();
    if (isWildcard(type)) {
        // The DFA model serves every wildcard.
    } else if (isMixed) {
        if (type == ContentSpecNode::All)
            return new (fMemoryManager) AllContentModel(specNode, true, fMemoryManager);
        if (type == ContentSpecNode::ZeroOrOne && first && first->getType() == ContentSpecNode::All)
            return new (fMemoryManager) AllContentModel(first, true, fMemoryManager);
    } else {
        // A leaf that keeps bounds of its own is a counted position, which
        // only the DFA model counts.
        switch (type) {
        case ContentSpecNode::Leaf:
            if (isPlainLeaf(specNode))
                return new (fMemoryManager)
                    SimpleContentModel(false, specNode->getElement(), 0, ContentSpecNode::Leaf, fMemoryManager);
            break;
        case ContentSpecNode::Choice:
        case ContentSpecNode::Sequence:
            if (isPlainLeaf(first) && isPlainLeaf(specNode->getSecond()))
                return new (fMemoryManager) SimpleContentModel(
                    false, first->getElement(), specNode->getSecond()->getElement(), type, fMemoryManager);
            break;
        case ContentSpecNode::ZeroOrOne:
        case ContentSpecNode::ZeroOrMore:
        case ContentSpecNode::OneOrMore:
            if (isPlainLeaf(first))
                return new (fMemoryManager) SimpleContentModel(false, first->getElement(), 0, type, fMemoryManager);
            if (first && first->getType() == ContentSpecNode::All)
                return new (fMemoryManager) AllContentModel(first, false, fMemoryManager);
            break;
        case ContentSpecNode::All:
            return new (fMemoryManager) AllContentModel(specNode, false, fMemoryManager);
        default:
            ThrowXML(RuntimeException, XMLExcepts::UnknownContentSpecType);
        }
    }
    return new (fMemoryManager) DFAContentModel(false, specNode, isMixed, fMemoryManager);
}

// ---------------------------------------------------------------------------
//  Converting the traversal's trees
// ---------------------------------------------------------------------------

void ComplexTypeInfo::resizeContentSpecOrgURI()
{
    const unsigned int newSize = detail::narrowCount(static_cast<std::size_t>(fContentSpecOrgURISize) * 2);
    detail::regrowArray(fContentSpecOrgURI, fContentSpecOrgURICount, newSize, fMemoryManager);
    fContentSpecOrgURISize = newSize;
}

void ComplexTypeInfo::numberLeaves(ContentSpecNode* const root)
{
    if (!fContentSpecOrgURI) {
        fContentSpecOrgURICount = 0;
        fContentSpecOrgURI = detail::allocateArray<unsigned int>(fMemoryManager, fContentSpecOrgURISize);
    }
    // Pre-order, first child before second: the order the content models
    // number their leaves in.
    detail::TreeWalkStack<ContentSpecNode*> pending(fMemoryManager);
    pending.push(root);
    while (!pending.empty()) {
        ContentSpecNode* const node = pending.pop();
        if (!node)
            continue;
        QName* const name = node->getElement();
        if (name && !isReservedURI(name->getURI())) {
            fContentSpecOrgURI[fContentSpecOrgURICount] = name->getURI();
            name->setURI(fContentSpecOrgURICount++);
            if (fContentSpecOrgURICount == fContentSpecOrgURISize)
                resizeContentSpecOrgURI();
        }
        pending.push(node->getSecond());
        pending.push(node->getFirst());
    }
}

ContentSpecNode* ComplexTypeInfo::convertContentSpecTree(ContentSpecNode* const curNode, const bool checkUPA)
{
    if (!curNode)
        return 0;
    ExpansionPlan plan(curNode, fMemoryManager);
    if (checkUPA)
        numberLeaves(curNode);

    // Bottom-up with an explicit stack; each node's result is handed to
    // its parent in result.
    struct Frame {
        ContentSpecNode* node;
        int stage; // 0 entering, 1 first child converted, 2 second child converted
    };
    detail::TreeWalkStack<Frame> stack(fMemoryManager);
    ContentSpecNode* result = 0;
    stack.push({ curNode, 0 });
    while (!stack.empty()) {
        Frame& frame = stack.top();
        ContentSpecNode* const node = frame.node;
        if (!node) {
            result = 0;
            stack.pop();
            continue;
        }
        if (frame.stage == 0) {
            const NodeTypes type = node->getType();
            if (isLeafLike(type)) {
                result = convertLeaf(node, &plan);
                stack.pop();
            } else if (isGroup(type)) {
                frame.stage = 1;
                stack.push({ node->getFirst(), 0 });
            } else {
                // Operator nodes are in the content models' form already.
                result = node;
                stack.pop();
            }
            continue;
        }
        if (frame.stage == 1) {
            if (!node->getSecond()) {
                // A group of one child is that child under the group's
                // bounds; the group itself goes.
                const int minOccurs = node->getMinOccurs();
                const int maxOccurs = node->getMaxOccurs();
                node->setAdoptFirst(false);
                stack.pop();
                delete node;
                result = expand(result, minOccurs, maxOccurs, &plan);
                continue;
            }
            if (result != node->getFirst()) {
                // The old child lives on inside the new one, or is gone.
                node->setAdoptFirst(false);
                node->setFirst(result);
                node->setAdoptFirst(true);
            }
            frame.stage = 2;
            stack.push({ node->getSecond(), 0 });
            continue;
        }
        if (result != node->getSecond()) {
            node->setAdoptSecond(false);
            node->setSecond(result);
            node->setAdoptSecond(true);
        }
        stack.pop();
        const int minOccurs = node->getMinOccurs();
        const int maxOccurs = node->getMaxOccurs();
        node->setMinOccurs(1);
        node->setMaxOccurs(1);
        result = expand(node, minOccurs, maxOccurs, &plan);
    }
    return result;
}

ContentSpecNode* ComplexTypeInfo::convertLeaf(ContentSpecNode* const leaf, ExpansionPlan* const plan)
{
    if (hasUnitBounds(*leaf))
        return leaf;
    const int minOccurs = leaf->getMinOccurs();
    const int maxOccurs = leaf->getMaxOccurs();
    leaf->setMinOccurs(1);
    leaf->setMaxOccurs(1);
    return expand(leaf, minOccurs, maxOccurs, plan);
}

ContentSpecNode* ComplexTypeInfo::expandContentModel(ContentSpecNode* const specNode, const int minOccurs,
    const int maxOccurs)
{
    return expand(specNode, minOccurs, maxOccurs, 0);
}

ContentSpecNode* ComplexTypeInfo::expand(ContentSpecNode* const specNode, const int minOccurs, const int maxOccurs,
    ExpansionPlan* const plan)
{
    if (!specNode || (minOccurs == 1 && maxOccurs == 1))
        return specNode;
    // A leaf or wildcard that keeps the bounds is one counted position.
    if (isLeafLike(specNode->getType()) && hasUnitBounds(*specNode)) {
        const bool keepCounted = plan ? plan->nextKeepsCounted(minOccurs, maxOccurs)
                                      : copiesOf(minOccurs, maxOccurs) > kMaxCopiesOfLeaf;
        if (keepCounted) {
            specNode->setMinOccurs(minOccurs);
            specNode->setMaxOccurs(maxOccurs);
            return specNode;
        }
    }
    return expandAsCopies(specNode, minOccurs, maxOccurs);
}

ContentSpecNode* ComplexTypeInfo::expandAsCopies(ContentSpecNode* const specNode, const int minOccurs,
    const int maxOccurs)
{
    if (copiesOf(minOccurs, maxOccurs) > kCreatedNodeLimit)
        throwTooComplex();
    MemoryManager* const manager = fMemoryManager;
    const int least = minOccurs < 0 ? 0 : minOccurs;

    // The node is owned by the first node made over it and shared by the
    // others; each new node is owned by the next one out.
    if (maxOccurs < 0) {
        if (least == 0)
            return new (manager) ContentSpecNode(ContentSpecNode::ZeroOrMore, specNode, 0, true, true, manager);
        ContentSpecNode* result
            = new (manager) ContentSpecNode(ContentSpecNode::OneOrMore, specNode, 0, true, true, manager);
        // node, node, ..., node+ with least - 1 plain copies.
        for (int copy = 1; copy < least; ++copy)
            result = new (manager) ContentSpecNode(ContentSpecNode::Sequence, specNode, result, false, true, manager);
        return result;
    }

    if (least == 0) {
        ContentSpecNode* const optional
            = new (manager) ContentSpecNode(ContentSpecNode::ZeroOrOne, specNode, 0, true, true, manager);
        ContentSpecNode* result = optional;
        for (int copy = 1; copy < maxOccurs; ++copy)
            result = new (manager) ContentSpecNode(ContentSpecNode::Sequence, result, optional, true, false, manager);
        return result;
    }

    ContentSpecNode* result = specNode;
    for (int copy = 1; copy < least; ++copy)
        result = new (manager) ContentSpecNode(ContentSpecNode::Sequence, result, specNode, true, false, manager);
    if (maxOccurs > least) {
        ContentSpecNode* const optional
            = new (manager) ContentSpecNode(ContentSpecNode::ZeroOrOne, specNode, 0, false, true, manager);
        result = new (manager) ContentSpecNode(ContentSpecNode::Sequence, result, optional, true, true, manager);
        for (int copy = least + 1; copy < maxOccurs; ++copy)
            result = new (manager) ContentSpecNode(ContentSpecNode::Sequence, result, optional, true, false, manager);
    }
    return result;
}

} // namespace tolvar
