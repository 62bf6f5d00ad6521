/*
 * Splits a text into items, validates each with the item type, and applies the list's own facets
 * to the whole. A list type is either derived from an item type or restricts another list, and
 * fBaseList tells the two cases apart throughout. Content checks go through tokenize, then the
 * items, the patterns of every level, the lengths and the enumeration. Both compare and
 * valueSpaceCheck leave the equality of items to the item type.
 */
#include <tolvar/validators/datatype/ListDatatypeValidator.hpp>

#include <tolvar/util/InvalidDatatypeFacetException.hpp>
#include <tolvar/util/InvalidDatatypeValueException.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/datatype/AncestorStack.hpp>

namespace tolvar {

namespace {

// The separators of list items, whatever the locale.
inline bool isListSpace(const XMLCh ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

} // namespace

ListDatatypeValidator::ListDatatypeValidator(MemoryManager* const manager)
    : AbstractStringValidator(0, 0, 0, List, manager)
    , fBaseList(0)
{
}

// The cast yields null when the base is an item type, which marks this level as the root of its
// list chain.
ListDatatypeValidator::ListDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : AbstractStringValidator(baseValidator, facets, finalSet, List, manager)
    , fBaseList(dynamic_cast<ListDatatypeValidator*>(baseValidator))
{
    if (!baseValidator) {
        // The throw keeps init from receiving enums, so the vector has to be freed here.
        delete enums;
        ThrowXML(InvalidDatatypeFacetException, XMLExcepts::NullBaseValidatorList);
    }
    init(enums);
}

ListDatatypeValidator::~ListDatatypeValidator()
{
}

DatatypeValidator* ListDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager)
{
    return new (manager) ListDatatypeValidator(this, facets, enums, finalSet, manager);
}

// Turns " a  b " into "a" and "b"; null, empty or blank text gives an empty vector. The caller
// owns the result.
RefArrayVectorOf<XMLCh>* ListDatatypeValidator::tokenize(const XMLCh* const content, MemoryManager* const manager)
{
    RefArrayVectorOf<XMLCh>* const items = new (manager) RefArrayVectorOf<XMLCh>(4, true, manager);
    Janitor<RefArrayVectorOf<XMLCh>> janItems(items);
    const XMLCh* p = content;
    while (p && *p) {
        while (isListSpace(*p))
            ++p;
        // Trailing white space ends here, before an empty item could be made.
        if (!*p)
            break;
        const XMLCh* const start = p;
        while (*p && !isListSpace(*p))
            ++p;
        const std::size_t length = static_cast<std::size_t>(p - start);
        XMLCh* const item = static_cast<XMLCh*>(manager->allocate((length + 1) * sizeof(XMLCh)));
        for (std::size_t i = 0; i < length; ++i)
            item[i] = start[i];
        item[length] = 0;
        // The vector owns the item only once addElement succeeds. If it throws, the item is freed
        // here and the janitor frees the vector with the items already added.
        try {
            items->addElement(item);
        } catch (...) {
            manager->deallocate(item);
            throw;
        }
    }
    return janItems.release();
}

// Follows fBaseList to the root list, whose base is the item type. The result is null for a list
// built without a base.
DatatypeValidator* ListDatatypeValidator::getItemTypeDTV() const
{
    const ListDatatypeValidator* walk = this;
    while (walk->fBaseList)
        walk = walk->fBaseList;
    return walk->getBaseValidator();
}

DatatypeValidator* ListDatatypeValidator::itemTypeOrThrow() const
{
    DatatypeValidator* const itemType = getItemTypeDTV();
    if (!itemType)
        ThrowXML(InvalidDatatypeFacetException, XMLExcepts::NullBaseValidatorList);
    return itemType;
}

void ListDatatypeValidator::checkContent(const XMLCh* const content, const bool asBase)
{
    // Null is checked as the empty list, so the steps below always have a text for patterns and
    // messages.
    const XMLCh* const text = content ? content : XMLUni::fgZeroLenString;
    Janitor<RefArrayVectorOf<XMLCh>> items(tokenize(text, fMemoryManager));
    checkContent(items.get(), text, asBase);
}

void ListDatatypeValidator::checkContent(BaseRefVectorOf<XMLCh>* const items, const XMLCh* const content,
    const bool asBase)
{
    // The items, then every level's pattern root first, walked in a loop so
    // that a long chain of restrictions cannot use up the stack.
    detail::AncestorStack<ListDatatypeValidator> patterned(fMemoryManager);
    // Pushes from this level up to the root, so the stack has to be visited in reverse to run the
    // root's pattern first.
    for (ListDatatypeValidator* level = this; level; level = level->fBaseList) {
        if ((level->getFacetsDefined() & FACET_PATTERN) && level->getPattern())
            patterned.push(level);
    }
    DatatypeValidator* const itemType = itemTypeOrThrow();
    for (unsigned int i = 0; i < items->size(); ++i)
        itemType->validate(items->elementAt(i));
    patterned.visitRootFirst([content](ListDatatypeValidator* const level) { level->checkPattern(content); });
    // A check made as a base stops after items and patterns; this level's length and enumeration
    // facets are not applied.
    if (asBase)
        return;

    // Passes the item count, so "10 20 30" has length 3, not 8.
    checkLengthFacets(content, items->size());

    RefArrayVectorOf<XMLCh>* const enumeration = getEnumeration();
    if ((getFacetsDefined() & FACET_ENUMERATION) && enumeration) {
        bool found = false;
        for (unsigned int i = 0; i < enumeration->size() && !found; ++i) {
            const XMLCh* const text = enumeration->elementAt(i);
            // Identical text settles the match without splitting. Otherwise the values decide:
            // with hexBinary items, "0a ff" matches the enumeration text "0A FF".
            found = XMLString::equals(content, text) || valueSpaceCheck(items, text);
        }
        if (!found)
            ThrowXML1(InvalidDatatypeValueException, XMLExcepts::ValueNotEnumeration, content);
    }
}

bool ListDatatypeValidator::valueSpaceCheck(BaseRefVectorOf<XMLCh>* const items, const XMLCh* const enumText) const
{
    DatatypeValidator* const itemType = itemTypeOrThrow();
    Janitor<RefArrayVectorOf<XMLCh>> enumItems(tokenize(enumText, fMemoryManager));
    // Unequal counts can never match, and this test also keeps the index below within both
    // vectors. Two empty lists match.
    if (enumItems->size() != items->size())
        return false;
    for (unsigned int i = 0; i < items->size(); ++i) {
        if (itemType->compare(items->elementAt(i), enumItems->elementAt(i)) != 0)
            return false;
    }
    return true;
}

int ListDatatypeValidator::compare(const XMLCh* const value1, const XMLCh* const value2)
{
    DatatypeValidator* const itemType = itemTypeOrThrow();
    Janitor<RefArrayVectorOf<XMLCh>> items1(tokenize(value1, fMemoryManager));
    Janitor<RefArrayVectorOf<XMLCh>> items2(tokenize(value2, fMemoryManager));
    const unsigned int count1 = items1->size();
    const unsigned int count2 = items2->size();
    // The count outranks the values: "9" sorts before "1 1" because it has fewer items.
    if (count1 != count2)
        return count1 < count2 ? -1 : 1;
    for (unsigned int i = 0; i < count1; ++i) {
        const int result = itemType->compare(items1->elementAt(i), items2->elementAt(i));
        if (result != 0)
            return result;
    }
    return 0;
}

// The text as a whole has no lexical rule of its own; checkContent validates the items instead.
void ListDatatypeValidator::checkValueSpace(const XMLCh* const)
{
}

// Counts the steps from white space into an item without allocating. It must use the same
// separators as tokenize so that both agree: " a  b " gives 2.
unsigned int ListDatatypeValidator::getLength(const XMLCh* const content) const
{
    unsigned int count = 0;
    bool inItem = false;
    for (const XMLCh* p = content; p && *p; ++p) {
        const bool space = isListSpace(*p);
        if (!space && !inItem)
            ++count;
        inItem = !space;
    }
    return count;
}

void ListDatatypeValidator::inspectFacetBase()
{
    // With a list as base, the facets on both sides count items, so the inherited comparison
    // applies.
    if (fBaseList) {
        AbstractStringValidator::inspectFacetBase();
        return;
    }

    // Derived by list: the item type's facets speak of characters, not of
    // items, so only the enumeration texts are checked, as lists.
    RefArrayVectorOf<XMLCh>* const enumeration = getEnumeration();
    if (!(getFacetsDefined() & FACET_ENUMERATION) || !enumeration)
        return;
    for (unsigned int i = 0; i < enumeration->size(); ++i) {
        const XMLCh* const text = enumeration->elementAt(i);
        try {
            Janitor<RefArrayVectorOf<XMLCh>> items(tokenize(text, fMemoryManager));
            for (unsigned int j = 0; j < items->size(); ++j)
                getBaseValidator()->validate(items->elementAt(j));
            // Applies this list's patterns and length facets to its own enumeration text. The
            // enumeration step passes, since the text finds itself there.
            checkContent(text, false);
        } catch (const XMLException&) {
            // Any failure above is reported as a facet error naming the enumeration text, because
            // the type definition is at fault and not a document value.
            ThrowXML1(InvalidDatatypeFacetException, XMLExcepts::ValueEnumerationMustFromValueSpace, text);
        }
    }
}

// A list derived from an item type must not take over its facets: a length of 5 characters would
// become a length of 5 items.
void ListDatatypeValidator::inheritFacet()
{
    if (fBaseList)
        AbstractStringValidator::inheritFacet();
}

} // namespace tolvar
