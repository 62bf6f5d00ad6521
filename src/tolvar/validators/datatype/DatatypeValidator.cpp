/*
 * Holds what the simple types share: facet bits, the pattern and its compiled form, the type name,
 * and default answers for comparing and substituting. A pattern is stored as text by setPattern
 * and compiled only when a check first needs it; matchPattern then uses the installed expression.
 * That expression and its space flag are the state a check may change, so they are published
 * atomically and threads may validate with one object together. The setters use plain writes, so
 * they must be done before the object is shared.
 */
#include <tolvar/validators/datatype/DatatypeValidator.hpp>

#include <tolvar/util/InvalidDatatypeFacetException.hpp>
#include <tolvar/util/InvalidDatatypeValueException.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/util/regx/RegularExpression.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>

#include <cstring>

namespace tolvar {

// The two name pointers start at a static empty text, so their getters return a usable string even
// for a type that was never named.
DatatypeValidator::DatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facetsTable, const int finalSet, const ValidatorType type,
    MemoryManager* const manager)
    : fMemoryManager(manager)
    , fAnonymous(false)
    , fFinalSet(finalSet)
    , fFacetsDefined(0)
    , fFixed(0)
    , fType(type)
    , fBaseValidator(baseValidator)
    , fFacets(facetsTable)
    , fPattern(0)
    , fRegex(0)
    , fPatternExcludesSpaces(false)
    , fTypeName(0)
    , fTypeLocalName(XMLUni::fgZeroLenString)
    , fTypeUri(XMLUni::fgZeroLenString)
{
}

DatatypeValidator::~DatatypeValidator()
{
    cleanUp();
}

// Frees what this object owns and leaves the base validator alone, since it is only pointed at.
// The owned pointers are set to null so that a second call does not free them again.
void DatatypeValidator::cleanUp()
{
    delete fFacets;
    fFacets = 0;
    delete fRegex;
    fRegex = 0;
    fMemoryManager->deallocate(fPattern);
    fPattern = 0;
    fMemoryManager->deallocate(fTypeName);
    fTypeName = 0;
}

void DatatypeValidator::assignPatternFacetOnly()
{
    if (!fFacets)
        return;
    RefHashTableOfEnumerator<KVStringPair> pairs(fFacets);
    while (pairs.hasMoreElements()) {
        const KVStringPair& pair = pairs.nextElement();
        if (!XMLString::equals(pair.getKey(), SchemaSymbols::fgELT_PATTERN))
            ThrowXML1(InvalidDatatypeFacetException, XMLExcepts::InvalidFacetTag, pair.getKey());
        setPattern(pair.getValue());
        // The bit is set only when a text was stored, in step with checkPattern, which wants both
        // the bit and the text.
        if (fPattern)
            setFacetsDefined(FACET_PATTERN);
    }
}

void DatatypeValidator::assignFixedFacet(const XMLCh* const value)
{
    unsigned int fixedBits = 0;
    bool read;
    try {
        // Bad text can show up as a false result or as a RuntimeException; both end in the same
        // facet exception.
        read = XMLString::textToBin(value, fixedBits);
    } catch (const RuntimeException&) {
        read = false;
    }
    if (!read)
        ThrowXML(InvalidDatatypeFacetException, XMLExcepts::InternalErrorFixed);
    // The bits are added to those already fixed. "9" is 0x0001 plus 0x0008, which fixes length and
    // pattern.
    setFixed(static_cast<int>(fixedBits));
}

short DatatypeValidator::getWSFacet() const
{
    return COLLAPSE;
}

bool DatatypeValidator::isAtomic() const
{
    return true;
}

bool DatatypeValidator::isSubstitutableBy(const DatatypeValidator* const toCheck)
{
    // Compares addresses, not names, up the chain of toCheck. A type derived from this one is
    // accepted, this one's own base is not, and null gives false.
    for (const DatatypeValidator* walk = toCheck; walk; walk = walk->fBaseValidator) {
        if (walk == this)
            return true;
    }
    return false;
}

int DatatypeValidator::compare(const XMLCh* const value1, const XMLCh* const value2)
{
    return XMLString::compareString(value1, value2);
}

int DatatypeValidator::compareForEquality(const XMLCh* const value1, const XMLCh* const value2)
{
    return XMLString::equals(value1, value2) ? 0 : -1;
}

