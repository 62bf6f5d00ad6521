#include <tolvar/validators/common/ContentSpecNode.hpp>

#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/validators/common/TreeWalkStack.hpp>

#include <climits>
#include <cstdint>

namespace tolvar {

namespace {

typedef ContentSpecNode::NodeTypes NodeTypes;

// The parent type of the root while formatting.
const NodeTypes kNoParent = static_cast<NodeTypes>(-1);

const XMLCh kOpen[] = { '(', 0 };
const XMLCh kClose[] = { ')', 0 };
const XMLCh kBar[] = { '|', 0 };
const XMLCh kComma[] = { ',', 0 };
const XMLCh kQuestion[] = { '?', 0 };
const XMLCh kStar[] = { '*', 0 };
const XMLCh kPlus[] = { '+', 0 };
const XMLCh kAllOpen[] = { 'A', 'l', 'l', '(', 0 };

QName* copyOfName(const QName& name, MemoryManager* const manager)
{
    QName* const copy = new (manager) QName(manager);
    Janitor<QName> janCopy(copy);
    copy->setValues(name);
    return janCopy.orphan();
}

bool isGroup(const NodeTypes type)
{
    return type == ContentSpecNode::Sequence || type == ContentSpecNode::All || type == ContentSpecNode::Choice;
}

std::int64_t clampToInt(const std::int64_t value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return value;
}

// The rules of the minimum total range: a group multiplies its own
// minimum by the smaller child total (choice) or the sum (sequence, all).
struct MinRange {
    static bool decided(const ContentSpecNode&, std::int64_t&) { return false; }
    static std::int64_t own(const ContentSpecNode& node) { return node.getMinOccurs(); }
    static bool decides(const std::int64_t) { return false; }
    static std::int64_t single(const ContentSpecNode& node, const std::int64_t first)
    {
        return clampToInt(node.getMinOccurs() * first);
    }
    static std::int64_t pair(const ContentSpecNode& node, const std::int64_t first, const std::int64_t second)
    {
        const std::int64_t children =
            node.getType() == ContentSpecNode::Choice ? (first < second ? first : second) : first + second;
        return clampToInt(node.getMinOccurs() * clampToInt(children));
    }
};

// The rules of the maximum total range, where -1 (unbounded) in the node
// or in any child makes the node unbounded, as does a total past INT_MAX.
struct MaxRange {
    static std::int64_t bounded(const std::int64_t value)
    {
        if (value > INT_MAX)
            return -1;
        return value < INT_MIN ? INT_MIN : value;
    }
    static bool decided(const ContentSpecNode& node, std::int64_t& result)
    {
        if (node.getMaxOccurs() != -1)
            return false;
        result = -1;
        return true;
    }
    static std::int64_t own(const ContentSpecNode& node) { return node.getMaxOccurs(); }
    static bool decides(const std::int64_t childTotal) { return childTotal == -1; }
    static std::int64_t single(const ContentSpecNode& node, const std::int64_t first)
    {
        return bounded(node.getMaxOccurs() * first);
    }
    static std::int64_t pair(const ContentSpecNode& node, const std::int64_t first, const std::int64_t second)
    {
        const std::int64_t children =
            node.getType() == ContentSpecNode::Choice ? (first > second ? first : second) : first + second;
        if (children > INT_MAX)
            return -1;
        return bounded(node.getMaxOccurs() * children);
    }
};

// Evaluates a total range bottom-up with an explicit stack. Only the
// groups look at their children; every other node gives its own value.
// A group without a first child counts as an empty one.
template <class TRules>
std::int64_t totalRange(const ContentSpecNode& root)
{
    struct Frame {
        const ContentSpecNode* node;
        std::int64_t first;
        int stage; // 0 entering, 1 first child done, 2 second child done
    };
    detail::TreeWalkStack<Frame> stack(root.getMemoryManager());
    std::int64_t result = 0;
    stack.push({ &root, 0, 0 });
    while (!stack.empty()) {
        Frame& frame = stack.top();
        const ContentSpecNode& node = *frame.node;
        if (!isGroup(node.getType())) {
            result = TRules::own(node);
            stack.pop();
            continue;
        }
        if (frame.stage == 0) {
            if (TRules::decided(node, result)) {
                stack.pop();
                continue;
            }
            if (!node.getFirst()) {
                result = TRules::single(node, 0);
                stack.pop();
                continue;
            }
            frame.stage = 1;
            stack.push({ node.getFirst(), 0, 0 });
            continue;
        }
        if (frame.stage == 1) {
            if (TRules::decides(result)) {
                stack.pop();
                continue;
            }
            if (!node.getSecond()) {
                result = TRules::single(node, result);
                stack.pop();
                continue;
            }
            frame.first = result;
            frame.stage = 2;
            stack.push({ node.getSecond(), 0, 0 });
            continue;
        }
        if (!TRules::decides(result))
            result = TRules::pair(node, frame.first, result);
        stack.pop();
    }
    return result;
}

} // namespace

ContentSpecNode::ContentSpecNode(QName* const element, MemoryManager* const manager)
    : ContentSpecNode(element, true, manager)
{
}

ContentSpecNode::ContentSpecNode(QName* const element, const bool copyName, MemoryManager* const manager)
    : fMemoryManager(manager)
    , fElement(0)
    , fFirst(0)
    , fSecond(0)
    , fType(Leaf)
    , fAdoptFirst(true)
    , fAdoptSecond(true)
    , fMinOccurs(1)
    , fMaxOccurs(1)
{
    if (element)
        fElement = copyName ? copyOfName(*element, manager) : element;
}

ContentSpecNode::ContentSpecNode(const NodeTypes type, ContentSpecNode* const firstToAdopt,
    ContentSpecNode* const secondToAdopt, const bool adoptFirst, const bool adoptSecond, MemoryManager* const manager)
    : fMemoryManager(manager)
    , fElement(0)
    , fFirst(firstToAdopt)
    , fSecond(secondToAdopt)
    , fType(type)
    , fAdoptFirst(adoptFirst)
    , fAdoptSecond(adoptSecond)
    , fMinOccurs(1)
    , fMaxOccurs(1)
{
}

ContentSpecNode::ContentSpecNode(const ContentSpecNode& toCopy)
    : XMemory(toCopy)
    , fMemoryManager(toCopy.fMemoryManager)
    , fElement(0)
    , fFirst(0)
    , fSecond(0)
    , fType(toCopy.fType)
    , fAdoptFirst(true)
    , fAdoptSecond(true)
    , fMinOccurs(toCopy.fMinOccurs)
    , fMaxOccurs(toCopy.fMaxOccurs)
{
    if (toCopy.fElement)
        fElement = copyOfName(*toCopy.fElement, fMemoryManager);
    try {
        copyChildrenOf(toCopy);
    } catch (...) {
        deleteChildren();
        delete fElement;
        throw;
    }
}

ContentSpecNode::~ContentSpecNode()
{
    deleteChildren();
    delete fElement;
}

void ContentSpecNode::copyChildrenOf(const ContentSpecNode& source)
{
    // Each copy is linked into this tree as soon as it exists, so that a
    // failure part way leaves nothing that deleteChildren cannot reach.
    struct Task {
        const ContentSpecNode* source;
        ContentSpecNode* target;
    };
    detail::TreeWalkStack<Task> pending(fMemoryManager);
    pending.push({ &source, this });
    while (!pending.empty()) {
        const Task task = pending.pop();
        const ContentSpecNode* const children[2] = { task.source->fFirst, task.source->fSecond };
        for (int side = 0; side < 2; ++side) {
            const ContentSpecNode* const child = children[side];
            if (!child)
                continue;
            ContentSpecNode* const copy = new (fMemoryManager) ContentSpecNode(child->fElement, fMemoryManager);
            copy->fType = child->fType;
            copy->fMinOccurs = child->fMinOccurs;
            copy->fMaxOccurs = child->fMaxOccurs;
            if (side == 0)
                task.target->fFirst = copy;
            else
                task.target->fSecond = copy;
            pending.push({ child, copy });
        }
    }
}

void ContentSpecNode::deleteChildren()
{
    ContentSpecNode* const trees[2] = { fAdoptFirst ? fFirst : 0, fAdoptSecond ? fSecond : 0 };
    fFirst = 0;
    fSecond = 0;
    for (ContentSpecNode* cur : trees) {
        // While the current node has an adopted first child, rotate that
        // child up (the current node becomes its second child); a node
        // with none is deleted alone and its second child comes next.
        // Links that do not adopt are never followed.
        while (cur) {
            ContentSpecNode* const left = cur->fAdoptFirst ? cur->fFirst : 0;
            if (left) {
                cur->fFirst = left->fAdoptSecond ? left->fSecond : 0;
                cur->fAdoptFirst = true;
                left->fSecond = cur;
                left->fAdoptSecond = true;
                cur = left;
                continue;
            }
            ContentSpecNode* const right = cur->fAdoptSecond ? cur->fSecond : 0;
            cur->fFirst = 0;
            cur->fSecond = 0;
            delete cur;
            cur = right;
        }
    }
}

void ContentSpecNode::setElement(QName* const toAdopt)
{
    if (fElement != toAdopt)
        delete fElement;
    fElement = toAdopt;
}

void ContentSpecNode::setFirst(ContentSpecNode* const toAdopt)
{
    if (fAdoptFirst && fFirst != toAdopt)
        delete fFirst;
    fFirst = toAdopt;
}

void ContentSpecNode::setSecond(ContentSpecNode* const toAdopt)
{
    if (fAdoptSecond && fSecond != toAdopt)
        delete fSecond;
    fSecond = toAdopt;
}

int ContentSpecNode::getMinTotalRange() const
{
    return static_cast<int>(totalRange<MinRange>(*this));
}

int ContentSpecNode::getMaxTotalRange() const
{
    return static_cast<int>(totalRange<MaxRange>(*this));
}

void ContentSpecNode::formatSpec(XMLBuffer& bufToFill) const
{
    // Work items, last pushed first done: a node to write under a parent
    // type, or a text to append.
    struct Item {
        const ContentSpecNode* node;
        NodeTypes parent;
        const XMLCh* text;
    };
    bufToFill.clear();
    if (fType == Leaf)
        bufToFill.append(kOpen);

    detail::TreeWalkStack<Item> items(fMemoryManager);
    items.push({ this, kNoParent, 0 });
    while (!items.empty()) {
        const Item item = items.pop();
        if (item.text) {
            bufToFill.append(item.text);
            continue;
        }
        const ContentSpecNode* const node = item.node;
        if (!node)
            continue;
        const NodeTypes firstType = node->fFirst ? node->fFirst->fType : Leaf;
        switch (node->fType) {
        case Leaf:
            if (!node->fElement)
                break;
            if (node->fElement->getURI() == XMLElementDecl::fgPCDataElemId)
                bufToFill.append(XMLElementDecl::fgPCDataElemName);
            else
                bufToFill.append(node->fElement->getRawName());
            break;
        case ZeroOrOne:
        case ZeroOrMore:
        case OneOrMore: {
            const bool wrap = (firstType != Leaf && item.parent != kNoParent)
                || (firstType == Leaf && item.parent == kNoParent);
            if (wrap)
                bufToFill.append(kOpen);
            const XMLCh* const suffix = node->fType == ZeroOrOne ? kQuestion : node->fType == ZeroOrMore ? kStar : kPlus;
            items.push({ 0, kNoParent, suffix });
            if (wrap)
                items.push({ 0, kNoParent, kClose });
            items.push({ node->fFirst, node->fType, 0 });
            break;
        }
        case Choice:
        case Sequence:
        case All: {
            // Nested groups of the same type flatten into one list.
            const bool own = item.parent != node->fType;
            if (own)
                bufToFill.append(node->fType == All ? kAllOpen : kOpen);
            if (own)
                items.push({ 0, kNoParent, kClose });
            items.push({ node->fSecond, node->fType, 0 });
            items.push({ 0, kNoParent, node->fType == Choice ? kBar : kComma });
            items.push({ node->fFirst, node->fType, 0 });
            break;
        }
        default:
            break;
        }
    }

    if (fType == Leaf)
        bufToFill.append(kClose);
}

} // namespace tolvar
