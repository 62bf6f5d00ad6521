#include <tolvar/util/regx/StringToken.hpp>

#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/XMLString.hpp>

#include <cstring>
#include <new>

namespace tolvar {

StringToken::StringToken(
    const unsigned short tkType, const XMLCh* const str, const int refNo, MemoryManager* const manager)
    : Token(tkType)
    , fRefNo(refNo)
    , fString(XMLString::replicate(str, manager))
    , fLength(XMLString::stringLen(str))
    , fCapacity(fLength)
    , fMemoryManager(manager)
{
}

StringToken::~StringToken()
{
    fMemoryManager->deallocate(fString);
}

int StringToken::getBackRefNo() const
{
    return fRefNo;
}

const XMLCh* StringToken::getText() const
{
    return fString;
}

void StringToken::appendText(const XMLCh* const units, const std::size_t count)
{
    if (count > static_cast<std::size_t>(-1) / sizeof(XMLCh) / 2 - fLength)
        throw std::bad_alloc();
    const std::size_t needed = fLength + count;
    if (!fString || needed > fCapacity) {
        const std::size_t capacity = needed + needed / 2;
        XMLCh* const grown = static_cast<XMLCh*>(fMemoryManager->allocate((capacity + 1) * sizeof(XMLCh)));
        if (fLength)
            std::memcpy(grown, fString, fLength * sizeof(XMLCh));
        fMemoryManager->deallocate(fString);
        fString = grown;
        fCapacity = capacity;
    }
    if (count)
        std::memcpy(fString + fLength, units, count * sizeof(XMLCh));
    fLength = needed;
    fString[fLength] = 0;
}

} // namespace tolvar
