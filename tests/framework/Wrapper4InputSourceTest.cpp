/*
 * Checks the two adapters that turn one kind of input source into the other, both run over the
 * same four bytes held in memory. Properties are set on one side and read on the other, which
 * shows that the wrapped source holds the value. Ownership runs through the rest: a wrapper adopts
 * its source unless it is given false, and the objects are put on the heap or the stack to match.
 */
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/framework/Wrapper4DOMInputSource.hpp>
#include <tolvar/framework/Wrapper4InputSource.hpp>
#include <tolvar/util/BinInputStream.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/NullPointerException.hpp>

#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/StreamBytes.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

using Wrapper4InputSourceTest = LibraryFixture;

// There is no terminator, so the length always has to travel with the pointer as sizeof(gBytes).
const XMLByte gBytes[] = { '<', 'w', '/', '>' };

TEST_F(Wrapper4InputSourceTest, NullSourcesAreRefused)
{
    ThrownInfo info;
    EXPECT_TRUE(throwsCode<NullPointerException>(
        [] { Wrapper4InputSource wrapper(nullptr); }, XMLExcepts::PointerNotSet, &info));
    EXPECT_EQ(info.message, u"The pointer has not been set");
    EXPECT_EQ(info.srcFile, "framework/Wrapper4InputSource");
    EXPECT_TRUE(throwsCode<NullPointerException>(
        [] { Wrapper4DOMInputSource wrapper(nullptr); }, XMLExcepts::PointerNotSet, &info));
    // Both wrappers throw the same code and type, so the source file is what tells them apart.
    EXPECT_EQ(info.srcFile, "framework/Wrapper4DOMInputSource");
}

TEST_F(Wrapper4InputSourceTest, TheDOMViewForwardsToTheInputSource)
{
    MemBufInputSource* const source = new MemBufInputSource(gBytes, sizeof(gBytes), "wrapped");
    // The wrapper adopts the source, so the source pointer stays usable only until release() and
    // must not be deleted here.
    Wrapper4InputSource* const dom = new Wrapper4InputSource(source);
    EXPECT_EQ(u16(dom->getSystemId()), u"wrapped");
    dom->setPublicId(XStr(u"pub"));
    dom->setEncoding(XStr(u"UTF-8"));
    dom->setIssueFatalErrorIfNotFound(false);
    EXPECT_EQ(u16(source->getPublicId()), u"pub");
    EXPECT_EQ(u16(dom->getEncoding()), u"UTF-8");
    EXPECT_FALSE(source->getIssueFatalErrorIfNotFound());
    EXPECT_FALSE(dom->getIssueFatalErrorIfNotFound());
    dom->setSystemId(XStr(u"renamed"));
    EXPECT_EQ(u16(source->getSystemId()), u"renamed");
    EXPECT_EQ(u16(dom->getPublicId()), u"pub");

    dom->setBaseURI(XStr(u"file:///base/"));
    // The base URI is the one property that is not passed on: after the setter the getter still
    // gives null.
    EXPECT_EQ(dom->getBaseURI(), nullptr);

    BinInputStream* const stream = dom->makeStream();
    // The stream belongs to the caller. The janitor deletes it when the test returns, after
    // release() has destroyed the source, so it must not need the source by then.
    Janitor<BinInputStream> janStream(stream);
    EXPECT_EQ(readAll(*stream), "<w/>");
    // Releasing the wrapper deletes the adopted source too (the leak
    // checker of the sanitizer build sees it).
    dom->release();
}

TEST_F(Wrapper4InputSourceTest, TheInputSourceViewForwardsToTheDOMSource)
{
    MemBufInputSource inner(gBytes, sizeof(gBytes), "inner");
    // The inner source lives on the stack and is therefore not adopted, while this wrapper is on
    // the heap because the source below adopts it.
    Wrapper4InputSource* const dom = new Wrapper4InputSource(&inner, false);
    {
        Wrapper4DOMInputSource source(dom);
        EXPECT_EQ(u16(source.getSystemId()), u"inner");
        source.setSystemId(XStr(u"outer"));
        source.setPublicId(XStr(u"p"));
        source.setEncoding(XStr(u"US-ASCII"));
        source.setIssueFatalErrorIfNotFound(false);
        EXPECT_EQ(u16(inner.getSystemId()), u"outer");
        EXPECT_EQ(u16(source.getPublicId()), u"p");
        EXPECT_EQ(u16(source.getEncoding()), u"US-ASCII");
        EXPECT_FALSE(source.getIssueFatalErrorIfNotFound());

        BinInputStream* const stream = source.makeStream();
        Janitor<BinInputStream> janStream(stream);
        EXPECT_EQ(readAll(*stream), "<w/>");
    }
    // The adopted wrapper went with the source; the inner one stays.
    EXPECT_EQ(u16(inner.getSystemId()), u"outer");

    // Neither layer adopts here, since both targets are stack objects and deleting one would be
    // undefined behaviour.
    Wrapper4InputSource kept(&inner, false);
    {
        Wrapper4DOMInputSource source(&kept, false);
        EXPECT_EQ(u16(source.getSystemId()), u"outer");
    }
    EXPECT_EQ(u16(kept.getSystemId()), u"outer");
}

} // namespace
} // namespace tolvar::test
