#include <tolvar/validators/schema/SchemaValidator.hpp>

#include <tolvar/framework/XMLAttr.hpp>
#include <tolvar/framework/XMLDocumentHandler.hpp>
#include <tolvar/internal/ElemStack.hpp>
#include <tolvar/internal/ReaderMgr.hpp>
#include <tolvar/internal/XMLReader.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLChar1_0.hpp>
#include <tolvar/util/XMLErrs.hpp>
#include <tolvar/util/XMLException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>
#include <tolvar/validators/common/XMLContentModel.hpp>
#include <tolvar/validators/datatype/DatatypeValidator.hpp>
#include <tolvar/validators/datatype/ENTITYDatatypeValidator.hpp>
#include <tolvar/validators/datatype/IDDatatypeValidator.hpp>
#include <tolvar/validators/datatype/IDREFDatatypeValidator.hpp>
#include <tolvar/validators/datatype/ListDatatypeValidator.hpp>
#include <tolvar/validators/datatype/UnionDatatypeValidator.hpp>
#include <tolvar/validators/schema/ComplexTypeInfo.hpp>
#include <tolvar/validators/schema/SchemaAttDef.hpp>
#include <tolvar/validators/schema/SchemaElementDecl.hpp>
#include <tolvar/validators/schema/SchemaGrammar.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>

