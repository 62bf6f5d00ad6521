// A wildcard leaf of the content-model syntax tree: any element, any
// element of another namespace, or any element of one namespace (its URI
// id), at a position.
#ifndef TOLVAR_VALIDATORS_COMMON_CMANY_HPP
#define TOLVAR_VALIDATORS_COMMON_CMANY_HPP

#include <tolvar/validators/common/CMNode.hpp>

namespace tolvar {

class CMAny : public CMNode {
public:
    // A type whose low four bits are not a wildcard kind throws
    // RuntimeException.
    CMAny(const ContentSpecNode::NodeTypes type, const unsigned int URI, const int position,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~CMAny() override;

    bool isNullable() const override { return fPosition == -1; }
    void calcFirstPos(CMStateSet& toSet) const override;
    void calcLastPos(CMStateSet& toSet) const override;

    unsigned int getURI() const { return fURI; }
    int getPosition() const { return fPosition; }
    void setPosition(const int newPosition) { fPosition = newPosition; }

private:
    unsigned int fURI;
    int fPosition;
};

} // namespace tolvar

#endif
