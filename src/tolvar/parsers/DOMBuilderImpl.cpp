/*
 * Implements a DOM builder on top of AbstractDOMParser: options are set by name, a parse yields a
 * DOMDocument, and scanner callbacks are turned into DOM objects. Feature names are first mapped
 * to an enum, and setFeature, getFeature and canSetFeature each switch on it, so the three have to
 * agree on every value. Settings live partly in fields here and partly in the base class or its
 * scanner. While a parse runs, the scanner calls back into error and resolveEntity, which forward
 * to the handlers the caller installed. Parses and grammar loads share the base's fParseInProgress
 * flag, and release checks it before the object deletes itself.
 */
#include <tolvar/parsers/DOMBuilderImpl.hpp>

#include <tolvar/dom/DOMEntityResolver.hpp>
#include <tolvar/dom/DOMErrorHandler.hpp>
#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/DOMInputSource.hpp>
#include <tolvar/dom/DOMError.hpp>
#include <tolvar/dom/impl/DOMErrorImpl.hpp>
#include <tolvar/dom/impl/DOMLocatorImpl.hpp>
#include <tolvar/framework/Wrapper4DOMInputSource.hpp>
#include <tolvar/util/XMLErrs.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/parsers/SAXParserSupport.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>

namespace tolvar {

namespace {

// F_Unknown is the answer for a name that is not in the table and has no row there. A new feature
// needs a value here, a row in kFeatures and a case in setFeature and getFeature; canSetFeature
// answers true for it by default.
enum Feature {
    F_Entities,
    F_Comments,
    F_DatatypeNormalization,
    F_Namespaces,
    F_Whitespace,
    F_Validation,
    F_ValidateIfSchema,
    F_CharsetOverrides,
    F_SupportedMediatypesOnly,
    F_Infoset,
    F_CanonicalForm,
    F_NamespaceDeclarations,
    F_CDATASections,
    F_Schema,
    F_SchemaFullChecking,
    F_UserAdopts,
    F_LoadExternalDTD,
    F_ContinueAfterFatal,
    F_ValidationErrorAsFatal,
    F_CacheGrammar,
    F_UseCachedGrammar,
    F_CalculateSrcOfs,
    F_StandardUriConformant,
    F_Unknown
};

// One row of the name table. The name is a borrowed pointer to an XMLUni constant.
struct FeatureName {
    const XMLCh* name;
    Feature feature;
};

// Searched from the top, first match wins. The order of rows does not matter as long as no two
// names are equal when case is ignored.
const FeatureName kFeatures[] = {
    { XMLUni::fgDOMEntities, F_Entities },
    { XMLUni::fgDOMComments, F_Comments },
    { XMLUni::fgDOMDatatypeNormalization, F_DatatypeNormalization },
    { XMLUni::fgDOMNamespaces, F_Namespaces },
    { XMLUni::fgDOMWhitespaceInElementContent, F_Whitespace },
    { XMLUni::fgDOMValidation, F_Validation },
    { XMLUni::fgDOMValidateIfSchema, F_ValidateIfSchema },
    { XMLUni::fgDOMCharsetOverridesXMLEncoding, F_CharsetOverrides },
    { XMLUni::fgDOMSupportedMediatypesOnly, F_SupportedMediatypesOnly },
    { XMLUni::fgDOMInfoset, F_Infoset },
    { XMLUni::fgDOMCanonicalForm, F_CanonicalForm },
    { XMLUni::fgDOMNamespaceDeclarations, F_NamespaceDeclarations },
    { XMLUni::fgDOMCDATASections, F_CDATASections },
    { XMLUni::fgTolvarSchema, F_Schema },
    { XMLUni::fgTolvarSchemaFullChecking, F_SchemaFullChecking },
    { XMLUni::fgTolvarUserAdoptsDOMDocument, F_UserAdopts },
    { XMLUni::fgTolvarLoadExternalDTD, F_LoadExternalDTD },
    { XMLUni::fgTolvarContinueAfterFatalError, F_ContinueAfterFatal },
    { XMLUni::fgTolvarValidationErrorAsFatal, F_ValidationErrorAsFatal },
    { XMLUni::fgTolvarCacheGrammarFromParse, F_CacheGrammar },
    { XMLUni::fgTolvarUseCachedGrammarInParse, F_UseCachedGrammar },
    { XMLUni::fgTolvarCalculateSrcOfs, F_CalculateSrcOfs },
    { XMLUni::fgTolvarStandardUriConformant, F_StandardUriConformant },
};

// A linear search that compares without regard to case. Callers get F_Unknown instead of an
// exception, because canSetFeature has to answer false where the other two throw.
Feature featureOf(const XMLCh* const name)
{
    // A null name counts as an unknown feature, so it never reaches the string comparison.
    if (!name)
        return F_Unknown;
    for (const FeatureName& entry : kFeatures)
        if (XMLString::compareIString(name, entry.name) == 0)
            return entry.feature;
    return F_Unknown;
}

// Marked noreturn so that getFeature and getProperty can end with this call and need no return
// value after it.
[[noreturn]] void notFound()
{
    throw DOMException(DOMException::NOT_FOUND_ERR, 0);
}

[[noreturn]] void notSupported()
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

} // namespace

// The validator and the memory manager go to the base class, which has its scanner ready by the
// time the body runs. Both handlers start as null, so errors and entities are not routed here
// until a setter is called.
DOMBuilderImpl::DOMBuilderImpl(XMLValidator* const valToAdopt, MemoryManager* const manager)
    : AbstractDOMParser(valToAdopt, manager)
    , fValidateIfSchema(false)
    , fValidation(false)
    , fEntityResolver(0)
    , fErrorHandler(0)
    , fFilter(0)
    , fCharsetOverridesXMLEncoding(true)
    , fUserAdoptsDocument(false)
{
    // Sets the scanner explicitly, so that getFeature, which reads this value from the scanner,
    // starts out with false.
    fScanner->setDatatypeNormalization(false);
}

DOMBuilderImpl::~DOMBuilderImpl()
{
}

void DOMBuilderImpl::setErrorHandler(DOMErrorHandler* const handler)
{
    // The scanner is given this object and not the handler, since error must first turn the
    // scanner's arguments into a DOMError. A null handler detaches the object again, so the
    // scanner has no reporter to call.
    fErrorHandler = handler;
    fScanner->setErrorReporter(handler ? this : 0);
}

void DOMBuilderImpl::setEntityResolver(DOMEntityResolver* const handler)
{
    // Works like setErrorHandler: the scanner calls resolveEntity on this object, which asks the
    // stored resolver. Null takes the object off the scanner.
    fEntityResolver = handler;
    fScanner->setEntityHandler(handler ? this : 0);
}

void DOMBuilderImpl::setFilter(DOMBuilderFilter* const)
{
    notSupported();
}

void DOMBuilderImpl::setFeature(const XMLCh* const name, const bool state)
{
    // The switch names each enumerator and has no default. Some cases store a field here, others
    // go to the base class or straight to the scanner; getFeature reads each value back from the
    // same place.
    switch (featureOf(name)) {
    case F_Entities:
        setCreateEntityReferenceNodes(state);
        break;
    case F_Comments:
        setCreateCommentNodes(state);
        break;
    case F_DatatypeNormalization:
        fScanner->setDatatypeNormalization(state);
        break;
    case F_Namespaces:
        setDoNamespaces(state);
        break;
    case F_Whitespace:
        setIncludeIgnorableWhitespace(state);
        break;
    case F_Validation:
        // The flag is kept apart from the scheme so that getFeature returns what was set. Turning
        // validation on leaves a scheme of Val_Auto alone: after validate-if-schema has chosen
        // Val_Auto, setting validation to true keeps it, while from Val_Never it moves to
        // Val_Always.
        fValidation = state;
        if (!state)
            setValidationScheme(Val_Never);
        else if (getValidationScheme() != Val_Auto)
            setValidationScheme(Val_Always);
        break;
    case F_ValidateIfSchema:
        fValidateIfSchema = state;
        setValidationScheme(state ? Val_Auto : Val_Never);
        break;
    case F_CharsetOverrides:
        fCharsetOverridesXMLEncoding = state;
        break;
    case F_SupportedMediatypesOnly:
    case F_Infoset:
    case F_CanonicalForm:
        // These three can only be off. Setting false is accepted and changes nothing, and
        // getFeature answers false for them without any stored state.
        if (state)
            notSupported();
        break;
    case F_NamespaceDeclarations:
    case F_CDATASections:
        // The reverse of the group above: these two can only be on, so true is accepted without
        // effect and false is refused.
        if (!state)
            notSupported();
        break;
    case F_Schema:
        setDoSchema(state);
        break;
    case F_SchemaFullChecking:
        setValidationSchemaFullChecking(state);
        break;
    case F_UserAdopts:
        fUserAdoptsDocument = state;
        break;
    case F_LoadExternalDTD:
        setLoadExternalDTD(state);
        break;
    case F_ContinueAfterFatal:
        // The feature is the negation of the base class setting: continue set to true means exit
        // on the first fatal error is false. getFeature negates it again on the way out.
        setExitOnFirstFatalError(!state);
        break;
    case F_ValidationErrorAsFatal:
        setValidationConstraintFatal(state);
        break;
    case F_CacheGrammar:
        // Caching grammars implies using the cached ones, so turning caching on also turns use on.
        // Turning caching off leaves use as it is.
        fScanner->setToCacheGrammar(state);
        if (state)
            fScanner->setUseCachedGrammar(true);
        break;
    case F_UseCachedGrammar:
        // Use cannot be switched off while caching is on; such a request is ignored without an
        // exception. With caching on, setting use to false still reads back as true; set caching
        // to false first and then use to false, and it takes effect.
        if (state || !fScanner->getToCacheGrammar())
            fScanner->setUseCachedGrammar(state);
        break;
    case F_CalculateSrcOfs:
        setCalculateSrcOfs(state);
        break;
    case F_StandardUriConformant:
        setStandardUriConformant(state);
        break;
    case F_Unknown:
        notFound();
    }
}

bool DOMBuilderImpl::getFeature(const XMLCh* const name) const
{
    switch (featureOf(name)) {
    case F_Entities:
        return getCreateEntityReferenceNodes();
    case F_Comments:
        return getCreateCommentNodes();
    case F_DatatypeNormalization:
        return fScanner->getDatatypeNormalization();
    case F_Namespaces:
        return getDoNamespaces();
    case F_Whitespace:
        return getIncludeIgnorableWhitespace();
    case F_Validation:
        return fValidation;
    case F_ValidateIfSchema:
        return fValidateIfSchema;
    case F_CharsetOverrides:
        return fCharsetOverridesXMLEncoding;
    case F_SupportedMediatypesOnly:
    case F_Infoset:
    case F_CanonicalForm:
        return false;
    case F_NamespaceDeclarations:
    case F_CDATASections:
        return true;
    case F_Schema:
        return getDoSchema();
    case F_SchemaFullChecking:
        return getValidationSchemaFullChecking();
    case F_UserAdopts:
        return fUserAdoptsDocument;
    case F_LoadExternalDTD:
        return getLoadExternalDTD();
    case F_ContinueAfterFatal:
        return !getExitOnFirstFatalError();
    case F_ValidationErrorAsFatal:
        return getValidationConstraintFatal();
    case F_CacheGrammar:
        return fScanner->getToCacheGrammar();
    case F_UseCachedGrammar:
        return fScanner->getUseCachedGrammar();
    case F_CalculateSrcOfs:
        return getCalculateSrcOfs();
    case F_StandardUriConformant:
        return getStandardUriConformant();
    case F_Unknown:
        // Leaves the switch for the notFound call below, which throws, so no path runs off the end
        // without a value.
        break;
    }
    notFound();
}

// Answers without changing anything and without throwing. It has to mirror setFeature: false for
// the values refused there and for unknown names, true for the rest.
bool DOMBuilderImpl::canSetFeature(const XMLCh* const name, const bool state) const
{
    switch (featureOf(name)) {
    case F_SupportedMediatypesOnly:
    case F_Infoset:
    case F_CanonicalForm:
        return !state;
    case F_NamespaceDeclarations:
    case F_CDATASections:
        return state;
    case F_Unknown:
        return false;
    default:
        return true;
    }
}

void* DOMBuilderImpl::getProperty(const XMLCh* const name) const
{
    // A null name skips the comparisons and ends in the same NOT_FOUND_ERR as an unknown one.
    if (name) {
        if (XMLString::compareIString(name, XMLUni::fgTolvarSchemaExternalSchemaLocation) == 0)
            return const_cast<XMLCh*>(getExternalSchemaLocation());
        if (XMLString::compareIString(name, XMLUni::fgTolvarSchemaExternalNoNameSpaceSchemaLocation) == 0)
            return const_cast<XMLCh*>(getExternalNoNamespaceSchemaLocation());
        if (XMLString::compareIString(name, XMLUni::fgTolvarSecurityManager) == 0)
            return getSecurityManager();
    }
    notFound();
}

void DOMBuilderImpl::setProperty(const XMLCh* const name, void* value)
{
    // The value is an untyped pointer, and the name alone decides what it is cast to: text for the
    // two schema locations and the scanner name, a SecurityManager for the security manager.
    // Nothing checks that the caller passed the matching type.
    if (name) {
        if (XMLString::compareIString(name, XMLUni::fgTolvarSchemaExternalSchemaLocation) == 0) {
            setExternalSchemaLocation(static_cast<XMLCh*>(value));
            return;
        }
        if (XMLString::compareIString(name, XMLUni::fgTolvarSchemaExternalNoNameSpaceSchemaLocation) == 0) {
            setExternalNoNamespaceSchemaLocation(static_cast<XMLCh*>(value));
            return;
        }
        if (XMLString::compareIString(name, XMLUni::fgTolvarSecurityManager) == 0) {
            setSecurityManager(static_cast<SecurityManager*>(value));
            return;
        }
        // The scanner's name only as written.
        if (XMLString::equals(name, XMLUni::fgTolvarScannerName)) {
            useScanner(static_cast<XMLCh*>(value));
            return;
        }
    }
    notFound();
}

// Decides who owns the result. With the user-adopts feature on, the document is taken out of the
// builder and belongs to the caller; otherwise it stays with the builder and is valid only as long
// as the builder keeps it.
DOMDocument* DOMBuilderImpl::parsedDocument()
{
    return fUserAdoptsDocument ? adoptDocument() : getDocument();
}

DOMDocument* DOMBuilderImpl::parse(const DOMInputSource& source)
{
    // The wrapper lives on the stack for this one parse, so nothing may keep a pointer to it
    // afterwards. The const_cast is needed because the wrapper takes a non-const pointer.
    Wrapper4DOMInputSource wrapper(const_cast<DOMInputSource*>(&source), false, fMemoryManager);
    // The qualified name is needed: the parse declared in this class hides the base class
    // overloads. If it throws, parsedDocument is not reached and no document is adopted.
    AbstractDOMParser::parse(wrapper);
    return parsedDocument();
}

DOMDocument* DOMBuilderImpl::parseURI(const XMLCh* const systemId)
{
    AbstractDOMParser::parse(systemId);
    return parsedDocument();
}

DOMDocument* DOMBuilderImpl::parseURI(const char* const systemId)
{
    AbstractDOMParser::parse(systemId);
    return parsedDocument();
}

void DOMBuilderImpl::parseWithContext(const DOMInputSource&, DOMNode* const, const short)
{
    notSupported();
}

// From a handler of its own parse the builder would delete the running
// scanner: refused like a parse.
void DOMBuilderImpl::release()
{
    // Has to come before the delete. After the delete no member may be touched, and the builder
    // must have been made with new.
    refuseWhileParsing();
    delete this;
}

void DOMBuilderImpl::resetDocumentPool()
{
    resetPool();
}

Grammar* DOMBuilderImpl::loadGrammar(const DOMInputSource& source, const short grammarType, const bool toCache)
{
    Wrapper4DOMInputSource wrapper(const_cast<DOMInputSource*>(&source), false, fMemoryManager);
    // The load runs through runParse with the same flag as a parse, because both use the one
    // scanner. The lambda's result is passed back as the grammar.
    return detail::runParse(fParseInProgress, [&] { return fScanner->loadGrammar(wrapper, grammarType, toCache); });
}

Grammar* DOMBuilderImpl::loadGrammar(const XMLCh* const systemId, const short grammarType, const bool toCache)
{
    return detail::runParse(fParseInProgress, [&] { return fScanner->loadGrammar(systemId, grammarType, toCache); });
}

Grammar* DOMBuilderImpl::loadGrammar(const char* const systemId, const short grammarType, const bool toCache)
{
    return detail::runParse(fParseInProgress, [&] { return fScanner->loadGrammar(systemId, grammarType, toCache); });
}

Grammar* DOMBuilderImpl::getGrammar(const XMLCh* const nameSpaceKey) const
{
    return fGrammarResolver->getGrammar(nameSpaceKey);
}

Grammar* DOMBuilderImpl::getRootGrammar() const
{
    return fScanner->getRootGrammar();
}

const XMLCh* DOMBuilderImpl::getURIText(unsigned int uriId) const
{
    return fScanner->getURIText(uriId);
}

void DOMBuilderImpl::resetCachedGrammarPool()
{
    // The flag goes along too, since the pool being emptied is the one a running parse may be
    // drawing grammars from.
    detail::resetCachedGrammarPool(fParseInProgress, fGrammarResolver, fScanner);
}

unsigned int DOMBuilderImpl::getSrcOffset() const
{
    return fScanner->getSrcOffset();
}

void DOMBuilderImpl::error(const unsigned int errCode, const XMLCh* const, const XMLErrorReporter::ErrTypes errType,
    const XMLCh* const errorText, const XMLCh* const systemId, const XMLCh* const, const int lineNum,
    const int colNum)
{
    // The scanner has no reporter while the handler is null, but this method is public and can be
    // called directly, so the null check stays.
    if (!fErrorHandler)
        return;
    // Warning and fatal map to their DOM counterparts, and every other type is reported as a plain
    // error.
    short severity = DOMError::DOM_SEVERITY_ERROR;
    if (errType == XMLErrorReporter::ErrType_Warning)
        severity = DOMError::DOM_SEVERITY_WARNING;
    else if (errType == XMLErrorReporter::ErrType_Fatal)
        severity = DOMError::DOM_SEVERITY_FATAL_ERROR;
    // The locator and the error are locals, so a handler may use them only during handleError. The
    // locator also carries fCurrentNode, the builder's current node when the error came.
    DOMLocatorImpl location(lineNum, colNum, fCurrentNode, systemId, -1);
    DOMErrorImpl domError(severity, errorText, &location);
    // A handler that returns false asks to stop, which is done by throwing the error code itself
    // as an XMLErrs::Codes value, not an exception object. While the scanner is already reporting
    // an exception nothing is thrown, and the handler's answer has no effect.
    if (!fErrorHandler->handleError(domError) && !fScanner->getReportingException())
        throw static_cast<XMLErrs::Codes>(errCode);
}

void DOMBuilderImpl::resetErrors()
{
}

void DOMBuilderImpl::endInputSource(const InputSource&)
{
}

bool DOMBuilderImpl::expandSystemId(const XMLCh* const, XMLBuffer&)
{
    // False with the buffer left unfilled: this class does no expansion of its own.
    return false;
}

void DOMBuilderImpl::resetEntities()
{
}

InputSource* DOMBuilderImpl::resolveEntity(const XMLCh* const publicId, const XMLCh* const systemId,
    const XMLCh* const baseURI)
{
    if (!fEntityResolver)
        return 0;
    // The resolver deals in DOMInputSource and the scanner in InputSource, so the answer is
    // wrapped. Null is passed on both when there is no resolver and when the resolver returns
    // none.
    DOMInputSource* const source = fEntityResolver->resolveEntity(publicId, systemId, baseURI);
    if (!source)
        return 0;
    // Made on the heap, unlike the wrapper in parse, because it is handed to the caller and
    // outlives this method. The flag is true here and false there: this source was produced for
    // the lookup, the other belongs to whoever called parse.
    return new (XMLPlatformUtils::fgMemoryManager) Wrapper4DOMInputSource(source, true, fMemoryManager);
}

void DOMBuilderImpl::startInputSource(const InputSource&)
{
}

} // namespace tolvar
