// What the two SAX front ends share: the list of advanced document handlers,
// the refusal of a parse that would re-enter a running one, the scanner
// swap by name, and the delivery of an error report to an ErrorHandler.
#ifndef TOLVAR_PARSERS_SAXPARSERSUPPORT_HPP
#define TOLVAR_PARSERS_SAXPARSERSUPPORT_HPP

#include <tolvar/framework/XMLDocumentHandler.hpp>
#include <tolvar/framework/XMLErrorReporter.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/util/FlagJanitor.hpp>
#include <tolvar/util/IOException.hpp>
#include <tolvar/util/MemoryManager.hpp>

namespace tolvar {

class ErrorHandler;
class GrammarResolver;
class XMLStringPool;
class XMLValidator;

namespace detail {

constexpr unsigned int kAdvDocHandlerCapacity = 32;

// An array of capacity null handlers.
XMLDocumentHandler** makeAdvDocHandlers(const unsigned int capacity, MemoryManager* const manager);

// Appends one; a full array grows by half, its new tail nulled.
void appendAdvDocHandler(XMLDocumentHandler**& handlers, unsigned int& count, unsigned int& capacity,
    XMLDocumentHandler* const toInstall, MemoryManager* const manager);

// Removes the first entry equal to toRemove, moving the later ones down;
// false when it is not there.
bool removeAdvDocHandler(XMLDocumentHandler** const handlers, unsigned int& count,
    XMLDocumentHandler* const toRemove);

// A parser's validation scheme as the scanner keeps it: never and always
// as they are, any other value auto.
inline XMLScanner::ValSchemes toScannerScheme(const int scheme)
{
    if (scheme == XMLScanner::Val_Never)
        return XMLScanner::Val_Never;
    if (scheme == XMLScanner::Val_Always)
        return XMLScanner::Val_Always;
    return XMLScanner::Val_Auto;
}

// A parse, grammar load or scanner swap asked for while a parse runs.
inline void refuseWhileParsing(const bool parseInProgress)
{
    if (parseInProgress)
        ThrowXML(IOException, XMLExcepts::ParseMayNotCalledWhileParsing);
}

// Runs call with the in-progress flag set, cleared again however it ends.
template <class TCall>
auto runParse(bool& parseInProgress, TCall&& call) -> decltype(call())
{
    refuseWhileParsing(parseInProgress);
    FlagJanitor<bool> inProgress(&parseInProgress, true);
    return call();
}

// A front end's grammar resolver, URI pool and default scanner, the scanner
// given the other two.
void makeScannerParts(GrammarResolver*& grammarResolver, XMLStringPool*& uriPool, XMLScanner*& scanner,
    XMLValidator* const validator, MemoryManager* const manager);

// Empties the cached grammar pool, refused from a handler (the running parse
// may stand on a cached grammar); the scanner drops what it held from it.
void resetCachedGrammarPool(const bool parseInProgress, GrammarResolver* const grammarResolver, XMLScanner* const scanner);

// The scanner of that name in place of scanner, with its settings, handlers,
// grammar resolver and URI pool; a name that is none of the scanners'
// changes nothing.
void replaceScanner(XMLScanner*& scanner, const XMLCh* const scannerName, XMLValidator* const validator,
    GrammarResolver* const grammarResolver, XMLStringPool* const uriPool, MemoryManager* const manager);

// An error report as a SAXParseException to the handler's warning, error
// or fatalError; without a handler a fatal one is thrown.
void reportToErrorHandler(ErrorHandler* const handler, const XMLErrorReporter::ErrTypes errType,
    const XMLCh* const errorText, const XMLCh* const systemId, const XMLCh* const publicId, const int lineNum,
    const int colNum);

// Every advanced handler's event, in installation order.
template <class TEvent>
inline void forEachAdvDocHandler(XMLDocumentHandler* const* const handlers, const unsigned int count, TEvent&& event)
{
    for (unsigned int index = 0; index < count; ++index)
        event(*handlers[index]);
}

} // namespace detail
} // namespace tolvar

#endif
