/*
 * Stores the element and notation declarations of one schema namespace and hands out the ids by
 * which elements can be looked up. Element declarations sit in three pools keyed by local name,
 * URI id and scope; both putElemDecl overloads and putGroupElemDecl go through putIntoPool, which
 * files the declaration and records it in fIds, the id table the pools share. Lookups by key read
 * the pools and lookups by id read the table, so the two must change together: reset empties both,
 * and forgetReplaced clears the entry of a declaration about to be replaced. The type, group and
 * attribute registries are built elsewhere; the setters install them and cleanUp deletes them.
 */
#include <tolvar/validators/schema/SchemaGrammar.hpp>

#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/OwnedField.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

namespace {

const unsigned int kElemDeclBuckets = 109;
const unsigned int kUndeclaredBuckets = 29;
const unsigned int kNotationBuckets = 109;
// Also the starting capacity of fIds. It is no limit on the ids, because putIntoPool reserves room
// before it gives a new one.
const unsigned int kIdSlots = 128;
const unsigned int kIdRefBuckets = 29;

// A declaration is kept under its local name; one without a name under
// the empty one.
const XMLCh* keyOf(const SchemaElementDecl* const decl)
{
    return decl->getLocalPart() ? decl->getLocalPart() : XMLUni::fgZeroLenString;
}

} // namespace

SchemaGrammar::SchemaGrammar(MemoryManager* const manager)
    : fTargetNamespace(0)
    , fElemDecls(0)
    , fUndeclaredElems(0)
    , fGroupElemDecls(0)
    , fNotations(0)
    , fGlobalAttributes(0)
    , fComplexTypes(0)
    , fGroups(0)
    , fAttGroups(0)
    , fNamespaceScope(0)
    , fSubstitutionGroups(0)
    , fIdRefs(0)
    , fIds(0)
    , fMemoryManager(manager)
    , fValidated(false)
    , fDatatypes(manager)
{
    // The destructor does not run for a constructor that throws, so a failure in here has to
    // release what was already built. That works because the initialiser list has set the owned
    // pointers to null before the first allocation.
    try {
        fElemDecls = new (manager) RefHash3KeysIdPool<SchemaElementDecl>(kElemDeclBuckets, true, kIdSlots, manager);
        fUndeclaredElems
            = new (manager) RefHash3KeysIdPool<SchemaElementDecl>(kUndeclaredBuckets, true, kIdSlots, manager);
        // Does not adopt, unlike the two pools above: its declarations belong to another pool and
        // would otherwise be deleted twice.
        fGroupElemDecls
            = new (manager) RefHash3KeysIdPool<SchemaElementDecl>(kElemDeclBuckets, false, kIdSlots, manager);
        fNotations = new (manager) NameIdPool<XMLNotationDecl>(kNotationBuckets, kIdSlots, manager);
        fIdRefs = new (manager) RefHashTableOf<XMLRefInfo>(kIdRefBuckets, true, manager);
        fIds = new (manager) ValueVectorOf<IdEntry>(kIdSlots, manager);
        fDatatypes.expandRegistryToFullSchemaSet();
        // Needed although the pools are new: reset also enters the placeholder at index 0 of fIds,
        // which makes 1 the first id given.
        reset();
    } catch (...) {
        cleanUp();
        throw;
    }
}

SchemaGrammar::~SchemaGrammar()
{
    cleanUp();
}

// Serves the destructor and the failed constructor, so it may meet fields that are still null.
// fDatatypes is a member object and is destroyed on its own after this.
void SchemaGrammar::cleanUp()
{
    delete fElemDecls;
    delete fUndeclaredElems;
    delete fGroupElemDecls;
    delete fNotations;
    fMemoryManager->deallocate(fTargetNamespace);
    delete fGlobalAttributes;
    delete fComplexTypes;
    delete fGroups;
    delete fAttGroups;
    delete fNamespaceScope;
    delete fSubstitutionGroups;
    delete fIdRefs;
    delete fIds;
    fElemDecls = 0;
    fUndeclaredElems = 0;
    fGroupElemDecls = 0;
    fNotations = 0;
    fTargetNamespace = 0;
    fGlobalAttributes = 0;
    fComplexTypes = 0;
    fGroups = 0;
    fAttGroups = 0;
    fNamespaceScope = 0;
    fSubstitutionGroups = 0;
    fIdRefs = 0;
    fIds = 0;
}

