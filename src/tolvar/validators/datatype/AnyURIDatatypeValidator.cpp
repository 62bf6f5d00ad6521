/*
 * Checks texts as URIs against one fixed base, which a validator builds on demand and deletes in
 * its destructor. The check asks baseURI for that base and hands it to XMLUri with the text,
 * keeping no result. The base field is the only state added here, and it may be filled by several
 * threads at once, so it is read and set through atomic helpers.
 */
#include <tolvar/validators/datatype/AnyURIDatatypeValidator.hpp>

#include <tolvar/util/InvalidDatatypeValueException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUri.hpp>

namespace tolvar {

const XMLCh AnyURIDatatypeValidator::fgBaseURIText[] = { 'h', 't', 't', 'p', ':', '/', '/', 't', 'o', 'l', 'v', 'a',
    'r', '.', 'o', 'r', 'g', 0 };

AnyURIDatatypeValidator::AnyURIDatatypeValidator(MemoryManager* const manager)
    : AbstractStringValidator(0, 0, 0, AnyURI, manager)
    , fBaseURI(0)
{
}

AnyURIDatatypeValidator::AnyURIDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : AbstractStringValidator(baseValidator, facets, finalSet, AnyURI, manager)
    , fBaseURI(0)
{
    // When init throws, this class's destructor does not run, because the constructor has not
    // finished. A base built by then must therefore be deleted here.
    try {
        init(enums);
    } catch (...) {
        delete fBaseURI;
        throw;
    }
}

AnyURIDatatypeValidator::~AnyURIDatatypeValidator()
{
    delete fBaseURI;
}

DatatypeValidator* AnyURIDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager)
{
    return new (XMLPlatformUtils::fgMemoryManager) AnyURIDatatypeValidator(this, facets, enums, finalSet, manager);
}

const XMLUri* AnyURIDatatypeValidator::baseURI()
{
    const XMLUri* const installed = loadInstalled(fBaseURI);
    if (installed)
        return installed;
    XMLUri* const candidate = new (fMemoryManager) XMLUri(fgBaseURIText, fMemoryManager);
    // The swap succeeds only while the field is still null. A non-null result is the base another
    // thread installed first, so the own copy is deleted and that one is returned.
    void* const found = XMLPlatformUtils::compareAndSwap(reinterpret_cast<void**>(&fBaseURI), candidate, 0);
    if (found) {
        delete candidate;
        return static_cast<const XMLUri*>(found);
    }
    return candidate;
}

void AnyURIDatatypeValidator::checkValueSpace(const XMLCh* const content)
{
    const XMLUri* const base = baseURI();
    if (!content || !*content)
        return;
    // What building the URI against the base would refuse, found without
    // building it.
    if (!XMLUri::isValidURI(base, content))
        ThrowXML1(InvalidDatatypeValueException, XMLExcepts::ValueNOTValidURI, content);
}

unsigned int AnyURIDatatypeValidator::getLength(const XMLCh* const content) const
{
    // Counts the text as written, not the URI it resolves to: "a/b" has length 3.
    return XMLString::stringLen(content);
}

} // namespace tolvar
