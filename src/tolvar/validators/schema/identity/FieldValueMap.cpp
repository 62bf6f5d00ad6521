#include <tolvar/validators/schema/identity/FieldValueMap.hpp>

#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {

FieldValueMap::FieldValueMap(MemoryManager* const manager)
    : fFields(0)
    , fValidators(0)
    , fValues(0)
    , fMemoryManager(manager)
{
}

FieldValueMap::FieldValueMap(const FieldValueMap& other)
    : XMemory()
    , fFields(0)
    , fValidators(0)
    , fValues(0)
    , fMemoryManager(other.fMemoryManager)
{
    if (!other.fFields)
        return;
    try {
        fFields = new (fMemoryManager) ValueVectorOf<IC_Field*>(*other.fFields);
        fValidators = new (fMemoryManager) ValueVectorOf<DatatypeValidator*>(*other.fValidators);
        fValues = new (fMemoryManager) RefArrayVectorOf<XMLCh>(other.fFields->curCapacity(), true, fMemoryManager);
        for (unsigned int i = 0; i < other.fValues->size(); ++i) {
            ArrayJanitor<XMLCh> value(XMLString::replicate(other.fValues->elementAt(i), fMemoryManager), fMemoryManager);
            fValues->addElement(value.get());
            value.release();
        }
    } catch (...) {
        cleanUp();
        throw;
    }
}

FieldValueMap::~FieldValueMap()
{
    cleanUp();
}

void FieldValueMap::cleanUp()
{
    delete fFields;
    fFields = 0;
    delete fValidators;
    fValidators = 0;
    delete fValues;
    fValues = 0;
}

int FieldValueMap::indexOf(const IC_Field* const key) const
{
    const unsigned int count = size();
    for (unsigned int i = 0; i < count; ++i) {
        if (fFields->elementAt(i) == key)
            return static_cast<int>(i);
    }
    return -1;
}

void FieldValueMap::put(IC_Field* const key, DatatypeValidator* const dv, const XMLCh* const value)
{
    if (!fFields) {
        fFields = new (fMemoryManager) ValueVectorOf<IC_Field*>(4, fMemoryManager);
        fValidators = new (fMemoryManager) ValueVectorOf<DatatypeValidator*>(4, fMemoryManager);
        fValues = new (fMemoryManager) RefArrayVectorOf<XMLCh>(4, true, fMemoryManager);
    }
    ArrayJanitor<XMLCh> copy(XMLString::replicate(value, fMemoryManager), fMemoryManager);
    const int index = indexOf(key);
    if (index == -1) {
        fValues->addElement(copy.get());
        copy.release();
        fFields->addElement(key);
        fValidators->addElement(dv);
        return;
    }
    fValidators->setElementAt(dv, static_cast<unsigned int>(index));
    fValues->setElementAt(copy.get(), static_cast<unsigned int>(index));
    copy.release();
}

} // namespace tolvar
