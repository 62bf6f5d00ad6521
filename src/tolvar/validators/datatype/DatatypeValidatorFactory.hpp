// Where simple-type validators are made and found by name: the process-wide
// registry of the built-in types, made by the first expansion and shared by
// every factory, and a registry of this factory's own, which holds the
// types derived from schema documents and the built-in types that keep
// per-document state (ID, IDREF, ENTITY, IDREFS, ENTITIES).
#ifndef TOLVAR_VALIDATORS_DATATYPE_DATATYPEVALIDATORFACTORY_HPP
#define TOLVAR_VALIDATORS_DATATYPE_DATATYPEVALIDATORFACTORY_HPP

#include <tolvar/util/KVStringPair.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefArrayVectorOf.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/XMemory.hpp>
#include <tolvar/validators/datatype/DatatypeValidator.hpp>

namespace tolvar {

class DatatypeValidatorFactory : public XMemory {
public:
    DatatypeValidatorFactory(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~DatatypeValidatorFactory();

    // Makes the built-in registry when the process has none, then this
    // factory's ID, IDREF, ENTITY, IDREFS and ENTITIES when it has none.
    void expandRegistryToFullSchemaSet();

    // A built-in type of that name, else one of this factory's, else null:
    // a user type never hides a built-in one.
    DatatypeValidator* getDatatypeValidator(const XMLCh* const dvType) const
    {
        RefHashTableOf<DatatypeValidator>* const builtIns = loadInstalled(fBuiltInRegistry);
        if (dvType && builtIns) {
            if (DatatypeValidator* const found = builtIns->get(dvType))
                return found;
        }
        if (dvType && fUserDefinedRegistry)
            return fUserDefinedRegistry->get(dvType);
        return 0;
    }

    // Derives a type by restriction or list and registers it under the
    // name, which must outlive the registry. Takes the facet table and
    // enums in every case; a null base gives null.
    DatatypeValidator* createDatatypeValidator(const XMLCh* const typeName, DatatypeValidator* const baseValidator,
        RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int isDerivedByList,
        const int finalSet = 0, const int isUserDefined = true);
    // A union of the member types, which the new validator takes; null
    // members give null.
    DatatypeValidator* createDatatypeValidator(const XMLCh* const typeName,
        RefVectorOf<DatatypeValidator>* const validators, const int finalSet, const int isUserDefined = true);

    // Empties this factory's registry and deletes its validators.
    void resetRegistry();

    // The types from schema documents (keyed "uri,local") and the
    // per-document built-ins; null before the first need.
    RefHashTableOf<DatatypeValidator>* getUserDefinedRegistry() const { return fUserDefinedRegistry; }

    // Deletes the built-in registry; the next expansion builds it again.
    static void reinitRegistry();

    // The built-in types by local name, shared by the process; null until
    // the first expansion. Installed only once complete.
    static RefHashTableOf<DatatypeValidator>* fBuiltInRegistry;

private:
    DatatypeValidatorFactory(const DatatypeValidatorFactory&) = delete;
    DatatypeValidatorFactory& operator=(const DatatypeValidatorFactory&) = delete;

    static RefHashTableOf<DatatypeValidator>* builtInRegistry();
    static void fillBuiltInRegistry(RefHashTableOf<DatatypeValidator>* const registry);

    RefHashTableOf<DatatypeValidator>* userRegistry();
    // Puts the validator under the name and names it; an older validator of
    // that name moves to the retired ones, which live as long as the
    // registry, since others may have it as their base.
    static void registerValidator(RefHashTableOf<DatatypeValidator>* const registry,
        RefVectorOf<DatatypeValidator>*& retired, const XMLCh* const typeName, DatatypeValidator* const validator);
    static DatatypeValidator* derive(DatatypeValidator* const baseValidator,
        RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int isDerivedByList,
        const int finalSet, MemoryManager* const manager);

    RefHashTableOf<DatatypeValidator>* fUserDefinedRegistry;
    MemoryManager* fMemoryManager;
    RefVectorOf<DatatypeValidator>* fRetired;
};

} // namespace tolvar

#endif
