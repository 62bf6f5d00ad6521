/*
 * Normalises a document's tree in place: it joins adjacent text, drops comments and turns CDATA
 * sections into text unless the configuration keeps them, and repairs namespace declarations and
 * prefixes. normalizeDocument reads the settings once and walks the tree, opening a namespace
 * scope for each element before its children and closing it after them. The scopes are two tables,
 * prefix to URI and URI to prefix, with a log of replaced entries that removeScope plays back. The
 * tables hold bare pointers, so strings that might change are copied by stable and freed only
 * after the tables are cleared.
 */
#include <tolvar/dom/impl/DOMNormalizer.hpp>

#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMCDATASection.hpp>
#include <tolvar/dom/DOMConfiguration.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMErrorHandler.hpp>
#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/impl/DOMConfigurationImpl.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/dom/impl/DOMErrorImpl.hpp>
#include <tolvar/framework/MessageReporting.hpp>
#include <tolvar/util/XMLMsgLoader.hpp>
#include <tolvar/util/XMLMutex.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

namespace {

detail::DomainLoader sNormalizerLoader {};

XMLMutex* getNormalizerMutex()
{
    return detail::installedMutex(sNormalizerLoader, DOMNormalizer::reinitNormalizerMutex);
}

XMLMsgLoader& getNormalizerMsgLoader()
{
    // Fetching the mutex as an argument means it exists before the loader is looked for.
    return *detail::installedLoader(sNormalizerLoader, getNormalizerMutex(), XMLUni::fgXMLErrDomain,
        DOMNormalizer::reinitMsgLoader);
}

const XMLCh gXmlnsColon[] = { 'x', 'm', 'l', 'n', 's', ':', 0 };
const XMLCh gNS[] = { 'N', 'S', 0 };

bool isEmpty(const XMLCh* text)
{
    return !text || !*text;
}

bool isText(const DOMNode* node)
{
    return node && node->getNodeType() == DOMNode::TEXT_NODE;
}

// A parameter with no value counts as off.
bool isOn(const DOMConfiguration* config, const XMLCh* name)
{
    const bool* const value = static_cast<const bool*>(config->getParameter(name));
    return value && *value;
}

} // namespace

// ---------------------------------------------------------------------------
//  Namespace scopes
// ---------------------------------------------------------------------------

DOMNormalizer::InScopeNamespaces::InScopeNamespaces(MemoryManager* const manager)
    : fPrefixHash(16, false, manager)
    , fUriHash(16, false, manager)
    , fReplaced(16, manager)
    , fScopeStarts(16, manager)
{
}

DOMNormalizer::InScopeNamespaces::~InScopeNamespaces()
{
}

void DOMNormalizer::InScopeNamespaces::addScope(MemoryManager* const)
{
    // A scope is only a mark: the length of the log when it opened. Entries added after the mark
    // belong to this scope.
    fScopeStarts.addElement(fReplaced.size());
}

void DOMNormalizer::InScopeNamespaces::removeScope()
{
    const unsigned int scopes = fScopeStarts.size();
    if (!scopes)
        return;
    const unsigned int start = fScopeStarts.elementAt(scopes - 1);
    fScopeStarts.removeElementAt(scopes - 1);
    // The replaced entries come back, latest first.
    while (fReplaced.size() > start) {
        // The order matters when one key changed twice in a scope. If p went from u1 to u2 to u3,
        // the log holds u1 and then u2; undoing u2 first leaves p at u1, as before the scope.
        const Replaced replaced = fReplaced.elementAt(fReplaced.size() - 1);
        fReplaced.removeElementAt(fReplaced.size() - 1);
        RefHashTableOf<XMLCh>& map = replaced.inPrefixMap ? fPrefixHash : fUriHash;
        // A null previous value records that the key was absent, so undoing the change removes it.
        if (replaced.previous)
            map.put(replaced.key, replaced.previous);
        else
            map.removeKey(replaced.key);
    }
}

