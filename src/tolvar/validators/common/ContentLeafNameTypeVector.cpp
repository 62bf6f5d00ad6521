#include <tolvar/validators/common/ContentLeafNameTypeVector.hpp>

#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/CollectionSupport.hpp>

#include <cstring>

namespace tolvar {

ContentLeafNameTypeVector::ContentLeafNameTypeVector(MemoryManager* const manager)
    : fMemoryManager(manager)
    , fLeafNames(0)
    , fLeafTypes(0)
    , fLeafCount(0)
{
}

ContentLeafNameTypeVector::ContentLeafNameTypeVector(QName** const qName, ContentSpecNode::NodeTypes* const types,
    const unsigned int count, MemoryManager* const manager)
    : ContentLeafNameTypeVector(manager)
{
    setValues(qName, types, count);
}

ContentLeafNameTypeVector::ContentLeafNameTypeVector(const ContentLeafNameTypeVector& toCopy)
    : ContentLeafNameTypeVector(toCopy.fMemoryManager)
{
    setValues(toCopy.fLeafNames, toCopy.fLeafTypes, toCopy.fLeafCount);
}

ContentLeafNameTypeVector::~ContentLeafNameTypeVector()
{
    fMemoryManager->deallocate(fLeafNames);
    fMemoryManager->deallocate(fLeafTypes);
}

void ContentLeafNameTypeVector::setValues(
    QName** const qName, ContentSpecNode::NodeTypes* const types, const unsigned int count)
{
    // The new arrays exist before the old ones go, so a failure changes nothing.
    QName** const names = detail::allocateArray<QName*>(fMemoryManager, count);
    ContentSpecNode::NodeTypes* newTypes;
    try {
        newTypes = detail::allocateArray<ContentSpecNode::NodeTypes>(fMemoryManager, count);
    } catch (...) {
        fMemoryManager->deallocate(names);
        throw;
    }
    if (count) {
        std::memcpy(static_cast<void*>(names), qName, count * sizeof(QName*));
        std::memcpy(static_cast<void*>(newTypes), types, count * sizeof(ContentSpecNode::NodeTypes));
    }
    fMemoryManager->deallocate(fLeafNames);
    fMemoryManager->deallocate(fLeafTypes);
    fLeafNames = names;
    fLeafTypes = newTypes;
    fLeafCount = count;
}

void ContentLeafNameTypeVector::checkIndex(const unsigned int pos) const
{
    if (pos >= fLeafCount)
        ThrowXML(ArrayIndexOutOfBoundsException, XMLExcepts::PassedIndexPastEndVector);
}

QName* ContentLeafNameTypeVector::getLeafNameAt(const unsigned int pos) const
{
    checkIndex(pos);
    return fLeafNames[pos];
}

ContentSpecNode::NodeTypes ContentLeafNameTypeVector::getLeafTypeAt(const unsigned int pos) const
{
    checkIndex(pos);
    return fLeafTypes[pos];
}

} // namespace tolvar
