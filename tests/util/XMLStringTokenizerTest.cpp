/*
 * Checks how XMLStringTokenizer splits a string, and what it does with memory. The tokenizers take
 * their memory from a CountingMemoryManager, so the tests can count allocations, look for blocks
 * left over and make a chosen allocation fail. Tokens are fetched by calling hasMoreTokens and
 * nextToken in turn until the latter gives null.
 */
#include <tolvar/util/XMLStringTokenizer.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tolvar;
using tolvar::test::CountingMemoryManager;
using tolvar::test::u16;
using tolvar::test::XStr;

namespace {

class XMLStringTokenizerTest : public tolvar::test::LibraryFixture {
protected:
    // Every token, asking hasMoreTokens before each.
    static std::vector<std::u16string> drain(XMLStringTokenizer& tokenizer)
    {
        std::vector<std::u16string> tokens;
        while (tokenizer.hasMoreTokens()) {
            const XMLCh* token = tokenizer.nextToken();
            EXPECT_NE(token, nullptr);
            // EXPECT_NE does not stop the test, so without this break a null token would be
            // converted, and the loop might never end.
            if (!token)
                break;
            tokens.push_back(u16(token));
        }
        // Once the tokens are used up, nextToken has to give null and not the last token again.
        EXPECT_EQ(tokenizer.nextToken(), nullptr);
        return tokens;
    }

    // GoogleTest builds a new fixture for each test, so the counts start at zero and exact numbers
    // can be compared.
    CountingMemoryManager fManager;
};

TEST_F(XMLStringTokenizerTest, DefaultDelimitersAreWhiteSpace)
{
    // The XStr is gone at the end of this statement, so the tokenizer has to work on its own copy.
    XMLStringTokenizer tokenizer(XStr(u"  a \tbb\n"), &fManager);
    EXPECT_TRUE(tokenizer.hasMoreTokens());
    EXPECT_EQ(u16(tokenizer.nextToken()), u"a");
    EXPECT_TRUE(tokenizer.hasMoreTokens());
    EXPECT_EQ(u16(tokenizer.nextToken()), u"bb");
    EXPECT_FALSE(tokenizer.hasMoreTokens());
    EXPECT_EQ(tokenizer.nextToken(), nullptr);
    EXPECT_EQ(tokenizer.nextToken(), nullptr);
}

TEST_F(XMLStringTokenizerTest, TokensBetweenDelimiters)
{
    struct Case {
        const char16_t* text;
        const char16_t* delimiters;
        std::vector<std::u16string> tokens;
    };
    // Each character of the delimiter string separates by itself, and neighbouring or outer ones
    // give no empty tokens: "x,,y;" yields x and y. Delimiters that are passed replace the white
    // space default, so "a b" split at a comma stays whole.
    const Case cases[] = {
        { u"x,,y;", u",;", { u"x", u"y" } },
        { u";x", u",;", { u"x" } },
        { u"a b", u",", { u"a b" } },
        { u"one", u" ", { u"one" } },
        { u"\r\n\t ", u"\r\n\t ", {} },
        { u"a\u3000b", u"\u3000", { u"a", u"b" } },
    };
    for (const Case& c : cases) {
        XMLStringTokenizer tokenizer(XStr(c.text), XStr(c.delimiters), &fManager);
        EXPECT_EQ(drain(tokenizer), c.tokens) << tolvar::test::narrow(XStr(c.text));
    }
    // Each tokenizer ended with its round of the loop, so nothing may be left.
    EXPECT_EQ(fManager.liveBlocks(), 0u);
}

TEST_F(XMLStringTokenizerTest, DelimitersOnlyGiveNoToken)
{
    XMLStringTokenizer tokenizer(XStr(u" \t "), &fManager);
    EXPECT_FALSE(tokenizer.hasMoreTokens());
    EXPECT_EQ(tokenizer.nextToken(), nullptr);
}

TEST_F(XMLStringTokenizerTest, NullDelimitersMakeOneToken)
{
    // Null delimiters are not the same as none given: the default would split this text at the
    // space.
    XMLStringTokenizer tokenizer(XStr(u"a b"), static_cast<const XMLCh*>(0), &fManager);
    EXPECT_EQ(drain(tokenizer), std::vector<std::u16string> { u"a b" });
}

// An empty string needs no token list: only the two copies are made.
TEST_F(XMLStringTokenizerTest, EmptyAndNullStrings)
{
    {
        XMLStringTokenizer tokenizer(XStr(u""), &fManager);
        EXPECT_FALSE(tokenizer.hasMoreTokens());
        EXPECT_EQ(tokenizer.nextToken(), nullptr);
        EXPECT_EQ(fManager.allocations(), 2u);
    }
    {
        XMLStringTokenizer tokenizer(0, static_cast<const XMLCh*>(0), &fManager);
        EXPECT_FALSE(tokenizer.hasMoreTokens());
        EXPECT_EQ(tokenizer.nextToken(), nullptr);
    }
    // The count runs on through the test, so a total still at 2 means that the null string
    // allocated nothing.
    EXPECT_EQ(fManager.allocations(), 2u);
    EXPECT_EQ(fManager.liveBlocks(), 0u);
}

// Tokens are the tokenizer's: they stay valid while it lives, do not
// change when the source string does, and go with it.
TEST_F(XMLStringTokenizerTest, TokensLiveAsLongAsTheTokenizer)
{
    XStr source(u"alpha beta gamma");
    {
        XMLStringTokenizer tokenizer(source, &fManager);
        const XMLCh* first = tokenizer.nextToken();
        source.data()[0] = 'X';
        const XMLCh* second = tokenizer.nextToken();
        const XMLCh* third = tokenizer.nextToken();
        // The first token is compared only after two more were fetched, which would show up a
        // buffer shared between tokens.
        EXPECT_EQ(u16(first), u"alpha");
        EXPECT_EQ(u16(second), u"beta");
        EXPECT_EQ(u16(third), u"gamma");
        EXPECT_TRUE(fManager.owns(first));
    }
    EXPECT_EQ(fManager.liveBlocks(), 0u);
}

TEST_F(XMLStringTokenizerTest, FailedConstructionFreesWhatItMade)
{
    // A run without failures counts the allocations of the constructor, which sets how many
    // failures to try below.
    std::size_t needed = 0;
    {
        CountingMemoryManager manager;
        XMLStringTokenizer tokenizer(XStr(u"a b"), &manager);
        needed = manager.allocations();
    }
    // An empty string takes two, so text with tokens must take more. This also keeps the loop
    // below from being empty.
    ASSERT_GE(needed, 3u);
    // Fails each allocation in turn. No destructor runs for an object whose constructor threw, so
    // the constructor itself has to give back what it had already taken.
    for (long failAt = 0; failAt < static_cast<long>(needed); ++failAt) {
        CountingMemoryManager manager;
        manager.failAfter(failAt);
        EXPECT_THROW(XMLStringTokenizer(XStr(u"a b"), &manager), std::bad_alloc) << failAt;
        EXPECT_EQ(manager.liveBlocks(), 0u) << failAt;
    }
}

} // namespace