// Every table change goes through here so that it can be undone. A null value removes the key.
void DOMNormalizer::InScopeNamespaces::store(const bool inPrefixMap, XMLCh* key, XMLCh* value)
{
    RefHashTableOf<XMLCh>& map = inPrefixMap ? fPrefixHash : fUriHash;
    XMLCh* const previous = map.get(key);
    // Compares pointers, not text: an equal string at another address is still logged and stored.
    if (previous == value)
        return;
    fReplaced.addElement(Replaced { inPrefixMap, key, previous });
    if (value)
        map.put(key, value);
    else
        map.removeKey(key);
}

void DOMNormalizer::InScopeNamespaces::addOrChangeBinding(const XMLCh* prefix, const XMLCh* uri, MemoryManager* const)
{
    XMLCh* const key = const_cast<XMLCh*>(prefix);
    XMLCh* const value = const_cast<XMLCh*>(uri);
    // The old URI must stop leading to this prefix, or getPrefix would offer a prefix that now
    // stands for another namespace.
    if (XMLCh* const oldUri = fPrefixHash.get(key))
        store(false, oldUri, 0);
    store(true, key, value);
    store(false, value, key);
}

// Null and the empty prefix both ask for the default namespace. A null result means that the
// prefix is unbound, which differs from being bound to no namespace.
const XMLCh* DOMNormalizer::InScopeNamespaces::getUri(const XMLCh* prefix) const
{
    return fPrefixHash.get(prefix ? prefix : XMLUni::fgZeroLenString);
}

const XMLCh* DOMNormalizer::InScopeNamespaces::getPrefix(const XMLCh* uri) const
{
    return fUriHash.get(uri ? uri : XMLUni::fgZeroLenString);
}

bool DOMNormalizer::InScopeNamespaces::isValidBinding(const XMLCh* prefix, const XMLCh* uri) const
{
    // An unbound prefix is never valid, not even for an empty URI.
    const XMLCh* const bound = getUri(prefix);
    return bound && XMLString::equals(bound, uri);
}

unsigned int DOMNormalizer::InScopeNamespaces::size() const
{
    return fScopeStarts.size();
}

void DOMNormalizer::InScopeNamespaces::clear()
{
    fPrefixHash.removeAll();
    fUriHash.removeAll();
    fReplaced.removeAllElements();
    fScopeStarts.removeAllElements();
}

// ---------------------------------------------------------------------------
//  The normaliser
// ---------------------------------------------------------------------------

void DOMNormalizer::reinitNormalizerMutex()
{
    delete sNormalizerLoader.mutex;
    // Back to null, so that a later use installs a new mutex instead of finding a deleted one.
    sNormalizerLoader.mutex = 0;
}

void DOMNormalizer::reinitMsgLoader()
{
    delete sNormalizerLoader.loader;
    sNormalizerLoader.loader = 0;
}

DOMNormalizer::DOMNormalizer(MemoryManager* const manager)
    : fDocument(0)
    , fConfiguration(0)
    , fErrorHandler(0)
    , fNSScope(new (manager) InScopeNamespaces(manager))
    , fNewNamespaceCount(1)
    , fMemoryManager(manager)
    , fNamespaces(false)
    , fComments(false)
    , fCDATASections(false)
    , fAttributes(8, manager)
    , fCopies(8, manager)
    , fName(1023, manager)
{
}

DOMNormalizer::~DOMNormalizer()
{
    delete fNSScope;
    releaseCopies();
}

// Gives text an address that holds until releaseCopies. The scope tables keep the pointer, while
// an attribute's own value may be rewritten during the walk. Empty text needs no copy, as it maps
// to a shared constant.
const XMLCh* DOMNormalizer::stable(const XMLCh* text)
{
    if (isEmpty(text))
        return XMLUni::fgZeroLenString;
    XMLCh* const copy = XMLString::replicate(text, fMemoryManager);
    fCopies.addElement(copy);
    return copy;
}

// The scope tables may point at these copies, so they must be cleared or deleted first.
void DOMNormalizer::releaseCopies()
{
    for (unsigned int i = 0; i < fCopies.size(); ++i)
        fMemoryManager->deallocate(fCopies.elementAt(i));
    fCopies.removeAllElements();
}

// Null and empty both become the shared empty string, so the tables are never given a null key or
// value.
void DOMNormalizer::bind(const XMLCh* prefix, const XMLCh* uri)
{
    fNSScope->addOrChangeBinding(isEmpty(prefix) ? XMLUni::fgZeroLenString : prefix,
        isEmpty(uri) ? XMLUni::fgZeroLenString : uri, fMemoryManager);
}

