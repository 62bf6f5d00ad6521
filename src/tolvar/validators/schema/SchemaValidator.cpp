/*
 * Validates elements and attributes against XML Schema grammars while a document is scanned.
 * validateElement runs at a start tag, settles the type in force, xsi:type included, and pushes
 * it; validateAttrValue then checks attributes, and checkContent pops the type at the end tag and
 * checks children and text. Between these calls the object carries per-element state: the xsi
 * values, the gathered text and the white-space flags. Before content, preContentValidation checks
 * the grammars themselves and, under full checking, whether restricted content models fit their
 * base. The particle rules signal a violation by throwing, and their callers report it or try
 * another match.
 */
#include <tolvar/validators/schema/SchemaValidator.hpp>

#include <tolvar/framework/XMLAttr.hpp>
#include <tolvar/framework/XMLDocumentHandler.hpp>
#include <tolvar/internal/ElemStack.hpp>
#include <tolvar/internal/ReaderMgr.hpp>
#include <tolvar/internal/XMLReader.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/RefHash2KeysTableOf.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLChar1_0.hpp>
#include <tolvar/util/XMLErrs.hpp>
#include <tolvar/util/XMLException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>
#include <tolvar/validators/common/TreeWalkStack.hpp>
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
#include <tolvar/validators/schema/TolvarGroupInfo.hpp>
#include <tolvar/validators/schema/XSDLocator.hpp>
#include <tolvar/validators/schema/identity/IdentityConstraint.hpp>

#include <climits>
#include <cstdint>

namespace tolvar {

namespace {

// Joins namespace and local name in notationText, while the comma below joins them in the registry
// key of checkXsiType. The two are not interchangeable, since a key with the other separator is a
// different string.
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
    // A union derived by restriction may have no member list of its own, so the walk goes down the
    // bases until one has members: for a restriction of a restriction of a union, the third
    // validator visited answers. It ends with null when a base is missing or is no union.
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

// No grammar or resolver is passed in: both start null, which is why the type lookups in this
// class test fGrammarResolver first. The type stack is allocated here and owned by the object.
SchemaValidator::SchemaValidator(XMLErrorReporter* const errReporter, MemoryManager* const manager)
    : XMLValidator(errReporter)
    , fMemoryManager(manager)
    , fCurrentGrammar(0)
    , fGrammarResolver(0)
    , fXsiTypeName(0)
    , fNilRequested(false)
    , fNilGiven(false)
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

// Frees the two objects held by owning pointers. The grammar, the resolver and the datatype
// validators are borrowed and stay untouched.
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

// Takes ownership of qname and frees the name held before. Passing the pointer already held
// changes nothing; without that test the name would be deleted and then kept as a dangling
// pointer. Null is accepted and drops the held name.
void SchemaValidator::setXsiTypeName(QName* const qname)
{
    if (qname == fXsiTypeName)
        return;
    delete fXsiTypeName;
    fXsiTypeName = qname;
}

// Answers whether an xsi:nil value means true, judged by the boolean datatype: the text is copied
// to fTempBuffer, collapsed there and validated, so "true" with spaces around it counts. An
// invalid value, a null value or a missing datatype gives false without an error. The call
// overwrites fTempBuffer, so a text taken from it earlier does not survive.
bool SchemaValidator::isNilValue(const XMLCh* const xsiNilValue)
{
    DatatypeValidator* const boolean = fGrammarResolver
        ? fGrammarResolver->getDatatypeValidator(SchemaSymbols::fgURI_SCHEMAFORSCHEMA, SchemaSymbols::fgDT_BOOLEAN)
        : 0;
    if (!boolean || !xsiNilValue)
        return false;
    fTempBuffer.set(xsiNilValue);
    // collapseWS edits the text in place, so it works on the copy in the buffer and the caller's
    // string stays as it was. Collapsing does not lengthen a text, so the result fits.
    XMLCh* const text = const_cast<XMLCh*>(fTempBuffer.terminatedText());
    XMLString::collapseWS(text);
    try {
        boolean->validate(text);
    } catch (const XMLException&) {
        return false;
    }
    return boolean->compare(text, SchemaSymbols::fgATTVAL_TRUE) == 0;
}

// Peeks at the type of the innermost open element. The answer is null both for an empty stack and
// for an element without a complex type, since validateElement pushes a null entry then.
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
    fNilGiven = false;
    fContentBuffer.clear();
}

void SchemaValidator::postParseValidation()
{
}

// Fills toFill from the declaration for an attribute the element left out: name, default value and
// type come from attDef, and nothing is validated here. The cast is unchecked, so attDef has to be
// a SchemaAttDef.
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
    // The interface passes a const declaration, but validity and the xsi:type results are stored
    // on it, hence the cast. It is unchecked, so the object has to be a SchemaElementDecl.
    SchemaElementDecl* const decl = const_cast<SchemaElementDecl*>(static_cast<const SchemaElementDecl*>(elemDef));
    bool valid = true;

    ComplexTypeInfo* const typeInfo = decl->getEffectiveTypeInfo();
    // Pushed even when null, so that each start tag adds one entry for checkContent to pop.
    // Skipping null would make an element of a simple type take the entry of its parent.
    fTypeInfoStack->push(typeInfo);

    // An xsi:type takes the place of the test for an abstract declared type, because naming a
    // concrete type is how such an element becomes usable; checkXsiType tests the named type
    // instead. The name is used up here so that it cannot act on the next element.
    if (fXsiTypeName) {
        valid = checkXsiType(decl);
        delete fXsiTypeName;
        fXsiTypeName = 0;
    } else if (typeInfo && typeInfo->getAbstract()) {
        emitError(XMLValid::ElementDeclaredTypeAbstractUseXsi, rawNameOf(decl));
        valid = false;
    }

    // Tested whether or not an xsi:type was given: that can replace an abstract type but not an
    // abstract element, for which a member of its substitution group has to appear.
    if (decl->getMiscFlags() & SchemaElementDecl::ABSTRACT) {
        emitError(XMLValid::MemberAbstractElementSubstitutionGroupMust, rawNameOf(decl));
        valid = false;
    }

    // A non-nillable element may not carry xsi:nil at all, false or true.
    const bool nilGiven = fNilGiven;
    // fNilGiven is used up at the start tag, while fNilRequested stays set on a nillable element
    // for checkContent to read.
    fNilGiven = false;
    if ((fNilRequested || nilGiven) && !(decl->getMiscFlags() & SchemaElementDecl::NILLABLE)) {
        fNilRequested = false;
        emitError(XMLValid::XsiNilMustNotSpecifiedElement, rawNameOf(decl));
        valid = false;
    }

    // Each element starts afresh.
    fContentBuffer.clear();
    fPendingSpace = false;
    fSeenText = false;
    // Cleared per element, so the attributes of this element have to be validated after this call;
    // otherwise the ID of one element would count as the second ID of another.
    fIdSeen = false;
    if (!valid)
        decl->setValidity(PSVIDefs::VALIDITY_INVALID);
}

