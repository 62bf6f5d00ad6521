/*
 * Does the memory and error work behind SAXParser: it builds and swaps the scanner, keeps the
 * array of advanced handlers, and turns scanner errors into SAX exceptions. The functions hold no
 * state of their own and change the parser's members through reference parameters. A replacement
 * is finished before the old object is freed, so a failure leaves the parser with what it had.
 */
#include <tolvar/parsers/SAXParserSupport.hpp>

#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/internal/XMLScannerResolver.hpp>
#include <tolvar/sax/ErrorHandler.hpp>
#include <tolvar/sax/SAXParseException.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>

#include <cstring>

namespace tolvar {
namespace detail {

XMLDocumentHandler** makeAdvDocHandlers(const unsigned int capacity, MemoryManager* const manager)
{
    XMLDocumentHandler** const handlers
        = static_cast<XMLDocumentHandler**>(manager->allocate(capacity * sizeof(XMLDocumentHandler*)));
    // allocate does not promise cleared memory, and slots past the count are kept null.
    std::memset(handlers, 0, capacity * sizeof(XMLDocumentHandler*));
    return handlers;
}

void appendAdvDocHandler(XMLDocumentHandler**& handlers, unsigned int& count, unsigned int& capacity,
    XMLDocumentHandler* const toInstall, MemoryManager* const manager)
{
    // Only a full array grows, by half with the fraction dropped: 10 becomes 15, then 22. The
    // allocation comes before any change, so if it throws the old array still stands.
    if (count == capacity) {
        const unsigned int newCapacity = static_cast<unsigned int>(capacity * 1.5);
        XMLDocumentHandler** const grown = makeAdvDocHandlers(newCapacity, manager);
        std::memcpy(grown, handlers, count * sizeof(XMLDocumentHandler*));
        manager->deallocate(handlers);
        handlers = grown;
        capacity = newCapacity;
    }
    handlers[count++] = toInstall;
}

bool removeAdvDocHandler(XMLDocumentHandler** const handlers, unsigned int& count,
    XMLDocumentHandler* const toRemove)
{
    unsigned int index = 0;
    while (index < count && handlers[index] != toRemove)
        ++index;
    if (index == count)
        return false;
    // Closes the gap by shifting, which keeps the order of installation: A, B, C without A becomes
    // B, C, null with a count of 2.
    for (; index + 1 < count; ++index)
        handlers[index] = handlers[index + 1];
    handlers[--count] = 0;
    return true;
}

void makeScannerParts(GrammarResolver*& grammarResolver, XMLStringPool*& uriPool, XMLScanner*& scanner,
    XMLValidator* const validator, MemoryManager* const manager)
{
    // Each part goes straight into the caller's pointer, so that SAXParser::cleanUp can free it if
    // a later step throws.
    grammarResolver = new (manager) GrammarResolver(manager);
    uriPool = new (manager) XMLStringPool(109, manager);
    scanner = XMLScannerResolver::getDefaultScanner(validator, manager);
    scanner->setGrammarResolver(grammarResolver);
    scanner->setURIStringPool(uriPool);
}

void resetCachedGrammarPool(const bool parseInProgress, GrammarResolver* const grammarResolver, XMLScanner* const scanner)
{
    refuseWhileParsing(parseInProgress);
    grammarResolver->resetCachedGrammar();
    scanner->cachedGrammarsDeleted();
}

void replaceScanner(XMLScanner*& scanner, const XMLCh* const scannerName, XMLValidator* const validator,
    GrammarResolver* const grammarResolver, XMLStringPool* const uriPool, MemoryManager* const manager)
{
    XMLScanner* const replacement = XMLScannerResolver::resolveScanner(scannerName, validator, manager);
    if (!replacement)
        return;
    try {
        // The old scanner is read for its settings and security manager, so it is deleted only
        // after these steps have succeeded.
        replacement->setParseSettings(scanner);
        replacement->setGrammarResolver(grammarResolver);
        replacement->setURIStringPool(uriPool);
        replacement->setSecurityManager(scanner->getSecurityManager());
    } catch (...) {
        delete replacement;
        throw;
    }
    delete scanner;
    scanner = replacement;
}

void reportToErrorHandler(ErrorHandler* const handler, const XMLErrorReporter::ErrTypes errType,
    const XMLCh* const errorText, const XMLCh* const systemId, const XMLCh* const publicId, const int lineNum,
    const int colNum)
{
    // The exception takes the public identifier before the system one, the reverse of this
    // function's parameters.
    SAXParseException toThrow(errorText, publicId, systemId, lineNum, colNum);
    // With no handler to tell, a fatal error is thrown, while warnings and plain errors are
    // dropped.
    if (!handler) {
        if (errType == XMLErrorReporter::ErrType_Fatal)
            throw toThrow;
        return;
    }
    // A type that is neither warning nor fatal goes to error().
    if (errType == XMLErrorReporter::ErrType_Warning)
        handler->warning(toThrow);
    else if (errType == XMLErrorReporter::ErrType_Fatal)
        handler->fatalError(toThrow);
    else
        handler->error(toThrow);
}

} // namespace detail
} // namespace tolvar
