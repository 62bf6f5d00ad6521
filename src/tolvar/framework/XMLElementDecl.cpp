/*
 * Holds the part of an element declaration that does not depend on the grammar kind, chiefly
 * ownership of its name. The name object is created by the first setElementName call and refilled
 * in place by later ones, so a pointer from getElementName stays valid across renames, though its
 * content changes.
 */
#include <tolvar/framework/XMLElementDecl.hpp>

#include <tolvar/util/Janitor.hpp>

namespace tolvar {

const XMLCh XMLElementDecl::fgPCDataElemName[] = { '#', 'P', 'C', 'D', 'A', 'T', 'A', 0 };

XMLElementDecl::XMLElementDecl(MemoryManager* const manager)
    : fMemoryManager(manager)
    , fElementName(0)
    , fOrigin(NoOrigin)
    , fId(fgInvalidElemId)
    , fExternalDecl(false)
{
}

XMLElementDecl::~XMLElementDecl()
{
    delete fElementName;
}

void XMLElementDecl::setElementName(const XMLCh* const prefix, const XMLCh* const localPart, const int uriId)
{
    if (fElementName)
        fElementName->setName(prefix, localPart, uriId);
    else
        fElementName = new (fMemoryManager) QName(prefix, localPart, uriId, fMemoryManager);
}

void XMLElementDecl::setElementName(const XMLCh* const rawName, const int uriId)
{
    if (fElementName)
        fElementName->setName(rawName, uriId);
    else
        fElementName = new (fMemoryManager) QName(rawName, uriId, fMemoryManager);
}

// Copies from elementName, which must not be null and stays the caller's.
void XMLElementDecl::setElementName(const QName* const elementName)
{
    if (!fElementName) {
        // Made empty first so that its buffers also come from this
        // declaration's manager rather than the other name's.
        QName* const name = new (fMemoryManager) QName(fMemoryManager);
        // Holds the new name until the copy is complete; if setValues throws, the name is freed
        // and fElementName stays null.
        Janitor<QName> janName(name);
        name->setValues(*elementName);
        fElementName = janName.orphan();
        return;
    }
    fElementName->setValues(*elementName);
}

} // namespace tolvar
