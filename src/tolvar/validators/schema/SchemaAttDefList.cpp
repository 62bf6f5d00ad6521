/*
 * Gives a walk and a search over a table of attribute declarations that belongs to someone else,
 * so the table must outlive the list. Searches cut the name down to its local part and go straight
 * to the table, leaving the walk undisturbed. The walk has a single position, kept in fEnum, so
 * two loops over the same list would share it.
 */
#include <tolvar/validators/schema/SchemaAttDefList.hpp>

#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {

namespace {

const XMLCh kColon = 0x3A;

// The local part of a qualified name: the text after its first colon.
// It ends where the name ends, so no copy is needed.
const XMLCh* localPartOf(const XMLCh* const qName)
{
    // For "a:b" the colon is at 1 and the result starts at 2, giving "b"; "b" alone gives -1 and
    // is returned whole.
    const int colon = XMLString::indexOf(qName, kColon);
    return colon < 0 ? qName : qName + colon + 1;
}

} // namespace

SchemaAttDefList::SchemaAttDefList(RefHash2KeysTableOf<SchemaAttDef>* const listToUse)
    : fEnum(listToUse, false)
    , fList(listToUse)
{
}

SchemaAttDefList::~SchemaAttDefList() {}

bool SchemaAttDefList::hasMoreElements() const
{
    return fEnum.hasMoreElements();
}

bool SchemaAttDefList::isEmpty() const
{
    return fList->isEmpty();
}

XMLAttDef* SchemaAttDefList::findAttDef(const unsigned int uriID, const XMLCh* const qName)
{
    return qName ? fList->get(localPartOf(qName), static_cast<int>(uriID)) : 0;
}

const XMLAttDef* SchemaAttDefList::findAttDef(const unsigned int uriID, const XMLCh* const qName) const
{
    // The pointer to const picks the table's const lookup, which the non-const member alone would
    // not.
    const RefHash2KeysTableOf<SchemaAttDef>* const list = fList;
    return qName ? list->get(localPartOf(qName), static_cast<int>(uriID)) : 0;
}

XMLAttDef* SchemaAttDefList::findAttDef(const XMLCh* const, const XMLCh* const)
{
    ThrowXML(RuntimeException, XMLExcepts::PassedIdNotValidPool);
}

const XMLAttDef* SchemaAttDefList::findAttDef(const XMLCh* const, const XMLCh* const) const
{
    ThrowXML(RuntimeException, XMLExcepts::PassedIdNotValidPool);
}

XMLAttDef& SchemaAttDefList::nextElement()
{
    return fEnum.nextElement();
}

void SchemaAttDefList::Reset()
{
    fEnum.Reset();
}

} // namespace tolvar