void DOMNormalizer::normalizeDocument(DOMDocumentImpl* doc)
{
    fDocument = doc;
    fConfiguration = doc->getDOMConfiguration();
    fErrorHandler = static_cast<DOMErrorHandler*>(
        const_cast<void*>(fConfiguration->getParameter(DOMConfigurationImpl::fgERROR_HANDLER)));
    fNamespaces = isOn(fConfiguration, DOMConfigurationImpl::fgNAMESPACES);
    fComments = isOn(fConfiguration, DOMConfigurationImpl::fgCOMMENTS);
    fCDATASections = isOn(fConfiguration, DOMConfigurationImpl::fgCDATA_SECTIONS);
    // Made prefixes start again at NS1 for each run.
    fNewNamespaceCount = 1;
    // A call that an error ended left its scopes open.
    fNSScope->clear();
    releaseCopies();

    // The tree in document order without recursion: an element's scope is
    // open while its children are walked, and the walk goes on with the
    // sibling that followed the element when it was entered (kept on this
    // stack, one per open element).
    ValueVectorOf<DOMNode*> open(16, fMemoryManager);
    DOMNode* node = doc->getFirstChild();
    for (;;) {
        while (node) {
            // Taken before the node is handled, because normalizeNode may unlink the node and with
            // it the way onwards.
            DOMNode* const next = node->getNextSibling();
            if (node->getNodeType() == DOMNode::ELEMENT_NODE) {
                DOMElement* const element = static_cast<DOMElement*>(node);
                normalizeElement(element);
                // Pushed even when null, which keeps the stack and the open scopes equal in
                // number.
                open.addElement(next);
                node = element->getFirstChild();
                continue;
            }
            // A returned node is visited next and may be one already seen, now with more text. In
            // that case the saved sibling may just have been removed and must not be used.
            DOMNode* const goOn = normalizeNode(node);
            node = goOn ? goOn : next;
        }
        // No open element is left, so the top level is done. The tables are emptied before the
        // copies they point at are freed.
        if (!open.size()) {
            fNSScope->clear();
            releaseCopies();
            break;
        }
        // One pop closes one scope. For an element a holding an empty b and a text t, a pushes
        // null and b pushes t; b has no children, so t is popped and b's scope closed. After t,
        // the null is popped and a's scope closed.
        node = open.elementAt(open.size() - 1);
        open.removeElementAt(open.size() - 1);
        fNSScope->removeScope();
    }
}

void DOMNormalizer::normalizeElement(DOMElement* element)
{
    // Opened even with namespaces off, because the walk removes one scope for each element it
    // leaves.
    fNSScope->addScope(fMemoryManager);
    if (fNamespaces) {
        namespaceFixUp(element);
        return;
    }
    DOMNamedNodeMap* const attributes = element->getAttributes();
    for (unsigned long i = 0; attributes && i < attributes->getLength(); ++i) {
        if (DOMNode* const attribute = attributes->item(i))
            attribute->normalize();
    }
}