void SchemaGrammar::reset()
{
    fElemDecls->removeAll();
    fUndeclaredElems->removeAll();
    fGroupElemDecls->removeAll();
    fNotations->removeAll();
    // The entries point at declarations that the adopting pools have just deleted, so the table
    // has to go with them. Numbering starts over, and an id kept from before a reset may later
    // lead to a different declaration.
    fIds->removeAllElements();
    fIds->addElement({ 0, false });
    fValidated = false;
}

void SchemaGrammar::setTargetNamespace(const XMLCh* const targetNamespace)
{
    // Copied before the old string is released, so that the current namespace may itself be passed
    // in and a failed copy leaves the field as it was.
    XMLCh* const copy = XMLString::replicate(targetNamespace, fMemoryManager);
    fMemoryManager->deallocate(fTargetNamespace);
    fTargetNamespace = copy;
}

// ---------------------------------------------------------------------------
//  Element declarations
// ---------------------------------------------------------------------------

void SchemaGrammar::forgetReplaced(
    RefHash3KeysIdPool<SchemaElementDecl>* const pool, const SchemaElementDecl* const decl, const int scope)
{
    // Replacing an entry in the group pool deletes nothing, so the id of the old declaration must
    // go on working.
    if (pool == fGroupElemDecls)
        return;
    // Has to run before the put, while the old declaration can still be read.
    const SchemaElementDecl* const existing = pool->getByKey(keyOf(decl), static_cast<int>(decl->getURI()), scope);
    if (!existing || existing == decl)
        return;
    const unsigned int id = existing->getId();
    // The entry is cleared only if it really points at the old declaration. The slot stays in
    // place, so later ids do not shift and the lost id is not given out again before a reset.
    if (id && id < fIds->size() && fIds->elementAt(id).decl == existing)
        fIds->elementAt(id).decl = 0;
}

unsigned int SchemaGrammar::putIntoPool(RefHash3KeysIdPool<SchemaElementDecl>* const pool,
    SchemaElementDecl* const decl, const int scope, const bool findable)
{
    unsigned int id = decl->getId();
    // An id counts only if the table entry points back at this declaration. One that arrives with
    // id 5 from elsewhere, while entry 5 belongs to another declaration, is treated as new.
    const bool known = id && id < fIds->size() && fIds->elementAt(id).decl == decl;
    // Room for a new id first, so that nothing fails once the pool has it.
    if (!known)
        fIds->ensureExtraCapacity(1);
    forgetReplaced(pool, decl, scope);
    // Keyed by the declaration's own name, so a declaration must not be renamed while it is filed.
    pool->put(const_cast<XMLCh*>(keyOf(decl)), static_cast<int>(decl->getURI()), scope, decl);
    if (known) {
        // The flag is only ever raised: entering an undeclared declaration as a group-local one
        // makes its id findable, and entering a findable one as undeclared does not hide it.
        if (findable)
            fIds->elementAt(id).findable = true;
    } else {
        // The id is the index of the entry about to be added. After a reset the size is 1, so the
        // first declaration gets 1 and the next new one 2.
        id = fIds->size();
        fIds->addElement({ decl, findable });
    }
    // Written after the put, so that the table index is the value the declaration ends up with.
    decl->setId(id);
    return id;
}

