/*
 * Holds one element name for a leaf and supplies its position sets, which are identical since a
 * leaf has a single position or none. Whether the name is deleted with the leaf depends on the
 * adopt flag.
 */
#include <tolvar/validators/common/CMElementLeaf.hpp>

#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/common/CMStateSet.hpp>

namespace tolvar {

CMElementLeaf::CMElementLeaf(QName* const element, const int position, MemoryManager* const manager)
    : CMElementLeaf(element, position, false, manager)
{
}

CMElementLeaf::CMElementLeaf(QName* const element, const int position, const bool adopt, MemoryManager* const manager)
    : CMNode(ContentSpecNode::Leaf, manager)
    , fElement(element)
    , fPosition(position)
    , fAdoptElement(adopt)
{
    if (!fElement) {
        fElement = new (fMemoryManager)
            QName(XMLUni::fgZeroLenString, XMLUni::fgZeroLenString, XMLElementDecl::fgInvalidElemId, fMemoryManager);
        // The name was created here, so the leaf must delete it whatever the caller passed for
        // adopt.
        fAdoptElement = true;
    }
}

CMElementLeaf::~CMElementLeaf()
{
    if (fAdoptElement)
        delete fElement;
}

void CMElementLeaf::calcFirstPos(CMStateSet& toSet) const
{
    // An empty leaf adds no position; any other sets its own bit and leaves the rest of the set
    // untouched.
    if (fPosition == -1)
        toSet.zeroBits();
    else
        toSet.setBit(static_cast<unsigned int>(fPosition));
}

void CMElementLeaf::calcLastPos(CMStateSet& toSet) const
{
    calcFirstPos(toSet);
}

} // namespace tolvar
