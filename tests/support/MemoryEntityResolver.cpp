/*
 * Finds the text for a requested system id and wraps it in an input source over the stored bytes.
 * Each id is recorded before the lookup, so requests that find nothing are counted too.
 */
#include "support/MemoryEntityResolver.hpp"

#include <tolvar/framework/MemBufInputSource.hpp>

#include "support/TestStrings.hpp"

namespace tolvar::test {

namespace {

bool namesDocument(const std::string& systemId, const std::string& name)
{
    if (systemId == name)
        return true;
    // "dir/a.xsd" matches "a.xsd" but "ba.xsd" does not, since a slash must come before the name.
    // The size test keeps both index computations from wrapping.
    return systemId.size() > name.size() && systemId.compare(systemId.size() - name.size(), name.size(), name) == 0
        && systemId[systemId.size() - name.size() - 1] == '/';
}

} // namespace

const std::string* MemoryEntityResolver::textFor(const std::string& systemId) const
{
    const auto exact = fTexts.find(systemId);
    if (exact != fTexts.end())
        return &exact->second;
    // An exact id has already won; among several matching endings, the first in map order is
    // served.
    for (const auto& entry : fTexts) {
        if (namesDocument(systemId, entry.first))
            return &entry.second;
    }
    return fServeEmpty ? &fEmpty : nullptr;
}

InputSource* MemoryEntityResolver::resolveEntity(const XMLCh* const, const XMLCh* const systemId)
{
    const std::string id = systemId ? narrow(systemId) : std::string();
    fAsked.push_back(id);
    const std::string* const text = textFor(id);
    if (!text)
        return nullptr;
    return new MemBufInputSource(reinterpret_cast<const XMLByte*>(text->data()),
        static_cast<unsigned int>(text->size()), systemId, false);
}

std::size_t MemoryEntityResolver::timesAsked(const std::string& name) const
{
    std::size_t count = 0;
    for (const std::string& id : fAsked)
        count += namesDocument(id, name) ? 1 : 0;
    return count;
}

} // namespace tolvar::test
