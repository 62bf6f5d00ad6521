#include <tolvar/validators/datatype/DatatypeValidatorFactory.hpp>

namespace tolvar {

RefHashTableOf<DatatypeValidator>* DatatypeValidatorFactory::fBuiltInRegistry = 0;

DatatypeValidatorFactory::DatatypeValidatorFactory(MemoryManager* const manager)
    : fUserDefinedRegistry(0)
    , fMemoryManager(manager)
{
}

DatatypeValidatorFactory::~DatatypeValidatorFactory()
{
    delete fUserDefinedRegistry;
}

void DatatypeValidatorFactory::expandRegistryToFullSchemaSet() { }

} // namespace tolvar
