// A node of the syntax tree from which the DFA content model is built:
// leaves carry numbered positions, inner nodes are choices, sequences and
// the occurrence operators. A node answers whether it can match nothing and
// which positions can come first and last; the answers are cached. Every
// walk below a node is iterative, so trees may nest to any depth.
#ifndef TOLVAR_VALIDATORS_COMMON_CMNODE_HPP
#define TOLVAR_VALIDATORS_COMMON_CMNODE_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMemory.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>

namespace tolvar {

class CMStateSet;
class MemoryManager;

class CMNode : public XMemory {
public:
    virtual ~CMNode();

    virtual bool isNullable() const = 0;
    // Each writes into a fresh set of the node's bit count.
    virtual void calcFirstPos(CMStateSet& toSet) const = 0;
    virtual void calcLastPos(CMStateSet& toSet) const = 0;

    ContentSpecNode::NodeTypes getType() const { return fType; }

    // Made on first request, with the sets of every node below that lacks
    // one; every node of a tree must have the same bit count by then.
    const CMStateSet& getFirstPos();
    const CMStateSet& getLastPos();

    // The bit count of the two sets; -1 until the builder sets it, which
    // gives sets of no bits.
    void setMaxStates(const int maxStates) { fMaxStates = maxStates; }
    int getMaxStates() const { return fMaxStates; }

    // Deletes a whole tree without recursion or allocation.
    static void deleteTree(CMNode* root);

protected:
    CMNode(const ContentSpecNode::NodeTypes type, MemoryManager* const manager);

    CMNode(const CMNode&) = delete;
    CMNode& operator=(const CMNode&) = delete;

    // The nullability of an inner node, worked out for its whole subtree
    // once and cached in every node on the way.
    bool cachedNullable() const;

    MemoryManager* fMemoryManager;

private:
    void buildPositionSets(const bool first);

    ContentSpecNode::NodeTypes fType;
    CMStateSet* fFirstPos;
    CMStateSet* fLastPos;
    int fMaxStates;
    // -1 not yet known, else 0 or 1.
    mutable signed char fNullable;
};

} // namespace tolvar

#endif
