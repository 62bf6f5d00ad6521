/*
 * Finds a transcoder for an encoding through two process-wide containers: a hash table keyed by
 * upper-case name and a vector indexed by sensed family. The constructor creates both,
 * initTransService then fills them, and the makeNewTranscoderFor overloads read them, so the calls
 * have to come in that order. What neither container can answer goes to the platform's hook,
 * makeNewXMLTranscoder. The containers and the strict-name switch belong to the process and not to
 * one service object.
 */
#include <tolvar/util/XMLTransService.hpp>

#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/CleanupEntry.hpp>
#include <tolvar/util/EEndianNameMapFor.hpp>
#include <tolvar/util/ENameMapFor.hpp>
#include <tolvar/util/EncodingValidator.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/XML88591Transcoder.hpp>
#include <tolvar/util/XMLASCIITranscoder.hpp>
#include <tolvar/util/XMLChTranscoder.hpp>
#include <tolvar/util/XMLEBCDICTranscoder.hpp>
#include <tolvar/util/XMLIBM1140Transcoder.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUCSTranscoder.hpp>
#include <tolvar/util/XMLUTF16Transcoder.hpp>
#include <tolvar/util/XMLUTF8Transcoder.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/util/XMLWin1252Transcoder.hpp>

namespace tolvar {

namespace {

// The registry: upper-case name to entry, and one entry per sensed family.
RefHashTableOf<ENameMap>* gEncodingNameMap = 0;
RefVectorOf<ENameMap>* gEncodingKindMap = 0;
CleanupEntry gEncodingNameMapCleanup;
CleanupEntry gEncodingKindMapCleanup;

// Off at start. Only the lookup by name consults it.
int strictIANAMode = 0;

const unsigned int kNameMapBuckets = 103;
// Both the number of slots in the family vector and the exclusive upper bound for enumerator
// values in the lookup by family. A new family with a value of 8 or more needs this raised, or its
// lookup ends in InternalFailure.
const unsigned int kSensedFamilies = 8;

// Longest name that is looked up; a longer one cannot be registered.
const unsigned int kMaxEncodingName = 2048;

// This host is little-endian: the big-endian names are the swapped ones.
const bool kSwapLE = false;
const bool kSwapBE = true;

// Setting the pointer back to null lets installOnce create a new table when a service is
// constructed again.
void cleanupEncodingNameMap()
{
    delete gEncodingNameMap;
    gEncodingNameMap = 0;
}

void cleanupEncodingKindMap()
{
    delete gEncodingKindMap;
    gEncodingKindMap = 0;
}

// Publishes a container without a lock. Each caller that finds the slot empty builds a candidate,
// and the compare-and-swap lets one of them win; a non-null result means the slot was already
// taken, so the loser deletes its own candidate. Only the winner enlists the cleanup, which keeps
// it to one enlistment for each installed container.
template <class TContainer, class TMaker>
void installOnce(TContainer*& slot, CleanupEntry& cleanup, XMLCleanupFn cleanupFn, TMaker make)
{
    if (loadInstalled(slot))
        return;
    TContainer* candidate = make();
    if (XMLPlatformUtils::compareAndSwap(reinterpret_cast<void**>(&slot), candidate, 0))
        delete candidate;
    else
        cleanup.enlist(cleanupFn);
}

// Case folding of encoding names by ASCII rules only, so that a lookup
// does not depend on the locale.
XMLCh asciiUpper(const XMLCh ch)
{
    return (ch >= 'a' && ch <= 'z') ? static_cast<XMLCh>(ch - 'a' + 'A') : ch;
}

// The entry is ours until the table holds it, which can fail for memory.
void addOwnedEncoding(const XMLCh* const name, ENameMap* const entry)
{
    Janitor<ENameMap> guard(entry);
    XMLTransService::addEncoding(name, entry);
    guard.orphan();
}

// The name serves both as the table key, which is kept by pointer, and as the argument of the
// entry, so it has to outlive the table. The callers here pass static strings of XMLUni.
template <class TTranscoder>
void addName(const XMLCh* const name)
{
    addOwnedEncoding(name, new (XMLPlatformUtils::fgMemoryManager) ENameMapFor<TTranscoder>(name));
}

template <class TTranscoder>
void addEndianName(const XMLCh* const name, const bool swapped)
{
    addOwnedEncoding(name, new (XMLPlatformUtils::fgMemoryManager) EEndianNameMapFor<TTranscoder>(name, swapped));
}

// A null from a known entry is reported as InternalFailure, which keeps it apart from
// UnsupportedEncoding, the code for a name that is refused.
XMLTranscoder* makeFromEntry(const ENameMap* const entry, XMLTransService::Codes& resValue,
    const unsigned int blockSize, MemoryManager* const manager)
{
    XMLTranscoder* made = entry->makeNew(blockSize, manager);
    resValue = made ? XMLTransService::Ok : XMLTransService::InternalFailure;
    return made;
}

} // namespace

// A second service finds both slots taken and shares the containers that are already there.
XMLTransService::XMLTransService()
{
    installOnce(gEncodingNameMap, gEncodingNameMapCleanup, cleanupEncodingNameMap, [] {
        return new (XMLPlatformUtils::fgMemoryManager)
            RefHashTableOf<ENameMap>(kNameMapBuckets, true, XMLPlatformUtils::fgMemoryManager);
    });
    installOnce(gEncodingKindMap, gEncodingKindMapCleanup, cleanupEncodingKindMap, [] {
        return new (XMLPlatformUtils::fgMemoryManager)
            RefVectorOf<ENameMap>(kSensedFamilies, true, XMLPlatformUtils::fgMemoryManager);
    });
}

// Leaves the containers alone, since they are shared; the enlisted cleanup functions delete them.
XMLTransService::~XMLTransService()
{
}

void XMLTransService::initTransService()
{
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    RefVectorOf<ENameMap>* const kinds = gEncodingKindMap;
    // Fills the vector with null slots first, so that setKind can place an entry by its enumerator
    // value in whatever order the families are registered below.
    for (unsigned int i = 0; i < kSensedFamilies; ++i)
        kinds->addElement(0);

    // A name that is both a family and a key gets one entry in each
    // container, each owned by its container.
    auto setKind = [kinds](const XMLRecognizer::Encodings kind, ENameMap* const entry) {
        kinds->setElementAt(entry, static_cast<unsigned int>(kind));
    };

    addName<XMLChTranscoder>(XMLUni::fgXMLChEncodingString);
    setKind(XMLRecognizer::TOLVAR_XMLCH,
        new (manager) ENameMapFor<XMLChTranscoder>(XMLUni::fgXMLChEncodingString));

    addName<XMLASCIITranscoder>(XMLUni::fgUSASCIIEncodingString);
    setKind(XMLRecognizer::US_ASCII,
        new (manager) ENameMapFor<XMLASCIITranscoder>(XMLUni::fgUSASCIIEncodingString));
    // Further names for the same transcoder need only a table key, because the family slot is
    // already filled.
    addName<XMLASCIITranscoder>(XMLUni::fgUSASCIIEncodingString2);
    addName<XMLASCIITranscoder>(XMLUni::fgUSASCIIEncodingString3);
    addName<XMLASCIITranscoder>(XMLUni::fgUSASCIIEncodingString4);

    addName<XMLUTF8Transcoder>(XMLUni::fgUTF8EncodingString);
    setKind(XMLRecognizer::UTF8, new (manager) ENameMapFor<XMLUTF8Transcoder>(XMLUni::fgUTF8EncodingString));
    addName<XMLUTF8Transcoder>(XMLUni::fgUTF8EncodingString2);

    const XMLCh* const latin1Names[] = {
        XMLUni::fgISO88591EncodingString,
        XMLUni::fgISO88591EncodingString2,
        XMLUni::fgISO88591EncodingString3,
        XMLUni::fgISO88591EncodingString4,
        XMLUni::fgISO88591EncodingString5,
        XMLUni::fgISO88591EncodingString6,
        XMLUni::fgISO88591EncodingString7,
        XMLUni::fgISO88591EncodingString8,
        XMLUni::fgISO88591EncodingString9,
        XMLUni::fgISO88591EncodingString10,
        XMLUni::fgISO88591EncodingString11,
        XMLUni::fgISO88591EncodingString12,
    };
    for (const XMLCh* name : latin1Names)
        addName<XML88591Transcoder>(name);

    addEndianName<XMLUTF16Transcoder>(XMLUni::fgUTF16LEncodingString, kSwapLE);
    setKind(XMLRecognizer::UTF16_LE,
        new (manager) EEndianNameMapFor<XMLUTF16Transcoder>(XMLUni::fgUTF16LEncodingString, kSwapLE));
    addEndianName<XMLUTF16Transcoder>(XMLUni::fgUTF16LEncodingString2, kSwapLE);

    addEndianName<XMLUCS4Transcoder>(XMLUni::fgUCS4LEncodingString, kSwapLE);
    setKind(XMLRecognizer::UCS4_LE,
        new (manager) EEndianNameMapFor<XMLUCS4Transcoder>(XMLUni::fgUCS4LEncodingString, kSwapLE));
    addEndianName<XMLUCS4Transcoder>(XMLUni::fgUCS4LEncodingString2, kSwapLE);

    // The big-endian names ask for swapping. The UCS-4 bytes 00 00 00 41 load on this host as
    // 0x41000000 and become 0x41, the letter A, only after the swap.
    addEndianName<XMLUTF16Transcoder>(XMLUni::fgUTF16BEncodingString, kSwapBE);
    setKind(XMLRecognizer::UTF16_BE,
        new (manager) EEndianNameMapFor<XMLUTF16Transcoder>(XMLUni::fgUTF16BEncodingString, kSwapBE));
    addEndianName<XMLUTF16Transcoder>(XMLUni::fgUTF16BEncodingString2, kSwapBE);

    addEndianName<XMLUCS4Transcoder>(XMLUni::fgUCS4BEncodingString, kSwapBE);
    setKind(XMLRecognizer::UCS4_BE,
        new (manager) EEndianNameMapFor<XMLUCS4Transcoder>(XMLUni::fgUCS4BEncodingString, kSwapBE));
    addEndianName<XMLUCS4Transcoder>(XMLUni::fgUCS4BEncodingString2, kSwapBE);

    // The unmarked names mean the host's byte order.
    addEndianName<XMLUTF16Transcoder>(XMLUni::fgUTF16EncodingString, false);
    addEndianName<XMLUTF16Transcoder>(XMLUni::fgUTF16EncodingString2, false);
    addEndianName<XMLUTF16Transcoder>(XMLUni::fgUTF16EncodingString3, false);
    addEndianName<XMLUTF16Transcoder>(XMLUni::fgUTF16EncodingString4, false);
    addEndianName<XMLUCS4Transcoder>(XMLUni::fgUCS4EncodingString, false);
    addEndianName<XMLUCS4Transcoder>(XMLUni::fgUCS4EncodingString2, false);
    addEndianName<XMLUCS4Transcoder>(XMLUni::fgUCS4EncodingString3, false);

    // "EBCDIC" is reached only as the sensed family, never by name.
    setKind(XMLRecognizer::EBCDIC,
        new (manager) ENameMapFor<XMLEBCDICTranscoder>(XMLUni::fgEBCDICEncodingString));
    addName<XMLEBCDICTranscoder>(XMLUni::fgIBM037EncodingString);
    addName<XMLEBCDICTranscoder>(XMLUni::fgIBM037EncodingString2);

    addName<XMLIBM1140Transcoder>(XMLUni::fgIBM1140EncodingString);
    addName<XMLIBM1140Transcoder>(XMLUni::fgIBM1140EncodingString2);
    addName<XMLIBM1140Transcoder>(XMLUni::fgIBM1140EncodingString3);
    addName<XMLIBM1140Transcoder>(XMLUni::fgIBM1140EncodingString4);

    addName<XMLWin1252Transcoder>(XMLUni::fgWin1252EncodingString);
}

XMLTranscoder* XMLTransService::makeNewTranscoderFor(const XMLCh* const encodingName, Codes& resValue,
    const unsigned int blockSize, MemoryManager* const manager)
{
    if (!encodingName) {
        resValue = UnsupportedEncoding;
        return 0;
    }

    // The check comes before the table and the hook, so in strict mode a name that the validator
    // rejects is refused even if it is registered. The validator sees the name as the caller
    // spelled it.
    if (strictIANAMode && !EncodingValidator::instance()->isValidEncoding(encodingName)) {
        resValue = UnsupportedEncoding;
        return 0;
    }

    // One unit more than the longest name, for the terminator.
    XMLCh upperName[kMaxEncodingName + 1];
    unsigned int length = 0;
    while (encodingName[length] && length < kMaxEncodingName) {
        upperName[length] = asciiUpper(encodingName[length]);
        ++length;
    }
    // The loop ended either at the terminator or at the limit. A name of 2048 units has its
    // terminator at this index and goes on; one of 2049 units still has a character here and is
    // turned away before it could overrun the buffer.
    if (encodingName[length]) {
        resValue = InternalFailure;
        return 0;
    }
    upperName[length] = 0;

    // The table holds upper-case keys, so "utf-8" is looked up as "UTF-8".
    const ENameMap* const entry = gEncodingNameMap->get(upperName);
    if (entry)
        return makeFromEntry(entry, resValue, blockSize, manager);

    // The hook gets the caller's own spelling, not the upper-case copy.
    return makeFromHook(encodingName, resValue, blockSize, manager);
}

// Converts the name to XMLCh and leaves the rest, strict check included, to the overload above.
// The converted name is freed on return, also when an exception passes; XMLTranscoder keeps its
// own copy of the name it is given.
XMLTranscoder* XMLTransService::makeNewTranscoderFor(const char* const encodingName, Codes& resValue,
    const unsigned int blockSize, MemoryManager* const manager)
{
    XMLCh* const name = XMLString::transcode(encodingName, manager);
    ArrayJanitor<XMLCh> janName(name, manager);
    return makeNewTranscoderFor(name, resValue, blockSize, manager);
}

// Looks up by family and does not apply the strict-name check, since no name from a caller is
// involved.
XMLTranscoder* XMLTransService::makeNewTranscoderFor(XMLRecognizer::Encodings encodingEnum, Codes& resValue,
    const unsigned int blockSize, MemoryManager* const manager)
{
    const unsigned int kind = static_cast<unsigned int>(encodingEnum);
    // The cast to unsigned turns a negative enumerator value into a very large one, so this single
    // comparison also rejects those and keeps the index within the vector.
    if (kind >= kSensedFamilies) {
        resValue = InternalFailure;
        return 0;
    }

    const ENameMap* const entry = gEncodingKindMap->elementAt(kind);
    if (entry)
        return makeFromEntry(entry, resValue, blockSize, manager);

    // An empty slot is not an error yet: the hook is asked for the family by its name.
    return makeFromHook(XMLRecognizer::nameForEncoding(encodingEnum), resValue, blockSize, manager);
}

// The hook's own code stands when it makes nothing.
XMLTranscoder* XMLTransService::makeFromHook(const XMLCh* const encodingName, Codes& resValue,
    const unsigned int blockSize, MemoryManager* const manager)
{
    XMLTranscoder* const made = makeNewXMLTranscoder(encodingName, resValue, blockSize, manager);
    // A hook that makes a transcoder need not set the code itself.
    if (made)
        resValue = Ok;
    return made;
}

// The table takes the entry over once put returns. If put throws, the caller still has to free the
// entry, which addOwnedEncoding does through its guard.
void XMLTransService::addEncoding(const XMLCh* const encoding, ENameMap* const ownMapping)
{
    gEncodingNameMap->put(const_cast<XMLCh*>(encoding), ownMapping);
}

// Applies to later lookups by name in the whole process; transcoders that already exist are not
// affected.
void XMLTransService::strictIANAEncoding(const bool onOff)
{
    strictIANAMode = onOff ? 1 : 0;
}

bool XMLTransService::isStrictIANAEncoding()
{
    return strictIANAMode != 0;
}

} // namespace tolvar
