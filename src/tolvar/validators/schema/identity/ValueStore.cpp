/*
 * Collects the field values of one identity constraint and looks for duplicates or, for a keyref,
 * for missing keys. After startValueScope, addValue gathers values until every field has one, then
 * looks the tuple up and stores a copy; endValueScope reports a scope left incomplete. Later,
 * endDcocumentFragment looks each keyref tuple up in the key's store. Lookups compare tuples one
 * by one until eight are stored; then a hash index narrows the candidates. Adding a tuple that
 * cannot be hashed sends the store back to comparing one by one for good.
 */
#include <tolvar/validators/schema/identity/ValueStore.hpp>

#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/framework/XMLValidator.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/datatype/DatatypeValidator.hpp>
#include <tolvar/validators/datatype/ListDatatypeValidator.hpp>
#include <tolvar/validators/schema/identity/FieldValueKey.hpp>
#include <tolvar/validators/schema/identity/IC_Field.hpp>
#include <tolvar/validators/schema/identity/IC_KeyRef.hpp>
#include <tolvar/validators/schema/identity/TupleHashIndex.hpp>
#include <tolvar/validators/schema/identity/ValueStoreCache.hpp>

namespace tolvar {

namespace {

// Below this many tuples a store compares one by one.
constexpr unsigned int kIndexThreshold = 8;

bool isEmpty(const XMLCh* const text)
{
    return !text || !*text;
}

// The walk begins at the base, so a type is not found on its own chain; isDuplicateOf deals with
// identical validators beforehand.
bool isOnBaseChain(const DatatypeValidator* const start, const DatatypeValidator* const toFind)
{
    for (const DatatypeValidator* walk = start->getBaseValidator(); walk; walk = walk->getBaseValidator()) {
        if (walk == toFind)
            return true;
    }
    return false;
}

// FNV-1a over the units of each key, each behind its length.
constexpr std::uint64_t kHashStart = 14695981039346656037ull;

// The product is meant to wrap modulo 2 to the 64th, which unsigned arithmetic guarantees.
std::uint64_t mix(std::uint64_t hash, const std::uint64_t unit)
{
    return (hash ^ unit) * 1099511628211ull;
}


// The primitive type whose value space holds a validator's values (the
// types derived from string share string's), lists by the primitive of
// their items; -1 when a union or anySimpleType leaves it open.
int primitiveOf(const DatatypeValidator* const dv)
{
    switch (dv->getType()) {
    case DatatypeValidator::String:
    case DatatypeValidator::Name:
    case DatatypeValidator::NCName:
    case DatatypeValidator::ID:
    case DatatypeValidator::IDREF:
    case DatatypeValidator::ENTITY:
        return DatatypeValidator::String;
    // A list's number is moved past AnySimpleType, so a list of strings yields AnySimpleType + 1 +
    // String rather than String. A list without an item type, or with an open one, is open itself.
    case DatatypeValidator::List: {
        const DatatypeValidator* const item =
            static_cast<const ListDatatypeValidator*>(dv)->getItemTypeDTV();
        const int itemPrimitive = item ? primitiveOf(item) : -1;
        return itemPrimitive < 0 ? -1 : DatatypeValidator::AnySimpleType + 1 + itemPrimitive;
    }
    case DatatypeValidator::Union:
    case DatatypeValidator::AnySimpleType:
        return -1;
    default:
        return dv->getType();
    }
}

} // namespace

// Without a scanner fDoReportError is false. Each use of fScanner in these methods stands behind
// that flag, so a null scanner is not followed; new uses must keep to this.
ValueStore::ValueStore(IdentityConstraint* const ic, XMLScanner* const scanner, MemoryManager* const manager)
    : fDoReportError(scanner && scanner->getValidate())
    , fValuesCount(0)
    , fIdentityConstraint(ic)
    , fValues(manager)
    , fValueTuples(0)
    , fKeyValueStore(0)
    , fScanner(scanner)
    , fMemoryManager(manager)
    , fIndexState(Unindexed)
    , fFamilies(0)
    , fIndex(0)
    , fKeyBuffer(0)
{
}

ValueStore::~ValueStore()
{
    // The vector holds plain pointers, so the tuples have to be deleted one by one before it goes.
    for (unsigned int i = 0; i < getTupleCount(); ++i)
        delete fValueTuples->elementAt(i);
    delete fValueTuples;
    dropIndex();
    delete fKeyBuffer;
}

// Null for both validator and value marks a field as not yet filled, which is what addValue tests.
// Tuples stored by earlier scopes stay.
void ValueStore::startValueScope()
{
    fValuesCount = 0;
    const unsigned int count = fIdentityConstraint->getFieldCount();
    for (unsigned int i = 0; i < count; ++i)
        fValues.put(fIdentityConstraint->getFieldAt(i), 0, 0);
}

void ValueStore::endValueScope()
{
    if (!fDoReportError)
        return;
    XMLValidator* const validator = fScanner->getValidator();
    const XMLCh* const elemName = fIdentityConstraint->getElementName();
    const short type = fIdentityConstraint->getType();
    // A scope in which no field had a value is an error only for a key; unique and keyref
    // constraints let it pass.
    if (fValuesCount == 0) {
        if (type == IdentityConstraint::ICType_KEY)
            validator->emitError(XMLValid::IdentityConstraint421Element, elemName);
        return;
    }
    // What remains is a partly filled tuple, such as two values for three fields. It was not
    // stored, since addValue stores only full ones, so this only reports.
    if (fValuesCount == static_cast<int>(fIdentityConstraint->getFieldCount()))
        return;
    const XMLCh* const name = fIdentityConstraint->getIdentityConstraintName();
    switch (type) {
    case IdentityConstraint::ICType_UNIQUE:
        validator->emitError(XMLValid::NotEnoughValuesSpecifiedUniqueIdentity, elemName);
        break;
    case IdentityConstraint::ICType_KEY:
        validator->emitError(XMLValid::NotEnoughValuesSpecifiedKeyName, elemName, name);
        break;
    case IdentityConstraint::ICType_KEYREF:
        validator->emitError(XMLValid::NotEnoughValuesSpecifiedKeyrefName, elemName, name);
        break;
    default:
        break;
    }
}

void ValueStore::addValue(IC_Field* const field, DatatypeValidator* const dv, const XMLCh* const value)
{
    // The report does not end the call; the value is still entered below.
    if (!field->getMayMatch() && fDoReportError)
        fScanner->getValidator()->emitError(XMLValid::FieldMatchesMoreOneValueWithin);

    const int index = fValues.indexOf(field);
    if (index == -1) {
        if (fDoReportError)
            fScanner->getValidator()->emitError(XMLValid::InternalIdentityConstraintErrorUnknownField);
        return;
    }
    const unsigned int position = static_cast<unsigned int>(index);
    // Only a field with neither validator nor value raises the count, so another value for a
    // filled field leaves it unchanged. The test must come before put, which fills the field.
    if (!fValues.getValidatorAt(position) && !fValues.getValueAt(position))
        ++fValuesCount;
    fValues.put(field, dv, value);

    // The lookup must come before the add, or the tuple would find itself. A duplicate is reported
    // and then stored all the same.
    if (fValuesCount == static_cast<int>(fValues.size())) {
        if (contains(&fValues))
            duplicateValue();
        addTuple(fValues);
    }
}

// Merges without reporting: tuples already held here are skipped, unlike in addValue, which stores
// duplicates too.
void ValueStore::append(const ValueStore* const other)
{
    const unsigned int count = other->getTupleCount();
    for (unsigned int i = 0; i < count; ++i) {
        const FieldValueMap* const tuple = other->fValueTuples->elementAt(i);
        if (!contains(tuple))
            addTuple(*tuple);
    }
}

bool ValueStore::contains(const FieldValueMap* const tuple)
{
    if (!fValueTuples)
        return false;
    std::uint64_t hash;
    // The state is tested first because hashOf reads fFamilies, which exists only with an index. A
    // tuple that cannot be hashed may still equal a stored one, so it is compared with all of
    // them; the index stays.
    if (fIndexState != Indexed || !hashOf(*tuple, hash))
        return scanContains(*tuple);
    for (unsigned int at = fIndex->first(hash); at != TupleHashIndex::kNone; at = fIndex->next(at)) {
        // A chain mixes different hashes, and equal hashes do not prove equal values, so the
        // tuples themselves decide. Position at means the same tuple in fIndex and in
        // fValueTuples.
        if (fIndex->hashAt(at) == hash && tupleMatches(*fValueTuples->elementAt(at), *tuple))
            return true;
    }
    return false;
}

bool ValueStore::scanContains(const FieldValueMap& tuple)
{
    const unsigned int count = fValueTuples->size();
    for (unsigned int i = 0; i < count; ++i) {
        if (tupleMatches(*fValueTuples->elementAt(i), tuple))
            return true;
    }
    return false;
}

bool ValueStore::tupleMatches(const FieldValueMap& stored, const FieldValueMap& tuple)
{
    const unsigned int size = stored.size();
    if (size != tuple.size())
        return false;
    for (unsigned int j = 0; j < size; ++j) {
        if (!isDuplicateOf(stored.getValidatorAt(j), stored.getValueAt(j), tuple.getValidatorAt(j),
                tuple.getValueAt(j)))
            return false;
    }
    return true;
}

bool ValueStore::isDuplicateOf(DatatypeValidator* const dv1, const XMLCh* const val1, DatatypeValidator* const dv2,
    const XMLCh* const val2)
{
    // With a validator missing there is no value space to compare in, so the texts decide.
    if (!dv1 || !dv2)
        return XMLString::equals(val1, val2);

    const bool empty1 = isEmpty(val1);
    const bool empty2 = isEmpty(val2);
    // Null and zero-length values both count as empty. Two of them match only under the same
    // validator, and an empty value never matches a non-empty one.
    if (empty1 && empty2)
        return dv1 == dv2;
    if (empty1 || empty2)
        return false;

    if (dv1 == dv2)
        return dv1->compare(val1, val2) == 0;
    // When one type derives from the other, the base type compares: for decimal and a restriction
    // of it, that is decimal's validator.
    if (isOnBaseChain(dv1, dv2))
        return dv2->compare(val1, val2) == 0;
    if (isOnBaseChain(dv2, dv1))
        return dv1->compare(val1, val2) == 0;
    // Values of two primitive types are never equal, whatever their texts.
    const int primitive1 = primitiveOf(dv1);
    // Both primitives must be known to rule a match out. A union gives -1, so unless the base
    // chain settled it, its value is compared as text: 1 matches a decimal's 1 but not its 1.0.
    const int primitive2 = primitiveOf(dv2);
    if (primitive1 >= 0 && primitive2 >= 0 && primitive1 != primitive2)
        return false;
    return XMLString::equals(val1, val2);
}

void ValueStore::addTuple(const FieldValueMap& tuple)
{
    if (!fValueTuples)
        fValueTuples = new (fMemoryManager) ValueVectorOf<FieldValueMap*>(4, fMemoryManager);
    // The store owns a copy, because the caller's map may be the fValues that the next scope
    // clears. The Janitor frees the copy if adding it throws.
    Janitor<FieldValueMap> copy(new (fMemoryManager) FieldValueMap(tuple));
    fValueTuples->addElement(copy.get());
    copy.release();

    // The eighth tuple triggers the build. It is already in fValueTuples, so buildIndex enters it
    // too, and adding its hash again here would shift later positions.
    if (fIndexState == Unindexed) {
        if (fValueTuples->size() >= kIndexThreshold)
            buildIndex();
        return;
    }
    if (fIndexState != Indexed)
        return;
    std::uint64_t hash;
    // Each stored tuple needs its entry, since the index numbers tuples by order of adding.
    // Skipping one would make later entries point at the wrong tuples, so the whole index goes
    // instead.
    if (hashOf(tuple, hash))
        fIndex->add(hash);
    else
        dropIndex();
}

// Needs fFamilies and fKeyBuffer to be set up. On false, hash holds nothing usable. The key buffer
// is shared by all fields, so a key's text must be mixed in before the next makeKey call.
bool ValueStore::hashOf(const FieldValueMap& tuple, std::uint64_t& hash)
{
    const unsigned int size = tuple.size();
    if (size != fFamilies->size())
        return false;
    hash = kHashStart;
    for (unsigned int i = 0; i < size; ++i) {
        DatatypeValidator* const dv = tuple.getValidatorAt(i);
        if (FieldValueKey::getFamily(dv) != fFamilies->elementAt(i))
            return false;
        if (!FieldValueKey::makeKey(dv, tuple.getValueAt(i), *fKeyBuffer))
            return false;
        const unsigned int length = fKeyBuffer->length();
        const XMLCh* const key = fKeyBuffer->terminatedText();
        // The length keeps field borders apart: keys ab and c are mixed as 2, a, b, 1, c, while a
        // and bc give 1, a, 2, b, c.
        hash = mix(hash, length);
        for (unsigned int j = 0; j < length; ++j)
            hash = mix(hash, key[j]);
    }
    return true;
}

void ValueStore::buildIndex()
{
    // The families of the first tuple are the store's; a tuple of other
    // families, or without a key, leaves the store comparing one by one.
    const FieldValueMap* const first = fValueTuples->elementAt(0);
    fFamilies = new (fMemoryManager) ValueVectorOf<unsigned int>(first->size() ? first->size() : 1, fMemoryManager);
    for (unsigned int i = 0; i < first->size(); ++i) {
        const unsigned int family = FieldValueKey::getFamily(first->getValidatorAt(i));
        if (family == FieldValueKey::NoKey) {
            dropIndex();
            return;
        }
        fFamilies->addElement(family);
    }
    if (!fKeyBuffer)
        fKeyBuffer = new (fMemoryManager) XMLBuffer(63, fMemoryManager);
    fIndex = new (fMemoryManager) TupleHashIndex(fMemoryManager);
    fIndexState = Indexed;
    // Entered in stored order, so that positions in the index equal positions in fValueTuples. One
    // tuple without a hash abandons the build.
    const unsigned int count = fValueTuples->size();
    for (unsigned int i = 0; i < count; ++i) {
        std::uint64_t hash;
        if (!hashOf(*fValueTuples->elementAt(i), hash)) {
            dropIndex();
            return;
        }
        fIndex->add(hash);
    }
}

// Scanning is a final state: addTuple builds only from Unindexed, so a store that failed once does
// not try again with each tuple. The key buffer is kept until the destructor.
void ValueStore::dropIndex()
{
    delete fIndex;
    fIndex = 0;
    delete fFamilies;
    fFamilies = 0;
    fIndexState = Scanning;
}

void ValueStore::duplicateValue()
{
    if (!fDoReportError)
        return;
    XMLValidator* const validator = fScanner->getValidator();
    // Several keyref tuples may refer to the same key, so a repeated one goes unreported.
    switch (fIdentityConstraint->getType()) {
    case IdentityConstraint::ICType_UNIQUE:
        validator->emitError(
            XMLValid::DuplicateUniqueValueDeclaredIdentityConstraint, fIdentityConstraint->getElementName());
        break;
    case IdentityConstraint::ICType_KEY:
        validator->emitError(
            XMLValid::DuplicateKeyValueDeclaredIdentityConstraint, fIdentityConstraint->getElementName());
        break;
    default:
        break;
    }
}

void ValueStore::reportNilError(IdentityConstraint* const ic)
{
    if (fDoReportError && ic->getType() == IdentityConstraint::ICType_KEY)
        fScanner->getValidator()->emitError(XMLValid::IdentityConstraint423Element, ic->getElementName());
}

void ValueStore::endDcocumentFragment(ValueStoreCache* const valueStoreCache)
{
    if (fIdentityConstraint->getType() != IdentityConstraint::ICType_KEYREF)
        return;
    // The cast relies on the type check above. The key's store comes from the cache and is not
    // deleted by this one.
    IdentityConstraint* const key = static_cast<IC_KeyRef*>(fIdentityConstraint)->getKey();
    fKeyValueStore = valueStoreCache->getGlobalValueStoreFor(key);
    if (!fKeyValueStore) {
        if (fDoReportError)
            fScanner->getValidator()->emitError(
                XMLValid::KeyrefRefersKeyUniqueOutScope, fIdentityConstraint->getIdentityConstraintName());
        return;
    }
    const unsigned int count = getTupleCount();
    // The key's store must have its tuples by now. Its own contains does the lookup, so its index
    // and families apply, and fields are matched by position. Each tuple without a partner gets
    // its own error.
    for (unsigned int i = 0; i < count; ++i) {
        if (!fKeyValueStore->contains(fValueTuples->elementAt(i)) && fDoReportError)
            fScanner->getValidator()->emitError(
                XMLValid::KeyIdentityConstraintElementNotFound, fIdentityConstraint->getElementName());
    }
}

} // namespace tolvar
