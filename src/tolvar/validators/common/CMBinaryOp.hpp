// A choice or sequence node of the content-model syntax tree; it owns
// both children.
#ifndef TOLVAR_VALIDATORS_COMMON_CMBINARYOP_HPP
#define TOLVAR_VALIDATORS_COMMON_CMBINARYOP_HPP

#include <tolvar/validators/common/CMNode.hpp>

namespace tolvar {

class CMBinaryOp : public CMNode {
public:
    // Any type but Choice and Sequence throws RuntimeException; the
    // children are then not adopted.
    CMBinaryOp(const ContentSpecNode::NodeTypes type, CMNode* const leftToAdopt, CMNode* const rightToAdopt,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~CMBinaryOp() override;

    bool isNullable() const override { return cachedNullable(); }
    void calcFirstPos(CMStateSet& toSet) const override;
    void calcLastPos(CMStateSet& toSet) const override;

    CMNode* getLeft() { return fLeft; }
    const CMNode* getLeft() const { return fLeft; }
    CMNode* getRight() { return fRight; }
    const CMNode* getRight() const { return fRight; }

private:
    friend class CMNode;

    CMNode* fLeft;
    CMNode* fRight;
};

} // namespace tolvar

#endif
