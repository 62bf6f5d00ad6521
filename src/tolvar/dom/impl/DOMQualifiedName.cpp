/*
 * Splits a qualified name at its colon into pooled parts and settles its namespace, throwing
 * before a caller can use the result. The constructor pools the name, finds the colon and passes
 * prefix and URI through mapPrefix, except for a bare xmlns attribute, whose namespace it sets
 * itself. join goes the other way, from prefix and local part to a pooled name.
 */
#include <tolvar/dom/impl/DOMQualifiedName.hpp>

#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/DOMNode.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/dom/impl/DOMNodeImpl.hpp>
#include <tolvar/dom/impl/DOMWorkBuffer.hpp>
#include <tolvar/util/XMLString.hpp>

#include <cstring>

namespace tolvar {

namespace {

[[noreturn]] void namespaceError()
{
    throw DOMException(DOMException::NAMESPACE_ERR, 0);
}

// A null string counts as length 0, which lets join accept a null part.
std::size_t unitsOf(const XMLCh* s)
{
    std::size_t length = 0;
    if (s) {
        while (s[length])
            ++length;
    }
    return length;
}

} // namespace

DOMQualifiedName::DOMQualifiedName(DOMDocumentImpl* doc, const XMLCh* namespaceURI, const XMLCh* qualifiedName,
    short nodeType, const XMLCh* pooledName)
    : fName(pooledName ? pooledName : doc->getPooledString(qualifiedName))
    , fPrefix(0)
    , fLocalPart(0)
    , fNamespace(0)
{
    const XMLCh* const uri = namespaceURI && *namespaceURI ? namespaceURI : 0;
    // A negative index marks a malformed name, 0 a name without a prefix, and a positive one is
    // the position of the colon.
    const int index = DOMDocumentImpl::indexofQualifiedName(qualifiedName);
    if (index < 0)
        namespaceError();

    if (index == 0) {
        fLocalPart = fName;
        if (nodeType == DOMNode::ATTRIBUTE_NODE && XMLString::equals(fName, DOMNodeImpl::getXmlnsString())) {
            // The declaration of the default namespace belongs to the XMLNS
            // namespace and to no other.
            if (!XMLString::equals(namespaceURI, DOMNodeImpl::getXmlnsURIString()))
                namespaceError();
            fNamespace = doc->getPooledString(DOMNodeImpl::getXmlnsURIString());
            return;
        }
    } else {
        const std::size_t colon = static_cast<std::size_t>(index);
        DOMWorkBuffer prefix(colon);
        std::memcpy(prefix.get(), qualifiedName, colon * sizeof(XMLCh));
        prefix.get()[colon] = 0;
        fPrefix = doc->getPooledString(prefix.get());
        // For a:item the colon is at 1, so the local part starts at unit 2 of the pooled name.
        fLocalPart = fName + colon + 1;
        if (!doc->isXMLName(fPrefix) || !doc->isXMLName(fLocalPart))
            namespaceError();
    }
    const XMLCh* const mapped = DOMNodeImpl::mapPrefix(fPrefix, uri, nodeType);
    fNamespace = mapped ? doc->getPooledString(mapped) : 0;
}

const XMLCh* DOMQualifiedName::join(DOMDocumentImpl* doc, const XMLCh* prefix, const XMLCh* localPart)
{
    const std::size_t prefixLength = unitsOf(prefix);
    const std::size_t localLength = unitsOf(localPart);
    // Tested by subtraction so that the sum cannot overflow; the 2 leaves room for the colon and
    // the terminator.
    if (localLength > SIZE_MAX / sizeof(XMLCh) - 2 - prefixLength)
        DOMDocumentImpl::outOfArenaMemory();
    const std::size_t length = prefixLength + 1 + localLength;
    DOMWorkBuffer name(length);
    XMLCh* const text = name.get();
    if (prefixLength)
        std::memcpy(text, prefix, prefixLength * sizeof(XMLCh));
    text[prefixLength] = XMLCh(':');
    if (localLength)
        std::memcpy(text + prefixLength + 1, localPart, localLength * sizeof(XMLCh));
    text[length] = 0;
    return doc->getPooledString(text);
}

} // namespace tolvar
