/*
 * Holds one element's content description and attribute definitions, and makes what derives from
 * them on demand. The attribute table, its list wrapper, the content model and the formatted text
 * are created on first need and then kept. setContentSpec discards the model and the text, but
 * setModelType does not, so the model type has to be settled before either is requested.
 * Definitions enter the table through addAttDef or findAttr, and both give them this element's id.
 */
#include <tolvar/validators/DTD/DTDElementDecl.hpp>

#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/DTD/DTDAttDefList.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>
#include <tolvar/validators/common/DFAContentModel.hpp>
#include <tolvar/validators/common/MixedContentModel.hpp>
#include <tolvar/validators/common/SimpleContentModel.hpp>

namespace tolvar {

namespace {

const unsigned int kAttDefBuckets = 29;

bool isLeaf(const ContentSpecNode* const node)
{
    return node && node->getType() == ContentSpecNode::Leaf;
}

} // namespace

DTDElementDecl::DTDElementDecl(MemoryManager* const manager)
    : XMLElementDecl(manager)
    , fAttDefs(0)
    , fAttList(0)
    , fContentSpec(0)
    , fModelType(Any)
    , fContentModel(0)
    , fFormattedModel(0)
{
}

DTDElementDecl::DTDElementDecl(
    const XMLCh* const elemRawName, const unsigned int uriId, const ModelTypes modelType, MemoryManager* const manager)
    : DTDElementDecl(manager)
{
    fModelType = modelType;
    // The delegated constructor has finished by now, so if this throws, the destructor runs and
    // releases what the object holds.
    setElementName(elemRawName, static_cast<int>(uriId));
}

DTDElementDecl::DTDElementDecl(QName* const elementName, const ModelTypes modelType, MemoryManager* const manager)
    : DTDElementDecl(manager)
{
    fModelType = modelType;
    setElementName(elementName);
}

DTDElementDecl::~DTDElementDecl()
{
    delete fAttDefs;
    delete fAttList;
    delete fContentSpec;
    delete fContentModel;
    fMemoryManager->deallocate(fFormattedModel);
}

// Const because lookups may need the table too; the true makes the table own its definitions. Once
// made, the table is not replaced, so the pointer kept by fAttList stays valid.
void DTDElementDecl::makeAttDefs() const
{
    if (!fAttDefs)
        fAttDefs = new (fMemoryManager) RefHashTableOf<DTDAttDef>(kAttDefBuckets, true, fMemoryManager);
}

XMLAttDef* DTDElementDecl::findAttr(const XMLCh* const qName, const unsigned int, const XMLCh* const,
    const XMLCh* const, const LookupOpts options, bool& wasAdded) const
{
    DTDAttDef* found = fAttDefs ? fAttDefs->get(qName) : 0;
    // wasAdded is false both for a definition that was found and for a missing one, so with
    // FailIfMissing the caller must test the result for null.
    if (found || options == FailIfMissing) {
        wasAdded = false;
        return found;
    }

    makeAttDefs();
    found = new (fMemoryManager) DTDAttDef(qName, XMLAttDef::CDATA, XMLAttDef::Implied, fMemoryManager);
    // Owns the new definition until the table has it, so that an exception from put does not leak
    // it.
    Janitor<DTDAttDef> janDef(found);
    found->setElemId(getId());
    // The key is the definition's own copy of the name, not the caller's qName, so it lives as
    // long as the entry does.
    fAttDefs->put(const_cast<XMLCh*>(found->getFullName()), found);
    janDef.orphan();
    wasAdded = true;
    return found;
}

XMLAttDefList& DTDElementDecl::getAttDefList() const
{
    // The list needs a table to point to, so one is made even for an element without attributes.
    // Every caller shares the same list object, and a second call restarts a walk still in
    // progress.
    makeAttDefs();
    if (!fAttList)
        fAttList = new (fMemoryManager) DTDAttDefList(fAttDefs);
    fAttList->Reset();
    return *fAttList;
}

XMLElementDecl::CharDataRules DTDElementDecl::getCharDataOpts() const
{
    switch (fModelType) {
    case Children:
        return CharDataSpacesOnly;
    case Empty:
        return CharDataNone;
    // Mixed and Any both accept all character data.
    default:
        return CharDataAll;
    }
}

bool DTDElementDecl::hasAttDefs() const
{
    return fAttDefs && !fAttDefs->isEmpty();
}

bool DTDElementDecl::resetDefs()
{
    // False means that no table was ever made; an empty table still gives true.
    if (!fAttDefs)
        return false;
    RefHashTableOfEnumerator<DTDAttDef> defs(fAttDefs, false);
    while (defs.hasMoreElements())
        defs.nextElement().setProvided(false);
    return true;
}

void DTDElementDecl::setContentSpec(ContentSpecNode* toAdopt)
{
    // Passing the current tree again must do nothing, as the code below would delete it and then
    // keep the dangling pointer.
    if (toAdopt == fContentSpec)
        return;
    // A mixed model points into the old tree, and the model and the text
    // of any kind describe it.
    delete fContentModel;
    fContentModel = 0;
    fMemoryManager->deallocate(fFormattedModel);
    fFormattedModel = 0;
    delete fContentSpec;
    fContentSpec = toAdopt;
}

XMLContentModel* DTDElementDecl::getContentModel()
{
    if (!fContentModel)
        fContentModel = makeContentModel();
    return fContentModel;
}

void DTDElementDecl::setContentModel(XMLContentModel* const newModelToAdopt)
{
    // Guards against deleting the model that is about to be kept. A null argument empties the
    // cache, and the next getContentModel builds a new model.
    if (newModelToAdopt == fContentModel)
        return;
    delete fContentModel;
    fContentModel = newModelToAdopt;
}

const XMLCh* DTDElementDecl::getFormattedContentModel() const
{
    if (!fFormattedModel)
        fFormattedModel = formatContentModel();
    return fFormattedModel;
}

const DTDAttDef* DTDElementDecl::getAttDef(const XMLCh* const attName) const
{
    return fAttDefs ? static_cast<const RefHashTableOf<DTDAttDef>*>(fAttDefs)->get(attName) : 0;
}

DTDAttDef* DTDElementDecl::getAttDef(const XMLCh* const attName)
{
    return fAttDefs ? fAttDefs->get(attName) : 0;
}

void DTDElementDecl::addAttDef(DTDAttDef* const toAdd)
{
    // Ownership passes on entry: if making the table or inserting fails, the definition is deleted
    // here, and the caller must not delete it as well.
    Janitor<DTDAttDef> janDef(toAdd);
    makeAttDefs();
    toAdd->setElemId(getId());
    fAttDefs->put(const_cast<XMLCh*>(toAdd->getFullName()), toAdd);
    janDef.orphan();
}

XMLContentModel* DTDElementDecl::makeContentModel()
{
    if (fModelType == Mixed)
        return new (fMemoryManager) MixedContentModel(true, fContentSpec, false, fMemoryManager);
    if (fModelType == Children)
        return createChildModel();
    ThrowXML(RuntimeException, XMLExcepts::ContentTypeMustMixedChildren);
}

XMLContentModel* DTDElementDecl::createChildModel()
{
    ContentSpecNode* const specNode = fContentSpec;
    if (!specNode)
        ThrowXML(RuntimeException, XMLExcepts::UnknownContentSpecType);
    // Only the root node is tested here, which catches a lone #PCDATA leaf in element content.
    if (specNode->getElement() && specNode->getElement()->getURI() == XMLElementDecl::fgPCDataElemId)
        ThrowXML(RuntimeException, XMLExcepts::PCDATANodesNotValidHere);

    const ContentSpecNode::NodeTypes type = specNode->getType();
    // A simple model serves a single leaf, two leaves under one operator, or one repeated leaf. So
    // (a,b) and a* are simple, while (a,b,c) has a nested sequence as an operand and (a|b)*
    // repeats a choice, and both break out to the DFA model.
    switch (type) {
    case ContentSpecNode::Leaf:
        return new (fMemoryManager)
            SimpleContentModel(true, specNode->getElement(), 0, ContentSpecNode::Leaf, fMemoryManager);
    case ContentSpecNode::Choice:
    case ContentSpecNode::Sequence:
        if (isLeaf(specNode->getFirst()) && isLeaf(specNode->getSecond()))
            return new (fMemoryManager) SimpleContentModel(true, specNode->getFirst()->getElement(),
                specNode->getSecond()->getElement(), type, fMemoryManager);
        break;
    case ContentSpecNode::ZeroOrOne:
    case ContentSpecNode::ZeroOrMore:
    case ContentSpecNode::OneOrMore:
        if (isLeaf(specNode->getFirst()))
            return new (fMemoryManager)
                SimpleContentModel(true, specNode->getFirst()->getElement(), 0, type, fMemoryManager);
        break;
    default:
        ThrowXML(RuntimeException, XMLExcepts::UnknownContentSpecType);
    }
    return new (fMemoryManager) DFAContentModel(true, specNode, fMemoryManager);
}

XMLCh* DTDElementDecl::formatContentModel() const
{
    if (fModelType == Any)
        return XMLString::replicate(XMLUni::fgAnyString, fMemoryManager);
    if (fModelType == Empty)
        return XMLString::replicate(XMLUni::fgEmptyString, fMemoryManager);
    // A mixed or children declaration whose specification failed to scan
    // has no tree; its text is empty.
    if (!fContentSpec)
        return XMLString::replicate(XMLUni::fgZeroLenString, fMemoryManager);
    XMLBuffer buffer(1023, fMemoryManager);
    fContentSpec->formatSpec(buffer);
    // The buffer is local, so its text is copied into memory that the destructor and
    // setContentSpec can release.
    return XMLString::replicate(buffer.terminatedText(), fMemoryManager);
}

} // namespace tolvar