// Handles one node that is not an element and returns the node to visit next, or null to go on
// with the sibling saved by the walk. Elements between two texts keep them apart, since only
// direct siblings are joined.
DOMNode* DOMNormalizer::normalizeNode(DOMNode* node)
{
    DOMNode* const parent = node->getParentNode();
    if (!parent)
        return 0;
    switch (node->getNodeType()) {
    case DOMNode::COMMENT_NODE: {
        if (fComments)
            return 0;
        DOMNode* const previous = node->getPreviousSibling();
        parent->removeChild(node);
        if (isText(previous)) {
            DOMNode* const next = previous->getNextSibling();
            if (isText(next)) {
                // Removing the comment made two texts neighbours. The earlier text is put in front
                // of the later one, not the other way round, because the later one is where the
                // walk goes next.
                static_cast<DOMText*>(next)->insertData(0, static_cast<DOMText*>(previous)->getData());
                parent->removeChild(previous);
                return next;
            }
        }
        return 0;
    }
    case DOMNode::CDATA_SECTION_NODE: {
        if (fCDATASections)
            return 0;
        DOMNode* const previous = node->getPreviousSibling();
        DOMText* const text = fDocument->createTextNode(static_cast<DOMCDATASection*>(node)->getData());
        parent->replaceChild(text, node);
        if (isText(previous)) {
            // The text before was passed already, so it is joined here; the text after is joined
            // when the returned node is visited. "a", CDATA "b" and "c" become "ab" and then
            // "abc".
            text->insertData(0, static_cast<DOMText*>(previous)->getData());
            parent->removeChild(previous);
        }
        return text;
    }
    case DOMNode::TEXT_NODE: {
        DOMNode* const next = node->getNextSibling();
        if (isText(next)) {
            static_cast<DOMText*>(node)->appendData(static_cast<DOMText*>(next)->getData());
            parent->removeChild(next);
            // Visited again, so that a whole run of texts ends up in the first one.
            return node;
        }
        // Only checked once no text follows, so an empty text at the head of a run first takes in
        // the others.
        if (isEmpty(node->getNodeValue()))
            parent->removeChild(node);
        return 0;
    }
    default:
        return 0;
    }
}

// Works in three steps whose order matters: the element's own declarations are bound, then its
// name is checked against them, then its attributes. A declaration changed for the element's name
// is thus already in force when the attributes are looked at.
void DOMNormalizer::namespaceFixUp(DOMElement* element)
{
    const XMLCh* const xmlnsURI = XMLUni::fgXMLNSURIName;

    // The element's own declarations come into scope first.
    if (DOMNamedNodeMap* const attributes = element->getAttributes()) {
        const unsigned long count = attributes->getLength();
        for (unsigned long i = 0; i < count; ++i) {
            DOMNode* const attribute = attributes->item(i);
            if (!attribute)
                continue;
            attribute->normalize();
            if (!XMLString::equals(attribute->getNamespaceURI(), xmlnsURI))
                continue;
            const XMLCh* const value = attribute->getNodeValue();
            // No declaration may bind the xmlns namespace itself; it is reported and left out of
            // the scope.
            if (XMLString::equals(value, xmlnsURI)) {
                error(XMLErrs::NamespaceDeclarationInvalid, element);
                continue;
            }
            // For xmlns:p the prefix declared is the local name p; a plain xmlns declares the
            // default namespace.
            const XMLCh* const prefix = XMLString::equals(attribute->getPrefix(), XMLUni::fgXMLNSString)
                ? attribute->getLocalName()
                : XMLUni::fgZeroLenString;
            bind(prefix, stable(value));
        }
    }

    // The element's own name.
    const XMLCh* const prefix = element->getPrefix();
    const XMLCh* const uri = element->getNamespaceURI();
    if (!isEmpty(uri)) {
        // The element's name wins over its declarations: for p:e in u with p bound to v, xmlns:p
        // on this element is set to u.
        if (!fNSScope->isValidBinding(prefix, uri)) {
            addOrChangeNamespaceDecl(prefix, uri, element);
            bind(prefix, uri);
        }
    } else if (!element->getLocalName()) {
        // A null local name marks a node made by a DOM Level 1 method, which carries no namespace
        // information to repair.
        error(XMLErrs::NamespaceFixupCannotPerformedDOMLevel, element);
    } else if (!fNSScope->isValidBinding(XMLUni::fgZeroLenString, XMLUni::fgZeroLenString)) {
        // An element in no namespace must not fall under an inherited default one, so that default
        // is cancelled here for its subtree.
        addOrChangeNamespaceDecl(XMLUni::fgZeroLenString, XMLUni::fgZeroLenString, element);
        bind(0, 0);
    }

    // Then each attribute in a namespace gets a prefix bound to it. The
    // attributes are taken first: the declarations this adds go into the
    // map in name order, among them.
    DOMNamedNodeMap* const attributes = element->getAttributes();
    if (!attributes)
        return;
    fAttributes.removeAllElements();
    for (unsigned long i = 0; i < attributes->getLength(); ++i) {
        if (DOMNode* const attribute = attributes->item(i))
            fAttributes.addElement(attribute);
    }
    for (unsigned int i = 0; i < fAttributes.size(); ++i) {
        DOMNode* const attribute = fAttributes.elementAt(i);
        const XMLCh* const attrURI = attribute->getNamespaceURI();
        if (XMLString::equals(attrURI, xmlnsURI))
            continue;
        if (isEmpty(attrURI)) {
            if (!attribute->getLocalName())
                error(XMLErrs::NamespaceFixupCannotPerformedDOMLevel, attribute);
            continue;
        }
        // Only a prefix says an attribute's namespace: the default one
        // does not reach attributes.
        const XMLCh* const attrPrefix = attribute->getPrefix();
        if (!isEmpty(attrPrefix) && fNSScope->isValidBinding(attrPrefix, attrURI))
            continue;
        const XMLCh* const bound = fNSScope->getPrefix(attrURI);
        // An empty result means the URI is bound only as the default namespace, which is no use to
        // an attribute.
        if (!isEmpty(bound)) {
            attribute->setPrefix(bound);
            continue;
        }
        // The attribute's own prefix is declared only if nothing in scope uses it. A prefix bound
        // to another URI is left alone, as the element or other attributes may depend on it, and a
        // new one is made instead.
        if (!isEmpty(attrPrefix) && !fNSScope->getUri(attrPrefix)) {
            bind(attrPrefix, attrURI);
            addOrChangeNamespaceDecl(attrPrefix, attrURI, element);
            continue;
        }
        const XMLCh* const made = addCustomNamespaceDecl(attrURI, element);
        bind(made, attrURI);
        attribute->setPrefix(made);
    }
}

