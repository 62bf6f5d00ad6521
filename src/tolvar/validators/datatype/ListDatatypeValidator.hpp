// List types: a text that white space (space, tab, line feed, carriage
// return) divides into items of the item type. The length facets count
// items, the pattern applies to the whole text, and enumeration texts are
// lists compared item by item. The base is the item type (derived by list)
// or the list type it restricts.
#ifndef TOLVAR_VALIDATORS_DATATYPE_LISTDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_LISTDATATYPEVALIDATOR_HPP

#include <tolvar/validators/datatype/AbstractStringValidator.hpp>

namespace tolvar {

class ListDatatypeValidator : public AbstractStringValidator {
public:
    // Without an item type every validate and compare throws 227.
    ListDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ListDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~ListDatatypeValidator() override;

    bool isAtomic() const override { return false; }
    // Fewer items first; lists of one length by their first unequal items.
    int compare(const XMLCh* const value1, const XMLCh* const value2) override;
    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;

    // The first validator down the base chain that is not a list.
    DatatypeValidator* getItemTypeDTV() const;

    // The check on a text already split; items belong to the caller. The
    // text travels with the call, so one list type serves several threads.
    void checkContent(BaseRefVectorOf<XMLCh>* const items, const XMLCh* const content, const bool asBase);
    // Whether the enumeration text is the same list as the items.
    bool valueSpaceCheck(BaseRefVectorOf<XMLCh>* const items, const XMLCh* const enumText) const;

    // The items of a list text in a new adopting vector; runs of white
    // space separate, and leading or trailing ones make no empty item.
    static RefArrayVectorOf<XMLCh>* tokenize(const XMLCh* const content, MemoryManager* const manager);

protected:
    void checkValueSpace(const XMLCh* const content) override;
    unsigned int getLength(const XMLCh* const content) const override;
    void inspectFacetBase() override;
    void inheritFacet() override;
    void checkContent(const XMLCh* const content, const bool asBase) override;

private:
    DatatypeValidator* itemTypeOrThrow() const;

    // The base when it is a list (a restriction), else null.
    ListDatatypeValidator* fBaseList;
};

} // namespace tolvar

#endif
