// A literal string (TOK_STRING), or a back reference to a group
// (TOK_BACKREFERENCE, no text).
#ifndef TOLVAR_UTIL_REGX_STRINGTOKEN_HPP
#define TOLVAR_UTIL_REGX_STRINGTOKEN_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/regx/Token.hpp>

#include <cstddef>

namespace tolvar {

class MemoryManager;

class StringToken : public Token {
public:
    // The text is copied; null gives no text.
    StringToken(const unsigned short tkType, const XMLCh* const str, const int refNo,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~StringToken() override;

    int getBackRefNo() const override;
    const XMLCh* getText() const override;

    // Adds count units to the end of the text. The storage grows by half
    // again each time, so a long run of merged characters costs linear time.
    void appendText(const XMLCh* const units, const std::size_t count);

private:
    int fRefNo;
    XMLCh* fString;
    std::size_t fLength;
    std::size_t fCapacity;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
