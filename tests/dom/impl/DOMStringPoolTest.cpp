// The document string pool past its first table: many distinct names keep
// one pointer each and stay quick to pool.
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/dom/impl/DOMStringPool.hpp>
#include <tolvar/util/XMLString.hpp>

#include "support/LibraryFixture.hpp"
#include "support/SmallStackThread.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

class DOMStringPoolTest : public LibraryFixture {
};

std::vector<XMLCh> nameOf(const unsigned int i)
{
    const std::string text = "n" + std::to_string(i);
    std::vector<XMLCh> out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

TEST_F(DOMStringPoolTest, ManyDistinctNamesKeepTheirPointersAndPoolQuickly)
{
    constexpr unsigned int kNames = 100000;
    DOMDocumentImpl* const doc = new DOMDocumentImpl();
    DOMStringPool pool(257, doc);
    std::vector<const XMLCh*> pooled(kNames);

    std::vector<std::vector<XMLCh>> names;
    for (unsigned int i = 0; i < kNames; ++i)
        names.push_back(nameOf(i));

    // With a table that did not grow, each lookup would walk hundreds of
    // entries: seconds, not milliseconds.
    unsigned int moved = 0;
    const auto start = std::chrono::steady_clock::now();
    for (unsigned int i = 0; i < kNames; ++i)
        pooled[i] = pool.getPooledString(names[i].data());
    // Every name again, after the table has grown many times.
    for (unsigned int i = 0; i < kNames; ++i)
        moved += pool.getPooledString(names[i].data()) != pooled[i];
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(moved, 0u);
    // Well under a second in an optimised build on an idle machine.
    EXPECT_LT(std::chrono::duration<double>(elapsed).count(), 0.5 * slowdownFactor());

    for (unsigned int i = 0; i < kNames; i += 997)
        EXPECT_TRUE(XMLString::equals(pooled[i], nameOf(i).data())) << i;
    const XMLCh empty[] = { 0 };
    EXPECT_EQ(pool.getPooledString(empty), pool.getPooledString(0));
    doc->release();
}

TEST_F(DOMStringPoolTest, TheDocumentPoolGrowsToo)
{
    DOMDocumentImpl* const doc = new DOMDocumentImpl();
    const XMLCh* const first = doc->getPooledString(nameOf(0).data());
    for (unsigned int i = 1; i < 5000; ++i)
        doc->getPooledString(nameOf(i).data());
    EXPECT_EQ(doc->getPooledString(nameOf(0).data()), first);
    EXPECT_NE(doc->getPooledString(nameOf(4999).data()), doc->getPooledString(nameOf(4998).data()));
    doc->release();
}

} // namespace
} // namespace tolvar::test
