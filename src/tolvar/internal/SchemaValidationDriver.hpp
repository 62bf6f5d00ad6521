// The schema half of the scanners that validate against XML Schema
// (IGXMLScanner and SGXMLScanner), each of which owns one and calls it from
// its hooks: the xsi attributes of a start tag, the element's declaration
// in the grammar of its namespace (the grammar and the validator switched
// for the element and put back at its end), the lax and skip wildcards of
// the parent's content model, the attribute list against the declarations
// and attribute wildcards, the identity constraints, the element's text for
// simple content, and the verdicts kept on the declarations.
//
// Only elements of a schema grammar come here; the scanner that also reads
// DTDs keeps its own DTD code for the others and says, with withDTD, that
// the grammar of a namespace without one is the document's DTD grammar and
// that the validator follows the kind of the grammar in force.
#ifndef TOLVAR_INTERNAL_SCHEMAVALIDATIONDRIVER_HPP
#define TOLVAR_INTERNAL_SCHEMAVALIDATIONDRIVER_HPP

#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/internal/ElemStack.hpp>
#include <tolvar/internal/WFXMLScanner.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/ValueVectorOf.hpp>
#include <tolvar/util/XMemory.hpp>
#include <tolvar/validators/common/Grammar.hpp>
#include <tolvar/validators/schema/SchemaAttDef.hpp>

namespace tolvar {

class ComplexTypeInfo;
class ContentLeafNameTypeVector;
class DOMElement;
class FieldActivator;
class IdentityConstraint;
class InputSource;
class SchemaElementDecl;
class SchemaGrammar;
class SchemaValidator;
class ValueStoreCache;
class XMLContentModel;
class XMLElementDecl;
class XMLValidator;
class XPathMatcherStack;

class SchemaValidationDriver : public XMemory {
public:
    // ownDTDValidator is null without DTDs. The validators stay the
    // scanner's.
    SchemaValidationDriver(WFXMLScanner& scanner, SchemaValidator* const ownSchemaValidator,
        XMLValidator* const ownDTDValidator, const bool withDTD, MemoryManager* const manager);
    ~SchemaValidationDriver();

    SchemaValidationDriver(const SchemaValidationDriver&) = delete;
    SchemaValidationDriver& operator=(const SchemaValidationDriver&) = delete;

    // The start of a document: the kind of the grammar in force is DTD
    // until a schema grammar becomes current, validation is as the scheme
    // says, the identity constraints and the validators start afresh. A
    // validator given to the scanner that handles schemas must be a
    // SchemaValidator (RuntimeException 151 otherwise).
    void reset();
    // A grammar load: no xsi attribute was seen.
    void clearXsiSeen() { fXsiSeen = false; }
    // The grammars an ended element's declaration lay in were deleted.
    void forgetEnded() { fEnded = 0; }

    // The grammar of the namespaces without one, and the root name of the
    // document type declaration (null for none).
    void setFallbackGrammar(Grammar* const grammar) { fFallbackGrammar = grammar; }
    void setDocTypeRoot(const XMLCh* const rootName) { fDocTypeRoot = rootName; }

    Grammar::GrammarTypes getGrammarKind() const { return fGrammarKind; }
    void setGrammarKind(const Grammar::GrammarTypes kind) { fGrammarKind = kind; }
    bool getXsiSeen() const { return fXsiSeen; }

    // The per-depth content-model states of lax and skip wildcards.
    unsigned int getContentStatesCapacity() const { return fContentStatesCapacity; }
    const unsigned int* getContentStates() const { return fContentStates; }
    // Doubles the per-depth states, the new half zero.
    void resizeElemState();