// Resolves the xsi:type name and, when the type may replace the declared one, makes it the type in
// force. The grammar of the name's namespace is searched for a complex type first, and the
// resolver is then asked for a simple one. Errors are reported here and false goes back to
// validateElement; a complex type that fails leaves the declared type on the stack.
bool SchemaValidator::checkXsiType(SchemaElementDecl* const decl)
{
    const XMLCh* const uriText = getScanner()->getURIText(fXsiTypeName->getURI());
    Grammar* const grammar = fGrammarResolver ? fGrammarResolver->getGrammar(uriText) : 0;
    if (!grammar) {
        // Built-in simple types need no grammar object: without one for the schema namespace, a
        // name such as integer can still be found by the resolver through namespace and local
        // name.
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
    // The registry key is namespace, comma, local name: type T in namespace ns is looked up as
    // "ns,T".
    fTempBuffer.set(uriText);
    fTempBuffer.append(chComma);
    fTempBuffer.append(fXsiTypeName->getLocalPart());
    ComplexTypeInfo* const xsiType = complexTypes->get(fTempBuffer.terminatedText());
    if (!xsiType)
        return checkXsiSimpleType(decl, uriText);

    bool failed = false;
    // Does not return at once, so a type that is both abstract and not derived gets both errors.
    // fTempBuffer still holds the registry key, which serves as the type's name in the message.
    if (xsiType->getAbstract()) {
        emitError(XMLValid::AbstractTypeShouldNotUsedXsi, fTempBuffer.terminatedText());
        failed = true;
    }
    const ComplexTypeInfo* const declared = decl->getEffectiveTypeInfo();
    if (declared) {
        // Each derivation step from the xsi:type up to the declared type is
        // checked against what the element and the declared type block.
        const int blocked = decl->getBlockSet() | declared->getBlockSet();
        bool isBlocked = false;
        // Climbs from the xsi:type towards the declared type, comparing names. When both are the
        // same the loop body does not run, so no blocking applies. How the declared type itself
        // was derived is not examined, because the loop stops on reaching it. Null at the end
        // means that the chain ran out without meeting the declared type.
        const ComplexTypeInfo* walk = xsiType;
        while (walk && !XMLString::equals(walk->getTypeName(), declared->getTypeName())) {
            isBlocked = isBlocked || (walk->getDerivedBy() & blocked) != 0;
            walk = walk->getBaseComplexTypeInfo();
        }
        if (!walk) {
            emitError(XMLValid::TypeUsedXsiTypeNotDerived, fXsiTypeName->getRawName(), rawNameOf(decl));
            failed = true;
        } else if (isBlocked) {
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
    // Reached when no rule failed. The stack top is swapped and not added to, so the depth still
    // matches the open elements, and checkContent reads the content type of the xsi:type at the
    // end tag.
    decl->setXsiComplexTypeInfo(xsiType);
    fTypeInfoStack->pop();
    fTypeInfoStack->push(xsiType);
    return true;
}

// Looks up the xsi:type name as a simple type and keeps the validator in fXsiSimpleValidator,
// where checkSimpleContent prefers it to the declared one. The type stack is not touched. A name
// that is unknown here too is the point where an xsi:type is finally reported as unresolved.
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
    // With a complex type in force the comparison is against the type of its simple content. Where
    // there is no simple validator to compare with, this test is passed over.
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
    // A simple type has no attributes, so it cannot stand in for the type of an element that
    // declares some.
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
    // The outcome is written back to the declarations, so their const is cast away here too.
    // elemDecl may be null, and its uses below are guarded for that; attDef may not.
    SchemaAttDef* const schemaAttDef = const_cast<SchemaAttDef*>(static_cast<const SchemaAttDef*>(attDef));
    SchemaElementDecl* const decl = const_cast<SchemaElementDecl*>(static_cast<const SchemaElementDecl*>(elemDecl));
    const XMLCh* const value = attrValue ? attrValue : XMLUni::fgZeroLenString;
    const XMLCh* const fullName = attDef->getFullName();
    bool valid = true;

    const XMLAttDef::DefAttTypes defType = attDef->getDefType();
    // Skipped when the declared default itself is being checked, since it would meet itself. The
    // comparison is on text, so a fixed 1.0 does not accept 1 here, whereas checkSimpleContent
    // compares element content by value.
    if ((defType == XMLAttDef::Fixed || defType == XMLAttDef::RequiredAndFixed) && !preValidation
        && !XMLString::equals(value, attDef->getValue())) {
        emitError(XMLValid::AttributeValueDoesNotMatchFIXED, fullName, value, attDef->getValue());
        valid = false;
    }

    // An empty string can fit some simple types, so those go on to their validator; the other
    // attribute types reject it outright. Returning here avoids a further error from the datatype
    // for the same empty value.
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
            // The tables have to be in place before validate runs, because the ID, IDREF and
            // ENTITY validators work against data of the whole document.
            setValidatorContexts(dv, preValidation);
            // A NOTATION value is a prefixed name, and the prefix means nothing outside its scope,
            // so the datatype gets the expanded form.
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
            // A value that the datatype rejects is an ordinary validation error, so parsing goes
            // on. What is not an XMLException is reported, marked and passed on to the caller.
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

    // The validator is shared between values, so the member type that matched this one is read off
    // straight after validation and stored with the attribute. After an error nothing is stored.
    if (valid && dv && dv->getType() == DatatypeValidator::Union)
        schemaAttDef->setMemberTypeValidator(static_cast<UnionDatatypeValidator*>(dv)->getMatchedMemberType());
    if (!valid) {
        if (decl)
            decl->setValidity(PSVIDefs::VALIDITY_INVALID);
        schemaAttDef->setValidity(PSVIDefs::VALIDITY_INVALID);
    }
    // These flags belong to the collapsing in normalizeWhiteSpace; clearing them keeps an
    // attribute value from changing how the element's first text chunk is collapsed.
    fPendingSpace = false;
    fSeenText = false;
}

// Hands document-wide tables to the validators that need them, going down through list items and
// union members, so an IDREF inside a union that is the item type of a list is reached too. Other
// types need nothing, and without a scanner nothing is set.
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
        // A default checked along with its declaration does not occur in the document, so the
        // validator gets no reference table for it.
        static_cast<IDREFDatatypeValidator*>(dv)->setIDRefList(preValidation ? 0 : scanner->getIdRefTable());
        return;
    case DatatypeValidator::List: {
        // An item type is no list; it may be a union.
        DatatypeValidator* const itemType = static_cast<ListDatatypeValidator*>(dv)->getItemTypeDTV();
        // The table belongs to the validator of the items, not to that of the list, so for a list
        // of IDREF values the recursion sets it on the item type.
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

// Rewrites a notation name as namespace, colon, local name. For "p:gif" the colon is at position
// 1, so value + 2 is "gif"; a position of -1 means no prefix, and value + 0 is the whole name. The
// result lives in fTempBuffer and holds until that buffer is next written.
const XMLCh* SchemaValidator::notationText(const XMLCh* const value)
{
    XMLScanner* const scanner = getScanner();
    XMLBuffer& prefix = getBufferMgr()->bidOnBuffer();
    int colonPos = -1;
    const unsigned int uriId = scanner->resolveQName(value, prefix, ElemStack::Mode_Element, colonPos);
    // The prefix buffer goes back to the pool at once, because from here on the namespace id is
    // enough.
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
    // toFill receives the result of this chunk alone, so the caller has to pass it on before the
    // next call with the same buffer. A null or empty chunk leaves the collapse flags as they are,
    // so an owed space stays owed.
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
    // The table of the current reader decides which characters are white space for this document;
    // the XML 1.0 table stands in when there is no reader.
    const XMLByte* const table = reader ? reader->getCharTable() : XMLChar1_0::fgCharCharsTable1_0;
    if (wsFacet == DatatypeValidator::REPLACE) {
        // Works character by character, so the length stays the same and nothing carries over from
        // one chunk to the next.
        for (const XMLCh* p = value; *p; ++p)
            toFill.append((table[*p] & XMLChar1_0::fgSpaceFlag) ? chSpace : *p);
        return;
    }

    // Collapse, across the chunks of one element: white space before the
    // first text goes, a run after text becomes one space, written only
    // when more text follows.
    for (const XMLCh* p = value; *p; ++p) {
        if (table[*p] & XMLChar1_0::fgSpaceFlag) {
            // Assigning fSeenText covers both cases: before the first text it gives false and the
            // space is dropped, after text it gives true and the space is owed. The chunks "  a "
            // and " b " yield "a" and then " b": the space owed at the end of the first is written
            // before b, and the trailing one is dropped.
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

// Normalises a complete value on its own. The collapse flags belong to the element text being
// gathered, so they are put aside, cleared for this value and restored afterwards; otherwise a
// value normalised between two chunks could add or lose a space in that text.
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
    // Clears what belongs to the element that is ending. The type stack is not touched, because
    // checkContent has popped its entry by then, and the ID flag is left to validateElement.
    fContentBuffer.clear();
    fNilRequested = false;
    fPendingSpace = false;
    fSeenText = false;
    fXsiSimpleValidator = 0;
}

// Runs at the end tag and returns -1 when the children fit, or else a position for the scanner to
// report. Errors in text, fixed value or nil are reported here; they mark the declaration invalid
// but leave the returned position alone, so -1 does not mean that the element is valid.
int SchemaValidator::checkContent(XMLElementDecl* const elemDecl, QName** const children, const unsigned int childCount)
{
    if (!elemDecl)
        ThrowXML(RuntimeException, XMLExcepts::ElementIdInvalid);
    SchemaElementDecl* const decl = static_cast<SchemaElementDecl*>(elemDecl);

    // Takes the entry that validateElement pushed for this element and puts it on the declaration.
    // One declaration serves many elements, and a nested element of the same declaration may have
    // left its own xsi:type there.
    ComplexTypeInfo* const typeInfo = fTypeInfoStack->empty() ? 0 : fTypeInfoStack->pop();
    decl->setXsiComplexTypeInfo(typeInfo);
    const ComplexTypeInfo* const declared = decl->getComplexTypeInfo();
    // The type in force decides, so an xsi:type counts before the declared type; an element with
    // neither uses the model of its declaration.
    const int model = typeInfo ? typeInfo->getContentType()
                               : (declared ? declared->getContentType() : decl->getModelType());

    bool valid = true;
    int result = -1;
    switch (model) {
    // An empty model accepts no child, so result 0 names the first one as the one that does not
    // fit.
    case SchemaElementDecl::Empty:
        // The scanner reports the child.
        if (childCount)
            result = 0;
        break;
    case SchemaElementDecl::Mixed_Simple:
    case SchemaElementDecl::Mixed_Complex:
    case SchemaElementDecl::Children: {
        // A nilled element has to be empty even where its model demands children, so the model is
        // not consulted and the children are not reported a second time.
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
            // An exception with another code does not stand for an oversized model and goes on to
            // the caller. The element state was cleared above, so it is gone on both ways out.
            if (e.getCode() != XMLExcepts::Message)
                throw;
            getScanner()->emitError(XMLErrs::ContentModelElementAmbiguous, rawNameOf(decl));
            return -1;
        }
        if (contentModel) {
            XMLScanner* const scanner = getScanner();
            const unsigned int emptyId = scanner ? scanner->getEmptyNamespaceId() : 0;
            result = contentModel->validateContent(children, childCount, emptyId);
            // Children that the first check refuses get a second one, which also receives the
            // grammar resolver and the URI pool. Its answer replaces the first, so -1 from it
            // accepts them after all.
            if (result != -1)
                result = contentModel->validateContentSpecial(children, childCount, emptyId, fGrammarResolver,
                    scanner ? scanner->getURIStringPool() : 0);
            if (result != -1)
                decl->setValidity(PSVIDefs::VALIDITY_INVALID);
        }
        // Content made of children alone has no text to compare, so the fixed value is checked for
        // the two mixed kinds.
        if (model != SchemaElementDecl::Children)
            valid = checkMixedFixedValue(decl, childCount);
        break;
    }
    case SchemaElementDecl::Simple:
    case SchemaElementDecl::Any:
        valid = checkSimpleContent(decl, model, childCount);
        break;
    default:
        // Clears the state before throwing, since the common cleanup below is not reached from
        // here.
        clearElementState();
        ThrowXML(RuntimeException, XMLExcepts::UnknownContentModelType);
    }

    // Nothing of this element reaches the next, whichever way it ended.
    clearElementState();
    if (!valid)
        decl->setValidity(PSVIDefs::VALIDITY_INVALID);
    return result;
}

bool SchemaValidator::checkMixedFixedValue(SchemaElementDecl* const decl, const unsigned int childCount)
{
    // Mixed content (any-typed content among it) fixed to a value has no
    // element children, and its text, when it has any, is that value.
    const XMLCh* const fixedValue = decl->getDefaultValue();
    // getDefaultValue serves both default and fixed values, and the FIXED flag tells them apart,
    // so a mere default passes. Nilled elements pass as well, because both callers deal with nil
    // themselves.
    if (!fixedValue || !(decl->getMiscFlags() & SchemaElementDecl::FIXED) || fNilRequested)
        return true;
    if (!childCount && (fContentBuffer.empty() || XMLString::equals(fContentBuffer.terminatedText(), fixedValue)))
        return true;
    emitError(XMLValid::ContentElementDifferentFromFixedAttribute, rawNameOf(decl));
    return false;
}

// Checks the text gathered for an element of simple or any-typed content; true means that no error
// was found. The datatype comes from a simple xsi:type if there is one, else from the complex type
// in force, else from the declaration. Any-typed content has a datatype just through xsi:type and
// otherwise goes to checkMixedFixedValue. An empty element with a default gets that default as its
// text.
bool SchemaValidator::checkSimpleContent(SchemaElementDecl* const decl, const int model, const unsigned int childCount)
{
    const bool simple = model == SchemaElementDecl::Simple;
    if (simple && childCount) {
        emitError(XMLValid::ElementNotElementChildrenWithinSimple, rawNameOf(decl));
        return false;
    }

    const XMLCh* value = fContentBuffer.terminatedText();
    const XMLCh* const dflt = decl->getDefaultValue();
    const bool fixed = (decl->getMiscFlags() & SchemaElementDecl::FIXED) != 0;
    // A nilled element must be empty (any-typed content too) and may have
    // no fixed value; it takes no default and its content is not validated.
    if (fNilRequested) {
        // A fixed value is refused even when the element is empty, because the element would have
        // to hold that value and hold nothing at once.
        if (childCount || *value || (dflt && fixed)) {
            emitError(XMLValid::ElementAttributeXsiNilTrueMust, rawNameOf(decl));
            return false;
        }
        return true;
    }

    DatatypeValidator* dv = 0;
    if (simple) {
        const ComplexTypeInfo* const xsiComplex = decl->getXsiComplexTypeInfo();
        dv = xsiComplex ? xsiComplex->getDatatypeValidator() : decl->getDatatypeValidator();
    }
    // Remembered before the pointer is cleared, because a default further down has to be validated
    // against the type the document brought in.
    const bool fromXsi = fXsiSimpleValidator != 0;
    if (fromXsi) {
        dv = fXsiSimpleValidator;
        fXsiSimpleValidator = 0;
    }
    if (!dv) {
        if (!simple)
            return checkMixedFixedValue(decl, childCount);
        emitError(XMLValid::ElementSimpletypeButNoDatatypeValidator, rawNameOf(decl));
        return false;
    }

    bool valid = true;
    try {
        setValidatorContexts(dv, false);
        // Expanding an empty name would give a text with at least the colon in it, and the test
        // for missing content below would then fail, so an empty value stays as it is.
        if (*value && dv->getType() == DatatypeValidator::NOTATION)
            value = notationText(value);
        // Covers fixed values too, since dflt holds either kind. The handler receives the default
        // as if it stood in the document, and the method ends here because the element has no text
        // of its own to validate.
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
        // Runs after a fixed mismatch as well, so a value that differs from the fixed one and also
        // breaks the datatype can give two errors.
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

// ---------------------------------------------------------------------------
//  Grammar checks before content
// ---------------------------------------------------------------------------

void SchemaValidator::preContentValidation(const bool, const bool validateDefAttr)
{
    if (!fGrammarResolver)
        return;
    RefHashTableOfEnumerator<Grammar> grammars = fGrammarResolver->getGrammarEnumerator();
    while (grammars.hasMoreElements()) {
        Grammar& grammar = grammars.nextElement();
        // Grammars of other kinds and those checked before are passed over, so a later call spends
        // its time on newly added ones.
        if (grammar.getGrammarType() != Grammar::SchemaGrammarType || grammar.isValidated())
            continue;
        SchemaGrammar& schemaGrammar = static_cast<SchemaGrammar&>(grammar);
        // Marked before the checks, and the mark stays when they report errors, so a later call
        // does not report the same errors again.
        schemaGrammar.setValidated(true);
        checkDeclarations(schemaGrammar, validateDefAttr);
        // Full checking compares content models with one another, which costs far more than the
        // pass over the declarations, so it runs on request.
        if (getScanner()->getSchemaFullChecking())
            checkFullSchema(schemaGrammar);
    }
}

// Goes through the element declarations of one grammar. The origin tells a real declaration from
// an entry that exists because an attribute list, a content model or the root name referred to it;
// those three are reported. Attributes are checked for a second ID and for notation names, and
// with validateDefAttr their default values are validated too.
void SchemaValidator::checkDeclarations(SchemaGrammar& grammar, const bool validateDefAttr)
{
    XMLScanner* const scanner = getScanner();
    RefHash3KeysIdPoolEnumerator<SchemaElementDecl> elements = grammar.getElemEnumerator();
    while (elements.hasMoreElements()) {
        SchemaElementDecl& elemDecl = elements.nextElement();
        switch (elemDecl.getOrigin()) {
        case XMLElementDecl::FromAttList:
            scanner->emitError(XMLErrs::ElementReferencedAttlistButNeverDeclared, rawNameOf(&elemDecl));
            break;
        case XMLElementDecl::FromContentModel:
            scanner->emitError(XMLErrs::ElementReferencedContentModelButNever, rawNameOf(&elemDecl));
            break;
        case XMLElementDecl::FromRootName:
            emitError(XMLValid::ElementUsedDOCTYPEButNeverDeclared, rawNameOf(&elemDecl));
            break;
        default:
            break;
        }

        if (!elemDecl.hasAttDefs())
            continue;
        XMLAttDefList& attDefs = elemDecl.getAttDefList();
        bool seenId = false;
        while (attDefs.hasMoreElements()) {
            const XMLAttDef& attDef = attDefs.nextElement();
            if (attDef.getType() == XMLAttDef::ID) {
                if (seenId) {
                    emitError(XMLValid::ElementMoreOneIDAttribute, rawNameOf(&elemDecl));
                    // Leaves the attribute loop, so the remaining attributes of this element get
                    // no checks here; the outer loop goes on with the next element.
                    break;
                }
                seenId = true;
            } else if (attDef.getType() == XMLAttDef::NOTATION && attDef.getEnumValues()) {
                checkNotationNames(grammar, attDef);
            }
            // The true argument tells validateAttrValue that the value comes from the declaration
            // and not from a document.
            if (validateDefAttr && attDef.getValue())
                validateAttrValue(&attDef, attDef.getValue(), true, &elemDecl);
        }
    }
}

// Runs the costly rules on the complex types and then on the groups. A type is tested for
// ambiguous content, for a valid restriction and for elements of one name with different types. A
// group is compared with its base group whenever it has one, without asking for a derivation
// method as checkParticleDerivation does for types.
void SchemaValidator::checkFullSchema(SchemaGrammar& grammar)
{
    XMLScanner* const scanner = getScanner();
    if (RefHashTableOf<ComplexTypeInfo>* const types = grammar.getComplexTypeRegistry()) {
        RefHashTableOfEnumerator<ComplexTypeInfo> typeEnum(types);
        while (typeEnum.hasMoreElements()) {
            ComplexTypeInfo& type = typeEnum.nextElement();
            type.checkUniqueParticleAttribution(&grammar, fGrammarResolver, scanner->getURIStringPool(), this);
            checkParticleDerivation(&grammar, &type);
            checkRefElementConsistency(&grammar, &type, 0);
        }
    }

    if (RefHashTableOf<TolvarGroupInfo>* const groups = grammar.getGroupInfoRegistry()) {
        RefHashTableOfEnumerator<TolvarGroupInfo> groupEnum(groups);
        while (groupEnum.hasMoreElements()) {
            TolvarGroupInfo& group = groupEnum.nextElement();
            if (const TolvarGroupInfo* const baseGroup = group.getBaseGroup()) {
                // The derivation rules throw at the first violation. Catching it here turns it
                // into an error at the group's own position and lets the remaining groups be
                // checked.
                try {
                    checkParticleDerivationOk(&grammar, group.getContentSpec(), group.getScope(),
                        baseGroup->getContentSpec(), baseGroup->getScope());
                } catch (const XMLException& e) {
                    fSchemaReporter.emitError(
                        XMLErrs::Message, XMLUni::fgXMLErrDomain, group.getLocator(), e.getMessage());
                }
            }
            // With null for the type, checkRefElementConsistency takes the elements, the scope and
            // the position from the group.
            if (group.getCheckElementConsistency())
                checkRefElementConsistency(&grammar, 0, &group);
        }
    }
}

// Compares a type with its base when it derives by restriction; extension adds content and is not
// subject to these rules. A type without a content tree is passed over. The base type itself goes
// along so that findElement can search its ancestors for inherited elements. A violation arrives
// as an exception and is reported at the type's position.
void SchemaValidator::checkParticleDerivation(SchemaGrammar* const currentGrammar, ComplexTypeInfo* const currentTypeInfo)
{
    const ComplexTypeInfo* const baseTypeInfo = currentTypeInfo->getBaseComplexTypeInfo();
    ContentSpecNode* const spec = currentTypeInfo->getContentSpec();
    if (currentTypeInfo->getDerivedBy() != kRestriction || !baseTypeInfo || !spec)
        return;
    try {
        checkParticleDerivationOk(currentGrammar, spec, currentTypeInfo->getScopeDefined(),
            baseTypeInfo->getContentSpec(), baseTypeInfo->getScopeDefined(), baseTypeInfo);
    } catch (const XMLException& e) {
        fSchemaReporter.emitError(
            XMLErrs::Message, XMLUni::fgXMLErrDomain, currentTypeInfo->getLocator(), e.getMessage());
    }
}

namespace {

// Two declarations of one name in one scope must agree on their type: the
// effective complex type, and the simple type of that or of the element.
bool sameTypeAs(const SchemaElementDecl* const one, const SchemaElementDecl* const other)
{
    // Types are compared by address: two separate definitions do not agree, even when they have
    // the same structure.
    if (one->getEffectiveTypeInfo() != other->getEffectiveTypeInfo())
        return false;
    const ComplexTypeInfo* const oneXsi = one->getXsiComplexTypeInfo();
    const ComplexTypeInfo* const otherXsi = other->getXsiComplexTypeInfo();
    const DatatypeValidator* const oneValidator = oneXsi ? oneXsi->getDatatypeValidator() : one->getDatatypeValidator();
    const DatatypeValidator* const otherValidator =
        otherXsi ? otherXsi->getDatatypeValidator() : other->getDatatypeValidator();
    return oneValidator == otherValidator;
}

} // namespace

// Finds elements that share a name in one content model but differ in type. For a reference to a
// global element it asks the grammar for a declaration of that name in the scope of the type or
// group, and a pair with different types is an error. Members of a substitution group can appear
// in the element's place, so they get the same test.
void SchemaValidator::checkRefElementConsistency(SchemaGrammar* const currentGrammar,
    const ComplexTypeInfo* const curTypeInfo, const TolvarGroupInfo* const curGroup)
{
    const RefVectorOf<SchemaElementDecl>* const elements =
        curTypeInfo ? curTypeInfo->getElements() : (curGroup ? curGroup->getElements() : 0);
    if (!elements)
        return;
    const int scope = curTypeInfo ? curTypeInfo->getScopeDefined() : curGroup->getScope();
    const XSDLocator* const locator = curTypeInfo ? curTypeInfo->getLocator() : curGroup->getLocator();
    RefHash2KeysTableOf<ValueVectorOf<SchemaElementDecl*>>* const substitutionGroups =
        currentGrammar->getValidSubstitutionGroups();

    const unsigned int count = elements->size();
    for (unsigned int i = 0; i < count; ++i) {
        const SchemaElementDecl* const elemDecl = elements->elementAt(i);
        if (!elemDecl->isGlobalDecl())
            continue;
        const XMLCh* const localName = elemDecl->getLocalPart();
        const SchemaElementDecl* const other = static_cast<const SchemaElementDecl*>(
            currentGrammar->getElemDecl(elemDecl->getURI(), localName, 0, static_cast<unsigned int>(scope)));
        if (other && !sameTypeAs(elemDecl, other)) {
            fSchemaReporter.emitError(
                XMLErrs::DuplicateElementDeclSameScope, XMLUni::fgXMLErrDomain, locator, localName);
            // The conflict over this name is reported, so its substitution group is not looked at.
            continue;
        }

        // The table is keyed by the local name and namespace of the element that heads the group.
        const ValueVectorOf<SchemaElementDecl*>* const members =
            substitutionGroups ? substitutionGroups->get(localName, static_cast<int>(elemDecl->getURI())) : 0;
        const unsigned int memberCount = members ? members->size() : 0;
        for (unsigned int j = 0; j < memberCount; ++j) {
            const SchemaElementDecl* const member = members->elementAt(j);
            const SchemaElementDecl* const found = static_cast<const SchemaElementDecl*>(currentGrammar->getElemDecl(
                member->getURI(), member->getLocalPart(), 0, static_cast<unsigned int>(scope)));
            if (found && !sameTypeAs(member, found))
                fSchemaReporter.emitError(
                    XMLErrs::DuplicateElementDeclSameScope, XMLUni::fgXMLErrDomain, locator, localName);
        }
    }
}

// ---------------------------------------------------------------------------
//  Particle derivation rules
// ---------------------------------------------------------------------------

namespace {

// Keeps the low four bits, so types that differ above them count as one kind: 0x16 and 0x06 both
// give 6. The wildcard tests depend on this.
inline int kindOf(const ContentSpecNode* const node)
{
    return node->getType() & 0x0f;
}

// Expects a value from kindOf, because it compares for equality; a raw type with higher bits set
// could be missed.
inline bool isWildcardKind(const int kind)
{
    return kind == ContentSpecNode::Any || kind == ContentSpecNode::AnyOther || kind == ContentSpecNode::AnyNamespace;
}

inline bool isGroupType(const int type)
{
    return type == ContentSpecNode::Sequence || type == ContentSpecNode::Choice || type == ContentSpecNode::All;
}

// Range [min1, max1] within [min2, max2]; -1 is unbounded.
bool isOccurrenceRangeOK(const int min1, const int max1, const int min2, const int max2)
{
    // With -1 as unbounded, the maximum cannot be compared as a plain number: [1, -1] does not fit
    // in [0, 5], although -1 is less than 5. [1, 2] fits in [0, -1], as that base has no upper
    // limit.
    return min1 >= min2 && (max2 == -1 || (max1 != -1 && max1 <= max2));
}

// A bound times a count, in 64 bits: a minimum past INT_MAX is INT_MAX, a
// maximum past it (or an unbounded one) is unbounded.
int scaledMin(const int min, const unsigned int count)
{
    // 1500000000 times 2 is 3000000000, which is past 2147483647 and becomes 2147483647; the same
    // product in 32-bit int would overflow.
    const std::int64_t scaled = static_cast<std::int64_t>(min) * count;
    return scaled > INT_MAX ? INT_MAX : static_cast<int>(scaled);
}

// Turning an overflow into unbounded does not loosen the check: an unbounded range fits just an
// unbounded base, and a finite base maximum is an int that the real product would exceed as well.
int scaledMax(const int max, const unsigned int count)
{
    if (max == -1)
        return -1;
    const std::int64_t scaled = static_cast<std::int64_t>(max) * count;
    return scaled > INT_MAX ? -1 : static_cast<int>(scaled);
}

// The particles of a base group that a derived particle may map onto, in
// the group's order. An element fits only an element of its own name (any
// other pairing of two elements fails on the name), while a wildcard or a
// group of the base may take anything; so past a few particles the base's
// elements are indexed by name and a derived element tries only those of
// its name and the others. Without the index, mapping n particles onto n
// would try every pair.
class MappingCandidates {
public:
    // Keeps a reference to baseNodes, so that list has to outlive the object and stay unchanged.
    // Below 16 particles no index is built and findFirst scans the list. From 16 on, elements are
    // filed by name and namespace and the rest goes to fOthers; the lists hold positions in
    // increasing order, which findFirst depends on.
    MappingCandidates(const ValueVectorOf<ContentSpecNode*>& baseNodes, MemoryManager* const manager)
        : fBaseNodes(baseNodes)
        , fByName(0)
        , fOthers(8, manager)
    {
        const unsigned int count = baseNodes.size();
        if (count < kIndexFrom)
            return;
        // count | 1 gives an odd number of at least count: 16 becomes 17, and 17 stays 17.
        fByName = new (manager) RefHash2KeysTableOf<ValueVectorOf<unsigned int>>(count | 1, true, manager);
        for (unsigned int j = 0; j < count; ++j) {
            ContentSpecNode* const node = baseNodes.elementAt(j);
            if (node->getType() != ContentSpecNode::Leaf) {
                fOthers.addElement(j);
                continue;
            }
            const QName* const name = node->getElement();
            XMLCh* const localName = const_cast<XMLCh*>(name->getLocalPart());
            const int uri = static_cast<int>(name->getURI());
            ValueVectorOf<unsigned int>* indexes = fByName->get(localName, uri);
            // One element name may occur several times in a group, so a name leads to a list of
            // positions and not to a single one.
            if (!indexes) {
                indexes = new (manager) ValueVectorOf<unsigned int>(2, manager);
                fByName->put(localName, uri, indexes);
            }
            indexes->addElement(j);
        }
    }
    ~MappingCandidates() { delete fByName; }

    // A copy would hold the same index pointer, and the two destructors would free it twice.
    MappingCandidates(const MappingCandidates&) = delete;
    MappingCandidates& operator=(const MappingCandidates&) = delete;

    // Calls tryOne(j) for the candidates j of derived in increasing order
    // until one answers true; answers whether one did.
    template <class TryOne>
    bool findFirst(const ContentSpecNode* const derived, TryOne tryOne) const
    {
        const unsigned int count = fBaseNodes.size();
        // A derived group or wildcard has no element name to look up, so without a name, as
        // without an index, the base particles are tried one by one.
        if (!fByName || derived->getType() != ContentSpecNode::Leaf) {
            for (unsigned int j = 0; j < count; ++j) {
                if (tryOne(j))
                    return true;
            }
            return false;
        }
        const QName* const name = derived->getElement();
        const ValueVectorOf<unsigned int>* const named =
            fByName->get(name->getLocalPart(), static_cast<int>(name->getURI()));
        const unsigned int namedCount = named ? named->size() : 0;
        const unsigned int otherCount = fOthers.size();
        unsigned int n = 0;
        unsigned int o = 0;
        // Merges two increasing lists. With named positions 1 and 5 and another particle at 3, the
        // calls come as 1, 3, 5: the order of a plain scan with the hopeless names left out. The
        // order matters to checkRecurseUnordered, where the first match decides.
        while (n < namedCount || o < otherCount) {
            // When the others are used up, the loop condition guarantees that a named position is
            // left, so named is not read while it is null.
            const bool takeNamed = o == otherCount || (n < namedCount && named->elementAt(n) < fOthers.elementAt(o));
            const unsigned int j = takeNamed ? named->elementAt(n++) : fOthers.elementAt(o++);
            if (tryOne(j))
                return true;
        }
        return false;
    }

private:
    static constexpr unsigned int kIndexFrom = 16;

    const ValueVectorOf<ContentSpecNode*>& fBaseNodes;
    RefHash2KeysTableOf<ValueVectorOf<unsigned int>>* fByName;
    ValueVectorOf<unsigned int> fOthers;
};

} // namespace

// Tests whether one particle validly restricts another. The kinds of the two pick the rule, and
// the rules for groups come back here for their members. It returns normally when the rule holds
// and throws a RuntimeException when it does not, so a caller that tries several base particles
// reads the exception as "no match". Missing derived content is accepted, while derived content
// without a base is refused. toCheckOccurrence is false when the caller has already compared the
// range as part of a total.
void SchemaValidator::checkParticleDerivationOk(SchemaGrammar* const currentGrammar, ContentSpecNode* const curNode,
    const int derivedScope, ContentSpecNode* const baseNode, const int baseScope,
    const ComplexTypeInfo* const baseInfo, const bool toCheckOccurrence)
{
    if (curNode && !baseNode)
        ThrowXML(RuntimeException, XMLExcepts::ParticleDerivationRestrictionDerivedComplexTypeContent);
    if (!curNode)
        return;

    ParticleList derivedNodes(8, fMemoryManager);
    ParticleList baseNodes(8, fMemoryManager);
    ContentSpecNode* derived = curNode;
    ContentSpecNode* base = baseNode;
    // Both particles are simplified first, so a sequence that occurs once and holds one element is
    // compared as that element. The lists receive the flattened members, which the group rules use
    // in place of the two-way nodes of the tree.
    if (isGroupType(derived->getType()))
        derived = checkForPointlessOccurrences(derived, derived->getType(), derivedNodes);
    if (isGroupType(base->getType()))
        base = checkForPointlessOccurrences(base, base->getType(), baseNodes);

    const int derivedKind = kindOf(derived);
    const int baseKind = kindOf(base);
    const bool baseIsWildcard = isWildcardKind(baseKind);
    const bool baseIsGroup = baseKind == ContentSpecNode::Choice || baseKind == ContentSpecNode::Sequence
        || baseKind == ContentSpecNode::All;
    // No rule covers a base of another kind: it is an error against a derived kind that the switch
    // handles and is let through otherwise.
    if (!baseIsWildcard && !baseIsGroup && baseKind != ContentSpecNode::Leaf) {
        if (derivedKind == ContentSpecNode::Leaf || isWildcardKind(derivedKind) || isGroupType(derivedKind))
            ThrowXML(RuntimeException, XMLExcepts::ParticleDerivationInvalidContentSpecNode);
        return;
    }

    switch (derivedKind) {
    case ContentSpecNode::Leaf:
        if (baseKind == ContentSpecNode::Leaf)
            checkNameAndTypeOK(currentGrammar, derived, derivedScope, base, baseScope, baseInfo);
        else if (baseIsWildcard)
            checkNSCompat(derived, base, toCheckOccurrence);
        else
            checkRecurseAsIfGroup(currentGrammar, derived, derivedScope, base, baseNodes, baseScope, baseInfo);
        return;
    case ContentSpecNode::Any:
    case ContentSpecNode::AnyOther:
    case ContentSpecNode::AnyNamespace:
        // A wildcard can restrict another wildcard and nothing else, since it admits names that a
        // base of elements or groups does not promise.
        if (!baseIsWildcard)
            ThrowXML(RuntimeException, XMLExcepts::ForbiddenRestrictionAnyChoiceSeqAll);
        checkNSSubset(derived, base);
        return;
    case ContentSpecNode::All:
        if (baseIsWildcard)
            checkNSRecurseCheckCardinality(
                currentGrammar, derived, derivedNodes, derivedScope, base, toCheckOccurrence);
        else if (baseKind == ContentSpecNode::All)
            checkRecurse(currentGrammar, derived, derivedNodes, derivedScope, base, baseNodes, baseScope, baseInfo);
        else
            ThrowXML(RuntimeException, XMLExcepts::ForbiddenRestrictionAllChoiceSeqElt);
        return;
    case ContentSpecNode::Choice:
        if (baseIsWildcard)
            checkNSRecurseCheckCardinality(
                currentGrammar, derived, derivedNodes, derivedScope, base, toCheckOccurrence);
        else if (baseKind == ContentSpecNode::Choice)
            checkRecurse(
                currentGrammar, derived, derivedNodes, derivedScope, base, baseNodes, baseScope, baseInfo, true);
        else
            ThrowXML(RuntimeException, XMLExcepts::ForbiddenRestrictionChoiceAllSeqLeaf);
        return;
    // A sequence has a rule for each kind of base group: a choice has to be repeated often enough
    // to supply the members, another sequence is matched in order, and an all group takes the
    // members in whatever order they come.
    case ContentSpecNode::Sequence:
        if (baseIsWildcard)
            checkNSRecurseCheckCardinality(
                currentGrammar, derived, derivedNodes, derivedScope, base, toCheckOccurrence);
        else if (baseKind == ContentSpecNode::Choice)
            checkMapAndSum(currentGrammar, derived, derivedNodes, derivedScope, base, baseNodes, baseScope, baseInfo);
        else if (baseKind == ContentSpecNode::Sequence)
            checkRecurse(currentGrammar, derived, derivedNodes, derivedScope, base, baseNodes, baseScope, baseInfo);
        else if (baseKind == ContentSpecNode::All)
            checkRecurseUnordered(
                currentGrammar, derived, derivedNodes, derivedScope, base, baseNodes, baseScope, baseInfo);
        else
            ThrowXML(RuntimeException, XMLExcepts::ForbiddenRestrictionSequenceElt);
        return;
    default:
        return;
    }
}

// Compares two elements: name, occurrence range, then the declarations behind them. The derived
// one may not add nillable, has to keep a fixed value, may block more but not less, may not add
// identity constraints and needs a type restricted from the base's. Where the grammar or a
// declaration cannot be found, the comparison ends there without an error.
void SchemaValidator::checkNameAndTypeOK(SchemaGrammar* const currentGrammar,
    const ContentSpecNode* const derivedSpecNode, const int derivedScope, const ContentSpecNode* const baseSpecNode,
    const int baseScope, const ComplexTypeInfo* const baseInfo)
{
    const QName* const derivedName = derivedSpecNode->getElement();
    const QName* const baseName = baseSpecNode->getElement();
    const XMLCh* const derivedLocal = derivedName->getLocalPart();
    const XMLCh* const baseLocal = baseName->getLocalPart();
    const unsigned int derivedURI = derivedName->getURI();
    if (!XMLString::equals(derivedLocal, baseLocal) || derivedURI != baseName->getURI())
        ThrowXML(RuntimeException, XMLExcepts::NameAndTypeOKElementNameUriRestrictionDoes);
    // A leaf with this id stands for text and has no element declaration, so equal names are
    // enough.
    if (derivedURI == XMLElementDecl::fgPCDataElemId)
        return;
    if (!isOccurrenceRangeOK(derivedSpecNode->getMinOccurs(), derivedSpecNode->getMaxOccurs(),
            baseSpecNode->getMinOccurs(), baseSpecNode->getMaxOccurs()))
        ThrowXML1(RuntimeException, XMLExcepts::OccurrenceRangeNotValidRestrictionBase, derivedLocal);

    XMLScanner* const scanner = getScanner();
    SchemaGrammar* grammar = currentGrammar;
    // Names in no namespace stay with the current grammar, because unqualified local elements are
    // declared there; for another namespace its own grammar is fetched. If that is missing or not
    // of the schema kind, the comparison ends below.
    if (derivedURI != scanner->getEmptyNamespaceId()) {
        Grammar* const found = fGrammarResolver
            ? fGrammarResolver->getGrammar(scanner->getURIStringPool()->getValueForId(derivedURI))
            : 0;
        grammar = found && found->getGrammarType() == Grammar::SchemaGrammarType ? static_cast<SchemaGrammar*>(found) : 0;
    }
    if (!grammar)
        return;

    const SchemaElementDecl* const derivedDecl = findElement(derivedScope, derivedURI, derivedLocal, grammar);
    // Both lookups can use derivedURI, as the namespaces were found equal above. The base lookup
    // also gets baseInfo, because the element may have been declared in a type further up the
    // chain.
    const SchemaElementDecl* const baseDecl = findElement(baseScope, derivedURI, baseLocal, grammar, baseInfo);
    if (!derivedDecl || !baseDecl)
        return;

    const int derivedFlags = derivedDecl->getMiscFlags();
    const int baseFlags = baseDecl->getMiscFlags();
    if (!(baseFlags & SchemaElementDecl::NILLABLE) && (derivedFlags & SchemaElementDecl::NILLABLE))
        ThrowXML1(RuntimeException, XMLExcepts::NameAndTypeOKElementNillableRestrictionWhileNot, derivedLocal);

    const XMLCh* const baseDefault = baseDecl->getDefaultValue();
    if (baseDefault && (baseFlags & SchemaElementDecl::FIXED)) {
        const XMLCh* const derivedDefault = derivedDecl->getDefaultValue();
        // Being fixed is not enough: the two values have to agree as text, so 1 and 1.0 count as
        // different here.
        if (!(derivedFlags & SchemaElementDecl::FIXED) || !XMLString::equals(derivedDefault, baseDefault))
            ThrowXML1(RuntimeException, XMLExcepts::NameAndTypeOKElementEitherNotFixedNot, derivedLocal);
    }

    const int baseBlockSet = baseDecl->getBlockSet();
    // The derived set has to contain the base's. With base bits 6 and derived bits 4 the AND gives
    // 4, which is not 6, and the restriction is refused; derived bits 7 would pass.
    if ((derivedDecl->getBlockSet() & baseBlockSet) != baseBlockSet)
        ThrowXML1(RuntimeException, XMLExcepts::NameAndTypeOKDisallowedSubstitutionsElementNotSuperset, derivedLocal);

    checkICRestriction(derivedDecl, baseDecl, derivedLocal, baseLocal);
    checkTypesOK(derivedDecl, baseDecl, derivedLocal);
}

// Looks in the given scope, then in scope -1, then in the scopes of complexTypeInfo and its base
// types, and returns the first declaration found or null. The last step serves inherited elements,
// which are found under the scope of the type that declared them.
SchemaElementDecl* SchemaValidator::findElement(const int scope, const unsigned int uriIndex, const XMLCh* const name,
    SchemaGrammar* const grammar, const ComplexTypeInfo* const complexTypeInfo)
{
    XMLElementDecl* found = grammar->getElemDecl(uriIndex, name, 0, static_cast<unsigned int>(scope));
    if (!found)
        found = grammar->getElemDecl(uriIndex, name, 0, static_cast<unsigned int>(-1));
    for (const ComplexTypeInfo* type = complexTypeInfo; !found && type; type = type->getBaseComplexTypeInfo())
        found = grammar->getElemDecl(uriIndex, name, 0, static_cast<unsigned int>(type->getScopeDefined()));
    return static_cast<SchemaElementDecl*>(found);
}

// A restriction may drop identity constraints but not add one. A larger count is refused at once
// with a message of its own; then each derived constraint has to equal one of the base's, in
// whatever order. The constraints are compared by content and not by address.
void SchemaValidator::checkICRestriction(const SchemaElementDecl* const derivedElemDecl,
    const SchemaElementDecl* const baseElemDecl, const XMLCh* const derivedElemName, const XMLCh* const baseElemName)
{
    const unsigned int derivedCount = derivedElemDecl->getIdentityConstraintCount();
    const unsigned int baseCount = baseElemDecl->getIdentityConstraintCount();
    if (derivedCount > baseCount)
        ThrowXML2(RuntimeException, XMLExcepts::NameAndTypeOKDerivedElementFewerIdentityConstraints, derivedElemName,
            baseElemName);
    for (unsigned int i = 0; i < derivedCount; ++i) {
        const IdentityConstraint* const derivedIC = derivedElemDecl->getIdentityConstraintAt(i);
        bool found = false;
        for (unsigned int j = 0; j < baseCount && !found; ++j)
            found = *derivedIC == *baseElemDecl->getIdentityConstraintAt(j);
        if (!found)
            ThrowXML2(RuntimeException, XMLExcepts::NameAndTypeOKDerivedElementIdentityConstraintDoes,
                derivedElemName, baseElemName);
    }
}

namespace {

// The effective complex type decides when there is one; an element without it answers with the
// model of its declaration.
int modelOf(const SchemaElementDecl* const decl)
{
    const ComplexTypeInfo* const type = decl->getEffectiveTypeInfo();
    return type ? type->getContentType() : decl->getModelType();
}

const DatatypeValidator* validatorOf(const SchemaElementDecl* const decl)
{
    const ComplexTypeInfo* const xsiType = decl->getXsiComplexTypeInfo();
    return xsiType ? xsiType->getDatatypeValidator() : decl->getDatatypeValidator();
}

} // namespace

// Decides whether the derived element's type restricts the base element's. A base with an Any
// model accepts whatever comes. Two plain simple types are compared through their datatype
// validators. Complex types are followed from the derived one up to the base, and each step on the
// way has to be a restriction.
void SchemaValidator::checkTypesOK(const SchemaElementDecl* const derivedElemDecl,
    const SchemaElementDecl* const baseElemDecl, const XMLCh* const derivedElemName)
{
    const int baseModel = modelOf(baseElemDecl);
    if (baseModel == SchemaElementDecl::Any)
        return;
    const ComplexTypeInfo* const derivedType = derivedElemDecl->getEffectiveTypeInfo();
    const ComplexTypeInfo* const baseType = baseElemDecl->getEffectiveTypeInfo();
    if (modelOf(derivedElemDecl) == SchemaElementDecl::Simple) {
        if (baseModel != SchemaElementDecl::Simple)
            ThrowXML1(RuntimeException, XMLExcepts::NameAndTypeOKElementTypeDoesNotDerive, derivedElemName);
        // Simple content can also come from a complex type, which goes on to the walk below. This
        // branch is for an element with a plain simple type, and a base with a complex type cannot
        // match it.
        if (!derivedType) {
            DatatypeValidator* const baseValidator = const_cast<DatatypeValidator*>(validatorOf(baseElemDecl));
            if (baseType || !baseValidator || !baseValidator->isSubstitutableBy(validatorOf(derivedElemDecl)))
                ThrowXML1(RuntimeException, XMLExcepts::NameAndTypeOKElementTypeDoesNotDerive, derivedElemName);
            return;
        }
    }
    // The same type, or no complex type on either side, is no change and hence accepted.
    if (derivedType == baseType)
        return;
    for (const ComplexTypeInfo* type = derivedType; type; type = type->getBaseComplexTypeInfo()) {
        // Tested before the derivation method, because how the base itself was derived does not
        // matter. An extension on the way ends the walk, even if the base lies further up.
        if (type == baseType)
            return;
        if (type->getDerivedBy() != kRestriction)
            break;
    }
    ThrowXML1(RuntimeException, XMLExcepts::NameAndTypeOKElementTypeDoesNotDerive, derivedElemName);
}

// Fits an element under a wildcard: its namespace has to be admitted, and its local name serves
// just for messages. The range test is left out when the element belongs to a group whose total
// range was compared before.
void SchemaValidator::checkNSCompat(
    const ContentSpecNode* const derivedSpecNode, const ContentSpecNode* const baseSpecNode, const bool toCheckOccurrence)
{
    const QName* const derivedName = derivedSpecNode->getElement();
    if (toCheckOccurrence
        && !isOccurrenceRangeOK(derivedSpecNode->getMinOccurs(), derivedSpecNode->getMaxOccurs(),
            baseSpecNode->getMinOccurs(), baseSpecNode->getMaxOccurs()))
        ThrowXML1(RuntimeException, XMLExcepts::OccurrenceRangeNotValidRestrictionBase, derivedName->getLocalPart());
    if (!wildcardEltAllowsNamespace(baseSpecNode, derivedName->getURI()))
        ThrowXML1(RuntimeException, XMLExcepts::NSCompatNamespaceNotAllowedWildcardBase, derivedName->getLocalPart());
}

bool SchemaValidator::wildcardEltAllowsNamespace(const ContentSpecNode* const baseSpecNode, const unsigned int derivedURI)
{
    const unsigned int baseURI = baseSpecNode->getElement()->getURI();
    switch (kindOf(baseSpecNode)) {
    case ContentSpecNode::Any:
        return true;
    case ContentSpecNode::AnyNamespace:
        return derivedURI == baseURI;
    case ContentSpecNode::AnyOther:
        // Differing from the wildcard's namespace is not enough: names in no namespace are kept
        // out as well.
        return derivedURI != baseURI && derivedURI != getScanner()->getEmptyNamespaceId();
    default:
        return false;
    }
}

void SchemaValidator::checkNSSubset(const ContentSpecNode* const derivedSpecNode, const ContentSpecNode* const baseSpecNode)
{
    if (!isOccurrenceRangeOK(derivedSpecNode->getMinOccurs(), derivedSpecNode->getMaxOccurs(),
            baseSpecNode->getMinOccurs(), baseSpecNode->getMaxOccurs()))
        ThrowXML(RuntimeException, XMLExcepts::WildcardsOccurrenceRangeNotRestrictionBase);
    if (!isWildCardEltSubset(derivedSpecNode, baseSpecNode))
        ThrowXML(RuntimeException, XMLExcepts::WildcardNotSubsetCorrespondingWildcardBase);
}

bool SchemaValidator::isWildCardEltSubset(
    const ContentSpecNode* const derivedSpecNode, const ContentSpecNode* const baseSpecNode)
{
    const int baseKind = kindOf(baseSpecNode);
    // Such a base contains whatever the derived wildcard admits, so that one is not looked at.
    if (baseKind == ContentSpecNode::Any)
        return true;
    const int derivedKind = kindOf(derivedSpecNode);
    const unsigned int derivedURI = derivedSpecNode->getElement()->getURI();
    const unsigned int baseURI = baseSpecNode->getElement()->getURI();
    if (derivedKind == ContentSpecNode::AnyOther && baseKind == ContentSpecNode::AnyOther)
        return derivedURI == baseURI;
    if (derivedKind == ContentSpecNode::AnyNamespace) {
        if (baseKind == ContentSpecNode::AnyNamespace)
            return derivedURI == baseURI;
        if (baseKind == ContentSpecNode::AnyOther)
            return derivedURI != baseURI;
    }
    // Reached, for instance, by a derived wildcard for any namespace under a base that is
    // narrower.
    return false;
}

// Fits a group under a wildcard. The wildcard counts elements, so its range is compared with the
// total range of the group and not with that of the single members. For a sequence of a and b
// under a wildcard with range 2..2, the total 2..2 fits, while a alone with 1..1 would not; that
// is why the members are checked with false for the occurrence test. Scope -1 and no type are
// passed, as a wildcard has no declaration to look up.
void SchemaValidator::checkNSRecurseCheckCardinality(SchemaGrammar* const currentGrammar,
    const ContentSpecNode* const derivedSpecNode, const ParticleList& derivedNodes, const int derivedScope,
    ContentSpecNode* const baseSpecNode, const bool toCheckOccurrence)
{
    if (toCheckOccurrence
        && !isOccurrenceRangeOK(derivedSpecNode->getMinTotalRange(), derivedSpecNode->getMaxTotalRange(),
            baseSpecNode->getMinOccurs(), baseSpecNode->getMaxOccurs()))
        ThrowXML(RuntimeException, XMLExcepts::GroupsOccurrenceRangeNotRestrictionBase);
    const unsigned int count = derivedNodes.size();
    for (unsigned int i = 0; i < count; ++i)
        checkParticleDerivationOk(currentGrammar, derivedNodes.elementAt(i), derivedScope, baseSpecNode, -1, 0, false);
}

// Maps derived members onto base members in order. next just moves forward, so a base member
// serves once and the order is kept. With base (a, b?, c) and derived (a, c), a takes the first; c
// fails on b, which may be skipped because its minimum is 0, and takes the third. With toLax, used
// for choices, required members may be skipped too, since a restricted choice may lose
// alternatives.
void SchemaValidator::checkRecurse(SchemaGrammar* const currentGrammar, const ContentSpecNode* const derivedSpecNode,
    const ParticleList& derivedNodes, const int derivedScope, const ContentSpecNode* const baseSpecNode,
    const ParticleList& baseNodes, const int baseScope, const ComplexTypeInfo* const baseInfo, const bool toLax)
{
    if (!isOccurrenceRangeOK(derivedSpecNode->getMinOccurs(), derivedSpecNode->getMaxOccurs(),
            baseSpecNode->getMinOccurs(), baseSpecNode->getMaxOccurs()))
        ThrowXML(RuntimeException, XMLExcepts::OccurrenceRangeGroupNotValidRestriction);

    const unsigned int derivedCount = derivedNodes.size();
    const unsigned int baseCount = baseNodes.size();
    unsigned int next = 0;
    for (unsigned int i = 0; i < derivedCount; ++i) {
        ContentSpecNode* const derived = derivedNodes.elementAt(i);
        bool matched = false;
        while (next < baseCount && !matched) {
            ContentSpecNode* const base = baseNodes.elementAt(next++);
            try {
                // A thrown exception is the answer no and not a fault, so it is dropped and the
                // search goes on with the next base member if this one may be skipped.
                checkParticleDerivationOk(currentGrammar, derived, derivedScope, base, baseScope, baseInfo);
                matched = true;
            } catch (const XMLException&) {
                // A required base particle cannot be skipped.
                if (!toLax && base->getMinTotalRange() != 0)
                    break;
            }
        }
        if (!matched)
            ThrowXML(RuntimeException, XMLExcepts::RecurseNotCompleteFunctionalMappingBetween);
    }
    if (toLax)
        return;
    // Base members after the last match are absent from the derived group, so each of them has to
    // permit that.
    for (; next < baseCount; ++next) {
        if (baseNodes.elementAt(next)->getMinTotalRange() != 0)
            ThrowXML(RuntimeException, XMLExcepts::RecurseNotCompleteFunctionalMappingBetween);
    }
}

// Maps a derived sequence onto a base all group, where order is free: a derived member searches
// the base from the start, and a base member may be taken once. Members left over have to permit
// absence. For base all (a, b?) the sequence (b, a) passes, while (b) alone fails because a is
// required.
void SchemaValidator::checkRecurseUnordered(SchemaGrammar* const currentGrammar,
    const ContentSpecNode* const derivedSpecNode, const ParticleList& derivedNodes, const int derivedScope,
    const ContentSpecNode* const baseSpecNode, const ParticleList& baseNodes, const int baseScope,
    const ComplexTypeInfo* const baseInfo)
{
    if (!isOccurrenceRangeOK(derivedSpecNode->getMinOccurs(), derivedSpecNode->getMaxOccurs(),
            baseSpecNode->getMinOccurs(), baseSpecNode->getMaxOccurs()))
        ThrowXML(RuntimeException, XMLExcepts::OccurrenceRangeGroupNotValidRestriction);

    const unsigned int derivedCount = derivedNodes.size();
    const unsigned int baseCount = baseNodes.size();
    // Room for one entry is requested even when the base has no members, which avoids an
    // allocation of size zero. The janitor frees the array also when a rule below throws.
    bool* const mapped = static_cast<bool*>(fMemoryManager->allocate((baseCount ? baseCount : 1) * sizeof(bool)));
    ArrayJanitor<bool> janMapped(mapped, fMemoryManager);
    for (unsigned int j = 0; j < baseCount; ++j)
        mapped[j] = false;

    const MappingCandidates candidates(baseNodes, fMemoryManager);
    for (unsigned int i = 0; i < derivedCount; ++i) {
        ContentSpecNode* const derived = derivedNodes.elementAt(i);
        bool matched = false;
        // The first base particle that takes it decides: one taken already
        // leaves it unmatched.
        candidates.findFirst(derived, [&](const unsigned int j) {
            try {
                checkParticleDerivationOk(
                    currentGrammar, derived, derivedScope, baseNodes.elementAt(j), baseScope, baseInfo);
            } catch (const XMLException&) {
                return false;
            }
            if (!mapped[j]) {
                mapped[j] = true;
                matched = true;
            }
            return true;
        });
        if (!matched)
            ThrowXML(RuntimeException, XMLExcepts::RecurseUnorderedNotCompleteFunctionalMappingBetween);
    }
    for (unsigned int j = 0; j < baseCount; ++j) {
        if (!mapped[j] && baseNodes.elementAt(j)->getMinTotalRange() != 0)
            ThrowXML(RuntimeException, XMLExcepts::RecurseUnorderedNotCompleteFunctionalMappingBetween);
    }
}

// Fits a derived sequence under a base choice. A choice yields one member per occurrence, so a
// sequence of n members needs n of them: two members in a 1..1 sequence count as 2..2, which a
// choice with 1..1 refuses and one with 0..unbounded takes. Several derived members may map onto
// the same alternative, so no record of taken ones is kept.
void SchemaValidator::checkMapAndSum(SchemaGrammar* const currentGrammar, const ContentSpecNode* const derivedSpecNode,
    const ParticleList& derivedNodes, const int derivedScope, const ContentSpecNode* const baseSpecNode,
    const ParticleList& baseNodes, const int baseScope, const ComplexTypeInfo* const baseInfo)
{
    const unsigned int derivedCount = derivedNodes.size();
    if (!isOccurrenceRangeOK(scaledMin(derivedSpecNode->getMinOccurs(), derivedCount),
            scaledMax(derivedSpecNode->getMaxOccurs(), derivedCount), baseSpecNode->getMinOccurs(),
            baseSpecNode->getMaxOccurs()))
        ThrowXML(RuntimeException, XMLExcepts::OccurrenceRangeGroupNotValidRestriction);

    const MappingCandidates candidates(baseNodes, fMemoryManager);
    for (unsigned int i = 0; i < derivedCount; ++i) {
        ContentSpecNode* const derived = derivedNodes.elementAt(i);
        const bool matched = candidates.findFirst(derived, [&](const unsigned int j) {
            try {
                checkParticleDerivationOk(
                    currentGrammar, derived, derivedScope, baseNodes.elementAt(j), baseScope, baseInfo);
            } catch (const XMLException&) {
                return false;
            }
            return true;
        });
        if (!matched)
            ThrowXML(RuntimeException, XMLExcepts::MapAndSumNotCompleteFunctionalMappingBetween);
    }
}

// Treats a single element under a group as if it were wrapped in a group of the base's type and
// hands both to checkRecurse. Element b under the choice (a, b) becomes the choice (b) and matches
// the second alternative; under a sequence or an all group the other base members have to be
// optional.
void SchemaValidator::checkRecurseAsIfGroup(SchemaGrammar* const currentGrammar, ContentSpecNode* const derivedSpecNode,
    const int derivedScope, const ContentSpecNode* const baseSpecNode, const ParticleList& baseNodes,
    const int baseScope, const ComplexTypeInfo* const baseInfo)
{
    // The wrapper lives for this call, and no occurrence range is set on it here. The element's
    // own range is compared when checkRecurse matches it against a member of the base.
    const ContentSpecNode asGroup(baseSpecNode->getType(), derivedSpecNode, 0, false, false, fMemoryManager);
    ParticleList derivedNodes(1, fMemoryManager);
    derivedNodes.addElement(derivedSpecNode);
    checkRecurse(currentGrammar, &asGroup, derivedNodes, derivedScope, baseSpecNode, baseNodes, baseScope, baseInfo,
        kindOf(baseSpecNode) == ContentSpecNode::Choice);
}

// Collects the particles under specNode in document order, dissolving groups that add nothing. A
// node has at most two children, so a sequence (a, b, c) can be nested as ((a, b), c); gathered
// into a sequence it comes out as a, b, c, while a choice of two inside it stays one particle. The
// explicit stack takes the place of recursion, so a deeply nested tree does not use up the call
// stack.
void SchemaValidator::gatherChildren(const int parentType, ContentSpecNode* const specNode, ParticleList& nodes)
{
    // Work items, last pushed first done: a node and the kind of the group
    // it is gathered into.
    struct Item {
        ContentSpecNode* node;
        int parentType;
    };
    detail::TreeWalkStack<Item> items(fMemoryManager);
    items.push({ specNode, parentType });
    while (!items.empty()) {
        const Item item = items.pop();
        ContentSpecNode* const node = item.node;
        if (!node)
            continue;
        const int type = node->getType();
        // A range other than 1..1 belongs to the group as a whole; dissolving the group would lose
        // the repetition, so it is kept as one particle.
        const bool flattens = type != ContentSpecNode::Leaf && !isWildcardKind(type & 0x0f)
            && node->getMinOccurs() == 1 && node->getMaxOccurs() == 1;
        if (!flattens) {
            nodes.addElement(node);
            continue;
        }
        if (node->getSecond()) {
            // Two members of another kind of group cannot join this list, or the alternatives of a
            // choice would turn into members of a sequence. A group with one child has no such
            // conflict and dissolves whatever its kind.
            if (type != item.parentType) {
                nodes.addElement(node);
                continue;
            }
            // Pushed before the first child, so that the first is popped and finished earlier and
            // the order of the document is kept.
            items.push({ node->getSecond(), type });
        }
        items.push({ node->getFirst(), type });
    }
}

// Fills nodes with the flattened members of a group and returns the node to compare: the sole
// particle when the group has one child, yields one particle and occurs exactly once, otherwise
// the group itself. A sequence of just a is thus compared as a; with maxOccurs 2 it stays a
// sequence, because its range would be lost.
ContentSpecNode* SchemaValidator::checkForPointlessOccurrences(
    ContentSpecNode* const specNode, const int nodeType, ParticleList& nodes)
{
    gatherChildren(nodeType, specNode->getFirst(), nodes);
    if (specNode->getSecond()) {
        gatherChildren(nodeType, specNode->getSecond(), nodes);
        return specNode;
    }
    if (nodes.size() == 1 && specNode->getMinOccurs() == 1 && specNode->getMaxOccurs() == 1)
        return nodes.elementAt(0);
    return specNode;
}

} // namespace tolvar