void DOMNormalizer::addOrChangeNamespaceDecl(const XMLCh* prefix, const XMLCh* uri, DOMElement* element)
{
    if (isEmpty(prefix)) {
        element->setAttributeNS(XMLUni::fgXMLNSURIName, XMLUni::fgXMLNSString, uri);
        return;
    }
    // One buffer serves every call, so the prefix passed in must not point into it.
    fName.set(gXmlnsColon);
    fName.append(prefix);
    element->setAttributeNS(XMLUni::fgXMLNSURIName, fName.terminatedText(), uri);
}

const XMLCh* DOMNormalizer::addCustomNamespaceDecl(const XMLCh* uri, DOMElement* element)
{
    XMLBuffer prefix(15, fMemoryManager);
    // Tries NS1, NS2 and so on until one is unbound in the current scope. The counter is not wound
    // back between elements, so no number is tried twice in a run.
    do {
        prefix.set(gNS);
        appendDecimal(prefix, fNewNamespaceCount++);
    } while (fNSScope->getUri(prefix.terminatedText()));

    addOrChangeNamespaceDecl(prefix.terminatedText(), uri, element);
    // The declaration's own local name, which lives as long as it.
    const DOMAttr* const declaration = element->getAttributeNodeNS(XMLUni::fgXMLNSURIName, prefix.terminatedText());
    if (declaration && declaration->getLocalName())
        return declaration->getLocalName();
    return stable(prefix.terminatedText());
}

void DOMNormalizer::appendDecimal(XMLBuffer& text, unsigned int number)
{
    XMLCh digits[15];
    unsigned int start = 14;
    digits[start] = 0;
    // Fills the buffer from its end: 305 puts 5, 0 and 3 in slots 13, 12 and 11, and the text
    // starts at 11. Testing after the first digit lets 0 give "0".
    do {
        digits[--start] = static_cast<XMLCh>('0' + number % 10);
        number /= 10;
    } while (number);
    text.append(digits + start);
}

void DOMNormalizer::error(const XMLErrs::Codes code, DOMNode* node) const
{
    if (!fErrorHandler)
        return;
    XMLCh text[detail::kLongMsgChars + 1];
    getNormalizerMsgLoader().loadMsg(code, text, detail::kLongMsgChars);
    const DOMErrorImpl domError(DOMError::DOM_SEVERITY_ERROR, 0, text, node, false);
    // A handler that returns false ends the whole run: the code is thrown through the walk with
    // its scopes still open, and the next normalizeDocument clears them. With true, the walk goes
    // on past the problem.
    if (!fErrorHandler->handleError(domError))
        throw code;
}

} // namespace tolvar
