/*
 * Turns short particle texts into content trees and fills the registries of one SchemaGrammar with
 * types, elements, attributes and groups. ParticleParser reads the texts and calls back into the
 * builder for URI ids, so the leaves of a tree and the element declarations draw on the same pool
 * and their ids can be compared. A complex type has to be built before attributes or local
 * elements are added to it, because they use its scope number and its own lists. Registries that
 * the grammar does not have yet are created on first use.
 */
#include "support/SchemaGrammarBuilder.hpp"

#include "support/TestStrings.hpp"
#include "support/TextCursor.hpp"

#include <tolvar/util/QName.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>

#include <cctype>
#include <stdexcept>

namespace tolvar::test {

namespace {

typedef ContentSpecNode::NodeTypes NodeTypes;

std::u16string widen(const std::string& ascii)
{
    // Each char becomes one UTF-16 unit with no decoding, so this suits ASCII text only.
    return std::u16string(ascii.begin(), ascii.end());
}

// A recursive descent parser over one text. particle() reads a term and its bounds, and group()
// calls particle() again for each member, so nesting follows the call stack. Unfinished nodes sit
// in unique_ptrs until they are handed on, so a throw from fail() halfway through a text frees
// what was built so far.
class ParticleParser : private TextCursor {
public:
    ParticleParser(const std::string& text, SchemaGrammarBuilder& builder, MemoryManager* manager)
        : TextCursor(text)
        , fBuilder(builder)
        , fManager(manager)
    {
    }

    ContentSpecNode* parse()
    {
        // The tree stays owned while expectEnd() checks for leftover text, and is released to the
        // caller only once the whole text is accepted.
        std::unique_ptr<ContentSpecNode> node(particle());
        expectEnd();
        return node.release();
    }

private:
    // "{uri}" when one follows; otherwise false.
    bool braced(std::string& uri)
    {
        if (fPos >= fText.size() || fText[fPos] != '{')
            return false;
        const std::size_t close = fText.find('}', fPos);
        if (close == std::string::npos)
            fail("unclosed namespace");
        // For "{urn:x}b" read from position 0, close is 6, so five characters from position 1 give
        // "urn:x" and reading goes on at 7. "{}" gives an empty uri but still returns true, which
        // is how callers tell no namespace from no braces.
        uri = fText.substr(fPos + 1, close - fPos - 1);
        fPos = close + 1;
        return true;
    }

    int number()
    {
        skipBlanks();
        const std::size_t start = fPos;
        // The cast keeps a negative char away from isdigit, whose behaviour is undefined for such
        // values. A sign is not a digit, so "-1" fails here and unbounded has to be written as u.
        while (fPos < fText.size() && std::isdigit(static_cast<unsigned char>(fText[fPos])))
            ++fPos;
        if (start == fPos)
            fail("number expected");
        return std::stoi(fText.substr(start, fPos - start));
    }

    // Elements and wildcards share this node shape: a name with an empty prefix and a URI id, told
    // apart by the node type. A wildcard passes an empty local part, since only its namespace
    // matters.
    ContentSpecNode* leafOf(const unsigned int uriId, const std::u16string& localPart, const NodeTypes type)
    {
        QName* const name = new (fManager) QName(XStr(u""), XStr(localPart.c_str()), uriId, fManager);
        ContentSpecNode* const node = new (fManager) ContentSpecNode(name, false, fManager);
        node->setType(type);
        return node;
    }

    // Runs after particle() has consumed "##". The words local and targetNamespace become the same
    // node kind as an explicit "{uri}", differing only in the URI id. For any the empty id is
    // merely a filler, while for other the id names the target namespace.
    ContentSpecNode* wildcard()
    {
        int kind;
        unsigned int uri;
        std::string text;
        if (takeWord("any")) {
            kind = ContentSpecNode::Any;
            uri = fBuilder.emptyId();
        } else if (takeWord("other")) {
            kind = ContentSpecNode::AnyOther;
            uri = fBuilder.targetId();
        } else if (takeWord("local")) {
            kind = ContentSpecNode::AnyNamespace;
            uri = fBuilder.emptyId();
        } else if (takeWord("targetNamespace")) {
            kind = ContentSpecNode::AnyNamespace;
            uri = fBuilder.targetId();
        } else if (braced(text)) {
            kind = ContentSpecNode::AnyNamespace;
            uri = fBuilder.uriId(widen(text));
        } else {
            fail("unknown wildcard");
        }
        // The suffix moves the base kind by a fixed distance, so the NodeTypes enumerators must
        // keep the lax form 16 and the skip form 32 above each of the three base kinds. Without a
        // suffix the base kind stays as it is.
        if (takeWord("~lax"))
            kind += 16;
        else if (takeWord("~skip"))
            kind += 32;
        return leafOf(uri, u"", static_cast<NodeTypes>(kind));
    }

