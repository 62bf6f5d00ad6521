// The step that ID and IDREF values share: the record of an identifier in a
// document's ID table, made (neither declared nor used) when it is absent.
#ifndef TOLVAR_VALIDATORS_DATATYPE_IDREFTABLE_HPP
#define TOLVAR_VALIDATORS_DATATYPE_IDREFTABLE_HPP

#include <tolvar/framework/XMLRefInfo.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/RefHashTableOf.hpp>

namespace tolvar::detail {

inline XMLRefInfo* findOrAddRefInfo(RefHashTableOf<XMLRefInfo>* const table, const XMLCh* const identifier,
    MemoryManager* const manager)
{
    XMLRefInfo* found = table->get(identifier);
    if (found)
        return found;
    Janitor<XMLRefInfo> made(new (manager) XMLRefInfo(identifier, false, false, manager));
    // Keyed by the record's own copy, which lives as long as the entry.
    table->put(const_cast<XMLCh*>(made->getRefName()), made.get());
    return made.release();
}

} // namespace tolvar::detail

#endif
