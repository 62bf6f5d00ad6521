// String fields of the declaration records: owned copies made through the
// record's memory manager, a null source giving a null copy.
#ifndef TOLVAR_FRAMEWORK_RECORDSTRINGS_HPP
#define TOLVAR_FRAMEWORK_RECORDSTRINGS_HPP

#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {
namespace detail {

// Replaces field by a copy of text. The copy is made before the old string
// goes back, so text may be the field's own string.
inline void replaceString(XMLCh*& field, const XMLCh* const text, MemoryManager* const manager)
{
    XMLCh* const copy = XMLString::replicate(text, manager);
    manager->deallocate(field);
    field = copy;
}

inline void releaseString(XMLCh*& field, MemoryManager* const manager)
{
    manager->deallocate(field);
    field = 0;
}

} // namespace detail
} // namespace tolvar

#endif