    ContentSpecNode* element()
    {
        std::string uri;
        const bool qualified = braced(uri);
        const std::size_t start = fPos;
        // The name ends at the first character outside this set, which leaves bounds such as "?"
        // or "[" to particle(). A colon is not accepted either, so a prefixed name cannot be
        // written and a namespace needs braces.
        while (fPos < fText.size()
            && (std::isalnum(static_cast<unsigned char>(fText[fPos])) || fText[fPos] == '_' || fText[fPos] == '-'
                || fText[fPos] == '.'))
            ++fPos;
        if (start == fPos)
            fail("name expected");
        const unsigned int uriId = qualified ? fBuilder.uriId(widen(uri)) : fBuilder.targetId();
        return leafOf(uriId, widen(fText.substr(start, fPos - start)), ContentSpecNode::Leaf);
    }

    // Entered after the opening bracket. left holds the tree folded so far and right the latest
    // member, which is folded in only when another one follows. For "(p,q,r)", q goes to right;
    // reading r folds left to (p,q) and puts r in right; the closing bracket then gives ((p,q),r).
    // For "(p)" the loop body never runs, so the result is a sequence with a null second child.
    ContentSpecNode* group()
    {
        std::unique_ptr<ContentSpecNode> left(particle());
        std::unique_ptr<ContentSpecNode> right;
        NodeTypes type = ContentSpecNode::Sequence;
        char separator = 0;
        while (!take(')')) {
            skipBlanks();
            if (fPos >= fText.size())
                fail("unclosed group");
            const char c = fText[fPos++];
            // One group yields nodes of a single type, so "(a,b|c)" is refused; mixing kinds takes
            // inner brackets, as in "(a,(b|c))".
            if (separator && c != separator)
                fail("mixed separators");
            separator = c;
            // fail() throws, so the Sequence after the comma is never used as a value; it only
            // gives that branch the type the conditional needs.
            type = c == ',' ? ContentSpecNode::Sequence
                : c == '|'  ? ContentSpecNode::Choice
                : c == '&'  ? ContentSpecNode::All
                            : (fail("separator expected"), ContentSpecNode::Sequence);
            // "(p|)": a group of that kind with one particle.
            if (!right && take(')'))
                return new (fManager) ContentSpecNode(type, left.release(), nullptr, true, true, fManager);
            std::unique_ptr<ContentSpecNode> next(particle());
            if (right) {
                left.reset(new (fManager)
                        ContentSpecNode(type, left.release(), right.release(), true, true, fManager));
            }
            right = std::move(next);
        }
        return new (fManager) ContentSpecNode(type, left.release(), right.release(), true, true, fManager);
    }

    // Bounds go on the node just read, which for a bracketed term is the top node of the whole
    // group. At most one bound is taken, so in "a?*" the star is left over and the text is
    // rejected. A term without a bound keeps the occurrence values its constructor gave it.
    ContentSpecNode* particle()
    {
        skipBlanks();
        std::unique_ptr<ContentSpecNode> node;
        if (take('('))
            node.reset(group());
        else if (takeWord("##"))
            node.reset(wildcard());
        else
            node.reset(element());

        if (take('?')) {
            node->setMinOccurs(0);
            node->setMaxOccurs(1);
        } else if (take('*')) {
            node->setMinOccurs(0);
            node->setMaxOccurs(-1);
        } else if (take('+')) {
            node->setMinOccurs(1);
            node->setMaxOccurs(-1);
        } else if (take('[')) {
            const int minOccurs = number();
            // "[4]" sets both limits to 4, "[2,5]" sets 2 and 5, and "[3,u]" sets 3 and -1, the
            // value for unbounded. The two numbers are not compared with each other.
            int maxOccurs = minOccurs;
            if (take(',')) {
                skipBlanks();
                maxOccurs = takeWord("u") ? -1 : number();
            }
            if (!take(']'))
                fail("unclosed bounds");
            node->setMinOccurs(minOccurs);
            node->setMaxOccurs(maxOccurs);
        }
        return node.release();
    }

