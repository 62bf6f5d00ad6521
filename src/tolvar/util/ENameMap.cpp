/*
 * Replicates the encoding name on construction, so the caller's string need not outlive the entry.
 */
#include <tolvar/util/ENameMap.hpp>

#include <tolvar/util/XMLString.hpp>

namespace tolvar {

ENameMap::ENameMap(const XMLCh* const encodingName)
    : fEncodingName(XMLString::replicate(encodingName))
{
}

ENameMap::~ENameMap()
{
    delete[] fEncodingName;
}

} // namespace tolvar
