/*
 * Creates the process-wide DOM implementation and its message loader on demand, and serves as the
 * factory for documents, document types, builders and writers. Both shared objects go through
 * installOnce, each with its own pointer and cleanup entry. Feature queries all end in hasFeature,
 * which searches a fixed table; getDOMImplementation splits a feature list into single queries for
 * it. Exception texts are found by adding a base to the exception code and asking the shared
 * loader.
 */
#include <tolvar/dom/impl/DOMImplementationImpl.hpp>

#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/dom/impl/DOMDocumentTypeImpl.hpp>
#include <tolvar/dom/impl/DOMWriterImpl.hpp>
#include <tolvar/parsers/DOMBuilderImpl.hpp>
#include <tolvar/util/InstallOnce.hpp>
#include <tolvar/util/PanicHandler.hpp>
#include <tolvar/util/XMLChar1_0.hpp>
#include <tolvar/util/XMLMsgLoader.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLStringTokenizer.hpp>
#include <tolvar/util/XMLUni.hpp>

#include <new>

namespace tolvar {

// A friend of the class, so it can reach the private constructor that keeps other code from making
// a second implementation.
struct DOMImplementationImplMaker {
    static DOMImplementationImpl* make() { return new (XMLPlatformUtils::fgMemoryManager) DOMImplementationImpl(); }
};

namespace {

// Both pointers stay null until the first call of their getter. Reach them through the getters,
// which install the object first.
DOMImplementationImpl* domImplementationSingleton = 0;
CleanupEntry domImplementationCleanup;
XMLMsgLoader* domMessageLoader = 0;
CleanupEntry domMessageLoaderCleanup;

const XMLCh gXML[] = { 'X', 'M', 'L', 0 };
const XMLCh gCore[] = { 'C', 'o', 'r', 'e', 0 };
const XMLCh gTraversal[] = { 'T', 'r', 'a', 'v', 'e', 'r', 's', 'a', 'l', 0 };
const XMLCh gRange[] = { 'R', 'a', 'n', 'g', 'e', 0 };
const XMLCh gLS[] = { 'L', 'S', 0 };
const XMLCh gVersion1[] = { '1', '.', '0', 0 };
const XMLCh gVersion2[] = { '2', '.', '0', 0 };
const XMLCh gVersion3[] = { '3', '.', '0', 0 };

// The features and the versions of each, null ending the list.
struct Feature {
    const XMLCh* name;
    // Four slots for at most three versions, so a null is always left to stop the loop in
    // hasFeature. A fourth version would need a larger array.
    const XMLCh* versions[4];
};

// Keep one row for each name: hasFeature decides on the first row whose name matches and doesn't
// look further.
const Feature gFeatures[] = {
    { gXML, { gVersion1, gVersion2, 0, 0 } },
    { gCore, { gVersion1, gVersion2, gVersion3, 0 } },
    { gTraversal, { gVersion2, 0, 0, 0 } },
    { gRange, { gVersion2, 0, 0, 0 } },
    { gLS, { gVersion3, 0, 0, 0 } },
};

// The range codes follow the DOM exception codes in the message table.
constexpr unsigned int kDOMExceptionMsgBase = 2;
constexpr unsigned int kRangeExceptionMsgBase = 19;

} // namespace

DOMImplementationImpl::~DOMImplementationImpl()
{
}

DOMImplementationImpl* DOMImplementationImpl::getDOMImplementationImpl()
{
    return installOnce(
        domImplementationSingleton, domImplementationCleanup, deleteInstalled<DOMImplementationImpl, &domImplementationSingleton>,
        DOMImplementationImplMaker::make);
}

XMLMsgLoader* DOMImplementationImpl::getMsgLoader4DOM()
{
    return installOnce(domMessageLoader, domMessageLoaderCleanup, deleteInstalled<XMLMsgLoader, &domMessageLoader>, [] {
        XMLMsgLoader* const loader = XMLPlatformUtils::loadMsgSet(XMLUni::fgXMLDOMMsgDomain);
        // The loadDOMExceptionMsg overloads use the loader without a null check, so a failed load
        // has to be reported here.
        if (!loader)
            XMLPlatformUtils::panic(PanicHandler::Panic_MessageDomainNotLoadable);
        return loader;
    });
}

DOMImplementation* DOMImplementation::getImplementation()
{
    return DOMImplementationImpl::getDOMImplementationImpl();
}

bool DOMImplementation::loadDOMExceptionMsg(const DOMException::ExceptionCode msgToLoad, XMLCh* const toFill,
    const unsigned int maxChars)
{
    // NOT_SUPPORTED_ERR is 9, so its text is message 9 + 2 = 11.
    return DOMImplementationImpl::getMsgLoader4DOM()->loadMsg(
        static_cast<unsigned int>(msgToLoad) + kDOMExceptionMsgBase, toFill, maxChars);
}

bool DOMImplementation::loadDOMExceptionMsg(const DOMRangeException::RangeExceptionCode msgToLoad,
    XMLCh* const toFill, const unsigned int maxChars)
{
    // Range codes start again from low numbers and would collide with the DOM codes under the same
    // base; with this one, range code 1 gives message 20.
    return DOMImplementationImpl::getMsgLoader4DOM()->loadMsg(
        static_cast<unsigned int>(msgToLoad) + kRangeExceptionMsgBase, toFill, maxChars);
}

bool DOMImplementationImpl::hasFeature(const XMLCh* feature, const XMLCh* version) const
{
    if (!feature)
        return false;
    // A null and an empty version both mean that any version will do.
    const bool anyVersion = !version || !*version;
    for (const Feature& known : gFeatures) {
        if (XMLString::compareIString(feature, known.name) != 0)
            continue;
        if (anyVersion)
            return true;
        // "core" with "2.0" matches the second entry of its row, while "LS" with "2.0" runs into
        // the null after "3.0" and fails.
        for (const XMLCh* const* v = known.versions; *v; ++v) {
            if (XMLString::equals(version, *v))
                return true;
        }
        return false;
    }
    return false;
}

DOMDocumentType* DOMImplementationImpl::createDocumentType(const XMLCh* qualifiedName, const XMLCh* publicId,
    const XMLCh* systemId)
{
    const unsigned int length = XMLString::stringLen(qualifiedName);
    // The length test comes first, so an empty name is refused without asking the name check.
    if (!length || !XMLChar1_0::isValidName(qualifiedName, length))
        throw DOMException(DOMException::INVALID_CHARACTER_ERR, 0);
    return DOMDocumentTypeImpl::makeOnHeap(qualifiedName, publicId, systemId);
}

DOMDocument* DOMImplementationImpl::createDocument(const XMLCh* namespaceURI, const XMLCh* qualifiedName,
    DOMDocumentType* doctype, MemoryManager* const manager)
{
    // The manager is passed twice: once to allocate the document object itself, once for the
    // document to use.
    return new (manager) DOMDocumentImpl(namespaceURI, qualifiedName, doctype, manager);
}

DOMDocument* DOMImplementationImpl::createDocument(MemoryManager* const manager)
{
    return new (manager) DOMDocumentImpl(manager);
}

DOMBuilder* DOMImplementationImpl::createDOMBuilder(const short mode, const XMLCh* const,
    MemoryManager* const manager)
{
    // Refused before anything is allocated, so there is nothing to free when this throws.
    if (mode == DOMImplementationLS::MODE_ASYNCHRONOUS)
        throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
    return new (manager) DOMBuilderImpl(0, manager);
}

DOMWriter* DOMImplementationImpl::createDOMWriter(MemoryManager* const manager)
{
    return new DOMWriterImpl(manager);
}

DOMInputSource* DOMImplementationImpl::createDOMInputSource()
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

DOMImplementation* DOMImplementationImpl::getInterface(const XMLCh*)
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

DOMImplementation* DOMImplementationImpl::getDOMImplementation(const XMLCh* features) const
{
    // Each feature name may be followed by versions (tokens that start
    // with a digit), each tested with it; a name without one is tested for
    // any version.
    static const XMLCh empty[] = { 0 };
    // A null list is read as an empty one. Neither holds a token, so the loop is skipped and this
    // implementation is returned.
    XMLStringTokenizer tokens(features ? features : empty, XMLPlatformUtils::fgMemoryManager);
    const XMLCh* feature = 0;
    // A name read ahead as the previous token still has to be tested after the tokens run out,
    // hence the check of feature as well.
    while (feature || tokens.hasMoreTokens()) {
        if (!feature)
            feature = tokens.nextToken();
        // For "Core 2.0 LS" the first round tests Core with 2.0 and keeps Core. The second reads
        // LS, tests Core for any version and moves on to LS. The third gets no token, tests LS for
        // any version and leaves feature null, which ends the loop.
        const XMLCh* const token = tokens.nextToken();
        const bool isVersion = token && XMLString::isDigit(token[0]);
        if (!hasFeature(feature, isVersion ? token : 0))
            return 0;
        // After a version the name is kept, so that further versions can follow it; any other
        // token becomes the next name to test.
        if (!isVersion)
            feature = token;
    }
    // The method is const but its result is not, so the cast is needed to return this object.
    return const_cast<DOMImplementationImpl*>(this);
}

} // namespace tolvar
