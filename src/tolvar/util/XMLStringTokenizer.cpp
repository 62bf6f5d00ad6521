/*
 * Walks a private copy of the source string from fOffset, copying each run of non-delimiter units
 * into a new null-terminated token. The vector fTokens owns those copies, so a token stays valid
 * until the tokenizer is destroyed. hasMoreTokens only looks ahead and leaves fOffset alone, while
 * nextToken moves it.
 */
#include <tolvar/util/XMLStringTokenizer.hpp>

#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/RefArrayVectorOf.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {

namespace {

const XMLCh kDefaultDelimeters[] = { ' ', '\t', '\r', '\n', 0 };

const unsigned int kInitialTokens = 4;

} // namespace

XMLStringTokenizer::XMLStringTokenizer(const XMLCh* const srcStr, MemoryManager* const manager)
    : XMLStringTokenizer(srcStr, kDefaultDelimeters, manager)
{
}

XMLStringTokenizer::XMLStringTokenizer(const XMLCh* const srcStr, const XMLCh* const delim,
    MemoryManager* const manager)
    : fOffset(0)
    , fStringLen(XMLString::stringLen(srcStr))
    , fString(0)
    , fDelimeters(0)
    , fTokens(0)
    , fMemoryManager(manager)
{
    initialize(srcStr, delim);
}

XMLStringTokenizer::~XMLStringTokenizer()
{
    cleanUp();
}

void XMLStringTokenizer::initialize(const XMLCh* const srcStr, const XMLCh* const delim)
{
    // The destructor does not run for a constructor that throws, so what was already allocated is
    // released here before the exception goes on.
    try {
        fString = XMLString::replicate(srcStr, fMemoryManager);
        fDelimeters = XMLString::replicate(delim, fMemoryManager);
        // An empty string gets no vector; nextToken returns before it would use fTokens, because
        // fOffset 0 is not below length 0.
        if (fStringLen > 0)
            fTokens = new (fMemoryManager) RefArrayVectorOf<XMLCh>(kInitialTokens, true, fMemoryManager);
    } catch (...) {
        cleanUp();
        throw;
    }
}

void XMLStringTokenizer::cleanUp()
{
    fMemoryManager->deallocate(fString);
    fMemoryManager->deallocate(fDelimeters);
    delete fTokens;
    fString = 0;
    fDelimeters = 0;
    fTokens = 0;
}

bool XMLStringTokenizer::isDelimeter(const XMLCh toCheck) const
{
    return XMLString::indexOf(fDelimeters, toCheck) != -1;
}

bool XMLStringTokenizer::hasMoreTokens()
{
    for (unsigned int i = fOffset; i < fStringLen; ++i) {
        if (!isDelimeter(fString[i]))
            return true;
    }
    return false;
}

// Skips delimiters up to a token and stops at the delimiter after it,
// which the next call skips.
XMLCh* XMLStringTokenizer::nextToken()
{
    if (fOffset >= fStringLen)
        return 0;

    unsigned int start = fOffset;
    unsigned int end = fOffset;
    bool found = false;
    // For " ab c" with the default delimiters, start moves to 1 and end stops at 3, which gives
    // "ab" and leaves fOffset at 3.
    for (; end < fStringLen; ++end) {
        if (isDelimeter(fString[end])) {
            if (found)
                break;
            ++start;
        } else {
            found = true;
        }
    }
    fOffset = end;
    if (!found)
        return 0;

    const std::size_t length = end - start;
    XMLCh* const token = static_cast<XMLCh*>(fMemoryManager->allocate((length + 1) * sizeof(XMLCh)));
    // Frees the token if addElement throws; after that the vector owns it, and release only hands
    // out the pointer.
    ArrayJanitor<XMLCh> janToken(token, fMemoryManager);
    for (std::size_t i = 0; i < length; ++i)
        token[i] = fString[start + i];
    token[length] = 0;
    fTokens->addElement(token);
    return janToken.release();
}

} // namespace tolvar
