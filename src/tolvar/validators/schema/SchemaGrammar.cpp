#include <tolvar/validators/schema/SchemaGrammar.hpp>

#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/framework/XMLNotationDecl.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/datatype/DatatypeValidatorFactory.hpp>

namespace tolvar {

SchemaGrammar::SchemaGrammar(MemoryManager* const manager)
    : fTargetNamespace(0)
    , fDatatypeRegistry(0)
    , fMemoryManager(manager)
    , fValidated(false)
{
}

SchemaGrammar::~SchemaGrammar()
{
    fMemoryManager->deallocate(fTargetNamespace);
    delete fDatatypeRegistry;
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
