/*
 * Routes each scanning step either to the inherited DTD code or to fSchemaDriver, and keeps
 * fValidator in line with that choice. scanReset picks the validator a document starts with, and a
 * document type declaration or DTD load may replace it through takeDTDValidator. For a start tag,
 * tagAttributesRead makes a first choice and leaves it in fTagInSchema, which tagNamesResolved
 * reads once the names are bound and may still overturn. Content goes by the grammar kind in
 * force, end tags by the element's depth.
 */
#include <tolvar/internal/IGXMLScanner.hpp>

#include <tolvar/framework/XMLValidator.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/DTD/DTDGrammar.hpp>
#include <tolvar/validators/DTD/DTDValidator.hpp>
#include <tolvar/validators/schema/SchemaValidator.hpp>

namespace tolvar {

IGXMLScanner::IGXMLScanner(XMLValidator* const valToAdopt, MemoryManager* const manager)
    : IGXMLScanner(0, 0, 0, 0, valToAdopt, manager)
{
}

// The order of construction matters: the base comes first, so ownDTDValidator() has an object to
// give, and fOwnSchemaValidator is declared before fSchemaDriver, which is handed its pointer.
IGXMLScanner::IGXMLScanner(XMLDocumentHandler* const docHandler, DocTypeHandler* const docTypeHandler,
    XMLEntityHandler* const entityHandler, XMLErrorReporter* const errReporter,
    XMLValidator* const valToAdopt, MemoryManager* const manager)
    : DGXMLScanner(docHandler, docTypeHandler, entityHandler, errReporter, valToAdopt, manager,
          AnyValidator::Accepted)
    , fOwnSchemaValidator(new (manager) SchemaValidator(0, manager))
    , fSchemaDriver(*this, fOwnSchemaValidator.get(), ownDTDValidator(), true, manager)
    , fGivenValidator(valToAdopt)
    , fTagInSchema(false)
{
    initValidator(fOwnSchemaValidator.get());
    // Without namespaces an empty element is one event; the binding errors
    // of a namespace declaration name its attribute.
    fEmptyAsStartAndEnd = false;
    fBindingErrorsNamePrefix = false;
}

IGXMLScanner::~IGXMLScanner() { }

const XMLCh* IGXMLScanner::getName() const
{
    return XMLUni::fgIGXMLScanner;
}

// ---------------------------------------------------------------------------
//  Grammars and validators
// ---------------------------------------------------------------------------

void IGXMLScanner::takeDTDValidator()
{
    // Set before any return or throw, so underSchema() is false from here on whichever validator
    // ends up in use.
    fSchemaDriver.setGrammarKind(Grammar::DTDGrammarType);
    if (fValidator->handlesDTD())
        return;
    // The scanner's own schema validator is swapped out silently. A validator from the user is
    // swapped out too when fValidate is off, but with it on the call throws, as replacing it would
    // drop the validation asked for.
    const bool fromUser = fValidator != ownDTDValidator() && fValidator != fOwnSchemaValidator.get();
    if (fromUser && fValidate)
        ThrowXML(RuntimeException, XMLExcepts::DOCTYPESeenButInstalledValidatorDoes);
    fValidator = ownDTDValidator();
    // The validator taking over must be given the current grammar, since it may still hold another
    // one or none.
    fValidator->setGrammar(fGrammar);
}

Grammar* IGXMLScanner::loadGrammar(const InputSource& src, const short grammarType, const bool toCache)
{
    fSchemaDriver.contentEnded();
    fSchemaDriver.clearXsiSeen();
    return DGXMLScanner::loadGrammar(src, grammarType, toCache);
}

Grammar* IGXMLScanner::loadDTDGrammar(const InputSource& src, const bool toCache)
{
    takeDTDValidator();
    // The driver holds no fallback while the base loads, so it cannot use a document grammar that
    // the load is replacing. If the load throws, the fallback stays null.
    fSchemaDriver.setFallbackGrammar(0);
    Grammar* const loaded = DGXMLScanner::loadDTDGrammar(src, toCache);
    fSchemaDriver.setFallbackGrammar(docDTDGrammar());
    return loaded;
}

Grammar* IGXMLScanner::loadXMLSchemaGrammar(const InputSource& src, const bool toCache)
{
    return fSchemaDriver.loadXMLSchemaGrammar(src, toCache);
}

void IGXMLScanner::cachedGrammarsDeleted()
{
    fSchemaDriver.forgetEnded();
    DGXMLScanner::cachedGrammarsDeleted();
    fSchemaDriver.setFallbackGrammar(docDTDGrammar());
}

void IGXMLScanner::scanReset(const InputSource& src)
{
    // With an outside validator there are two cases. If a scanner-owned one is in place, an
    // earlier document switched to it and the given one returns: a schema-only validator replaced
    // at one document's DOCTYPE is back for the next document. Otherwise the current validator is
    // the user's, perhaps installed since the last scan, and is remembered as the one to return
    // to.
    if (!fOutsideValidator)
        fValidator = ownDTDValidator();
    else if (fValidator == ownDTDValidator() || fValidator == fOwnSchemaValidator.get())
        fValidator = fGivenValidator;
    else
        fGivenValidator = fValidator;
    fSchemaDriver.reset();
    fSchemaDriver.setFallbackGrammar(0);
    fSchemaDriver.setDocTypeRoot(0);
    DGXMLScanner::scanReset(src);
    fSchemaDriver.setFallbackGrammar(docDTDGrammar());
}

void IGXMLScanner::scanDocTypeDecl()
{
    takeDTDValidator();
    DGXMLScanner::scanDocTypeDecl();
    // Both values are taken after the declaration is read, because the base call is what settles
    // the grammar and the root name.
    fSchemaDriver.setFallbackGrammar(docDTDGrammar());
    fSchemaDriver.setDocTypeRoot(rootElemName());
}

// ---------------------------------------------------------------------------
//  Tags
// ---------------------------------------------------------------------------

unsigned int IGXMLScanner::tagAttributesRead(
    XMLElementDecl* const decl, const unsigned int count, const bool namespaceForm)
{
    if (!namespaceForm)
        return DGXMLScanner::tagAttributesRead(decl, count, namespaceForm);
    fTagInSchema = fSchemaDriver.tagStarted(*decl, count);
    // The count goes back unchanged: defaults and checks for a schema element wait for
    // tagNamesResolved, when its URI is known.
    if (fTagInSchema)
        return count;
    return DGXMLScanner::tagAttributesRead(decl, count, namespaceForm);
}

unsigned int IGXMLScanner::tagNamesResolved(XMLElementDecl* const decl, const unsigned int uriId, const unsigned int count)
{
    if (!fTagInSchema)
        return count;
    unsigned int newCount = count;
    if (fSchemaDriver.startTag(*decl, uriId, count, newCount))
        return newCount;
    // The DTD holds the element after all.
    newCount = DGXMLScanner::tagAttributesRead(decl, count, true);
    fSchemaDriver.dtdTagStarted();
    return newCount;
}

XMLElementDecl* IGXMLScanner::elementEnded(const ElemStack::StackElem* const top, const bool emptyTag)
{
    if (!fDoNamespaces)
        return DGXMLScanner::elementEnded(top, emptyTag);
    // Read once, before either half runs, so that ofSchema and dtdElementEnded are asked about the
    // same depth.
    const unsigned int depth = fElemStack.getLevel();
    if (fSchemaDriver.ofSchema(depth))
        return fSchemaDriver.elementEnded(top, emptyTag);
    XMLElementDecl* const decl = DGXMLScanner::elementEnded(top, emptyTag);
    fSchemaDriver.dtdElementEnded(depth);
    return decl;
}

void IGXMLScanner::contentEnded()
{
    fSchemaDriver.contentEnded();
    DGXMLScanner::contentEnded();
}

// ---------------------------------------------------------------------------
//  Content
// ---------------------------------------------------------------------------

void IGXMLScanner::sendCharData(XMLBuffer& toSend)
{
    if (!underSchema()) {
        DGXMLScanner::sendCharData(toSend);
        return;
    }
    // The base method does not run on this path, so the flag is cleared here rather than carried
    // into the next stretch of character data.
    fCharDataHasRefChar = false;
    fSchemaDriver.sendCharData(toSend);
}

void IGXMLScanner::sendCDSection(XMLBuffer& section)
{
    if (fElemStack.isEmpty())
        return;
    if (underSchema())
        fSchemaDriver.sendCDSection(section);
    else
        DGXMLScanner::sendCDSection(section);
}

void IGXMLScanner::commentOrPISeen()
{
    if (!underSchema())
        DGXMLScanner::commentOrPISeen();
}

const XMLCh* IGXMLScanner::declaredURI(const XMLAttr& attr, XMLBuffer& buffer)
{
    if (underSchema())
        return WFXMLScanner::declaredURI(attr, buffer);
    return DGXMLScanner::declaredURI(attr, buffer);
}

} // namespace tolvar
