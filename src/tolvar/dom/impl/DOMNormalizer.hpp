// The work of DOMDocument::normalizeDocument, steered by the document's
// configuration: adjacent text merged and empty text dropped, comments and
// CDATA sections turned away when the configuration says so, and namespace
// fix-up, so that every element and attribute in a namespace has its
// prefix declared in scope. Errors go to the configuration's error handler
// with texts of the scanner's error messages; a handler that declines ends
// the call with the bare error code. A document makes one on first use,
// from its memory manager, and deletes it with itself.
#ifndef TOLVAR_DOM_IMPL_DOMNORMALIZER_HPP
#define TOLVAR_DOM_IMPL_DOMNORMALIZER_HPP

#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/util/ValueVectorOf.hpp>
#include <tolvar/util/XMLErrs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class DOMConfiguration;
class DOMDocumentImpl;
class DOMElement;
class DOMErrorHandler;
class DOMNode;
class MemoryManager;

class DOMNormalizer : public XMemory {
public:
    // The namespace bindings in scope at the element being fixed up: one
    // scope per open element, innermost last. One map from prefix to URI
    // and one from URI to prefix hold every binding in scope; each scope
    // keeps the entries its bindings replaced, put back when it is
    // removed, so nesting costs nothing per binding of the outer scopes.
    // A binding drops the reverse entry of the URI its prefix had before.
    // Keys and values are not copied: they must outlive their bindings.
    class InScopeNamespaces : public XMemory {
    public:
        explicit InScopeNamespaces(MemoryManager* const manager);
        ~InScopeNamespaces();

        void addScope(MemoryManager* const manager);
        void removeScope();
        // Binds in the innermost scope.
        void addOrChangeBinding(const XMLCh* prefix, const XMLCh* uri, MemoryManager* const manager);
        // Null when unbound.
        const XMLCh* getUri(const XMLCh* prefix) const;
        const XMLCh* getPrefix(const XMLCh* uri) const;
        // The prefix is bound, to uri (null and empty count as equal).
        bool isValidBinding(const XMLCh* prefix, const XMLCh* uri) const;
        // The number of open scopes.
        unsigned int size() const;
        // No scope open, nothing bound.
        void clear();

        InScopeNamespaces(const InScopeNamespaces&) = delete;
        InScopeNamespaces& operator=(const InScopeNamespaces&) = delete;

    private:
        // One entry that a binding replaced: in which map, under which
        // key, and what it held (null for nothing).
        struct Replaced {
            bool inPrefixMap;
            XMLCh* key;
            XMLCh* previous;
        };

        void store(bool inPrefixMap, XMLCh* key, XMLCh* value);

        RefHashTableOf<XMLCh> fPrefixHash;
        RefHashTableOf<XMLCh> fUriHash;
        ValueVectorOf<Replaced> fReplaced;
        // Where each open scope's entries of fReplaced begin.
        ValueVectorOf<unsigned int> fScopeStarts;
    };

    explicit DOMNormalizer(MemoryManager* const manager);
    ~DOMNormalizer();

    void normalizeDocument(DOMDocumentImpl* doc);

    // Process-wide clean-up of the message loader and its mutex.
    static void reinitNormalizerMutex();
    static void reinitMsgLoader();

    DOMNormalizer(const DOMNormalizer&) = delete;
    DOMNormalizer& operator=(const DOMNormalizer&) = delete;

private:
    // The node to go on with, or null for the sibling that followed node
    // before the call. Elements are handled by the walk itself.
    DOMNode* normalizeNode(DOMNode* node);
    void normalizeElement(DOMElement* element);
    void namespaceFixUp(DOMElement* element);
    void addOrChangeNamespaceDecl(const XMLCh* prefix, const XMLCh* uri, DOMElement* element);
    const XMLCh* addCustomNamespaceDecl(const XMLCh* uri, DOMElement* element);
    // The decimal digits of number, appended.
    static void appendDecimal(XMLBuffer& text, unsigned int number);
    void bind(const XMLCh* prefix, const XMLCh* uri);
    // A copy that lives until the next call ("" for null or empty): for
    // texts that can change under the walk, such as attribute values.
    // Names of nodes are bound as they are: the document keeps them.
    const XMLCh* stable(const XMLCh* text);
    void releaseCopies();
    void error(XMLErrs::Codes code, DOMNode* node) const;

    DOMDocumentImpl* fDocument;
    DOMConfiguration* fConfiguration;
    DOMErrorHandler* fErrorHandler;
    InScopeNamespaces* fNSScope;
    unsigned int fNewNamespaceCount;
    MemoryManager* fMemoryManager;
    // What this call's configuration asks.
    bool fNamespaces;
    bool fComments;
    bool fCDATASections;
    // Work space: the attributes of the element being fixed up, and the
    // qualified name of a declaration.
    ValueVectorOf<DOMNode*> fAttributes;
    ValueVectorOf<XMLCh*> fCopies;
    XMLBuffer fName;
};

} // namespace tolvar

#endif
