/*
 * Keeps what a DTD declares in four name pools and answers lookups by name or by id. Elements are
 * spread over two of them, one for declared and one for undeclared names, and lookups by name try
 * the declared pool first. The constructor ends with a reset, and every reset puts the predefined
 * entities back, so those are found before any declaration has been read. Each pool takes over the
 * declarations put into it.
 */
#include <tolvar/validators/DTD/DTDGrammar.hpp>

#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

DTDGrammar::DTDGrammar(MemoryManager* const manager)
    : fMemoryManager(manager)
    , fElemDeclPool(0)
    , fElemNonDeclPool(0)
    , fEntityDeclPool(0)
    , fNotationDeclPool(0)
    , fRootElemId(XMLElementDecl::fgInvalidElemId)
    , fValidated(false)
{
    // A constructor that throws gets no destructor call, so the pools made so far are deleted
    // here. Those not reached yet are still null from the initialiser list, and deleting null does
    // nothing.
    try {
        fElemDeclPool = new (fMemoryManager) NameIdPool<DTDElementDecl>(109, 128, fMemoryManager);
        fElemNonDeclPool = new (fMemoryManager) NameIdPool<DTDElementDecl>(29, 128, fMemoryManager);
        fEntityDeclPool = new (fMemoryManager) NameIdPool<DTDEntityDecl>(109, 128, fMemoryManager);
        fNotationDeclPool = new (fMemoryManager) NameIdPool<XMLNotationDecl>(109, 128, fMemoryManager);
        // The pools are empty already; this call is needed for the predefined entities.
        reset();
    } catch (...) {
        delete fElemDeclPool;
        delete fElemNonDeclPool;
        delete fEntityDeclPool;
        delete fNotationDeclPool;
        throw;
    }
}

DTDGrammar::~DTDGrammar()
{
    delete fElemDeclPool;
    delete fElemNonDeclPool;
    delete fEntityDeclPool;
    delete fNotationDeclPool;
}

const XMLCh* DTDGrammar::getTargetNamespace() const
{
    return XMLUni::fgZeroLenString;
}

// ---------------------------------------------------------------------------
//  Elements
// ---------------------------------------------------------------------------

XMLElementDecl* DTDGrammar::findOrAddElemDecl(const unsigned int uriId, const XMLCh* const baseName,
    const XMLCh* const, const XMLCh* const qName, const unsigned int scope, bool& wasAdded)
{
    if (XMLElementDecl* const found = getElemDecl(uriId, baseName, qName, scope)) {
        wasAdded = false;
        return found;
    }
    DTDElementDecl* const decl = new (fMemoryManager) DTDElementDecl(qName, uriId, DTDElementDecl::Any, fMemoryManager);
    // Until put has returned, the new declaration belongs to this method, which has to delete it
    // on a throw.
    try {
        fElemNonDeclPool->put(decl);
    } catch (...) {
        delete decl;
        throw;
    }
    wasAdded = true;
    return decl;
}

unsigned int DTDGrammar::getElemId(
    const unsigned int, const XMLCh* const, const XMLCh* const qName, const unsigned int) const
{
    const DTDElementDecl* const decl = fElemDeclPool->getByKey(qName);
    // A name that sits in the undeclared pool gives the invalid id here, although getElemDecl by
    // name finds it.
    return decl ? decl->getId() : XMLElementDecl::fgInvalidElemId;
}

const XMLElementDecl* DTDGrammar::getElemDecl(
    const unsigned int, const XMLCh* const, const XMLCh* const qName, const unsigned int) const
{
    if (const DTDElementDecl* const decl = fElemDeclPool->getByKey(qName))
        return decl;
    return fElemNonDeclPool->getByKey(qName);
}

XMLElementDecl* DTDGrammar::getElemDecl(
    const unsigned int, const XMLCh* const, const XMLCh* const qName, const unsigned int)
{
    if (DTDElementDecl* const decl = fElemDeclPool->getByKey(qName))
        return decl;
    return fElemNonDeclPool->getByKey(qName);
}

const XMLElementDecl* DTDGrammar::getElemDecl(const unsigned int elemId) const
{
    return fElemDeclPool->getById(elemId);
}

XMLElementDecl* DTDGrammar::getElemDecl(const unsigned int elemId)
{
    return fElemDeclPool->getById(elemId);
}

