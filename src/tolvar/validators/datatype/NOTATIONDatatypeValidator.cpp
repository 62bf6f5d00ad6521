/*
 * Checks notation names written as a namespace URI, a colon and a local name. The URI part may be
 * empty, but the colon and the local name are required. Each fault found in checkValueSpace is
 * reported with the same error code.
 */
#include <tolvar/validators/datatype/NOTATIONDatatypeValidator.hpp>

#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/InvalidDatatypeValueException.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUri.hpp>
#include <tolvar/validators/datatype/AnyURIDatatypeValidator.hpp>

#include <cstring>

namespace tolvar {

NOTATIONDatatypeValidator::NOTATIONDatatypeValidator(MemoryManager* const manager)
    : AbstractStringValidator(0, 0, 0, NOTATION, manager)
{
}

NOTATIONDatatypeValidator::NOTATIONDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : AbstractStringValidator(baseValidator, facets, finalSet, NOTATION, manager)
{
    init(enums);
}

NOTATIONDatatypeValidator::~NOTATIONDatatypeValidator()
{
}

DatatypeValidator* NOTATIONDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager)
{
    return new (manager) NOTATIONDatatypeValidator(this, facets, enums, finalSet, manager);
}

void NOTATIONDatatypeValidator::checkValueSpace(const XMLCh* const content)
{
    const int length = static_cast<int>(XMLString::stringLen(content));
    // The last colon divides the parts, because a URI may hold colons itself: "urn:x:note" splits
    // at index 5 into "urn:x" and "note".
    const int colon = XMLString::lastIndexOf(content, ':');
    // Refuses a text with no colon and one that ends in it, which would leave the local name
    // empty.
    if (colon < 0 || colon == length - 1)
        ThrowXML1(InvalidDatatypeValueException, XMLExcepts::NOTATIONMustValidQName, content);

    // A colon at index 0, as in ":note", means no namespace, so there is no URI to check.
    if (colon > 0) {
        XMLCh* const uriPart = static_cast<XMLCh*>(fMemoryManager->allocate((colon + 1) * sizeof(XMLCh)));
        ArrayJanitor<XMLCh> janUri(uriPart, fMemoryManager);
        std::memcpy(uriPart, content, colon * sizeof(XMLCh));
        uriPart[colon] = 0;
        // A namespace name is any URI reference, a relative one too ("name"
        // in a schema whose target namespace is that).
        bool valid = false;
        try {
            const XMLUri base(AnyURIDatatypeValidator::fgBaseURIText, fMemoryManager);
            valid = XMLUri::isValidURI(&base, uriPart);
        } catch (const XMLException&) {
            // An exception from the URI code counts as an invalid URI, so callers see the same
            // error either way.
            valid = false;
        }
        if (!valid)
            ThrowXML1(InvalidDatatypeValueException, XMLExcepts::NOTATIONMustValidQName, content);
    }

    if (!XMLString::isValidNCName(content + colon + 1))
        ThrowXML1(InvalidDatatypeValueException, XMLExcepts::NOTATIONMustValidQName, content);
}

unsigned int NOTATIONDatatypeValidator::getLength(const XMLCh* const content) const
{
    // Counts the whole text, with URI and colon: "urn:x:note" has length 10.
    return XMLString::stringLen(content);
}

} // namespace tolvar
