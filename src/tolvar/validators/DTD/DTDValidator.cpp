/*
 * Checks element content and attribute values against a DTD grammar borrowed through setGrammar,
 * and fills in defaulted attributes. The grammar must be set before preContentValidation, which
 * walks the grammar's elements and entities and sends attribute defaults through
 * validateAttrValue, the same method that takes values from the document; the preValidation flag
 * tells the two uses apart. IDs and references to them meet in the scanner's reference table, so
 * that state lives outside this object and spans calls. Invalid values are reported through
 * emitError, while checkContent throws for a null declaration or an unknown model type.
 */
#include <tolvar/validators/DTD/DTDValidator.hpp>

#include <tolvar/framework/XMLAttDefList.hpp>
#include <tolvar/framework/XMLAttr.hpp>
#include <tolvar/framework/XMLRefInfo.hpp>
#include <tolvar/internal/ReaderMgr.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLChar1_0.hpp>
#include <tolvar/util/XMLChar1_1.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/DTD/DTDElementDecl.hpp>
#include <tolvar/validators/DTD/DTDGrammar.hpp>
#include <tolvar/validators/common/XMLContentModel.hpp>

#include <cstring>

namespace tolvar {

namespace {

constexpr XMLCh chColon = 0x3A;
constexpr XMLCh chSpace = 0x20;

// Values shorter than this are split in a buffer on the stack.
constexpr std::size_t kLocalValueUnits = 100;

bool isMultiValued(const XMLAttDef::AttTypes type)
{
    return type == XMLAttDef::IDREFS || type == XMLAttDef::ENTITIES || type == XMLAttDef::NMTOKENS
        || type == XMLAttDef::NOTATION || type == XMLAttDef::Enumeration;
}

// Types whose tokens must open with a name start character. NMTOKEN and NMTOKENS are left out, so
// "1a" passes for them but is reported for an ID.
bool startsWithName(const XMLAttDef::AttTypes type)
{
    return type == XMLAttDef::ID || type == XMLAttDef::IDREF || type == XMLAttDef::IDREFS
        || type == XMLAttDef::ENTITY || type == XMLAttDef::ENTITIES || type == XMLAttDef::NOTATION;
}

bool isIDKind(const XMLAttDef::AttTypes type)
{
    return type == XMLAttDef::ID || type == XMLAttDef::IDREF || type == XMLAttDef::IDREFS;
}

} // namespace

DTDValidator::DTDValidator(XMLErrorReporter* const errReporter)
    : XMLValidator(errReporter)
    , fDTDGrammar(0)
{
    reset();
}

DTDValidator::~DTDValidator() { }

Grammar* DTDValidator::getGrammar() const
{
    return fDTDGrammar;
}

void DTDValidator::setGrammar(Grammar* const aGrammar)
{
    // The cast is unchecked, so the caller must pass a DTDGrammar or null.
    fDTDGrammar = static_cast<DTDGrammar*>(aGrammar);
}

// Returns -1 when the content is accepted, otherwise the index of the child at fault. A content
// model may also return childCount, meaning that the children ended too early.
int DTDValidator::checkContent(XMLElementDecl* const elemDecl, QName** const children, const unsigned int childCount)
{
    if (!elemDecl)
        ThrowXML(RuntimeException, XMLExcepts::ElementIdInvalid);

    DTDElementDecl* const decl = static_cast<DTDElementDecl*>(elemDecl);
    switch (decl->getModelType()) {
    case DTDElementDecl::Empty:
        // With an EMPTY declaration the first child is already wrong, hence index 0.
        return childCount ? 0 : -1;
    case DTDElementDecl::Any:
        return -1;
    case DTDElementDecl::Mixed:
    case DTDElementDecl::Children: {
        XMLContentModel* model;
        try {
            model = decl->getContentModel();
        } catch (const RuntimeException& e) {
            // A model too complex to compile is reported as ambiguous, and
            // the element's content passes.
            if (e.getCode() != XMLExcepts::Message)
                throw;
            getScanner()->emitError(XMLErrs::ContentModelElementAmbiguous, decl->getFullName());
            return -1;
        }
        return model->validateContent(children, childCount, getScanner()->getEmptyNamespaceId());
    }
    default:
        ThrowXML(RuntimeException, XMLExcepts::UnknownContentModelType);
    }
}

// Fills an attribute that the document left out from its declaration. The name is split at the
// first colon; the URI id is set to 0 here, as no prefix is resolved in this method.
void DTDValidator::faultInAttr(XMLAttr& toFill, const XMLAttDef& attDef) const
{
    const XMLCh* const fullName = attDef.getFullName();
    const int colonPos = XMLString::indexOf(fullName, chColon);
    if (colonPos == -1) {
        toFill.setName(0, fullName, XMLUni::fgZeroLenString);
    } else {
        // A validator with no scanner attached falls back to the platform's memory manager.
        MemoryManager* const manager
            = getScanner() ? getScanner()->getMemoryManager() : XMLPlatformUtils::fgMemoryManager;
        // The split writes a terminator over the colon, so it needs a copy of the declaration's
        // name. For "xml:lang" colonPos is 3: the copy then reads "xml" from its start and "lang"
        // from offset 4. The janitor frees it when this block ends.
        XMLCh* const copy = XMLString::replicate(fullName, manager);
        ArrayJanitor<XMLCh> janCopy(copy, manager);
        copy[colonPos] = 0;
        toFill.setName(0, copy + colonPos + 1, copy);
    }
    toFill.setValue(attDef.getValue());
    toFill.setType(attDef.getType());
}

// Checks the grammar itself before any content is seen. It relies on both the scanner and the
// grammar being set, since neither is tested for null.
void DTDValidator::preContentValidation(const bool, const bool validateDefAttr)
{
    XMLScanner* const scanner = getScanner();
    NameIdPoolEnumerator<DTDElementDecl> elemEnum = fDTDGrammar->getElementDeclEnumerator();
    while (elemEnum.hasMoreElements()) {
        const DTDElementDecl& elemDecl = elemEnum.nextElement();
        // The origin tells how the element got into the grammar: one known just from an attribute
        // list or from another element's model has no declaration of its own.
        if (elemDecl.getOrigin() == XMLElementDecl::FromAttList)
            scanner->emitError(XMLErrs::ElementReferencedAttlistButNeverDeclared, elemDecl.getFullName());
        else if (elemDecl.getOrigin() == XMLElementDecl::FromContentModel)
            scanner->emitError(XMLErrs::ElementReferencedContentModelButNever, elemDecl.getFullName());

        if (!elemDecl.hasAttDefs())
            continue;
        XMLAttDefList& attDefs = elemDecl.getAttDefList();
        // The list carries its own cursor, so it has to be rewound before each walk or an earlier
        // walk would leave it at the end.
        attDefs.Reset();
        bool seenID = false;
        while (attDefs.hasMoreElements()) {
            const XMLAttDef& attDef = attDefs.nextElement();
            if (attDef.getType() == XMLAttDef::ID) {
                if (seenID) {
                    emitError(XMLValid::ElementMoreOneIDAttribute, elemDecl.getFullName());
                    break;
                }
                seenID = true;
            } else if (attDef.getType() == XMLAttDef::NOTATION && attDef.getEnumValues()) {
                checkNotationNames(*fDTDGrammar, attDef);
            }

            // Passing true marks the value as a default: it is not compared with itself as a FIXED
            // value, and it does not count as a use of an ID or an entity.
            if (validateDefAttr && attDef.getValue())
                validateAttrValue(&attDef, attDef.getValue(), true, &elemDecl);
        }
    }

    NameIdPoolEnumerator<DTDEntityDecl> entityEnum = fDTDGrammar->getEntityDeclEnumerator();
    while (entityEnum.hasMoreElements()) {
        const DTDEntityDecl& entity = entityEnum.nextElement();
        // Only unparsed entities carry a notation name, so parsed entities drop out at the first
        // test.
        if (entity.getNotationName() && !fDTDGrammar->getNotationDecl(entity.getNotationName()))
            emitError(XMLValid::NotationReferencedButNeverDeclared, entity.getNotationName());
    }
}

void DTDValidator::postParseValidation() { }

// Nothing to clear: the grammar pointer is replaced through setGrammar, and the ID entries belong
// to the scanner's table.
void DTDValidator::reset() { }

// Works in two stages: checks on the whole value, then a loop that cuts one token at a time, tests
// its characters and looks it up according to the type. A FIXED mismatch does not end the checks,
// but a bad name character or an unexpected space does.
void DTDValidator::validateAttrValue(
    const XMLAttDef* const attDef, const XMLCh* const attrValue, const bool preValidation, const XMLElementDecl* const)
{
    const XMLAttDef::AttTypes type = attDef->getType();
    const XMLCh* const fullName = attDef->getFullName();

    if (attDef->getDefType() == XMLAttDef::Fixed && !preValidation
        && !XMLString::equals(attrValue, attDef->getValue()))
        emitError(XMLValid::AttributeValueDoesNotMatchFIXED, fullName, attrValue, attDef->getValue());

    // CDATA puts no limit on the value, so it leaves before the test that rejects empty values.
    if (type == XMLAttDef::CDATA)
        return;
    if (!attrValue || !*attrValue) {
        emitError(XMLValid::TypeAttributeCannotEmptyValue);
        return;
    }

    const bool multiValued = isMultiValued(type);
    const bool nameFirst = startsWithName(type);
    const bool idKind = isIDKind(type);
    XMLScanner* const scanner = getScanner();
    const bool doNamespaces = scanner->getDoNamespaces();

    // The character classes of the document's version.
    const ReaderMgr* const readerMgr = getReaderMgr();
    const XMLReader* const reader = readerMgr ? readerMgr->getCurrentReader() : 0;
    // With no current reader, the table is picked by the scanner's XML version, because 1.0 and
    // 1.1 allow different name characters.
    const XMLByte* const table = reader ? reader->getCharTable()
        : scanner->getXMLVersion() == XMLReader::XMLVersion1_1 ? XMLChar1_1::fgCharCharsTable1_1
                                                               : XMLChar1_0::fgCharCharsTable1_0;

    // The tokens are cut in a copy of the value.
    std::size_t length = 0;
    while (attrValue[length])
        ++length;
    XMLCh localCopy[kLocalValueUnits];
    XMLCh* copy = localCopy;
    MemoryManager* const manager = scanner->getMemoryManager();
    ArrayJanitor<XMLCh> janCopy(0, manager);
    // The terminator needs a unit too: 99 characters just fit the 100 units on the stack, and 100
    // characters go to the heap, where the janitor frees them on every return.
    if (length >= kLocalValueUnits) {
        copy = static_cast<XMLCh*>(manager->allocate((length + 1) * sizeof(XMLCh)));
        janCopy.reset(copy, manager);
    }
    std::memcpy(copy, attrValue, (length + 1) * sizeof(XMLCh));

    XMLCh* token = copy;
    // For an IDREFS value "a1 b2" the first pass stops at offset 2, ends the token there and looks
    // up "a1"; token then moves to offset 3, and the pass over "b2" meets the terminator and
    // finishes.
    for (;;) {
        XMLCh* cur = token;
        if (nameFirst) {
            // The terminator is tested first, so an empty token is reported too. After a bad first
            // character the scan moves past it, and it is not reported a second time below.
            if (!*cur || !(table[*cur] & XMLChar1_0::fgNameStartFlag))
                emitError(XMLValid::ValuesAttributeMustNamesNameTokens, fullName);
            if (*cur)
                ++cur;
        }

        bool lastToken = false;
        for (;; ++cur) {
            const XMLCh ch = *cur;
            if (!ch) {
                lastToken = true;
                break;
            }
            // Normalisation left single spaces between tokens; any other
            // white space came from a reference and is part of a token.
            if (ch == chSpace) {
                if (multiValued)
                    break;
                emitError(XMLValid::AttributeDoesNotSupportMultipleValues, fullName);
                return;
            }
            if (doNamespaces && nameFirst && ch == chColon) {
                emitError(XMLValid::IfNamespacesEnabledInvalidAttributeType);
                continue;
            }
            if (!(table[ch] & XMLChar1_0::fgNameFlag)) {
                emitError(XMLValid::ValuesAttributeMustNamesNameTokens, fullName);
                return;
            }
        }
        *cur = 0;

        if (idKind) {
            RefHashTableOf<XMLRefInfo>* const refs = scanner->getIdRefTable();
            // An ID and the references to it share one entry, whichever comes first in the
            // document.
            XMLRefInfo* info = refs->get(token);
            if (!info) {
                info = new (manager) XMLRefInfo(token, false, false, manager);
                // The key is the entry's own name and not token, which points into a buffer that
                // is gone when this method returns.
                refs->put(const_cast<XMLCh*>(info->getRefName()), info);
            }
            if (type == XMLAttDef::ID) {
                // A second declaration of the same ID finds the flag already set by the first.
                if (info->getDeclared())
                    emitError(XMLValid::IDAlreadyUsed, token);
                info->setDeclared(true);
            } else if (!preValidation) {
                // A default that no element has taken yet is not a reference, so it must not
                // demand a matching ID.
                info->setUsed(true);
            }
        } else if ((type == XMLAttDef::ENTITY || type == XMLAttDef::ENTITIES) && !preValidation) {
            // A default need only be a name until an element takes it.
            const DTDEntityDecl* const entity = fDTDGrammar ? fDTDGrammar->getEntityDecl(token) : 0;
            if (!entity)
                emitError(XMLValid::AttributeRefersUnknownEntity, fullName, token);
            else if (!entity->getNotationName())
                emitError(XMLValid::AttributesTypeENTITYENTITIESMustRefer, fullName);
        } else if (type == XMLAttDef::NOTATION || type == XMLAttDef::Enumeration) {
            if (!XMLString::isInList(token, attDef->getEnumValues()))
                emitError(XMLValid::AttributeDoesNotMatchDefinedEnumeration, fullName);
        }

        if (!multiValued || lastToken)
            return;
        token = cur + 1;
    }
}

void DTDValidator::validateElement(const XMLElementDecl* const) { }

} // namespace tolvar
