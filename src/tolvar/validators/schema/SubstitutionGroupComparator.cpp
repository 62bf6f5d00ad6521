#include <tolvar/validators/schema/SubstitutionGroupComparator.hpp>

#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/common/XMLContentModel.hpp>

namespace tolvar {

namespace {

// The ids that mark particles other than element names.
bool isReservedURI(const unsigned int uriId)
{
    return uriId == XMLElementDecl::fgInvalidElemId || uriId == XMLElementDecl::fgPCDataElemId
        || uriId == XMLContentModel::gEpsilonFakeId || uriId == XMLContentModel::gEOCFakeId;
}

} // namespace

bool SubstitutionGroupComparator::isEquivalentTo(QName* const anElement, QName* const exemplar)
{
    if (!anElement && !exemplar)
        return true;
    if (!anElement || !exemplar)
        return false;
    if (anElement->getURI() == exemplar->getURI()
        && XMLString::equals(anElement->getLocalPart(), exemplar->getLocalPart()))
        return true;
    if (!fGrammarResolver || !fStringPool)
        ThrowXML(RuntimeException, XMLExcepts::SubstitutionGroupComparatorNoGrammarResolver);
    if (isReservedURI(anElement->getURI()))
        return false;
    // No schema grammar can register substitution groups yet.
    return false;
}

bool SubstitutionGroupComparator::isAllowedByWildcard(
    SchemaGrammar* const, QName* const element, const unsigned int wuri, const bool wother)
{
    const unsigned int uriId = element->getURI();
    if (!wother && uriId == wuri)
        return true;
    if (wother && uriId != wuri && !isReservedURI(uriId))
        return true;
    // No schema grammar can register substitution groups yet.
    return false;
}

} // namespace tolvar
