// A leaf of the content-model syntax tree that stands for an element name
// at a position; position -1 makes it an empty leaf, which matches nothing
// and can be skipped.
#ifndef TOLVAR_VALIDATORS_COMMON_CMELEMENTLEAF_HPP
#define TOLVAR_VALIDATORS_COMMON_CMELEMENTLEAF_HPP

#include <tolvar/validators/common/CMNode.hpp>

namespace tolvar {

class QName;

class CMElementLeaf : public CMNode {
public:
    // A null element gives the leaf a name of its own with an empty prefix
    // and local part and the invalid element id, which it adopts.
    CMElementLeaf(QName* const element, const int position,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    CMElementLeaf(QName* const element, const int position, const bool adopt,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~CMElementLeaf() override;

    bool isNullable() const override { return fPosition == -1; }
    void calcFirstPos(CMStateSet& toSet) const override;
    void calcLastPos(CMStateSet& toSet) const override;

    QName* getElement() { return fElement; }
    const QName* getElement() const { return fElement; }
    int getPosition() const { return fPosition; }
    void setPosition(const int newPosition) { fPosition = newPosition; }

private:
    QName* fElement;
    int fPosition;
    bool fAdoptElement;
};

} // namespace tolvar

#endif
