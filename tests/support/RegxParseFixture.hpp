// A fixture for the pattern parsers: a token factory for each test, a
// parser of the given kind, and helpers that parse a pattern with option
// letters and give the tree's text or the refusal.
#ifndef TOLVAR_TESTS_SUPPORT_REGXPARSEFIXTURE_HPP
#define TOLVAR_TESTS_SUPPORT_REGXPARSEFIXTURE_HPP

#include <tolvar/util/XMLErrs.hpp>
#include <tolvar/util/XMLException.hpp>
#include <tolvar/util/regx/RangeToken.hpp>
#include <tolvar/util/regx/RegularExpression.hpp>
#include <tolvar/util/regx/TokenFactory.hpp>

#include "support/TestStrings.hpp"
#include "support/TokenFactoryFixture.hpp"
#include "support/TokenText.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tolvar::test {

// What a parse ended with: the tree's text, or the type name and code of the
// exception (a bare XMLErrs code shows as "XMLErrs") and its message.
struct ParseOutcome {
    std::string tree;
    std::string type;
    int code = 0;
    std::u16string message;
};

inline int optionBits(const char* const letters)
{
    int bits = 0;
    for (const char* p = letters; *p; ++p)
        bits |= RegularExpression::getOptionValue(static_cast<XMLCh>(*p));
    return bits;
}

template <class TParser> class RegxParseFixture : public TokenFactoryFixture {
protected:
    void SetUp() override
    {
        TokenFactoryFixture::SetUp();
        fParser = new TParser();
        fParser->setTokenFactory(fFactory);
    }
    void TearDown() override
    {
        delete fParser;
        TokenFactoryFixture::TearDown();
    }

    Token* parse(const char16_t* pattern, const char* options = "")
    {
        return fParser->parse(XStr(pattern), optionBits(options));
    }

    ParseOutcome outcome(const XMLCh* pattern, const char* options = "")
    {
        ParseOutcome out;
        try {
            out.tree = tokenText(fParser->parse(pattern, optionBits(options)));
        } catch (const XMLException& e) {
            out.type = narrow(e.getType());
            out.code = e.getCode();
            out.message = u16(e.getMessage());
        } catch (const XMLErrs::Codes code) {
            out.type = "XMLErrs";
            out.code = code;
        }
        return out;
    }

    ParseOutcome outcome(const char16_t* pattern, const char* options = "")
    {
        return outcome(XStr(pattern).get(), options);
    }

    std::string tree(const char16_t* pattern, const char* options = "")
    {
        const ParseOutcome out = outcome(pattern, options);
        return out.type.empty() ? out.tree : out.type + " " + std::to_string(out.code);
    }

    // The class a pattern of one class parses to.
    RangeToken* classOf(const char16_t* pattern, const char* options = "")
    {
        Token* const tok = parse(pattern, options);
        EXPECT_TRUE(tok->getTokenType() == Token::TOK_RANGE || tok->getTokenType() == Token::TOK_NRANGE)
            << narrow(XStr(pattern));
        return static_cast<RangeToken*>(tok);
    }

    TParser* fParser = nullptr;
};

} // namespace tolvar::test

#endif