const SchemaElementDecl* SchemaGrammar::findElemDecl(
    const unsigned int uriId, const XMLCh* const baseName, const unsigned int scope) const
{
    if (!baseName)
        return 0;
    const int uriKey = static_cast<int>(uriId);
    const int scopeKey = static_cast<int>(scope);
    // In a const method these members still point to non-const pools; the const locals keep the
    // lookups to const access.
    const RefHash3KeysIdPool<SchemaElementDecl>* const declared = fElemDecls;
    const RefHash3KeysIdPool<SchemaElementDecl>* const groupLocal = fGroupElemDecls;
    const RefHash3KeysIdPool<SchemaElementDecl>* const undeclared = fUndeclaredElems;
    if (const SchemaElementDecl* const decl = declared->getByKey(baseName, uriKey, scopeKey))
        return decl;
    if (const SchemaElementDecl* const decl = groupLocal->getByKey(baseName, uriKey, scopeKey))
        return decl;
    return undeclared->getByKey(baseName, uriKey, scopeKey);
}

const XMLElementDecl* SchemaGrammar::getElemDecl(const unsigned int uriId, const XMLCh* const baseName,
    const XMLCh* const, const unsigned int scope) const
{
    return findElemDecl(uriId, baseName, scope);
}

XMLElementDecl* SchemaGrammar::getElemDecl(
    const unsigned int uriId, const XMLCh* const baseName, const XMLCh* const, const unsigned int scope)
{
    return const_cast<SchemaElementDecl*>(findElemDecl(uriId, baseName, scope));
}

const XMLElementDecl* SchemaGrammar::getElemDecl(const unsigned int elemId) const
{
    // Index 0 is the placeholder and ids past the end were not given. An entry cleared by
    // forgetReplaced also yields null, through its decl.
    if (!elemId || elemId >= fIds->size())
        return 0;
    const IdEntry& entry = fIds->elementAt(elemId);
    return entry.findable ? entry.decl : 0;
}

XMLElementDecl* SchemaGrammar::getElemDecl(const unsigned int elemId)
{
    return const_cast<XMLElementDecl*>(static_cast<const SchemaGrammar*>(this)->getElemDecl(elemId));
}

unsigned int SchemaGrammar::getElemId(
    const unsigned int uriId, const XMLCh* const baseName, const XMLCh* const, const unsigned int scope) const
{
    if (!baseName)
        return XMLElementDecl::fgInvalidElemId;
    const int uriKey = static_cast<int>(uriId);
    const int scopeKey = static_cast<int>(scope);
    const RefHash3KeysIdPool<SchemaElementDecl>* const declared = fElemDecls;
    const RefHash3KeysIdPool<SchemaElementDecl>* const groupLocal = fGroupElemDecls;
    const SchemaElementDecl* decl = declared->getByKey(baseName, uriKey, scopeKey);
    // The undeclared pool is left out on purpose of the id rules: an element added by
    // findOrAddElemDecl is found by key, yet its id is reported as invalid here and getElemDecl by
    // id returns null for it.
    if (!decl)
        decl = groupLocal->getByKey(baseName, uriKey, scopeKey);
    return decl ? decl->getId() : XMLElementDecl::fgInvalidElemId;
}

XMLElementDecl* SchemaGrammar::findOrAddElemDecl(const unsigned int uriId, const XMLCh* const baseName,
    const XMLCh* const prefixName, const XMLCh* const qName, const unsigned int scope, bool& wasAdded)
{
    // The search covers the undeclared pool too, so a second call with the same non-null name, URI
    // and scope returns the declaration that the first one added, with wasAdded false.
    if (XMLElementDecl* const found = getElemDecl(uriId, baseName, qName, scope)) {
        wasAdded = false;
        return found;
    }
    wasAdded = true;
    return putElemDecl(uriId, baseName, prefixName, qName, scope, true);
}

XMLElementDecl* SchemaGrammar::putElemDecl(const unsigned int uriId, const XMLCh* const baseName,
    const XMLCh* const prefixName, const XMLCh* const, const unsigned int scope, const bool notDeclared)
{
    // The janitor deletes the declaration if filing it fails. The scope is not handed to the
    // declaration; it serves only as the key in the call below.
    Janitor<SchemaElementDecl> janDecl(new (fMemoryManager) SchemaElementDecl(
        prefixName, baseName, static_cast<int>(uriId), SchemaElementDecl::Any, -1, fMemoryManager));
    SchemaElementDecl* const decl = janDecl.get();
    putIntoPool(notDeclared ? fUndeclaredElems : fElemDecls, decl, static_cast<int>(scope), !notDeclared);
    // The pool owns the declaration by now, so the janitor must let go. putIntoPool reserves table
    // space before its put to keep a late failure from leaving two owners.
    return janDecl.orphan();
}

