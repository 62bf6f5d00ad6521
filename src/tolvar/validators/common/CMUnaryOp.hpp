// A ?, * or + node of the content-model syntax tree; it owns its child.
#ifndef TOLVAR_VALIDATORS_COMMON_CMUNARYOP_HPP
#define TOLVAR_VALIDATORS_COMMON_CMUNARYOP_HPP

#include <tolvar/validators/common/CMNode.hpp>

namespace tolvar {

class CMUnaryOp : public CMNode {
public:
    // Any type but ZeroOrOne, ZeroOrMore and OneOrMore throws
    // RuntimeException; the child is then not adopted.
    CMUnaryOp(const ContentSpecNode::NodeTypes type, CMNode* const nodeToAdopt,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~CMUnaryOp() override;

    bool isNullable() const override { return cachedNullable(); }
    void calcFirstPos(CMStateSet& toSet) const override;
    void calcLastPos(CMStateSet& toSet) const override;

    CMNode* getChild() { return fChild; }
    const CMNode* getChild() const { return fChild; }

private:
    friend class CMNode;

    CMNode* fChild;
};

} // namespace tolvar

#endif