XMLElementDecl* DTDGrammar::putElemDecl(const unsigned int uriId, const XMLCh* const, const XMLCh* const,
    const XMLCh* const qName, const unsigned int, const bool notDeclared)
{
    // No lookup is made first; findOrAddElemDecl is the variant that searches before it creates.
    DTDElementDecl* const decl = new (fMemoryManager) DTDElementDecl(qName, uriId, DTDElementDecl::Any, fMemoryManager);
    try {
        (notDeclared ? fElemNonDeclPool : fElemDeclPool)->put(decl);
    } catch (...) {
        delete decl;
        throw;
    }
    return decl;
}

unsigned int DTDGrammar::putElemDecl(XMLElementDecl* const elemDecl, const bool notDeclared)
{
    // The cast is not checked, so the caller has to pass a DTDElementDecl. With notDeclared set,
    // the id returned is one of the undeclared pool and is no use to getElemDecl by id, which
    // reads the declared pool.
    DTDElementDecl* const decl = static_cast<DTDElementDecl*>(elemDecl);
    return (notDeclared ? fElemNonDeclPool : fElemDeclPool)->put(decl);
}

NameIdPoolEnumerator<DTDElementDecl> DTDGrammar::getElementDeclEnumerator() const
{
    return NameIdPoolEnumerator<DTDElementDecl>(fElemDeclPool);
}

// ---------------------------------------------------------------------------
//  Entities and notations
// ---------------------------------------------------------------------------

const DTDEntityDecl* DTDGrammar::getEntityDecl(const XMLCh* const entName) const
{
    return fEntityDeclPool->getByKey(entName);
}

DTDEntityDecl* DTDGrammar::getEntityDecl(const XMLCh* const entName)
{
    return fEntityDeclPool->getByKey(entName);
}

unsigned int DTDGrammar::putEntityDecl(DTDEntityDecl* const entityDecl)
{
    return fEntityDeclPool->put(entityDecl);
}

NameIdPoolEnumerator<DTDEntityDecl> DTDGrammar::getEntityDeclEnumerator() const
{
    return NameIdPoolEnumerator<DTDEntityDecl>(fEntityDeclPool);
}

const XMLNotationDecl* DTDGrammar::getNotationDecl(const XMLCh* const notName) const
{
    return fNotationDeclPool->getByKey(notName);
}

XMLNotationDecl* DTDGrammar::getNotationDecl(const XMLCh* const notName)
{
    return fNotationDeclPool->getByKey(notName);
}

unsigned int DTDGrammar::putNotationDecl(XMLNotationDecl* const notationDecl)
{
    return fNotationDeclPool->put(notationDecl);
}

// ---------------------------------------------------------------------------
//  Reset
// ---------------------------------------------------------------------------

void DTDGrammar::reset()
{
    fElemDeclPool->removeAll();
    fElemNonDeclPool->removeAll();
    fNotationDeclPool->removeAll();
    resetEntityDeclPool();
    fValidated = false;
}

// The predefined entities come from the process-wide manager: they are the
// same five in every grammar, whoever made it.
void DTDGrammar::resetEntityDeclPool()
{
    // Each row pairs an entity name with the one character it yields, for example amp with 0x26,
    // the ampersand.
    static const struct {
        const XMLCh* name;
        XMLCh value;
    } predefined[] = {
        { XMLUni::fgAmp, 0x26 },
        { XMLUni::fgLT, 0x3C },
        { XMLUni::fgGT, 0x3E },
        { XMLUni::fgQuot, 0x22 },
        { XMLUni::fgApos, 0x27 },
    };

    fEntityDeclPool->removeAll();
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    for (const auto& entity : predefined) {
        // The first true marks the entity as declared in the internal subset, so the standalone
        // check in DTDScanner::scanEntityRef does not report it. The second marks it as special,
        // so its character is returned as data instead of being read as text: a reference to lt in
        // a default value gives a plain '<' without an error.
        DTDEntityDecl* const decl = new (manager) DTDEntityDecl(entity.name, entity.value, true, true, manager);
        try {
            fEntityDeclPool->put(decl);
        } catch (...) {
            delete decl;
            throw;
        }
    }
}

} // namespace tolvar
