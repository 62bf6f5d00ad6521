// What both element stacks share of the prefix lookup: the pool ids of the
// reserved prefixes, the URI ids a scanner hands over at each reset, and
// the rules around the walk of the bindings, which each stack keeps its
// own way.
#ifndef TOLVAR_INTERNAL_ELEMSTACKSUPPORT_HPP
#define TOLVAR_INTERNAL_ELEMSTACKSUPPORT_HPP

#include <tolvar/util/StringPool.hpp>
#include <tolvar/util/XMLUni.hpp>

namespace tolvar {
namespace detail {

struct ElemStackIds {
    unsigned int fEmptyNamespaceId = 0;
    unsigned int fEmptyPrefixId = 0;
    unsigned int fUnknownNamespaceId = 0;
    unsigned int fXMLNamespaceId = 0;
    unsigned int fXMLPrefixId = 0;
    unsigned int fXMLNSNamespaceId = 0;
    unsigned int fXMLNSPrefixId = 0;

    // Pools "", "xml" and "xmlns" on the first reset only: the pool is
    // never emptied, so their ids stay valid.
    void reset(XMLStringPool& pool, const unsigned int emptyId, const unsigned int unknownId,
        const unsigned int xmlId, const unsigned int xmlNSId)
    {
        if (!fEmptyPrefixId) {
            fEmptyPrefixId = pool.addOrFind(XMLUni::fgZeroLenString);
            fXMLPrefixId = pool.addOrFind(XMLUni::fgXMLString);
            fXMLNSPrefixId = pool.addOrFind(XMLUni::fgXMLNSString);
        }
        fEmptyNamespaceId = emptyId;
        fUnknownNamespaceId = unknownId;
        fXMLNamespaceId = xmlId;
        fXMLNSNamespaceId = xmlNSId;
    }

    // An unprefixed attribute is in no namespace; xml and xmlns need no
    // binding; otherwise findBinding (prefix id, out URI id) walks the
    // bindings in force. An unbound empty prefix means no default
    // namespace; any other unbound prefix is unknown.
    template <class TFind>
    unsigned int map(const XMLStringPool& pool, const XMLCh* const prefix, const bool attributeMode,
        TFind findBinding, bool& unknown) const
    {
        unknown = false;
        const unsigned int prefId = (prefix && !*prefix) ? fEmptyPrefixId : pool.getId(prefix);
        if (prefId) {
            if (prefId == fEmptyPrefixId && attributeMode)
                return fEmptyNamespaceId;
            if (prefId == fXMLPrefixId)
                return fXMLNamespaceId;
            if (prefId == fXMLNSPrefixId)
                return fXMLNSNamespaceId;
            unsigned int uriId = 0;
            if (findBinding(prefId, uriId))
                return uriId;
            if (prefId == fEmptyPrefixId)
                return fEmptyNamespaceId;
        }
        unknown = true;
        return fUnknownNamespaceId;
    }
};

} // namespace detail
} // namespace tolvar

#endif