    // A start tag's attributes were read and its level pushed, before the
    // prefixes of its attributes are resolved: the level takes the
    // validation in force, and the schema locations and the xsi attributes
    // of the tag are read. The result tells whether the element is looked
    // up in a schema grammar: always under a schema grammar; under the DTD
    // grammar when the DTD does not name the element and the element's
    // namespace has a schema grammar. An element that is not stays the
    // DTD's.
    bool tagStarted(const XMLElementDecl& tagDecl, const unsigned int count)
    {
        // Most tags of a document no schema grammar serves: the level
        // records what is in force, and nothing else is to do.
        ElemStack& elemStack = fScanner.fElemStack;
        const unsigned int depth = elemStack.getLevel() - 1;
        if (fSchemaPossible == kNoSchema && fWithDTD && fGrammarKind == Grammar::DTDGrammarType && !fEnded && depth
            && depth < fContentStatesCapacity && !elemStack.topElement()->fBindingCount
            && !(fXsiSeen && fScanner.fPendingPrefixedAttrs->size())) {
            fCharContent.clear();
            elemStack.setValidating(fScanner.fValidate);
            fLevels[depth] = Level { 0, -1, false, false };
            elemStack.setLevelGrammar(fScanner.fGrammar);
            return false;
        }
        return startTagOfAnyGrammar(tagDecl, count);
    }
    // The tag's names are bound: the element is looked up, validated, its
    // attributes checked and defaulted (count is the number read; the new
    // one is given back), and the identity constraints started. False,
    // with nothing done, when the element turned out to be the DTD's.
    bool startTag(XMLElementDecl& tagDecl, const unsigned int uriId, const unsigned int count, unsigned int& newCount);
    // A tag the DTD takes, after the DTD code checked it.
    void dtdTagStarted();
    // The element of a schema grammar whose level was popped has ended: its
    // content is checked, its identity constraints closed, its verdict
    // folded into its parent's, and the parent's grammar, validator and
    // validation are back. The result is the declaration of the end event.
    XMLElementDecl* elementEnded(const ElemStack::StackElem* const top, const bool emptyTag);
    // Whether the element at the depth is of a schema grammar.
    bool ofSchema(const unsigned int depth) const
    {
        return depth < fContentStatesCapacity && fLevels[depth].decl;
    }
    // After an element of the DTD ended, the parent's grammar, validator
    // and validation are back. An element of the DTD changes neither but
    // when its tag switched the grammar.
    void dtdElementEnded(const unsigned int depth)
    {
        if (depth < fContentStatesCapacity && fLevels[depth].switched)
            restoreParent();
    }
    // The validator changes only with the grammar; an ended element's
    // verdict stays for its end event.
    void restoreParent()
    {
        ElemStack& elemStack = fScanner.fElemStack;
        if (elemStack.isEmpty())
            return;
        Grammar* const grammar = elemStack.getLevelGrammar();
        if (grammar && grammar != fScanner.fGrammar)
            useGrammar(grammar);
        fScanner.fValidate = elemStack.getValidating();
    }
    // The content ended.
    void contentEnded() { flush(); }

    // Compiles the schema document of the source into a new grammar, checked
    // and, with toCache, moved to the cached pool with the other grammars
    // of the load; null when the document has no root element. The grammar
    // in force does not change.
    Grammar* loadXMLSchemaGrammar(const InputSource& src, const bool toCache);

    // Character data and a CDATA section in an element of a schema grammar.
    void sendCharData(XMLBuffer& toSend);
    void sendCDSection(XMLBuffer& section);

private:
    struct Level {
        SchemaElementDecl* decl;
        int scope;
        // An element of the DTD whose tag changed the grammar.
        bool switched;
        // Nilled by xsi:nil: its children start tags give their own.
        bool nil;
    };
    struct Lookup {
        XMLElementDecl* decl;
        bool wasAdded;
        bool errorBefore;
        bool laxBefore;
    };

    // The validator in force as the schema validator (null when it is the
    // DTD one).
    SchemaValidator* schemaValidator() const;
    // Whether the validator in force is the one the scanner was given.
    bool userValidatorInForce() const;
    // The verdict an ended element left on its declaration goes, after its
    // end event was sent: done before the scanner's next step.
    void flush()
    {
        if (fEnded)
            flushEnded();
    }
    void flushEnded();
    Level& levelAt(const unsigned int depth);
    unsigned int xsiNamespaceId();
    const XMLCh* uriText(const unsigned int uriId) const;
    unsigned int targetNamespaceId(const Grammar* const grammar) const;

    // Grammars.
    bool startTagOfAnyGrammar(const XMLElementDecl& tagDecl, const unsigned int count);
    bool claimsTag(const XMLElementDecl& tagDecl);
    bool switchGrammar(const XMLCh* const uriText);
    void useGrammar(Grammar* const grammar);
    void parseSchemaLocation(const XMLCh* const value);
    void resolveSchemaGrammar(const XMLCh* const location, const XMLCh* const uri);
    // The validator in force must handle schemas: the own schema validator
    // takes over from the own DTD one; one given by the application that
    // does not is refused (RuntimeException 151).
    void takeSchemaValidator();
    // The source of a schema location: the entity handler's, else a URL or
    // a local file relative to the entity being read.
    InputSource* schemaSource(XMLBuffer& location);
    const XMLCh* identityContent(const SchemaElementDecl& decl, XMLBuffer& toFill);
    SchemaGrammar* compileSchema(DOMElement& root, const XMLCh* const systemId);
    void readXsiAttributes(const unsigned int count);