    SchemaGrammarBuilder& fBuilder;
    MemoryManager* fManager;
};

} // namespace

SchemaGrammarBuilder::SchemaGrammarBuilder(const std::u16string& targetNamespace, XMLStringPool* uriPool,
    MemoryManager* manager)
    : fManager(manager)
    , fUris(uriPool)
    , fGrammar(0)
    , fOwnsGrammar(true)
    , fTargetNamespace(targetNamespace)
    , fEmptyId(0)
    , fTargetId(0)
    , fScopeCounter(0)
    , fAnonymousCounter(0)
{
    if (!fUris) {
        // The order in which a scanner pools its first URIs.
        fOwnUris.reset(new (manager) XMLStringPool(109, manager));
        fUris = fOwnUris.get();
        fUris->addOrFind(XMLUni::fgZeroLenString);
        fUris->addOrFind(XMLUni::fgUnknownURIName);
        fUris->addOrFind(XMLUni::fgXMLURIName);
        fUris->addOrFind(XMLUni::fgXMLNSURIName);
    }
    fKeys.reset(new (manager) XMLStringPool(29, manager));
    // With the builder's own pool this finds the entry made just above. With a pool passed in, the
    // id is whatever that pool already has or assigns next, so tests should ask emptyId() and not
    // assume a number.
    fEmptyId = fUris->addOrFind(XMLUni::fgZeroLenString);
    fTargetId = uriId(targetNamespace);
    fGrammar = new (manager) SchemaGrammar(manager);
    fGrammar->setTargetNamespace(XStr(targetNamespace.c_str()));
}

SchemaGrammarBuilder::~SchemaGrammarBuilder()
{
    // This body runs before the members are destroyed, so fKeys still holds the key strings while
    // the group registries are being deleted.
    if (fOwnsGrammar)
        delete fGrammar;
}

SchemaGrammar* SchemaGrammarBuilder::release()
{
    fOwnsGrammar = false;
    return fGrammar;
}

void SchemaGrammarBuilder::registerWith(GrammarResolver& resolver)
{
    // Going through release() clears the ownership flag, so the grammar is not deleted a second
    // time by this builder.
    resolver.putGrammar(XStr(fTargetNamespace.c_str()), release());
}

unsigned int SchemaGrammarBuilder::uriId(const std::u16string& uri)
{
    return fUris->addOrFind(XStr(uri.c_str()));
}

unsigned int SchemaGrammarBuilder::splitName(const std::u16string& name, std::u16string& localPart)
{
    if (name.empty() || name[0] != u'{') {
        localPart = name;
        return fTargetId;
    }
    const std::size_t close = name.find(u'}');
    if (close == std::u16string::npos)
        throw std::invalid_argument("unclosed namespace in a name");
    localPart = name.substr(close + 1);
    // For "{urn:x}b" the closing brace is at 6, so the URI is "urn:x" and the local part "b". For
    // "{}b" the length is 0, which gives the empty namespace and not the target one. A URI seen
    // for the first time is added to the pool.
    return uriId(name.substr(1, close - 1));
}

DatatypeValidator* SchemaGrammarBuilder::simpleType(const std::u16string& name) const
{
    return fGrammar->getDatatypeRegistry()->getDatatypeValidator(XStr(name.c_str()));
}

ComplexTypeInfo& SchemaGrammarBuilder::complexType(
    const std::u16string& name, const SchemaElementDecl::ModelTypes content, const std::string& particleText)
{
    // The text is parsed before anything else is made, so a malformed particle throws without
    // using up a scope number or an anonymous name.
    std::unique_ptr<ContentSpecNode> spec(particleText.empty() ? nullptr : particle(particleText));
    ComplexTypeInfo* const type = new (fManager) ComplexTypeInfo(fManager);
    std::unique_ptr<ComplexTypeInfo> held(type);
    std::u16string localName = name;
    if (localName.empty()) {
        // In the default namespace the first unnamed type gets the key "urn:test,C0" and the next
        // "urn:test,C1". A type explicitly named C0 would share the first key, so such names are
        // best avoided in tests.
        localName = u"C" + widen(std::to_string(fAnonymousCounter++));
        type->setAnonymous();
    }
    type->setTypeName(XStr((fTargetNamespace + u"," + localName).c_str()));
    type->setContentType(content);
    type->setScopeDefined(nextScope());
    type->setContentSpec(spec.release());

    if (!fGrammar->getComplexTypeRegistry())
        fGrammar->setComplexTypeRegistry(new (fManager) RefHashTableOf<ComplexTypeInfo>(29, true, fManager));
    // The registry key is the type's own name string, which is why setTypeName() has to come
    // before this call. held keeps the type owned until the registry takes it, while type stays
    // usable for the return.
    fGrammar->getComplexTypeRegistry()->put(const_cast<XMLCh*>(type->getTypeName()), held.release());
    return *type;
}

SchemaAttDef& SchemaGrammarBuilder::attribute(ComplexTypeInfo& type, const std::u16string& name,
    const std::u16string& simpleTypeName, const XMLAttDef::DefAttTypes defType, const char16_t* value)
{
    // Attributes are unqualified unless the name says otherwise.
    std::u16string localPart = name;
    // An unbraced attribute name gets the empty namespace, whereas splitName() alone would give it
    // the target namespace, as it does for elements.
    const unsigned int uri = !name.empty() && name[0] == u'{' ? splitName(name, localPart) : fEmptyId;
    // The temporary strings live until the end of this full expression, so their pointers are
    // valid throughout the constructor call.
    SchemaAttDef* const attDef = new (fManager) SchemaAttDef(XStr(u""), XStr(localPart.c_str()), uri,
        value ? XStr(value).get() : nullptr, XMLAttDef::SimpleType, defType, nullptr, fManager);
    DatatypeValidator* const validator = simpleType(simpleTypeName);
    attDef->setDatatypeValidator(validator);
    // The type carries a flag saying that one of its attributes is an ID, so it has to be raised
    // along with the attribute. An unknown simple type name leaves the validator null and skips
    // this step.
    if (validator && validator->getType() == DatatypeValidator::ID)
        type.setAttWithTypeId(true);
    type.addAttDef(attDef);
    return *attDef;
}

// Common to global and local elements; global ones pass scope -1. The declaration starts with the
// Any model and no type, and the typed overloads then change that same registered object.
SchemaElementDecl& SchemaGrammarBuilder::declare(const std::u16string& name, const int scope)
{
    std::u16string localPart;
    const unsigned int uri = splitName(name, localPart);
    SchemaElementDecl* const decl = new (fManager) SchemaElementDecl(
        XStr(u""), XStr(localPart.c_str()), static_cast<int>(uri), SchemaElementDecl::Any, scope, fManager);
    decl->setOrigin(XMLElementDecl::Declared);
    fGrammar->putElemDecl(decl, false);
    return *decl;
}

SchemaElementDecl& SchemaGrammarBuilder::element(const std::u16string& name)
{
    return declare(name, -1);
}

SchemaElementDecl& SchemaGrammarBuilder::element(const std::u16string& name, ComplexTypeInfo& type)
{
    SchemaElementDecl& decl = declare(name, -1);
    decl.setComplexTypeInfo(&type);
    // The content type is copied at this moment, so a later change to the type does not reach the
    // element's model.
    decl.setModelType(static_cast<SchemaElementDecl::ModelTypes>(type.getContentType()));
    return decl;
}

SchemaElementDecl& SchemaGrammarBuilder::element(const std::u16string& name, DatatypeValidator& type)
{
    SchemaElementDecl& decl = declare(name, -1);
    decl.setDatatypeValidator(&type);
    decl.setModelType(SchemaElementDecl::Simple);
    return decl;
}

SchemaElementDecl& SchemaGrammarBuilder::localElement(ComplexTypeInfo& scope, const std::u16string& name)
{
    // A local element is recorded twice: in the grammar under the type's scope number, and in the
    // type's own element list.
    SchemaElementDecl& decl = declare(name, scope.getScopeDefined());
    scope.addElement(&decl);
    return decl;
}

SchemaElementDecl& SchemaGrammarBuilder::localElement(
    ComplexTypeInfo& scope, const std::u16string& name, ComplexTypeInfo& type)
{
    SchemaElementDecl& decl = localElement(scope, name);
    decl.setComplexTypeInfo(&type);
    decl.setModelType(static_cast<SchemaElementDecl::ModelTypes>(type.getContentType()));
    return decl;
}

SchemaElementDecl& SchemaGrammarBuilder::localElement(
    ComplexTypeInfo& scope, const std::u16string& name, DatatypeValidator& type)
{
    SchemaElementDecl& decl = localElement(scope, name);
    decl.setDatatypeValidator(&type);
    decl.setModelType(SchemaElementDecl::Simple);
    return decl;
}

RefHash2KeysTableOf<ValueVectorOf<SchemaElementDecl*>>& SchemaGrammarBuilder::substitutionGroups()
{
    if (!fGrammar->getValidSubstitutionGroups())
        fGrammar->setValidSubstitutionGroups(
            new (fManager) RefHash2KeysTableOf<ValueVectorOf<SchemaElementDecl*>>(29, true, fManager));
    return *fGrammar->getValidSubstitutionGroups();
}

// Keeps the lists transitive whatever the order of calls. With b under a and c under b, linking c
// last adds c to the lists of b and a. Linking c first gives b the list {c}, and linking b to a
// then adds both b and c to the list of a.
void SchemaGrammarBuilder::substitutes(SchemaElementDecl& member, SchemaElementDecl& head)
{
    member.setSubstitutionGroupHead(&head);
    RefHash2KeysTableOf<ValueVectorOf<SchemaElementDecl*>>& groups = substitutionGroups();
    // The member and the members it already has join the lists of every
    // head up the chain (which may come round again).
    ValueVectorOf<SchemaElementDecl*> joining(8, fManager);
    joining.addElement(&member);
    if (const ValueVectorOf<SchemaElementDecl*>* const own
        = groups.get(member.getLocalPart(), static_cast<int>(member.getURI()))) {
        for (unsigned int index = 0; index < own->size(); ++index)
            joining.addElement(own->elementAt(index));
    }
    for (SchemaElementDecl* walk = &head; walk; walk = walk->getSubstitutionGroupHead()) {
        ValueVectorOf<SchemaElementDecl*>* list = groups.get(walk->getLocalPart(), static_cast<int>(walk->getURI()));
        if (!list) {
            list = new (fManager) ValueVectorOf<SchemaElementDecl*>(8, fManager);
            groups.put(const_cast<XMLCh*>(walk->getLocalPart()), static_cast<int>(walk->getURI()), list);
        }
        bool seen = false;
        for (unsigned int index = 0; index < joining.size(); ++index) {
            // An element is not put into its own list. If a is linked to b and then b to a, the
            // second call has b and a joining; at a it adds b, notices a itself and stops, leaving
            // each with the other as its member.
            if (joining.elementAt(index) == walk)
                seen = true;
            else if (!list->containsElement(joining.elementAt(index)))
                list->addElement(joining.elementAt(index));
        }
        if (seen || walk == &member)
            break;
    }
}

TolvarGroupInfo& SchemaGrammarBuilder::group(const std::u16string& name, const std::string& particleText)
{
    // Unlike complexType(), empty text is not taken as no particle here: it reaches the parser and
    // fails with "name expected".
    std::unique_ptr<ContentSpecNode> spec(particle(particleText));
    TolvarGroupInfo* const info = new (fManager) TolvarGroupInfo(fManager);
    std::unique_ptr<TolvarGroupInfo> held(info);
    info->setScope(nextScope());
    info->setContentSpec(spec.release());
    if (!fGrammar->getGroupInfoRegistry())
        fGrammar->setGroupInfoRegistry(new (fManager) RefHashTableOf<TolvarGroupInfo>(13, true, fManager));
    const unsigned int keyId = fKeys->addOrFind(XStr((fTargetNamespace + u"," + name).c_str()));
    fGrammar->getGroupInfoRegistry()->put(const_cast<XMLCh*>(fKeys->getValueForId(keyId)), held.release());
    return *info;
}

TolvarAttGroupInfo& SchemaGrammarBuilder::attributeGroup(const std::u16string& name)
{
    TolvarAttGroupInfo* const info = new (fManager) TolvarAttGroupInfo(fManager);
    std::unique_ptr<TolvarAttGroupInfo> held(info);
    if (!fGrammar->getAttGroupInfoRegistry())
        fGrammar->setAttGroupInfoRegistry(new (fManager) RefHashTableOf<TolvarAttGroupInfo>(13, true, fManager));
    // The key is the bare name, without the namespace and comma that group() puts in front.
    const unsigned int keyId = fKeys->addOrFind(XStr(name.c_str()));
    fGrammar->getAttGroupInfoRegistry()->put(const_cast<XMLCh*>(fKeys->getValueForId(keyId)), held.release());
    return *info;
}

ContentSpecNode* SchemaGrammarBuilder::particle(const std::string& text)
{
    return ParticleParser(text, *this, fManager).parse();
}

} // namespace tolvar::test
