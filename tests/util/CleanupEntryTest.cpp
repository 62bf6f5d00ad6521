/*
 * Exercises the global list of cleanup entries: enlisting puts a new entry at the head, and
 * Terminate runs the listed functions from the head on and empties the list. The two cleanup
 * functions each append a letter to one shared string, so its text shows which ran and in what
 * order. Tests that stop the library start it again at the end, so the fixture finds it running.
 */
#include <tolvar/util/CleanupEntry.hpp>
#include <tolvar/util/PlatformUtils.hpp>

#include "support/LibraryFixture.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace tolvar;

namespace {

std::string gRun;
CleanupEntry gEntryA;
CleanupEntry gEntryB;

void cleanA() { gRun += "a"; }
void cleanB() { gRun += "b"; }

class CleanupEntryTest : public tolvar::test::LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        // The string is global and outlives a test, so letters left by an earlier one would spoil
        // the comparison.
        gRun.clear();
    }
};

TEST_F(CleanupEntryTest, NewestEntryRunsFirst)
{
    gEntryA.enlist(cleanA);
    gEntryB.enlist(cleanB);
    EXPECT_EQ(gXMLCleanupList, &gEntryB);
    XMLPlatformUtils::Terminate();
    EXPECT_EQ(gRun, "ba");
    EXPECT_EQ(gXMLCleanupList, nullptr);
    EXPECT_FALSE(gEntryA.isLinked());
    XMLPlatformUtils::Initialize();
}

TEST_F(CleanupEntryTest, TheOnlyEntryIsNotLinkedTwice)
{
    // Initialize's own entries (the encoding registry's) come after ours.
    CleanupEntry* const initialHead = gXMLCleanupList;
    gEntryA.enlist(cleanA);
    gEntryA.enlist(cleanA);
    EXPECT_EQ(gXMLCleanupList, &gEntryA);
    EXPECT_EQ(gEntryA.getNext(), initialHead);
    gEntryB.enlist(cleanB);
    // A is already linked behind B, so this call neither moves it to the head nor adds it again.
    gEntryA.enlist(cleanA);
    EXPECT_EQ(gXMLCleanupList, &gEntryB);
    EXPECT_EQ(gEntryB.getNext(), &gEntryA);
    EXPECT_EQ(gEntryA.getNext(), initialHead);
    XMLPlatformUtils::Terminate();
    EXPECT_EQ(gRun, "ba");
    XMLPlatformUtils::Initialize();
}

TEST_F(CleanupEntryTest, RemovingAMiddleEntryKeepsTheOthersLinked)
{
    static CleanupEntry middle;
    gEntryA.enlist(cleanA);
    middle.enlist([] { gRun += "m"; });
    gEntryB.enlist(cleanB);
    middle.runAndRemove();
    EXPECT_EQ(gRun, "m");
    EXPECT_EQ(gEntryB.getNext(), &gEntryA);
    EXPECT_FALSE(middle.isLinked());
    XMLPlatformUtils::Terminate();
    // The "m" stays single because runAndRemove took that entry off the list before Terminate
    // walked it.
    EXPECT_EQ(gRun, "mba");
    XMLPlatformUtils::Initialize();
}

TEST_F(CleanupEntryTest, EntriesCanBeEnlistedAgainAfterTerminate)
{
    gEntryA.enlist(cleanA);
    XMLPlatformUtils::Terminate();
    XMLPlatformUtils::Initialize();
    gEntryA.enlist(cleanA);
    EXPECT_EQ(gXMLCleanupList, &gEntryA);
    XMLPlatformUtils::Terminate();
    EXPECT_EQ(gRun, "aa");
    XMLPlatformUtils::Initialize();
}

} // namespace
