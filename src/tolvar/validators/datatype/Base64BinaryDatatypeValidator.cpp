/*
 * Validates Base64 texts and measures and orders them by the octets they stand for. Validity and
 * length come from the decoded length alone, while compare decodes both texts in full. White space
 * is stripped in place from enumeration texts and from content by the two normalize methods, so
 * that both sides meet in the same form.
 */
#include <tolvar/validators/datatype/Base64BinaryDatatypeValidator.hpp>

#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/Base64.hpp>
#include <tolvar/util/InvalidDatatypeValueException.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {

Base64BinaryDatatypeValidator::Base64BinaryDatatypeValidator(MemoryManager* const manager)
    : AbstractStringValidator(0, 0, 0, Base64Binary, manager)
{
}

Base64BinaryDatatypeValidator::Base64BinaryDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : AbstractStringValidator(baseValidator, facets, finalSet, Base64Binary, manager)
{
    // Called here and not in the base constructor: virtual calls reach this class's overrides only
    // once its own constructor body runs.
    init(enums);
}

Base64BinaryDatatypeValidator::~Base64BinaryDatatypeValidator()
{
}

DatatypeValidator* Base64BinaryDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager)
{
    return new (manager) Base64BinaryDatatypeValidator(this, facets, enums, finalSet, manager);
}

void Base64BinaryDatatypeValidator::checkValueSpace(const XMLCh* const content)
{
    if (content && *content && Base64::getDataLength(content) <= 0)
        ThrowXML1(InvalidDatatypeValueException, XMLExcepts::ValueNotEncodedBase64, content);
}

unsigned int Base64BinaryDatatypeValidator::getLength(const XMLCh* const content) const
{
    if (!content || !*content)
        return 0;
    const int length = Base64::getDataLength(content);
    // A text that does not decode may give a negative length, which would turn into a huge
    // unsigned number if cast as it is.
    return length < 0 ? 0 : static_cast<unsigned int>(length);
}

int Base64BinaryDatatypeValidator::compare(const XMLCh* const value1, const XMLCh* const value2)
{
    // One unit per octet; the empty text is the empty octet string.
    unsigned int length1 = 0;
    unsigned int length2 = 0;
    XMLCh* const octets1 = value1 && *value1 ? Base64::decode(value1, &length1, fMemoryManager) : 0;
    // Each decoded array gets its janitor at once, so the first is freed even if decoding the
    // second throws.
    ArrayJanitor<XMLCh> jan1(octets1, fMemoryManager);
    XMLCh* const octets2 = value2 && *value2 ? Base64::decode(value2, &length2, fMemoryManager) : 0;
    ArrayJanitor<XMLCh> jan2(octets2, fMemoryManager);
    if ((value1 && *value1 && !octets1) || (value2 && *value2 && !octets2))
        return XMLString::compareString(value1, value2);

    const unsigned int common = length1 < length2 ? length1 : length2;
    for (unsigned int i = 0; i < common; ++i) {
        if (octets1[i] != octets2[i])
            return octets1[i] < octets2[i] ? -1 : 1;
    }
    // Reached when the shared part is equal. "AAEC" is the octets 0, 1, 2 and "AAE=" is 0, 1:
    // common is 2, both octets agree, and 3 against 2 gives 1.
    return length1 == length2 ? 0 : (length1 < length2 ? -1 : 1);
}

void Base64BinaryDatatypeValidator::normalizeEnumeration()
{
    // The list may be null, which the loop condition tests on each pass. The texts are edited in
    // place, which works because removing characters can only shorten them.
    RefArrayVectorOf<XMLCh>* const texts = getEnumeration();
    for (unsigned int i = 0; texts && i < texts->size(); ++i)
        XMLString::removeWS(texts->elementAt(i));
}

void Base64BinaryDatatypeValidator::normalizeContent(XMLCh* const content) const
{
    XMLString::removeWS(content);
}

} // namespace tolvar
