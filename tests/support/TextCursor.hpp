// The reading position of the small parsers of test texts (content
// specifications, particles): blanks are skipped before tokens, and a
// malformed text throws std::invalid_argument naming the position.
#ifndef TOLVAR_TESTS_SUPPORT_TEXTCURSOR_HPP
#define TOLVAR_TESTS_SUPPORT_TEXTCURSOR_HPP

#include <cstddef>
#include <stdexcept>
#include <string>

namespace tolvar::test {

class TextCursor {
protected:
    explicit TextCursor(const std::string& text)
        : fText(text)
        , fPos(0)
    {
    }

    [[noreturn]] void fail(const char* what) const
    {
        throw std::invalid_argument(std::string(what) + " at " + std::to_string(fPos) + " in " + fText);
    }

    void skipBlanks()
    {
        while (fPos < fText.size() && fText[fPos] == ' ')
            ++fPos;
    }

    // Takes c when it comes after the blanks.
    bool take(const char c)
    {
        skipBlanks();
        if (fPos < fText.size() && fText[fPos] == c) {
            ++fPos;
            return true;
        }
        return false;
    }

    // Takes the word when it comes right at the position.
    bool takeWord(const std::string& word)
    {
        if (fText.compare(fPos, word.size(), word) != 0)
            return false;
        fPos += word.size();
        return true;
    }

    // Fails unless the whole text has been read.
    void expectEnd()
    {
        skipBlanks();
        if (fPos != fText.size())
            fail("trailing text");
    }

    std::string fText;
    std::size_t fPos;
};

} // namespace tolvar::test

#endif
