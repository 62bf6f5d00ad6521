#include <tolvar/util/HashXMLCh.hpp>

#include <tolvar/util/XMLString.hpp>

namespace tolvar {

HashXMLCh::~HashXMLCh()
{
}

unsigned int HashXMLCh::getHashVal(const void* const key, const unsigned int hashModulus)
{
    return XMLString::hash(static_cast<const XMLCh*>(key), hashModulus);
}

bool HashXMLCh::equals(const void* const key1, const void* const key2)
{
    return XMLString::equals(static_cast<const XMLCh*>(key1), static_cast<const XMLCh*>(key2));
}

} // namespace tolvar