    // Start tags.
    Lookup findElementDecl(const XMLElementDecl& tagDecl, const unsigned int uriId, const int scope);
    XMLElementDecl* lookUp(const unsigned int uriId, const XMLCh* const localPart, const XMLCh* const rawName,
        const int scope) const;
    bool laxElementValidation(const QName& child, const ContentLeafNameTypeVector& leafs,
        const XMLContentModel& model, const unsigned int parentDepth);
    void giveXsiAttributes();
    void setValidationOff();
    unsigned int buildAttList(const unsigned int count, SchemaElementDecl& elemDecl);
    bool anyAttributeValidation(const SchemaAttDef& wildcard, const unsigned int uriId, bool& skip, bool& lax) const;
    // The value as the declaration's type normalises it, in toFill; false
    // when it is the value as it was.
    bool normalizeAttValue(const XMLAttDef& decl, const XMLCh* const value, XMLBuffer& toFill) const;
    void startIdentityConstraints(SchemaElementDecl& decl, const unsigned int uriId, const XMLCh* const prefix,
        const unsigned int attCount, const unsigned int depth);
    void activateSelectorFor(IdentityConstraint* const ic, const int initialDepth);
    void endIdentityConstraints(SchemaElementDecl& decl);

    // Verdicts.
    static void foldAttribute(const SchemaAttDef& attDef, SchemaElementDecl& elemDecl);
    static void foldChild(const SchemaElementDecl& child, SchemaElementDecl& parent);
    static void resetInstance(SchemaElementDecl& decl);

    // Character content.
    SchemaElementDecl* openDecl();
    void deliver(SchemaElementDecl& decl, const XMLCh* const text, const unsigned int length);
    void noCharDataAllowed(SchemaElementDecl& decl);

    WFXMLScanner& fScanner;
    SchemaValidator* fOwnSchemaValidator;
    XMLValidator* fOwnDTDValidator;
    const bool fWithDTD;
    Grammar* fFallbackGrammar;
    const XMLCh* fDocTypeRoot;
    MemoryManager* fMemoryManager;

    bool fXsiSeen;
    Grammar::GrammarTypes fGrammarKind;
    unsigned int fContentStatesCapacity;
    unsigned int* fContentStates;
    // Beside each depth's state: the open element's schema declaration
    // (null for one of the DTD) and the scope of its children's lookups.
    Level* fLevels;
    XMLBuffer fCharContent;
    XPathMatcherStack* fXPathMatchers;
    ValueStoreCache* fValueStores;
    FieldActivator* fActivator;

    // The tag being started: the parent was of a schema grammar when the
    // tag began, and the xsi:type and xsi:nil values it gave.
    bool fParentIsSchema;
    bool fXsiTypeGiven;
    bool fXsiNilGiven;
    XMLBuffer fXsiType;
    XMLBuffer fXsiNil;
    // The element that ended last, until its verdict is reset, with its
    // parent and the type the parent's instance is validated against.
    SchemaElementDecl* fEnded;
    SchemaElementDecl* fEndedParent;
    ComplexTypeInfo* fEndedParentType;
    // Per URI id, for the tags under the DTD: whether the resolver has a
    // schema grammar for the namespace, once asked this document.
    // What is known of a namespace's schema grammar, or of any.
    static constexpr unsigned char kNotAsked = 0;
    static constexpr unsigned char kNoSchema = 1;
    static constexpr unsigned char kHasSchema = 2;
    ValueVectorOf<unsigned char> fSchemaNamespaces;
    // Whether the resolver holds any schema grammar this document, once
    // asked; a grammar it gains on the way says so.
    unsigned char fSchemaPossible;
    // The last grammar namespace asked for its id: nearly every tag asks
    // for the same one. Checked against the pool before it is used.
    mutable const XMLCh* fTargetText;
    mutable unsigned int fTargetId;

    // Stands for the declaration of an attribute that has none.
    SchemaAttDef fUndeclaredAttr;
    QName fChildName;
    XMLBuffer fValueBuffer;
    XMLBuffer fNormBuffer;
};

} // namespace tolvar

#endif
