/*
 * Chooses which concrete scanner class a parser runs, by a name or as the default, and constructs
 * it. The two named lookups hand their arguments to one template, which passes them on unchanged
 * and adds the memory manager last, so each scanner class must offer both constructor shapes.
 * Nothing is remembered between calls.
 */
#include <tolvar/internal/XMLScannerResolver.hpp>

#include <tolvar/internal/DGXMLScanner.hpp>
#include <tolvar/internal/IGXMLScanner.hpp>
#include <tolvar/internal/SGXMLScanner.hpp>
#include <tolvar/internal/WFXMLScanner.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

namespace {

// Makes the scanner of that name with the constructor arguments given.
template <class... TArgs>
XMLScanner* makeScanner(const XMLCh* const scannerName, MemoryManager* const manager, TArgs... args)
{
    // A null name ends here, before any comparison, with the same null result that an unknown name
    // gets at the end.
    if (!scannerName)
        return 0;
    // The manager serves twice: placement new takes the object's storage from it, and the
    // constructor gets it as its last argument.
    if (XMLString::equals(scannerName, XMLUni::fgWFXMLScanner))
        return new (manager) WFXMLScanner(args..., manager);
    if (XMLString::equals(scannerName, XMLUni::fgIGXMLScanner))
        return new (manager) IGXMLScanner(args..., manager);
    if (XMLString::equals(scannerName, XMLUni::fgSGXMLScanner))
        return new (manager) SGXMLScanner(args..., manager);
    if (XMLString::equals(scannerName, XMLUni::fgDGXMLScanner))
        return new (manager) DGXMLScanner(args..., manager);
    return 0;
}

} // namespace

XMLScanner* XMLScannerResolver::resolveScanner(
    const XMLCh* const scannerName, XMLValidator* const valToAdopt, MemoryManager* const manager)
{
    return makeScanner(scannerName, manager, valToAdopt);
}

XMLScanner* XMLScannerResolver::resolveScanner(const XMLCh* const scannerName,
    XMLDocumentHandler* const docHandler, DocTypeHandler* const docTypeHandler,
    XMLEntityHandler* const entityHandler, XMLErrorReporter* const errReporter,
    XMLValidator* const valToAdopt, MemoryManager* const manager)
{
    return makeScanner(
        scannerName, manager, docHandler, docTypeHandler, entityHandler, errReporter, valToAdopt);
}

XMLScanner* XMLScannerResolver::getDefaultScanner(
    XMLValidator* const valToAdopt, MemoryManager* const manager)
{
    return new (manager) IGXMLScanner(valToAdopt, manager);
}

} // namespace tolvar
