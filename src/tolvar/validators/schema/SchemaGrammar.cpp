#include <tolvar/validators/schema/SchemaGrammar.hpp>

#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/framework/XMLNotationDecl.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/framework/XMLAttDef.hpp>
#include <tolvar/framework/XMLRefInfo.hpp>
#include <tolvar/validators/datatype/DatatypeValidatorFactory.hpp>
#include <tolvar/validators/schema/ComplexTypeInfo.hpp>
#include <tolvar/validators/schema/NamespaceScope.hpp>
#include <tolvar/validators/schema/TolvarAttGroupInfo.hpp>
#include <tolvar/validators/schema/TolvarGroupInfo.hpp>

namespace tolvar {

SchemaGrammar::SchemaGrammar(MemoryManager* const manager)
    : fTargetNamespace(0)
    , fDatatypeRegistry(0)
    , fAttributeDeclRegistry(0)
    , fComplexTypeRegistry(0)
    , fGroupInfoRegistry(0)
    , fAttGroupInfoRegistry(0)
    , fNamespaceScope(0)
    , fValidSubstitutionGroups(0)
    , fIDRefList(0)
    , fMemoryManager(manager)
    , fValidated(false)
{
    fIDRefList = new (fMemoryManager) RefHashTableOf<XMLRefInfo>(29, fMemoryManager);
}

SchemaGrammar::~SchemaGrammar()
{
    fMemoryManager->deallocate(fTargetNamespace);
    delete fDatatypeRegistry;
    delete fAttributeDeclRegistry;
    delete fComplexTypeRegistry;
    delete fGroupInfoRegistry;
    delete fAttGroupInfoRegistry;
    delete fNamespaceScope;
    delete fValidSubstitutionGroups;
    delete fIDRefList;
}

void SchemaGrammar::setAttributeDeclRegistry(RefHashTableOf<XMLAttDef>* const registry)
{
    delete fAttributeDeclRegistry;
    fAttributeDeclRegistry = registry;
}

void SchemaGrammar::setComplexTypeRegistry(RefHashTableOf<ComplexTypeInfo>* const registry)
{
    delete fComplexTypeRegistry;
    fComplexTypeRegistry = registry;
}

void SchemaGrammar::setGroupInfoRegistry(RefHashTableOf<TolvarGroupInfo>* const registry)
{
    delete fGroupInfoRegistry;
    fGroupInfoRegistry = registry;
}

void SchemaGrammar::setAttGroupInfoRegistry(RefHashTableOf<TolvarAttGroupInfo>* const registry)
{
    delete fAttGroupInfoRegistry;
    fAttGroupInfoRegistry = registry;
}

void SchemaGrammar::setNamespaceScope(NamespaceScope* const nsScope)
{
    delete fNamespaceScope;
    fNamespaceScope = nsScope;
}

void SchemaGrammar::setValidSubstitutionGroups(RefHash2KeysTableOf<ValueVectorOf<SchemaElementDecl*>>* const registry)
{
    delete fValidSubstitutionGroups;
    fValidSubstitutionGroups = registry;
}

const XMLCh* SchemaGrammar::getTargetNamespace() const
{
    return fTargetNamespace ? fTargetNamespace : XMLUni::fgZeroLenString;
}

void SchemaGrammar::setTargetNamespace(const XMLCh* const targetNamespace)
{
    fMemoryManager->deallocate(fTargetNamespace);
    fTargetNamespace = 0;
    if (targetNamespace)
        fTargetNamespace = XMLString::replicate(targetNamespace, fMemoryManager);
}

XMLElementDecl* SchemaGrammar::findOrAddElemDecl(const unsigned int, const XMLCh* const, const XMLCh* const,
    const XMLCh* const, const unsigned int, bool& wasAdded)
{
    wasAdded = false;
    return 0;
}

unsigned int SchemaGrammar::getElemId(
    const unsigned int, const XMLCh* const, const XMLCh* const, const unsigned int) const
{
    return XMLElementDecl::fgInvalidElemId;
}

const XMLElementDecl* SchemaGrammar::getElemDecl(
    const unsigned int, const XMLCh* const, const XMLCh* const, const unsigned int) const
{
    return 0;
}

XMLElementDecl* SchemaGrammar::getElemDecl(
    const unsigned int, const XMLCh* const, const XMLCh* const, const unsigned int)
{
    return 0;
}

const XMLElementDecl* SchemaGrammar::getElemDecl(const unsigned int) const
{
    return 0;
}

XMLElementDecl* SchemaGrammar::getElemDecl(const unsigned int)
{
    return 0;
}

const XMLNotationDecl* SchemaGrammar::getNotationDecl(const XMLCh* const) const
{
    return 0;
}

XMLNotationDecl* SchemaGrammar::getNotationDecl(const XMLCh* const)
{
    return 0;
}

XMLElementDecl* SchemaGrammar::putElemDecl(const unsigned int, const XMLCh* const, const XMLCh* const,
    const XMLCh* const, const unsigned int, const bool)
{
    return 0;
}

unsigned int SchemaGrammar::putElemDecl(XMLElementDecl* const elemDecl, const bool)
{
    delete elemDecl;
    return XMLElementDecl::fgInvalidElemId;
}

unsigned int SchemaGrammar::putNotationDecl(XMLNotationDecl* const notationDecl)
{
    delete notationDecl;
    return 0;
}

void SchemaGrammar::reset()
{
    fValidated = false;
}

} // namespace tolvar