unsigned int SchemaGrammar::putElemDecl(XMLElementDecl* const elemDecl, const bool notDeclared)
{
    SchemaElementDecl* const decl = static_cast<SchemaElementDecl*>(elemDecl);
    // Here the scope comes from the declaration itself, so its enclosing scope must be set before
    // the call.
    return putIntoPool(notDeclared ? fUndeclaredElems : fElemDecls, decl, decl->getEnclosingScope(), !notDeclared);
}

unsigned int SchemaGrammar::putGroupElemDecl(SchemaElementDecl* const elemDecl, const unsigned int scope)
{
    // One declaration may be entered under several scopes and keeps its id. If it has id 7 from
    // the declared pool, entering it under scopes 3 and 4 returns 7 both times.
    return putIntoPool(fGroupElemDecls, elemDecl, static_cast<int>(scope), true);
}

RefHash3KeysIdPoolEnumerator<SchemaElementDecl> SchemaGrammar::getElemEnumerator() const
{
    return RefHash3KeysIdPoolEnumerator<SchemaElementDecl>(fElemDecls);
}

RefHash3KeysIdPoolEnumerator<SchemaElementDecl> SchemaGrammar::getUndeclaredElemEnumerator() const
{
    return RefHash3KeysIdPoolEnumerator<SchemaElementDecl>(fUndeclaredElems);
}

// ---------------------------------------------------------------------------
//  Notations
// ---------------------------------------------------------------------------

const XMLNotationDecl* SchemaGrammar::getNotationDecl(const XMLCh* const notName) const
{
    const NameIdPool<XMLNotationDecl>* const notations = fNotations;
    return notName ? notations->getByKey(notName) : 0;
}

XMLNotationDecl* SchemaGrammar::getNotationDecl(const XMLCh* const notName)
{
    return notName ? fNotations->getByKey(notName) : 0;
}

unsigned int SchemaGrammar::putNotationDecl(XMLNotationDecl* const notationDecl)
{
    // This id is numbered by the notation pool and has nothing to do with fIds.
    return fNotations->put(notationDecl);
}

NameIdPoolEnumerator<XMLNotationDecl> SchemaGrammar::getNotationEnumerator() const
{
    return NameIdPoolEnumerator<XMLNotationDecl>(fNotations);
}

// ---------------------------------------------------------------------------
//  Registries
// ---------------------------------------------------------------------------

void SchemaGrammar::setAttributeDeclRegistry(RefHashTableOf<XMLAttDef>* const attReg)
{
    // Installing a registry ends the life of the one it replaces, so a pointer taken earlier from
    // the matching getter must not be used afterwards. The same holds for the setters below.
    adoptInto(fGlobalAttributes, attReg);
}

void SchemaGrammar::setComplexTypeRegistry(RefHashTableOf<ComplexTypeInfo>* const other)
{
    adoptInto(fComplexTypes, other);
}

void SchemaGrammar::setGroupInfoRegistry(RefHashTableOf<TolvarGroupInfo>* const other)
{
    adoptInto(fGroups, other);
}

void SchemaGrammar::setAttGroupInfoRegistry(RefHashTableOf<TolvarAttGroupInfo>* const other)
{
    adoptInto(fAttGroups, other);
}

void SchemaGrammar::setValidSubstitutionGroups(RefHash2KeysTableOf<ValueVectorOf<SchemaElementDecl*>>* const other)
{
    adoptInto(fSubstitutionGroups, other);
}

void SchemaGrammar::setNamespaceScope(NamespaceScope* const nsScope)
{
    adoptInto(fNamespaceScope, nsScope);
}

} // namespace tolvar