void DatatypeValidator::setTypeName(const XMLCh* const typeName)
{
    // The old buffer is freed before typeName is read, so the argument must not point into this
    // object's current name.
    fMemoryManager->deallocate(fTypeName);
    fTypeName = 0;
    fTypeLocalName = XMLUni::fgZeroLenString;
    fTypeUri = XMLUni::fgZeroLenString;
    if (!typeName)
        return;

    fTypeName = XMLString::replicate(typeName, fMemoryManager);
    const int comma = XMLString::indexOf(fTypeName, ',');
    if (comma < 0) {
        fTypeUri = SchemaSymbols::fgURI_SCHEMAFORSCHEMA;
        fTypeLocalName = fTypeName;
        return;
    }
    // Cutting the copy at the comma makes two strings in one buffer. For "urn:a,size" the comma is
    // at 5, so the URI is "urn:a" and the local name starts at 6. Only fTypeName may be freed.
    fTypeName[comma] = 0;
    fTypeUri = fTypeName;
    fTypeLocalName = fTypeName + comma + 1;
}

void DatatypeValidator::setTypeName(const XMLCh* const name, const XMLCh* const uri)
{
    fMemoryManager->deallocate(fTypeName);
    fTypeName = 0;
    fTypeLocalName = XMLUni::fgZeroLenString;
    fTypeUri = XMLUni::fgZeroLenString;
    if (!name && !uri)
        return;

    const std::size_t uriLen = XMLString::stringLen(uri);
    const std::size_t nameLen = XMLString::stringLen(name);
    // The 2 is for two terminators. URI "ab" and name "c" take 5 units, a b 0 c 0, with the local
    // name at index 3.
    fTypeName = static_cast<XMLCh*>(fMemoryManager->allocate((uriLen + nameLen + 2) * sizeof(XMLCh)));
    // A null argument has length 0 here, and memcpy must not be given a null pointer even for zero
    // bytes.
    if (uriLen)
        std::memcpy(fTypeName, uri, uriLen * sizeof(XMLCh));
    fTypeName[uriLen] = 0;
    XMLCh* const local = fTypeName + uriLen + 1;
    if (nameLen)
        std::memcpy(local, name, nameLen * sizeof(XMLCh));
    local[nameLen] = 0;
    fTypeUri = fTypeName;
    fTypeLocalName = local;
}

const XMLCh* DatatypeValidator::getWSstring(const short theType)
{
    switch (theType) {
    case REPLACE:
        return SchemaSymbols::fgWS_REPLACE;
    case COLLAPSE:
        return SchemaSymbols::fgWS_COLLAPSE;
    default:
        return SchemaSymbols::fgWS_PRESERVE;
    }
}

void DatatypeValidator::setPattern(const XMLCh* const pattern)
{
    // Copied before the old text is freed, so the argument may be the current pattern itself.
    XMLCh* const copy = XMLString::replicate(pattern, fMemoryManager);
    fMemoryManager->deallocate(fPattern);
    fPattern = copy;
    setRegex(0);
}

void DatatypeValidator::setRegex(RegularExpression* const regex)
{
    RegularExpression* const old = fRegex;
    fRegex = regex;
    // The flag described the old expression, so it falls back to false, meaning not known.
    fPatternExcludesSpaces = false;
    // Setting the expression already held must not delete it.
    if (old != regex)
        delete old;
}

RegularExpression* DatatypeValidator::compilePattern()
{
    RegularExpression* candidate;
    try {
        candidate = new (fMemoryManager)
            RegularExpression(fPattern ? fPattern : XMLUni::fgZeroLenString, SchemaSymbols::fgRegEx_XOption,
                fMemoryManager);
    } catch (const XMLException& e) {
        ThrowXML1(InvalidDatatypeValueException, XMLExcepts::Message, e.getMessage());
    }
    // Both threads of a race find the same answer, and the winner's is in
    // place before its expression is.
    bool excludesSpaces;
    try {
        // All four characters must be impossible: "[0-9]+" gives true, while ".*" can match a
        // space and gives false.
        excludesSpaces = !candidate->canMatchUnit(' ') && !candidate->canMatchUnit('\t')
            && !candidate->canMatchUnit('\n') && !candidate->canMatchUnit('\r');
    } catch (...) {
        // The candidate is not installed yet, so nothing else would free it.
        delete candidate;
        throw;
    }
    __atomic_store_n(&fPatternExcludesSpaces, excludesSpaces, __ATOMIC_RELAXED);

    // Two threads may compile at once: the first to install wins and the
    // other deletes its copy.
    void* const found = XMLPlatformUtils::compareAndSwap(reinterpret_cast<void**>(&fRegex), candidate, 0);
    // Non-null means another thread's expression was there first; the caller must get that one, as
    // the candidate is gone.
    if (found) {
        delete candidate;
        return static_cast<RegularExpression*>(found);
    }
    return candidate;
}

void DatatypeValidator::matchPattern(const XMLCh* const content)
{
    const XMLCh* const text = content ? content : XMLUni::fgZeroLenString;
    // The message can use fPattern because checkPattern comes here only when it is set.
    if (!compiledPattern()->matches(text))
        ThrowXML2(InvalidDatatypeValueException, XMLExcepts::ValueDoesNotMatchRegularExpression, text, fPattern);
}

} // namespace tolvar
