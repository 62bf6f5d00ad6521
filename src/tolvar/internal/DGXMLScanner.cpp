#include <tolvar/internal/DGXMLScanner.hpp>

#include <tolvar/framework/DocTypeHandler.hpp>
#include <tolvar/framework/ScopedBufferBid.hpp>
#include <tolvar/framework/XMLDocumentHandler.hpp>
#include <tolvar/framework/XMLValidator.hpp>
#include <tolvar/internal/ReaderMgr.hpp>
#include <tolvar/sax/InputSource.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/internal/ScannerSupport.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/DTD/DTDElementDecl.hpp>
#include <tolvar/validators/DTD/DTDEntityDecl.hpp>
#include <tolvar/validators/DTD/DTDGrammar.hpp>
#include <tolvar/validators/DTD/DTDScanner.hpp>
#include <tolvar/validators/DTD/DTDValidator.hpp>

namespace tolvar {

using namespace detail;

namespace {

const XMLCh gDTDEntityName[] = { 'D', 'T', 'D', 0 };

} // namespace

DGXMLScanner::DGXMLScanner(XMLValidator* const valToAdopt, MemoryManager* const manager)
    : DGXMLScanner(0, 0, 0, 0, valToAdopt, manager)
{
}

DGXMLScanner::DGXMLScanner(XMLDocumentHandler* const docHandler, DocTypeHandler* const docTypeHandler,
    XMLEntityHandler* const entityHandler, XMLErrorReporter* const errReporter,
    XMLValidator* const valToAdopt, MemoryManager* const manager)
    : DGXMLScanner(docHandler, docTypeHandler, entityHandler, errReporter, valToAdopt, manager,
          AnyValidator::Accepted)
{
    if (valToAdopt && !valToAdopt->handlesDTD())
        ThrowXML(RuntimeException, XMLExcepts::DOCTYPESeenButInstalledValidatorDoes);
}

DGXMLScanner::DGXMLScanner(XMLDocumentHandler* const docHandler, DocTypeHandler* const docTypeHandler,
    XMLEntityHandler* const entityHandler, XMLErrorReporter* const errReporter,
    XMLValidator* const valToAdopt, MemoryManager* const manager, AnyValidator)
    : WFXMLScanner(docHandler, docTypeHandler, entityHandler, errReporter, valToAdopt, manager)
    , fOwnDTDValidator(new (manager) DTDValidator())
    , fDocDTDGrammar(new (manager) DTDGrammar(manager))
    , fExtSubsetEntity(0)
    , fRootElemName(0)
{
    initValidator(fOwnDTDValidator.get());
    if (!valToAdopt)
        fValidator = fOwnDTDValidator.get();
}

DGXMLScanner::~DGXMLScanner()
{
    // The readers go before the entities they read.
    fReaderMgr.reset();
    fMemoryManager->deallocate(fRootElemName);
}

const XMLCh* DGXMLScanner::getName() const
{
    return XMLUni::fgDGXMLScanner;
}

NameIdPool<DTDEntityDecl>* DGXMLScanner::getEntityDeclPool()
{
    return fDocDTDGrammar->getEntityDeclPool();
}

const NameIdPool<DTDEntityDecl>* DGXMLScanner::getEntityDeclPool() const
{
    return fDocDTDGrammar->getEntityDeclPool();
}

Grammar* DGXMLScanner::loadGrammar(const InputSource&, const short, const bool)
{
    startGrammarResolver(false, false);
    return 0;
}

// The readers of an earlier document go first: they may read its entities.
void DGXMLScanner::scanReset(const InputSource& src)
{
    fReaderMgr.reset();
    startGrammarResolver(fToCacheGrammar, fUseCachedGrammar);
    fExtSubsetEntity.reset(0);
    fDocDTDGrammar->reset();
    fDocDTDGrammar->resetEntityDeclPool();
    fGrammar = fDocDTDGrammar.get();
    fRootGrammar = fGrammar;
    // The validators report to the scanner's reporter of this parse.
    initValidator(fOwnDTDValidator.get());
    if (fValidator != fOwnDTDValidator.get())
        initValidator(fValidator);
    if (fValidator->handlesDTD())
        fValidator->setGrammar(fGrammar);
    fOwnDTDValidator->setGrammar(fGrammar);
    fMemoryManager->deallocate(fRootElemName);
    fRootElemName = 0;
    WFXMLScanner::scanReset(src);
}

// ---------------------------------------------------------------------------
//  Entity references
// ---------------------------------------------------------------------------

XMLScanner::EntityExpRes DGXMLScanner::scanEntityRef(
    const bool inAttVal, XMLCh& firstCh, XMLCh& secondCh, bool& escaped)
{
    secondCh = 0;
    escaped = false;
    const unsigned int curReader = fReaderMgr.getCurrentReader()->getReaderNum();

    if (fReaderMgr.skippedChar(chPound)) {
        if (!scanCharRef(firstCh, secondCh))
            return EntityExp_Failed;
        escaped = true;
        if (fReaderMgr.getCurrentReader()->getReaderNum() != curReader)
            emitError(XMLErrs::PartialMarkupEntityValue);
        return EntityExp_Returned;
    }

    ScopedBufferBid nameBid(&fBufferPool);
    XMLBuffer& name = nameBid.buffer();
    if (!fReaderMgr.getCurrentReader()->getName(name, false)) {
        emitError(XMLErrs::ExpectedEntityNameReference);
        return EntityExp_Failed;
    }
    const XMLCh* const nameText = name.terminatedText();
    if (!fReaderMgr.skippedChar(chSemiColon))
        emitError(XMLErrs::UnterminatedEntityReference, nameText);
    if (fReaderMgr.getCurrentReader()->getReaderNum() != curReader)
        emitError(XMLErrs::PartialMarkupEntityValue);

    DTDEntityDecl* const decl = fDocDTDGrammar->getEntityDecl(nameText);
    if (!decl) {
        if (fStandalone || fNoExternalDTD)
            emitError(XMLErrs::EntityNotFound, nameText);
        else if (fValidate)
            fValidator->emitError(XMLValid::EntityNotFound, nameText);
        return EntityExp_Failed;
    }

    if (fStandalone && !decl->isDeclaredInIntSubset())
        emitError(XMLErrs::ReferenceExternalEntityDeclarationNotAllowed, nameText);

    if (decl->isExternal()) {
        if (decl->isUnparsed()) {
            emitError(XMLErrs::UnparsedEntityReferencesNotValidHere, nameText);
            return EntityExp_Failed;
        }
        // Never opened from an attribute value: the reference fails.
        if (inAttVal) {
            emitError(XMLErrs::ExternalEntitiesCannotReferredFromAttribute);
            return EntityExp_Failed;
        }

        InputSource* srcUsed = 0;
        XMLReader* const reader = fReaderMgr.createReader(decl->getBaseURI(), decl->getSystemId(),
            decl->getPublicId(), false, XMLReader::RefFromNonLiteral, XMLReader::TypeGeneral,
            XMLReader::SourceExternal, srcUsed, fCalculateSrcOfs);
        Janitor<InputSource> janSrc(srcUsed);
        if (!reader)
            ThrowXML1(RuntimeException, XMLExcepts::CouldNotOpenExternalEntity,
                srcUsed ? srcUsed->getSystemId() : decl->getSystemId());
        if (!fReaderMgr.pushReader(reader, decl)) {
            emitPushRefused(nameText);
            return EntityExp_Failed;
        }
        countExpansion();
        if (fDocHandler)
            fDocHandler->startEntityReference(*decl);
        if (checkXMLDecl(true))
            scanXMLDecl(Decl_Text);
        return EntityExp_Pushed;
    }

    if (decl->isSpecialChar()) {
        firstCh = decl->getValue()[0];
        escaped = true;
        countExpansion();
        return EntityExp_Returned;
    }

    XMLReader* const reader = fReaderMgr.createIntEntReader(decl->getName(),
        inAttVal ? XMLReader::RefFromLiteral : XMLReader::RefFromNonLiteral, XMLReader::TypeGeneral,
        decl->getValue(), decl->getValueLen(), false, fCalculateSrcOfs);
    // A refused push fails the reference: no end would follow a start.
    if (!fReaderMgr.pushReader(reader, decl)) {
        emitPushRefused(nameText);
        return EntityExp_Failed;
    }
    countExpansion();
    if (fDocHandler && !inAttVal)
        fDocHandler->startEntityReference(*decl);
    if (checkXMLDecl(true)) {
        emitError(XMLErrs::TextDeclarationNotLegalHere);
        skipPastChar(chCloseAngle);
    }
    return EntityExp_Pushed;
}

// ---------------------------------------------------------------------------
//  Document type declaration
// ---------------------------------------------------------------------------

void DGXMLScanner::scanDocTypeDecl()
{
    if (fDocTypeHandler)
        fDocTypeHandler->resetDocType();

    if (!fReaderMgr.skipPastSpaces()) {
        emitError(XMLErrs::ExpectedWhitespace);
        skipPastChar(chCloseAngle);
        return;
    }

    ScopedBufferBid nameBid(&fBufferPool);
    XMLBuffer& rootName = nameBid.buffer();
    if (!fReaderMgr.getCurrentReader()->getName(rootName, false)) {
        emitError(XMLErrs::NoRootElementDOCTYPE);
        skipPastChar(chCloseAngle);
        return;
    }

    fMemoryManager->deallocate(fRootElemName);
    fRootElemName = XMLString::replicate(rootName.terminatedText(), fMemoryManager);
    DTDElementDecl* const rootDecl = new (fMemoryManager)
        DTDElementDecl(rootName.terminatedText(), fEmptyNamespaceId, DTDElementDecl::Any, fMemoryManager);
    rootDecl->setExternalDecl(true);
    fDocDTDGrammar->setRootElementId(fDocDTDGrammar->putElemDecl(rootDecl));

    fReaderMgr.skipPastSpaces();
    if (fReaderMgr.skippedChar(chCloseAngle)) {
        if (fDocTypeHandler)
            fDocTypeHandler->doctypeDecl(*rootDecl, 0, 0, false, false);
        return;
    }

    if (fValidationScheme == Val_Auto && !fValidate)
        fValidate = true;

    DTDScanner dtdScanner(fDocDTDGrammar.get(), fDocTypeHandler, fMemoryManager);
    dtdScanner.setScannerInfo(this, &fReaderMgr, &fBufferPool);

    ScopedBufferBid pubBid(&fBufferPool);
    ScopedBufferBid sysBid(&fBufferPool);
    XMLBuffer& pubId = pubBid.buffer();
    XMLBuffer& sysId = sysBid.buffer();
    bool hasIntSubset = false;
    bool hasExtSubset = false;
    if (fReaderMgr.peekNextChar() == chOpenSquare) {
        hasIntSubset = true;
    } else {
        fNoExternalDTD = false;
        if (!dtdScanner.scanId(pubId, sysId, DTDScanner::FullExternalId)) {
            skipPastChar(chCloseAngle);
            return;
        }
        hasExtSubset = true;
        fReaderMgr.skipPastSpaces();
        hasIntSubset = fReaderMgr.peekNextChar() == chOpenSquare;
    }
    const XMLCh* const publicText = hasExtSubset && !pubId.empty() ? pubId.terminatedText() : 0;
    const XMLCh* const systemText = hasExtSubset && !sysId.empty() ? sysId.terminatedText() : 0;

    if (fDocTypeHandler)
        fDocTypeHandler->doctypeDecl(*rootDecl, publicText, systemText, hasIntSubset, hasExtSubset);

    if (hasIntSubset) {
        fReaderMgr.getNextChar();
        if (fUseCachedGrammar || fToCacheGrammar)
            ThrowXML(RuntimeException, XMLExcepts::WhenReusingGrammarNoInternalSubset);
        if (!dtdScanner.scanInternalSubset()) {
            skipPastChar(chCloseAngle);
            return;
        }
        if (fReaderMgr.getReaderDepth() > 1) {
            emitError(XMLErrs::PEPropagatedOutIntExtSubset);
            fReaderMgr.cleanStackBackTo(1);
        }
        fReaderMgr.skipPastSpaces();
    }

    if (!fReaderMgr.skippedChar(chCloseAngle)) {
        if (fReaderMgr.skippedChar(chCloseSquare) && fReaderMgr.skippedChar(chCloseAngle)) {
            emitError(XMLErrs::ExtraCharacterFoundIgnored);
        } else {
            emitError(XMLErrs::UnterminatedDOCTYPEDeclaration);
            skipPastChar(chCloseAngle);
        }
    }

    if (!hasExtSubset)
        return;
    if (!fLoadExternalDTD && !fValidate) {
        // Not read: the subset's events still come in pairs.
        if (fDocTypeHandler) {
            fDocTypeHandler->startExtSubset();
            fDocTypeHandler->endExtSubset();
        }
        return;
    }

    InputSource* srcUsed = 0;
    XMLReader* const reader = fReaderMgr.createReader(systemText, publicText, false,
        XMLReader::RefFromNonLiteral, XMLReader::TypeGeneral, XMLReader::SourceExternal, srcUsed,
        fCalculateSrcOfs);
    Janitor<InputSource> janSrc(srcUsed);
    if (!reader)
        ThrowXML1(RuntimeException, XMLExcepts::CouldNotOpenDTDFile,
            srcUsed ? srcUsed->getSystemId() : systemText);

    // The subset's entity outlives its readers: it stays until the next
    // declaration or document.
    fExtSubsetEntity.reset(new (fMemoryManager) DTDEntityDecl(gDTDEntityName, false, fMemoryManager));
    fExtSubsetEntity->setSystemId(systemText);
    reader->setThrowAtEnd(true);
    if (!fReaderMgr.pushReader(reader, fExtSubsetEntity.get())) {
        emitPushRefused(gDTDEntityName);
        return;
    }
    dtdScanner.scanExtSubsetDecl(false, true);
}

} // namespace tolvar
