/*
 * Checks hexadecimal texts, measures them in octets and orders them by value. The constructors and
 * newInstance only tie a type to its base and facets; the work is in three overrides, which all
 * treat null and empty text as zero octets. Both checkValueSpace and compare rely on isHexText.
 */
#include <tolvar/validators/datatype/HexBinaryDatatypeValidator.hpp>

#include <tolvar/util/HexBin.hpp>
#include <tolvar/util/InvalidDatatypeValueException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

namespace {

bool isHexText(const XMLCh* const text)
{
    return !text || !*text || HexBin::getDataLength(text) > 0;
}

// Needs a hexadecimal digit, which compare ensures by calling isHexText first. Setting bit 0x20
// folds 'A' (0x41) onto 'a' (0x61), so both give 10.
unsigned int digitValue(const XMLCh digit)
{
    if (digit <= '9')
        return digit - '0';
    return (digit | 0x20) - 'a' + 10;
}

} // namespace

HexBinaryDatatypeValidator::HexBinaryDatatypeValidator(MemoryManager* const manager)
    : AbstractStringValidator(0, 0, 0, HexBinary, manager)
{
}

HexBinaryDatatypeValidator::HexBinaryDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : AbstractStringValidator(baseValidator, facets, finalSet, HexBinary, manager)
{
    init(enums);
}

HexBinaryDatatypeValidator::~HexBinaryDatatypeValidator()
{
}

DatatypeValidator* HexBinaryDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager)
{
    return new (manager) HexBinaryDatatypeValidator(this, facets, enums, finalSet, manager);
}

void HexBinaryDatatypeValidator::checkValueSpace(const XMLCh* const content)
{
    if (!isHexText(content))
        ThrowXML1(InvalidDatatypeValueException, XMLExcepts::ValueNotEncodedHexBin, content);
}

unsigned int HexBinaryDatatypeValidator::getLength(const XMLCh* const content) const
{
    const int length = content && *content ? HexBin::getDataLength(content) : 0;
    // A negative length must become 0 before the cast, or -1 would turn into a huge unsigned
    // count.
    return length < 0 ? 0 : static_cast<unsigned int>(length);
}

int HexBinaryDatatypeValidator::compare(const XMLCh* const value1, const XMLCh* const value2)
{
    // If either text is not hexadecimal, digitValue would be meaningless, so the raw texts are
    // compared instead.
    if (!isHexText(value1) || !isHexText(value2))
        return XMLString::compareString(value1, value2);

    // Digit by digit is octet by octet, high half first.
    const XMLCh* left = value1 ? value1 : XMLUni::fgZeroLenString;
    const XMLCh* right = value2 ? value2 : XMLUni::fgZeroLenString;
    for (; *left && *right; ++left, ++right) {
        const unsigned int a = digitValue(*left);
        const unsigned int b = digitValue(*right);
        if (a != b)
            return a < b ? -1 : 1;
    }
    // With all shared digits equal, the shorter value sorts first: "0A" against "0AFF" gives -1.
    if (!*left && !*right)
        return 0;
    return *left ? 1 : -1;
}

} // namespace tolvar
