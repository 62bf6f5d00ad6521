// The names and types of a content model's alphabet, through which the
// validating scanners step a model one child at a time. It copies the two
// arrays but not the names, which stay the model's.
#ifndef TOLVAR_VALIDATORS_COMMON_CONTENTLEAFNAMETYPEVECTOR_HPP
#define TOLVAR_VALIDATORS_COMMON_CONTENTLEAFNAMETYPEVECTOR_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMemory.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>

namespace tolvar {

class MemoryManager;
class QName;

class ContentLeafNameTypeVector : public XMemory {
public:
    ContentLeafNameTypeVector(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ContentLeafNameTypeVector(QName** const qName, ContentSpecNode::NodeTypes* const types, const unsigned int count,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ContentLeafNameTypeVector(const ContentLeafNameTypeVector& toCopy);
    ~ContentLeafNameTypeVector();

    ContentLeafNameTypeVector& operator=(const ContentLeafNameTypeVector&) = delete;

    // Both throw ArrayIndexOutOfBoundsException at or past the count.
    QName* getLeafNameAt(const unsigned int pos) const;
    ContentSpecNode::NodeTypes getLeafTypeAt(const unsigned int pos) const;
    unsigned int getLeafCount() const { return fLeafCount; }

    // Replaces both arrays by copies of the ones given.
    void setValues(QName** const qName, ContentSpecNode::NodeTypes* const types, const unsigned int count);

private:
    void checkIndex(const unsigned int pos) const;

    MemoryManager* fMemoryManager;
    QName** fLeafNames;
    ContentSpecNode::NodeTypes* fLeafTypes;
    unsigned int fLeafCount;
};

} // namespace tolvar

#endif
