// Hands out, one at a time, the tokens of a string separated by a set of
// delimiter units (space, TAB, CR and LF by default). The tokenizer keeps
// every token it returns and frees them all when it is destroyed.
#ifndef TOLVAR_UTIL_XMLSTRINGTOKENIZER_HPP
#define TOLVAR_UTIL_XMLSTRINGTOKENIZER_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;
template <class TElem>
class RefArrayVectorOf;

class XMLStringTokenizer : public XMemory {
public:
    XMLStringTokenizer(const XMLCh* const srcStr,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // With null delimiters the whole string is one token.
    XMLStringTokenizer(const XMLCh* const srcStr, const XMLCh* const delim,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~XMLStringTokenizer();

    bool hasMoreTokens();

    // The next token, or null when none is left; owned by the tokenizer.
    XMLCh* nextToken();

private:
    XMLStringTokenizer(const XMLStringTokenizer&) = delete;
    XMLStringTokenizer& operator=(const XMLStringTokenizer&) = delete;

    void initialize(const XMLCh* const srcStr, const XMLCh* const delim);
    void cleanUp();
    bool isDelimeter(const XMLCh toCheck) const;

    unsigned int fOffset;
    unsigned int fStringLen;
    XMLCh* fString;
    XMLCh* fDelimeters;
    RefArrayVectorOf<XMLCh>* fTokens;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
