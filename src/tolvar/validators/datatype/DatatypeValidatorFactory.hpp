// Where the built-in simple types and the user-defined ones of a grammar
// are found. For now the process-wide registry of built-in types stays
// unbuilt and a factory's own registry stays empty.
#ifndef TOLVAR_VALIDATORS_DATATYPE_DATATYPEVALIDATORFACTORY_HPP
#define TOLVAR_VALIDATORS_DATATYPE_DATATYPEVALIDATORFACTORY_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/util/XMemory.hpp>
#include <tolvar/validators/datatype/DatatypeValidator.hpp>

namespace tolvar {

class DatatypeValidatorFactory : public XMemory {
public:
    DatatypeValidatorFactory(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~DatatypeValidatorFactory();

    // Makes sure the built-in registry holds every built-in type.
    void expandRegistryToFullSchemaSet();

    // The user-defined types, keyed by namespace URI, a comma and the local
    // name; null while there are none.
    RefHashTableOf<DatatypeValidator>* getUserDefinedRegistry() const { return fUserDefinedRegistry; }
    MemoryManager* getMemoryManager() const { return fMemoryManager; }

    // The built-in types by local name, shared by the process; null until
    // built.
    static RefHashTableOf<DatatypeValidator>* fBuiltInRegistry;

private:
    DatatypeValidatorFactory(const DatatypeValidatorFactory&) = delete;
    DatatypeValidatorFactory& operator=(const DatatypeValidatorFactory&) = delete;

    RefHashTableOf<DatatypeValidator>* fUserDefinedRegistry;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