namespace tolvar {

namespace {

constexpr XMLCh chColon = 0x3A;
constexpr XMLCh chComma = 0x2C;
constexpr XMLCh chSpace = 0x20;

// Derivation bits of block sets and derivation methods.
constexpr int kRestriction = 4;

const XMLCh* rawNameOf(const XMLElementDecl* const decl)
{
    return decl->getElementName()->getRawName();
}

// The union at the root of a restriction chain holds the members.
const RefVectorOf<DatatypeValidator>* unionMembers(DatatypeValidator* validator)
{
    while (validator && validator->getType() == DatatypeValidator::Union) {
        const RefVectorOf<DatatypeValidator>* const members =
            static_cast<UnionDatatypeValidator*>(validator)->getMemberTypeValidators();
        if (members)
            return members;
        validator = validator->getBaseValidator();
    }
    return 0;
}

} // namespace

SchemaValidator::SchemaValidator(XMLErrorReporter* const errReporter, MemoryManager* const manager)
    : XMLValidator(errReporter)
    , fMemoryManager(manager)
    , fCurrentGrammar(0)
    , fGrammarResolver(0)
    , fXsiTypeName(0)
    , fNilRequested(false)
    , fXsiSimpleValidator(0)
    , fContentBuffer(1023, manager)
    , fPendingSpace(false)
    , fSeenText(false)
    , fIdSeen(false)
    , fSchemaReporter(0)
    , fTypeInfoStack(new (manager) ValueStackOf<ComplexTypeInfo*>(8, manager))
    , fTempBuffer(127, manager)
{
}

SchemaValidator::~SchemaValidator()
{
    delete fXsiTypeName;
    delete fTypeInfoStack;
}

Grammar* SchemaValidator::getGrammar() const
{
    return fCurrentGrammar;
}

void SchemaValidator::setGrammar(Grammar* const aGrammar)
{
    fCurrentGrammar = aGrammar;
}

void SchemaValidator::setXsiTypeName(QName* const qname)
{
    if (qname == fXsiTypeName)
        return;
    delete fXsiTypeName;
    fXsiTypeName = qname;
}

bool SchemaValidator::isNilValue(const XMLCh* const xsiNilValue)
{
    DatatypeValidator* const boolean = fGrammarResolver
        ? fGrammarResolver->getDatatypeValidator(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, SchemaSymbols::fgDT_BOOLEAN)
        : 0;
    if (!boolean || !xsiNilValue)
        return false;
    fTempBuffer.set(xsiNilValue);
    XMLCh* const text = const_cast<XMLCh*>(fTempBuffer.terminatedText());
    XMLString::collapseWS(text);
    try {
        boolean->validate(text);
    } catch (const XMLException&) {
        return false;
    }
    return boolean->compare(text, SchemaSymbols::fgATTVAL_TRUE) == 0;
}

ComplexTypeInfo* SchemaValidator::currentTypeInfo() const
{
    return fTypeInfoStack->empty() ? 0 : fTypeInfoStack->peek();
}

void SchemaValidator::reset()
{
    fPendingSpace = false;
    fSeenText = false;
    fIdSeen = false;
    delete fXsiTypeName;
    fXsiTypeName = 0;
    fXsiSimpleValidator = 0;
    fNilRequested = false;
    fContentBuffer.clear();
}

void SchemaValidator::preContentValidation(const bool, const bool)
{
}

void SchemaValidator::postParseValidation()
{
}

void SchemaValidator::faultInAttr(XMLAttr& toFill, const XMLAttDef& attDef) const
{
    const QName* const name = static_cast<const SchemaAttDef&>(attDef).getAttName();
    toFill.setName(name->getURI(), name->getLocalPart(), name->getPrefix());
    toFill.setValue(attDef.getValue());
    toFill.setType(attDef.getType());
}

// ---------------------------------------------------------------------------
//  Start tags
// ---------------------------------------------------------------------------

void SchemaValidator::validateElement(const XMLElementDecl* const elemDef)
{
    SchemaElementDecl* const decl = const_cast<SchemaElementDecl*>(static_cast<const SchemaElementDecl*>(elemDef));
    bool valid = true;

    ComplexTypeInfo* const typeInfo = decl->getEffectiveTypeInfo();
    fTypeInfoStack->push(typeInfo);

    if (fXsiTypeName) {
        valid = checkXsiType(decl);
        delete fXsiTypeName;
        fXsiTypeName = 0;
    } else if (typeInfo && typeInfo->getAbstract()) {
        emitError(XMLValid::ElementDeclaredTypeAbstractUseXsi, rawNameOf(decl));
        valid = false;
    }

    if (decl->getMiscFlags() & SchemaElementDecl::ABSTRACT) {
        emitError(XMLValid::MemberAbstractElementSubstitutionGroupMust, rawNameOf(decl));
        valid = false;
    }

    if (fNilRequested && !(decl->getMiscFlags() & SchemaElementDecl::NILLABLE)) {
        fNilRequested = false;
        emitError(XMLValid::XsiNilMustNotSpecifiedElement, rawNameOf(decl));
        valid = false;
    }

    // Each element starts afresh.
    fContentBuffer.clear();
    fPendingSpace = false;
    fSeenText = false;
    fIdSeen = false;
    if (!valid)
        decl->setValidity(PSVIDefs::VALIDITY_INVALID);
}

bool SchemaValidator::checkXsiType(SchemaElementDecl* const decl)
{
    const XMLCh* const uriText = getScanner()->getURIText(fXsiTypeName->getURI());
    Grammar* const grammar = fGrammarResolver ? fGrammarResolver->getGrammar(uriText) : 0;
    if (!grammar) {
        if (XMLString::equals(uriText, SchemaSymbols::fgURI_SCHEMAFORSCHEMA))
            return checkXsiSimpleType(decl, uriText);
        emitError(XMLValid::NoGrammarUri, uriText);
        return false;
    }
    if (grammar->getGrammarType() != Grammar::SchemaGrammarType) {
        emitError(XMLValid::NoGrammarUri, uriText);
        return false;
    }

    RefHashTableOf<ComplexTypeInfo>* const complexTypes =
        static_cast<SchemaGrammar*>(grammar)->getComplexTypeRegistry();
    if (!complexTypes) {
        emitError(XMLValid::UnresolvedTypeFoundXsiTypeHandling, fXsiTypeName->getRawName());
        return false;
    }
    fTempBuffer.set(uriText);
    fTempBuffer.append(chComma);
    fTempBuffer.append(fXsiTypeName->getLocalPart());
    ComplexTypeInfo* const xsiType = complexTypes->get(fTempBuffer.terminatedText());
    if (!xsiType)
        return checkXsiSimpleType(decl, uriText);

    bool failed = false;
    if (xsiType->getAbstract()) {
        emitError(XMLValid::AbstractTypeShouldNotUsedXsi, fTempBuffer.terminatedText());
        failed = true;
    }
    const ComplexTypeInfo* const declared = decl->getEffectiveTypeInfo();
    if (declared) {
        const ComplexTypeInfo* walk = xsiType;
        while (walk && !XMLString::equals(walk->getTypeName(), declared->getTypeName()))
            walk = walk->getBaseComplexTypeInfo();
        if (!walk) {
            emitError(XMLValid::TypeUsedXsiTypeNotDerived, fXsiTypeName->getRawName(), rawNameOf(decl));
            failed = true;
        } else if (xsiType->getDerivedBy() & decl->getBlockSet()) {
            emitError(XMLValid::ElementBlockingConstraintDoesNotPermit, fXsiTypeName->getRawName(), rawNameOf(decl));
            failed = true;
        }
    } else {
        // A complex type on an element of a simple type: its simple content
        // must derive from the element's type.
        DatatypeValidator* const declaredSimple = decl->getDatatypeValidator();
        if (declaredSimple && !declaredSimple->isSubstitutableBy(xsiType->getDatatypeValidator())) {
            emitError(XMLValid::TypeUsedXsiTypeNotDerived, fXsiTypeName->getRawName(), rawNameOf(decl));
            failed = true;
        }
    }
    if (failed)
        return false;
    decl->setXsiComplexTypeInfo(xsiType);
    fTypeInfoStack->pop();
    fTypeInfoStack->push(xsiType);
    return true;
}

bool SchemaValidator::checkXsiSimpleType(SchemaElementDecl* const decl, const XMLCh* const uriText)
{
    fXsiSimpleValidator =
        fGrammarResolver ? fGrammarResolver->getDatatypeValidator(uriText, fXsiTypeName->getLocalPart()) : 0;
    if (!fXsiSimpleValidator) {
        emitError(XMLValid::UnresolvedTypeFoundXsiTypeHandling, fXsiTypeName->getRawName());
        return false;
    }
    decl->setXsiSimpleTypeInfo(fXsiSimpleValidator);
    const ComplexTypeInfo* const xsiComplex = decl->getXsiComplexTypeInfo();
    DatatypeValidator* const declared =
        xsiComplex ? xsiComplex->getDatatypeValidator() : decl->getDatatypeValidator();
    if (declared && !declared->isSubstitutableBy(fXsiSimpleValidator)) {
        emitError(XMLValid::TypeUsedXsiTypeNotDerived, fXsiTypeName->getRawName(), rawNameOf(decl));
        return false;
    }
    bool valid = true;
    // Every simple type derives by restriction.
    if (decl->getBlockSet() & kRestriction) {
        emitError(XMLValid::ElementBlockingConstraintDoesNotPermit, fXsiTypeName->getRawName(), rawNameOf(decl));
        valid = false;
    }
    if (decl->hasAttDefs()) {
        emitError(XMLValid::TypeUsedXsiTypeNotDerived, fXsiTypeName->getRawName(), rawNameOf(decl));
        valid = false;
    }
    return valid;
}

// ---------------------------------------------------------------------------
//  Attribute values
// ---------------------------------------------------------------------------

void SchemaValidator::validateAttrValue(const XMLAttDef* const attDef, const XMLCh* const attrValue,
    const bool preValidation, const XMLElementDecl* const elemDecl)
{
    SchemaAttDef* const schemaAttDef = const_cast<SchemaAttDef*>(static_cast<const SchemaAttDef*>(attDef));
    SchemaElementDecl* const decl = const_cast<SchemaElementDecl*>(static_cast<const SchemaElementDecl*>(elemDecl));
    const XMLCh* const value = attrValue ? attrValue : XMLUni::fgZeroLenString;
    const XMLCh* const fullName = attDef->getFullName();
    bool valid = true;

    const XMLAttDef::DefAttTypes defType = attDef->getDefType();
    if ((defType == XMLAttDef::Fixed || defType == XMLAttDef::RequiredAndFixed) && !preValidation
        && !XMLString::equals(value, attDef->getValue())) {
        emitError(XMLValid::AttributeValueDoesNotMatchFIXED, fullName, value, attDef->getValue());
        valid = false;
    }

    if (!*value && attDef->getType() != XMLAttDef::SimpleType) {
        emitError(XMLValid::TypeAttributeCannotEmptyValue, fullName);
        if (decl)
            decl->setValidity(PSVIDefs::VALIDITY_INVALID);
        schemaAttDef->setValidity(PSVIDefs::VALIDITY_INVALID);
        return;
    }

    DatatypeValidator* const dv = schemaAttDef->getDatatypeValidator();
    if (!dv) {
        emitError(XMLValid::NoDatatypeValidatorFoundAttribute, fullName);
        valid = false;
    } else {
        try {
            setValidatorContexts(dv, preValidation);
            if (dv->getType() == DatatypeValidator::NOTATION) {
                dv->validate(notationText(value));
            } else {
                if (dv->getType() == DatatypeValidator::ID) {
                    // The second ID attribute is reported and still
                    // validated.
                    if (fIdSeen) {
                        emitError(XMLValid::ElementMoreOneIDAttribute, decl ? rawNameOf(decl) : fullName);
                        valid = false;
                    } else {
                        fIdSeen = true;
                    }
                }
                dv->validate(value);
            }
        } catch (const XMLException& e) {
            reportDatatypeError(e);
            valid = false;
        } catch (...) {
            emitError(XMLValid::SchemaErrorDuringParsing);
            if (decl)
                decl->setValidity(PSVIDefs::VALIDITY_INVALID);
            schemaAttDef->setValidity(PSVIDefs::VALIDITY_INVALID);
            throw;
        }
    }

    if (valid && dv && dv->getType() == DatatypeValidator::Union)
        schemaAttDef->setMemberTypeValidator(static_cast<UnionDatatypeValidator*>(dv)->getMatchedMemberType());
    if (!valid) {
        if (decl)
            decl->setValidity(PSVIDefs::VALIDITY_INVALID);
        schemaAttDef->setValidity(PSVIDefs::VALIDITY_INVALID);
    }
    fPendingSpace = false;
    fSeenText = false;
}

void SchemaValidator::setValidatorContexts(DatatypeValidator* const dv, const bool preValidation)
{
    XMLScanner* const scanner = getScanner();
    if (!dv || !scanner)
        return;
    switch (dv->getType()) {
    case DatatypeValidator::ENTITY:
        static_cast<ENTITYDatatypeValidator*>(dv)->setEntityDeclPool(scanner->getEntityDeclPool());
        return;
    case DatatypeValidator::ID:
        static_cast<IDDatatypeValidator*>(dv)->setIDRefList(scanner->getIdRefTable());
        return;
    case DatatypeValidator::IDREF:
        static_cast<IDREFDatatypeValidator*>(dv)->setIDRefList(preValidation ? 0 : scanner->getIdRefTable());
        return;
    case DatatypeValidator::List: {
        // An item type is no list; it may be a union.
        DatatypeValidator* const itemType = static_cast<ListDatatypeValidator*>(dv)->getItemTypeDTV();
        if (itemType && itemType->getType() != DatatypeValidator::List)
            setValidatorContexts(itemType, preValidation);
        return;
    }
    case DatatypeValidator::Union: {
        // A member is no union; it may be a list.
        const RefVectorOf<DatatypeValidator>* const members = unionMembers(dv);
        for (unsigned int i = 0; members && i < members->size(); ++i) {
            DatatypeValidator* const member = const_cast<DatatypeValidator*>(members->elementAt(i));
            if (member->getType() != DatatypeValidator::Union)
                setValidatorContexts(member, preValidation);
        }
        return;
    }
    default:
        return;
    }
}

const XMLCh* SchemaValidator::notationText(const XMLCh* const value)
{
    XMLScanner* const scanner = getScanner();
    XMLBuffer& prefix = getBufferMgr()->bidOnBuffer();
    int colonPos = -1;
    const unsigned int uriId = scanner->resolveQName(value, prefix, ElemStack::Mode_Element, colonPos);
    getBufferMgr()->releaseBuffer(prefix);
    fTempBuffer.set(scanner->getURIText(uriId));
    fTempBuffer.append(chColon);
    fTempBuffer.append(value + colonPos + 1);
    return fTempBuffer.terminatedText();
}

void SchemaValidator::reportDatatypeError(const XMLException& e)
{
    emitError(XMLValid::DatatypeErrorTypeMessage, e.getType(), e.getMessage());
}

// ---------------------------------------------------------------------------
//  White space
// ---------------------------------------------------------------------------

void SchemaValidator::normalizeWhiteSpace(DatatypeValidator* const dv, const XMLCh* const value, XMLBuffer& toFill)
{
    toFill.clear();
    if (!value || !*value)
        return;
    const short wsFacet = dv ? dv->getWSFacet() : DatatypeValidator::PRESERVE;
    if (wsFacet == DatatypeValidator::PRESERVE) {
        toFill.append(value);
        return;
    }

    const ReaderMgr* const readerMgr = getReaderMgr();
    const XMLReader* const reader = readerMgr ? readerMgr->getCurrentReader() : 0;
    const XMLByte* const table = reader ? reader->getCharTable() : XMLChar1_0::fgCharCharsTable1_0;
    if (wsFacet == DatatypeValidator::REPLACE) {
        for (const XMLCh* p = value; *p; ++p)
            toFill.append((table[*p] & XMLChar1_0::fgSpaceFlag) ? chSpace : *p);
        return;
    }

    // Collapse, across the chunks of one element: white space before the
    // first text goes, a run after text becomes one space, written only
    // when more text follows.
    for (const XMLCh* p = value; *p; ++p) {
        if (table[*p] & XMLChar1_0::fgSpaceFlag) {
            fPendingSpace = fSeenText;
            continue;
        }
        if (fPendingSpace) {
            toFill.append(chSpace);
            fPendingSpace = false;
        }
        toFill.append(*p);
        fSeenText = true;
    }
}

void SchemaValidator::normalizeValue(DatatypeValidator* const dv, const XMLCh* const value, XMLBuffer& toFill)
{
    const bool pendingSpace = fPendingSpace;
    const bool seenText = fSeenText;
    fPendingSpace = false;
    fSeenText = false;
    normalizeWhiteSpace(dv, value, toFill);
    fPendingSpace = pendingSpace;
    fSeenText = seenText;
}

// ---------------------------------------------------------------------------
//  End tags
// ---------------------------------------------------------------------------

void SchemaValidator::clearElementState()
{
    fContentBuffer.clear();
    fNilRequested = false;
    fPendingSpace = false;
    fSeenText = false;
    fXsiSimpleValidator = 0;
}

int SchemaValidator::checkContent(XMLElementDecl* const elemDecl, QName** const children, const unsigned int childCount)
{
    if (!elemDecl)
        ThrowXML(RuntimeException, XMLExcepts::ElementIdInvalid);
    SchemaElementDecl* const decl = static_cast<SchemaElementDecl*>(elemDecl);

    ComplexTypeInfo* const typeInfo = fTypeInfoStack->empty() ? 0 : fTypeInfoStack->pop();
    decl->setXsiComplexTypeInfo(typeInfo);
    const ComplexTypeInfo* const declared = decl->getComplexTypeInfo();
    const int model = typeInfo ? typeInfo->getContentType()
                               : (declared ? declared->getContentType() : decl->getModelType());

    bool valid = true;
    int result = -1;
    switch (model) {
    case SchemaElementDecl::Empty:
        // The scanner reports the child.
        if (childCount)
            result = 0;
        break;
    case SchemaElementDecl::Mixed_Simple:
    case SchemaElementDecl::Mixed_Complex:
    case SchemaElementDecl::Children: {
        if (fNilRequested) {
            if (childCount || !fContentBuffer.empty()) {
                emitError(XMLValid::ElementAttributeXsiNilTrueMust, rawNameOf(decl));
                valid = false;
            }
            break;
        }
        XMLContentModel* contentModel;
        try {
            contentModel = decl->getContentModel();
        } catch (const RuntimeException& e) {
            // A model too complex to compile is reported as ambiguous, as
            // the DTD validator does, and the element's content passes.
            clearElementState();
            if (e.getCode() != XMLExcepts::Message)
                throw;
            getScanner()->emitError(XMLErrs::ContentModelElementAmbiguous, rawNameOf(decl));
            return -1;
        }
        if (contentModel) {
            XMLScanner* const scanner = getScanner();
            const unsigned int emptyId = scanner ? scanner->getEmptyNamespaceId() : 0;
            result = contentModel->validateContent(children, childCount, emptyId);
            if (result != -1)
                result = contentModel->validateContentSpecial(children, childCount, emptyId, fGrammarResolver,
                    scanner ? scanner->getURIStringPool() : 0);
            if (result != -1)
                decl->setValidity(PSVIDefs::VALIDITY_INVALID);
        }
        break;
    }
    case SchemaElementDecl::Simple:
    case SchemaElementDecl::Any:
        valid = checkSimpleContent(decl, model, childCount);
        break;
    default:
        clearElementState();
        ThrowXML(RuntimeException, XMLExcepts::UnknownContentModelType);
    }

    // Nothing of this element reaches the next, whichever way it ended.
    clearElementState();
    if (!valid)
        decl->setValidity(PSVIDefs::VALIDITY_INVALID);
    return result;
}

bool SchemaValidator::checkSimpleContent(SchemaElementDecl* const decl, const int model, const unsigned int childCount)
{
    const bool simple = model == SchemaElementDecl::Simple;
    if (simple && childCount) {
        emitError(XMLValid::ElementNotElementChildrenWithinSimple, rawNameOf(decl));
        return false;
    }

    DatatypeValidator* dv = 0;
    if (simple) {
        const ComplexTypeInfo* const xsiComplex = decl->getXsiComplexTypeInfo();
        dv = xsiComplex ? xsiComplex->getDatatypeValidator() : decl->getDatatypeValidator();
    }
    const bool fromXsi = fXsiSimpleValidator != 0;
    if (fromXsi) {
        dv = fXsiSimpleValidator;
        fXsiSimpleValidator = 0;
    }
    if (!dv) {
        if (!simple)
            return true;
        emitError(XMLValid::ElementSimpletypeButNoDatatypeValidator, rawNameOf(decl));
        return false;
    }

    const XMLCh* value = fContentBuffer.terminatedText();
    const XMLCh* const dflt = decl->getDefaultValue();
    const bool fixed = (decl->getMiscFlags() & SchemaElementDecl::FIXED) != 0;
    bool valid = true;
    try {
        // A nilled element must be empty and may have no fixed value; it
        // takes no default and its (empty) content is not validated.
        if (fNilRequested) {
            if (*value || (dflt && fixed)) {
                emitError(XMLValid::ElementAttributeXsiNilTrueMust, rawNameOf(decl));
                valid = false;
            }
            return valid;
        }
        setValidatorContexts(dv, false);
        if (*value && dv->getType() == DatatypeValidator::NOTATION)
            value = notationText(value);
        if (dflt && !*value) {
            // The default is the element's content.
            if (XMLDocumentHandler* const docHandler = getScanner() ? getScanner()->getDocHandler() : 0)
                docHandler->docCharacters(dflt, XMLString::stringLen(dflt), false);
            if (fromXsi)
                dv->validate(dflt);
            return valid;
        }
        // A fixed value compares by value, not by text.
        if (dflt && fixed && dv->compare(value, dflt) != 0) {
            emitError(XMLValid::ContentElementDifferentFromFixedAttribute, rawNameOf(decl));
            valid = false;
        }
        dv->validate(value);
    } catch (const XMLException& e) {
        reportDatatypeError(e);
        valid = false;
    } catch (...) {
        decl->setValidity(PSVIDefs::VALIDITY_INVALID);
        emitError(XMLValid::SchemaErrorDuringParsing);
        throw;
    }
    return valid;
}

} // namespace tolvar
