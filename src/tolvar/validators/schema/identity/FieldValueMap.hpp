// One tuple of an identity constraint: for each field, in the order it was
// first put, the validator of its value (or none) and a copy of the value
// (null while the field has none).
#ifndef TOLVAR_VALIDATORS_SCHEMA_IDENTITY_FIELDVALUEMAP_HPP
#define TOLVAR_VALIDATORS_SCHEMA_IDENTITY_FIELDVALUEMAP_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class DatatypeValidator;
class IC_Field;

class FieldValueMap : public XMemory {
public:
    FieldValueMap(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // Copies the fields and validators, and every value.
    FieldValueMap(const FieldValueMap& other);
    ~FieldValueMap();

    FieldValueMap& operator=(const FieldValueMap&) = delete;

    // The position of the field, -1 when it has none.
    int indexOf(const IC_Field* const key) const;
    // A new field is appended; a known one has its validator and value
    // replaced. The value is copied.
    void put(IC_Field* const key, DatatypeValidator* const dv, const XMLCh* const value);

    unsigned int size() const { return fSize; }
    IC_Field* getFieldAt(const unsigned int index) const { return fFields[checked(index)]; }
    DatatypeValidator* getValidatorAt(const unsigned int index) const { return fValidators[checked(index)]; }
    const XMLCh* getValueAt(const unsigned int index) const { return fValues[checked(index)]; }

private:
    unsigned int checked(const unsigned int index) const;
    // Room for the given number of fields, each value a block of its own.
    void reserve(const unsigned int capacity);
    void cleanUp();

    // One block holds the three arrays; a copy holds its values' texts in
    // it too (fPacked), as stored tuples are many and never change.
    IC_Field** fFields;
    DatatypeValidator** fValidators;
    XMLCh** fValues;
    unsigned int fSize;
    unsigned int fCapacity;
    bool fPacked;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
