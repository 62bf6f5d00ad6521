// The tuples of one identity constraint at one element occurrence: it
// fills a tuple from the field matchers under each selected element,
// reports missing and duplicate values and, for a key reference, checks its
// tuples against the referenced key at the end of its element. Errors go
// through the scanner's validator, and only when validation was on when the
// store was made.
//
// Once a store holds more than a few tuples it finds candidates for a
// duplicate through a hash of their field keys (FieldValueKey); a store
// whose values have no keys, or whose fields mix families, compares tuple
// by tuple. The answers are the same either way.
#ifndef TOLVAR_VALIDATORS_SCHEMA_IDENTITY_VALUESTORE_HPP
#define TOLVAR_VALIDATORS_SCHEMA_IDENTITY_VALUESTORE_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/ValueVectorOf.hpp>
#include <tolvar/validators/schema/identity/FieldValueMap.hpp>

#include <cstdint>

namespace tolvar {

class DatatypeValidator;
class IC_Field;
class IdentityConstraint;
class TupleHashIndex;
class ValueStoreCache;
class XMLBuffer;
class XMLScanner;

class ValueStore : public XMemory {
public:
    ValueStore(IdentityConstraint* const ic, XMLScanner* const scanner,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~ValueStore();

    ValueStore(const ValueStore&) = delete;
    ValueStore& operator=(const ValueStore&) = delete;

    IdentityConstraint* getIdentityConstraint() const { return fIdentityConstraint; }
    // The stored tuples, which the store owns; null before the first.
    const ValueVectorOf<FieldValueMap*>* getValueTuples() const { return fValueTuples; }
    unsigned int getTupleCount() const { return fValueTuples ? fValueTuples->size() : 0; }
    // Whether duplicates are found through the hash of their keys.
    bool isIndexed() const { return fIndexState == Indexed; }

    // Copies in every tuple of other that this store does not contain.
    void append(const ValueStore* const other);
    // A selected element starts: every field is without a value.
    void startValueScope();
    // The selected element ends: reports fields left without a value.
    void endValueScope();
    // A field matcher's value for the current tuple.
    void addValue(IC_Field* const field, DatatypeValidator* const dv, const XMLCh* const value);
    // Whether a stored tuple of as many fields is, position by position,
    // a duplicate of tuple.
    bool contains(const FieldValueMap* const tuple);
    bool isDuplicateOf(DatatypeValidator* const dv1, const XMLCh* const val1, DatatypeValidator* const dv2,
        const XMLCh* const val2);
    // The end of the element that declares a key reference: each of its
    // tuples must be in the referenced key's store of the current scope.
    void endDcocumentFragment(ValueStoreCache* const valueStoreCache);
    void reportNilError(IdentityConstraint* const ic);
    void duplicateValue();

private:
    enum IndexStates { Unindexed, Indexed, Scanning };

    void addTuple(const FieldValueMap& tuple);
    bool scanContains(const FieldValueMap& tuple);
    bool tupleMatches(const FieldValueMap& stored, const FieldValueMap& tuple);
    // The hash of a tuple whose fields are of this store's families; false
    // when it has none.
    bool hashOf(const FieldValueMap& tuple, std::uint64_t& hash);
    void buildIndex();
    void dropIndex();

    bool fDoReportError;
    int fValuesCount;
    IdentityConstraint* fIdentityConstraint;
    FieldValueMap fValues;
    // Owned, with the tuples it holds. (A value vector grows by a share of
    // its size, so a hundred thousand tuples cost no more per tuple.)
    ValueVectorOf<FieldValueMap*>* fValueTuples;
    ValueStore* fKeyValueStore;
    XMLScanner* fScanner;
    MemoryManager* fMemoryManager;

    IndexStates fIndexState;
    // The key family of each field position, while indexed.
    ValueVectorOf<unsigned int>* fFamilies;
    TupleHashIndex* fIndex;
    XMLBuffer* fKeyBuffer;
};

} // namespace tolvar

#endif
