// Replacing what a pointer field owns: the old object is deleted unless it
// is the new one.
#ifndef TOLVAR_UTIL_OWNEDFIELD_HPP
#define TOLVAR_UTIL_OWNEDFIELD_HPP

namespace tolvar {

template <class T>
void adoptInto(T*& field, T* const toAdopt)
{
    if (toAdopt == field)
        return;
    delete field;
    field = toAdopt;
}

} // namespace tolvar

#endif
