// The validator of documents checked against XML Schema. At each start tag
// it resolves xsi:type and checks abstract types and elements and
// xsi:nil; it validates attribute values and an element's character
// content by their datatypes, applying fixed and default values, and
// element children against the content model of the element's type. The
// scanner hands it the xsi attributes of a start tag before it asks for
// the element, and the element's text as it comes.
//
// Before content, every schema grammar of the parse not checked yet is
// checked once (preContentValidation): its declarations, and with full
// checking unique particle attribution, the particle restriction rules of
// derived types and redefined groups, and the consistency of same-named
// element declarations in one scope.
#ifndef TOLVAR_VALIDATORS_SCHEMA_SCHEMAVALIDATOR_HPP
#define TOLVAR_VALIDATORS_SCHEMA_SCHEMAVALIDATOR_HPP

#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/framework/XMLValidator.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/ValueStackOf.hpp>
#include <tolvar/util/ValueVectorOf.hpp>
#include <tolvar/validators/schema/XSDErrorReporter.hpp>

namespace tolvar {

class ComplexTypeInfo;
class ContentSpecNode;
class DatatypeValidator;
class GrammarResolver;
class MemoryManager;
class QName;
class SchemaElementDecl;
class SchemaGrammar;
class TolvarGroupInfo;

class SchemaValidator : public XMLValidator {
public:
    SchemaValidator(XMLErrorReporter* const errReporter = 0,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~SchemaValidator() override;

    SchemaValidator(const SchemaValidator&) = delete;
    SchemaValidator& operator=(const SchemaValidator&) = delete;

    // Closes the element validateElement opened: -1 when its content is
    // accepted or what is wrong was reported, else the index of the first
    // child the content model refuses (the child count when it ends too
    // early), which the scanner reports.
    int checkContent(
        XMLElementDecl* const elemDecl, QName** const children, const unsigned int childCount) override;
    void faultInAttr(XMLAttr& toFill, const XMLAttDef& attDef) const override;
    void preContentValidation(const bool reuseGrammar, const bool validateDefAttr = false) override;
    void postParseValidation() override;
    void reset() override;
    bool requiresNamespaces() const override { return true; }
    void validateAttrValue(const XMLAttDef* const attDef, const XMLCh* const attrValue,
        const bool preValidation = false, const XMLElementDecl* const elemDecl = 0) override;
    void validateElement(const XMLElementDecl* const elemDef) override;
    Grammar* getGrammar() const override;
    void setGrammar(Grammar* const aGrammar) override;
    bool handlesDTD() const override { return false; }
    bool handlesSchema() const override { return true; }

    // The white space of one chunk of an attribute value or of character
    // content normalised by the validator's whiteSpace facet into toFill.
    // Collapsing the chunks of one element one by one gives what collapsing
    // their joined text gives.
    void normalizeWhiteSpace(DatatypeValidator* const dv, const XMLCh* const value, XMLBuffer& toFill);
    // The same for a whole value on its own, such as an attribute's: what
    // the element's text left pending is neither used nor changed.
    void normalizeValue(DatatypeValidator* const dv, const XMLCh* const value, XMLBuffer& toFill);

    void setResolver(GrammarResolver* const grammarResolver) { fGrammarResolver = grammarResolver; }
    // The reporter of validity and of schema errors.
    void setReporter(XMLErrorReporter* const errorReporter)
    {
        setErrorReporter(errorReporter);
        fSchemaReporter.setErrorReporter(errorReporter);
    }
    void setExitOnFatal(const bool newValue) { fSchemaReporter.setExitOnFirstFatal(newValue); }
    // The xsi:type of the next start tag; the validator owns it from now on.
    void setXsiTypeName(QName* const qname);
    void setNilRequested(const bool isNil) { fNilRequested = isNil; }
    // Whether the next start tag carries xsi:nil, whatever its value.
    void setNilGiven(const bool given) { fNilGiven = given; }
    // Whether an xsi:nil value asks for nil: it is read as an xs:boolean
    // ("true" or "1") once its white space is collapsed. Needs the
    // resolver, which holds the built-in types.
    bool isNilValue(const XMLCh* const xsiNilValue);
    void appendContent(const XMLCh* const toAppend) { fContentBuffer.append(toAppend); }
    // The effective complex type of the open element (null for a simple or
    // untyped one, or with no element open).
    ComplexTypeInfo* currentTypeInfo() const;

    GrammarResolver* getResolver() const { return fGrammarResolver; }
    bool getNilRequested() const { return fNilRequested; }
    const QName* getXsiTypeName() const { return fXsiTypeName; }
    // The simple type xsi:type named on the open element, until its end.
    DatatypeValidator* getXsiSimpleValidator() const { return fXsiSimpleValidator; }
    // The character content of the open element gathered so far.
    const XMLCh* getContent() { return fContentBuffer.terminatedText(); }
    XSDErrorReporter& getSchemaReporter() { return fSchemaReporter; }
    MemoryManager* getMemoryManager() const { return fMemoryManager; }

    // The particle restriction check of one type derived by restriction; a
    // violation is reported as XMLErrs 156 at the type.
    void checkParticleDerivation(SchemaGrammar* const currentGrammar, ComplexTypeInfo* const currentTypeInfo);
    // Same-named element declarations of one scope must have one type: the
    // elements of a type (group null) or of a model group (type null).
    void checkRefElementConsistency(SchemaGrammar* const currentGrammar, const ComplexTypeInfo* const curTypeInfo,
        const TolvarGroupInfo* const curGroup = 0);
    // Throws RuntimeException with the first rule the derived particle
    // breaks as a restriction of the base particle.
    void checkParticleDerivationOk(SchemaGrammar* const currentGrammar, ContentSpecNode* const curNode,
        const int derivedScope, ContentSpecNode* const baseNode, const int baseScope,
        const ComplexTypeInfo* const baseInfo = 0, const bool toCheckOccurrence = true);

private:
    typedef ValueVectorOf<ContentSpecNode*> ParticleList;

    // The checks of preContentValidation on one grammar.
    void checkDeclarations(SchemaGrammar& grammar, const bool validateDefAttr);
    void checkFullSchema(SchemaGrammar& grammar);

    // The particle rules, each throwing on its first violation.
    void checkNameAndTypeOK(SchemaGrammar* const currentGrammar, const ContentSpecNode* const derivedSpecNode,
        const int derivedScope, const ContentSpecNode* const baseSpecNode, const int baseScope,
        const ComplexTypeInfo* const baseInfo);
    void checkNSCompat(
        const ContentSpecNode* const derivedSpecNode, const ContentSpecNode* const baseSpecNode, const bool toCheckOccurrence);
    void checkNSSubset(const ContentSpecNode* const derivedSpecNode, const ContentSpecNode* const baseSpecNode);
    void checkNSRecurseCheckCardinality(SchemaGrammar* const currentGrammar, const ContentSpecNode* const derivedSpecNode,
        const ParticleList& derivedNodes, const int derivedScope, ContentSpecNode* const baseSpecNode,
        const bool toCheckOccurrence);
    void checkRecurse(SchemaGrammar* const currentGrammar, const ContentSpecNode* const derivedSpecNode,
        const ParticleList& derivedNodes, const int derivedScope, const ContentSpecNode* const baseSpecNode,
        const ParticleList& baseNodes, const int baseScope, const ComplexTypeInfo* const baseInfo,
        const bool toLax = false);
    void checkRecurseUnordered(SchemaGrammar* const currentGrammar, const ContentSpecNode* const derivedSpecNode,
        const ParticleList& derivedNodes, const int derivedScope, const ContentSpecNode* const baseSpecNode,
        const ParticleList& baseNodes, const int baseScope, const ComplexTypeInfo* const baseInfo);
    void checkMapAndSum(SchemaGrammar* const currentGrammar, const ContentSpecNode* const derivedSpecNode,
        const ParticleList& derivedNodes, const int derivedScope, const ContentSpecNode* const baseSpecNode,
        const ParticleList& baseNodes, const int baseScope, const ComplexTypeInfo* const baseInfo);
    void checkRecurseAsIfGroup(SchemaGrammar* const currentGrammar, ContentSpecNode* const derivedSpecNode,
        const int derivedScope, const ContentSpecNode* const baseSpecNode, const ParticleList& baseNodes,
        const int baseScope, const ComplexTypeInfo* const baseInfo);
    void checkTypesOK(const SchemaElementDecl* const derivedElemDecl, const SchemaElementDecl* const baseElemDecl,
        const XMLCh* const derivedElemName);
    void checkICRestriction(const SchemaElementDecl* const derivedElemDecl, const SchemaElementDecl* const baseElemDecl,
        const XMLCh* const derivedElemName, const XMLCh* const baseElemName);
    // The declaration of the name in the scope, else at the top level,
    // else in the scopes of complexTypeInfo and its bases.
    SchemaElementDecl* findElement(const int scope, const unsigned int uriIndex, const XMLCh* const name,
        SchemaGrammar* const grammar, const ComplexTypeInfo* const complexTypeInfo = 0);
    bool isWildCardEltSubset(const ContentSpecNode* const derivedSpecNode, const ContentSpecNode* const baseSpecNode);
    bool wildcardEltAllowsNamespace(const ContentSpecNode* const baseSpecNode, const unsigned int derivedURI);
    // Appends the particles of specNode to nodes, flattening groups of the
    // parent's kind that occur exactly once. Walks with a stack of its own.
    void gatherChildren(const int parentType, ContentSpecNode* const specNode, ParticleList& nodes);
    // Gathers the particles of a group into nodes; a group of one particle
    // that occurs once answers that particle, any other the group itself.
    ContentSpecNode* checkForPointlessOccurrences(ContentSpecNode* const specNode, const int nodeType, ParticleList& nodes);

    // xsi:type of the start tag on the declaration: true when it passes.
    bool checkXsiType(SchemaElementDecl* const decl);
    bool checkXsiSimpleType(SchemaElementDecl* const decl, const XMLCh* const uriText);
    // Character content of a simple-typed or any-typed element: false when
    // it is refused.
    bool checkSimpleContent(SchemaElementDecl* const decl, const int model, const unsigned int childCount);
    // The fixed value of an element of mixed or any content: false, when it
    // is reported, for element children or another text.
    bool checkMixedFixedValue(SchemaElementDecl* const decl, const unsigned int childCount);
    // What checkContent leaves behind for the next element.
    void clearElementState();
    // Gives ENTITY, ID and IDREF validators (within lists and unions too)
    // the scanner's tables they record values in.
    void setValidatorContexts(DatatypeValidator* const dv, const bool preValidation);
    // The text of a NOTATION value, "uri:local", in fTempBuffer.
    const XMLCh* notationText(const XMLCh* const value);
    // Reports a datatype exception as XMLValid 46.
    void reportDatatypeError(const XMLException& e);

    MemoryManager* fMemoryManager;
    Grammar* fCurrentGrammar;
    GrammarResolver* fGrammarResolver;
    QName* fXsiTypeName;
    bool fNilRequested;
    bool fNilGiven;
    DatatypeValidator* fXsiSimpleValidator;
    XMLBuffer fContentBuffer;
    // Collapsed white space is owed before the element's next text.
    bool fPendingSpace;
    // Text of the element was written by the collapse already.
    bool fSeenText;
    bool fIdSeen;
    XSDErrorReporter fSchemaReporter;
    ValueStackOf<ComplexTypeInfo*>* fTypeInfoStack;
    // Type keys and NOTATION texts; kept to be reused.
    XMLBuffer fTempBuffer;
};

} // namespace tolvar

#endif
