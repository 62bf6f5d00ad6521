// Builds schema grammars by hand, the way the schema traversal fills
// them, for the tests of the grammar model, the schema validator and the
// scanners until schema documents load.
//
// Names are written "local" (the builder's target namespace), "{uri}local"
// or "{}local" (no namespace). Particles are written as short texts that
// give the traversal's trees, with bounds on the nodes:
//   a  {urn:x}b  {}c              element leaves
//   ##any  ##other  ##local  ##targetNamespace  ##{urn:x}
//                                 wildcards (any, other, one namespace),
//                                 each optionally followed by ~lax or ~skip
//   (p,q,r) (p|q|r) (p&q&r)       sequence, choice, all, leaning left as
//                                 the traversal builds them: ((p,q),r)
//   (p)                           a sequence of one particle: (p, none)
//   (p|) (p&) (p,)                a group of that kind of one particle
//   p?  p*  p+  p[2,5]  p[3,u]  p[4]   bounds on the node (u: unbounded)
// URI ids come from the builder's URI pool, filled as a scanner fills its
// own (the empty namespace first), or from a pool the test passes in.
#ifndef TOLVAR_TESTS_SUPPORT_SCHEMAGRAMMARBUILDER_HPP
#define TOLVAR_TESTS_SUPPORT_SCHEMAGRAMMARBUILDER_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/validators/schema/SchemaGrammar.hpp>

#include <memory>
#include <string>

namespace tolvar {
class GrammarResolver;
}

namespace tolvar::test {

class SchemaGrammarBuilder {
public:
    // A grammar of the target namespace ("" for none).
    explicit SchemaGrammarBuilder(const std::u16string& targetNamespace = u"urn:test", XMLStringPool* uriPool = nullptr,
        MemoryManager* manager = XMLPlatformUtils::fgMemoryManager);
    // Deletes the grammar unless it was handed over.
    ~SchemaGrammarBuilder();

    SchemaGrammarBuilder(const SchemaGrammarBuilder&) = delete;
    SchemaGrammarBuilder& operator=(const SchemaGrammarBuilder&) = delete;

    SchemaGrammar& grammar() const { return *fGrammar; }
    // Hands the grammar over; the builder may still add to it.
    SchemaGrammar* release();
    // Hands the grammar to the resolver under its target namespace.
    void registerWith(GrammarResolver& resolver);

    XMLStringPool& uris() const { return *fUris; }
    unsigned int uriId(const std::u16string& uri);
    unsigned int targetId() const { return fTargetId; }
    unsigned int emptyId() const { return fEmptyId; }
    const std::u16string& targetNamespace() const { return fTargetNamespace; }

    // A built-in simple type by local name ("string", "int"), or a type of
    // the grammar's registry by its "uri,local" key; null when unknown.
    DatatypeValidator* simpleType(const std::u16string& name) const;

    // A complex type registered under "targetNamespace,name" (anonymous,
    // under a generated name, when name is empty), of the content type,
    // with the particle (none when the text is empty) and the next scope.
    ComplexTypeInfo& complexType(const std::u16string& name, SchemaElementDecl::ModelTypes content,
        const std::string& particle = "");
    // An attribute of the type of the simple type (by simpleType's names).
    SchemaAttDef& attribute(ComplexTypeInfo& type, const std::u16string& name,
        const std::u16string& simpleTypeName = u"string", XMLAttDef::DefAttTypes defType = XMLAttDef::Implied,
        const char16_t* value = nullptr);

    // A declared element, global or local to a type's scope: untyped, of a
    // complex type (whose content type it takes), or of a simple type.
    SchemaElementDecl& element(const std::u16string& name);
    SchemaElementDecl& element(const std::u16string& name, ComplexTypeInfo& type);
    SchemaElementDecl& element(const std::u16string& name, DatatypeValidator& type);
    SchemaElementDecl& localElement(ComplexTypeInfo& scope, const std::u16string& name);
    SchemaElementDecl& localElement(ComplexTypeInfo& scope, const std::u16string& name, ComplexTypeInfo& type);
    SchemaElementDecl& localElement(ComplexTypeInfo& scope, const std::u16string& name, DatatypeValidator& type);

    // Makes member a member of head's substitution group: its head, and an
    // entry in the lists of head and of every head above it.
    void substitutes(SchemaElementDecl& member, SchemaElementDecl& head);

    // A model group registered under "targetNamespace,name". The keys of
    // groups live in the builder: keep it while the grammar lives.
    TolvarGroupInfo& group(const std::u16string& name, const std::string& particle);
    // An attribute group registered under its name.
    TolvarAttGroupInfo& attributeGroup(const std::u16string& name);

    // A particle tree from its text, owned by the caller; malformed text
    // throws std::invalid_argument.
    ContentSpecNode* particle(const std::string& text);
    std::unique_ptr<ContentSpecNode> particleOf(const std::string& text) { return std::unique_ptr<ContentSpecNode>(particle(text)); }

    // The next scope number, as the traversal hands them out.
    int nextScope() { return fScopeCounter++; }

private:
    SchemaElementDecl& declare(const std::u16string& name, int scope);
    // The URI id and local part of a name written as above.
    unsigned int splitName(const std::u16string& name, std::u16string& localPart);
    RefHash2KeysTableOf<ValueVectorOf<SchemaElementDecl*>>& substitutionGroups();

    MemoryManager* fManager;
    std::unique_ptr<XMLStringPool> fOwnUris;
    XMLStringPool* fUris;
    // The keys of the group registries, which must outlive them.
    std::unique_ptr<XMLStringPool> fKeys;
    SchemaGrammar* fGrammar;
    bool fOwnsGrammar;
    std::u16string fTargetNamespace;
    unsigned int fEmptyId;
    unsigned int fTargetId;
    int fScopeCounter;
    int fAnonymousCounter;
};

} // namespace tolvar::test

#endif
