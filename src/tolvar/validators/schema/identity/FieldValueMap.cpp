/*
 * Keeps one tuple as three parallel arrays of fields, validators and value texts, carved from a
 * single block that starts at fFields. put builds a map field by field, each text in an allocation
 * of its own, while copying a map packs arrays and texts together and sets fPacked. That flag
 * decides how cleanUp frees the texts and makes put call reserve before it changes a packed map.
 */
#include <tolvar/validators/schema/identity/FieldValueMap.hpp>

#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/XMLString.hpp>

#include <cstring>

namespace tolvar {

namespace {

// The three arrays share one block: fields, validators, then values.
constexpr std::size_t kSlotBytes = sizeof(IC_Field*) + sizeof(DatatypeValidator*) + sizeof(XMLCh*);

} // namespace

FieldValueMap::FieldValueMap(MemoryManager* const manager)
    : fFields(0)
    , fValidators(0)
    , fValues(0)
    , fSize(0)
    , fCapacity(0)
    , fPacked(false)
    , fMemoryManager(manager)
{
}

FieldValueMap::FieldValueMap(const FieldValueMap& other)
    : XMemory()
    , fFields(0)
    , fValidators(0)
    , fValues(0)
    , fSize(0)
    , fCapacity(0)
    , fPacked(false)
    , fMemoryManager(other.fMemoryManager)
{
    if (!other.fSize)
        return;
    // One block for the arrays and every text: a stored tuple costs one
    // allocation.
    const unsigned int count = other.fSize;
    // Counts terminators and skips null values: "ab", null and "c" give 3 + 2 = 5 units.
    std::size_t textUnits = 0;
    for (unsigned int i = 0; i < count; ++i) {
        if (const XMLCh* const value = other.fValues[i])
            textUnits += XMLString::stringLen(value) + 1;
    }
    const std::size_t arrays = detail::arrayBytes(count, kSlotBytes);
    const std::size_t bytes = arrays + detail::arrayBytes(textUnits, sizeof(XMLCh));
    char* const block = static_cast<char*>(fMemoryManager->allocate(bytes));
    fFields = reinterpret_cast<IC_Field**>(block);
    fValidators = reinterpret_cast<DatatypeValidator**>(fFields + count);
    fValues = reinterpret_cast<XMLCh**>(fValidators + count);
    fCapacity = count;
    fSize = count;
    fPacked = true;
    // The texts follow the pointer arrays, whose alignment is enough for XMLCh as well.
    XMLCh* text = reinterpret_cast<XMLCh*>(block + arrays);
    for (unsigned int i = 0; i < count; ++i) {
        fFields[i] = other.fFields[i];
        fValidators[i] = other.fValidators[i];
        const XMLCh* const value = other.fValues[i];
        if (!value) {
            fValues[i] = 0;
            continue;
        }
        const std::size_t units = XMLString::stringLen(value) + 1;
        std::memcpy(text, value, units * sizeof(XMLCh));
        fValues[i] = text;
        text += units;
    }
}

FieldValueMap::~FieldValueMap()
{
    cleanUp();
}

void FieldValueMap::cleanUp()
{
    // Packed texts lie inside the block, so they must not be freed one by one; freeing fFields
    // below releases them with the arrays.
    if (!fPacked) {
        for (unsigned int i = 0; i < fSize; ++i)
            fMemoryManager->deallocate(fValues[i]);
    }
    fMemoryManager->deallocate(fFields);
    fFields = 0;
    fValidators = 0;
    fValues = 0;
    fSize = 0;
    fCapacity = 0;
    fPacked = false;
}

unsigned int FieldValueMap::checked(const unsigned int index) const
{
    if (index >= fSize)
        ThrowXML(ArrayIndexOutOfBoundsException, XMLExcepts::PassedIndexPastEndVector);
    return index;
}

// The capacity must be at least fSize. put asks for 4 slots first and doubles a full map; a packed
// copy of 3 fields gets 6 for a new field, but stays at 3 when only a value is replaced.
void FieldValueMap::reserve(const unsigned int capacity)
{
    char* const block = static_cast<char*>(fMemoryManager->allocate(detail::arrayBytes(capacity, kSlotBytes)));
    IC_Field** const fields = reinterpret_cast<IC_Field**>(block);
    DatatypeValidator** const validators = reinterpret_cast<DatatypeValidator**>(fields + capacity);
    XMLCh** const values = reinterpret_cast<XMLCh**>(validators + capacity);
    unsigned int copied = 0;
    // Only replicating packed texts allocates here; other texts just change arrays. On failure the
    // replicas made so far and the new block are freed, with the map's members still untouched.
    try {
        for (; copied < fSize; ++copied)
            values[copied] = fPacked ? XMLString::replicate(fValues[copied], fMemoryManager) : fValues[copied];
    } catch (...) {
        for (unsigned int i = 0; i < copied; ++i)
            fMemoryManager->deallocate(values[i]);
        fMemoryManager->deallocate(block);
        throw;
    }
    for (unsigned int i = 0; i < fSize; ++i) {
        fields[i] = fFields[i];
        validators[i] = fValidators[i];
    }
    fMemoryManager->deallocate(fFields);
    fFields = fields;
    fValidators = validators;
    fValues = values;
    fCapacity = capacity;
    fPacked = false;
}

int FieldValueMap::indexOf(const IC_Field* const key) const
{
    // Fields are matched by address, not by IC_Field's operator==, so two fields with equal paths
    // keep separate entries.
    for (unsigned int i = 0; i < fSize; ++i) {
        if (fFields[i] == key)
            return static_cast<int>(i);
    }
    return -1;
}

void FieldValueMap::put(IC_Field* const key, DatatypeValidator* const dv, const XMLCh* const value)
{
    // Copied before anything changes, so the value may point into this map, and a failed
    // allocation leaves the tuple as it was.
    ArrayJanitor<XMLCh> copy(XMLString::replicate(value, fMemoryManager), fMemoryManager);
    const int index = indexOf(key);
    // A packed copy takes its texts apart before one is replaced.
    if (fPacked || (index == -1 && fSize == fCapacity))
        reserve(index == -1 && fSize == fCapacity ? (fCapacity ? fCapacity * 2 : 4) : fCapacity);
    if (index == -1) {
        fFields[fSize] = key;
        fValidators[fSize] = dv;
        fValues[fSize] = copy.release();
        ++fSize;
        return;
    }
    const unsigned int position = static_cast<unsigned int>(index);
    fValidators[position] = dv;
    fMemoryManager->deallocate(fValues[position]);
    fValues[position] = copy.release();
}

} // namespace tolvar
