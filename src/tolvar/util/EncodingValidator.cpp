/*
 * Answers encoding name lookups from a hash table filled once from the static IANA rows. The
 * single instance is built on first demand and published by compare-and-swap, so threads may race
 * to create it without a lock. Cleanup deletes it and nulls the pointer, which lets a later call
 * build it again.
 */
#include <tolvar/util/EncodingValidator.hpp>

#include <tolvar/util/CleanupEntry.hpp>
#include <tolvar/util/IANAEncodingData.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/ValueHashTableOf.hpp>

namespace tolvar {

namespace {

CleanupEntry gEncodingValidatorCleanup;

const unsigned int kRegistryBuckets = 109;

} // namespace

EncodingValidator* EncodingValidator::fInstance = 0;

EncodingValidator::EncodingValidator()
    : fEncodingRegistry(0)
{
    initializeRegistry();
}

EncodingValidator::~EncodingValidator()
{
    delete fEncodingRegistry;
    fEncodingRegistry = 0;
}

bool EncodingValidator::isValidEncoding(const XMLCh* const theEncoding)
{
    return fEncodingRegistry->containsKey(theEncoding);
}

void EncodingValidator::initializeRegistry()
{
    // Only the keys matter to the lookup; the stored 1 is a placeholder.
    fEncodingRegistry = new (XMLPlatformUtils::fgMemoryManager)
        ValueHashTableOf<int>(kRegistryBuckets, XMLPlatformUtils::fgMemoryManager);
    // The table keeps pointers to the rows, which are static.
    for (unsigned int i = 0; i < gIANAEncodingNameCount; ++i)
        fEncodingRegistry->put(const_cast<XMLCh*>(gIANAEncodingNames[i]), 1);
}

EncodingValidator* EncodingValidator::instance()
{
    EncodingValidator* const installed = loadInstalled(fInstance);
    if (installed)
        return installed;

    EncodingValidator* const candidate = new EncodingValidator();
    void* const winner
        = XMLPlatformUtils::compareAndSwap(reinterpret_cast<void**>(&fInstance), candidate, 0);
    // A non-null result means another thread installed its instance first, so this one is
    // discarded and the winner's returned. Only the winning thread enlists the cleanup.
    if (winner) {
        delete candidate;
        return static_cast<EncodingValidator*>(winner);
    }
    gEncodingValidatorCleanup.enlist(reinitInstance);
    return candidate;
}

void EncodingValidator::reinitInstance()
{
    delete fInstance;
    fInstance = 0;
}

} // namespace tolvar
