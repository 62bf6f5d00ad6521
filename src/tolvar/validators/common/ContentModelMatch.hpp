// The two ways the content models compare an element name with one of
// theirs: a DTD match compares the raw (prefixed) names, a namespace
// match the URI ids and local parts. A null text equals an empty one.
#ifndef TOLVAR_VALIDATORS_COMMON_CONTENTMODELMATCH_HPP
#define TOLVAR_VALIDATORS_COMMON_CONTENTMODELMATCH_HPP

#include <tolvar/util/QName.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {
namespace detail {

inline bool dtdMatch(const QName& name, const QName& modelName)
{
    return XMLString::equals(name.getRawName(), modelName.getRawName());
}

inline bool namespaceMatch(const QName& name, const QName& modelName)
{
    return name.getURI() == modelName.getURI() && XMLString::equals(name.getLocalPart(), modelName.getLocalPart());
}

} // namespace detail
} // namespace tolvar

#endif
