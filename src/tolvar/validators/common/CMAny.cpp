/*
 * Supplies the first and last position sets for a wildcard leaf, which are the same set because a
 * leaf covers one position at most.
 */
#include <tolvar/validators/common/CMAny.hpp>

#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/validators/common/CMStateSet.hpp>

namespace tolvar {

namespace {

const char kCMAnyName[] = "CMAny";

} // namespace

CMAny::CMAny(const ContentSpecNode::NodeTypes type, const unsigned int URI, const int position,
    MemoryManager* const manager)
    : CMNode(type, manager)
    , fURI(URI)
    , fPosition(position)
{
    // The check looks at the low four bits alone, while the base class receives the type with its
    // higher bits intact.
    const int kind = type & 0x0F;
    if (kind != ContentSpecNode::Any && kind != ContentSpecNode::AnyOther && kind != ContentSpecNode::AnyNamespace)
        ThrowXML1(RuntimeException, XMLExcepts::SpecTypeNotValid, kCMAnyName);
}

CMAny::~CMAny() {}

void CMAny::calcFirstPos(CMStateSet& toSet) const
{
    // Position -1 marks a leaf that takes up no position, so its set is empty. Otherwise one bit
    // is added without clearing others, so the set should arrive empty.
    if (fPosition == -1)
        toSet.zeroBits();
    else
        toSet.setBit(static_cast<unsigned int>(fPosition));
}

void CMAny::calcLastPos(CMStateSet& toSet) const
{
    calcFirstPos(toSet);
}

} // namespace tolvar
