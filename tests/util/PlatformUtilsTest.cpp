/*
 * Checks how the library starts and stops. Initialize and Terminate are counted: the first start
 * sets up the memory manager, panic handler, cleanup list mutex and transcoding service, nested
 * calls only change the count, and the last Terminate takes everything down. Further tests let
 * start-up fail at each allocation in turn and check which settings outlast a stop. Most checks
 * read the public static members of XMLPlatformUtils directly.
 */
#include <tolvar/framework/MemoryManagerImpl.hpp>
#include <tolvar/util/CleanupEntry.hpp>
#include <tolvar/util/DefaultPanicHandler.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLChar1_0.hpp>
#include <tolvar/util/XMLMsgLoader.hpp>
#include <tolvar/util/XMLTransService.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/ProcessState.hpp"
#include "support/RecordingPanicHandler.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <new>

using namespace tolvar;
using tolvar::test::CountingMemoryManager;
using tolvar::test::RecordingPanicHandler;

namespace {

// Takes the transcoding service pointer as the sign of a started library, since it is set by
// Initialize and null again after the last Terminate.
bool isInitialised()
{
    return XMLPlatformUtils::fgTransService != 0;
}

// Every test here starts and stops the library itself; the fixture puts
// back whatever a failing one leaves behind.
using PlatformUtilsTest = tolvar::test::ProcessStateFixture;

TEST_F(PlatformUtilsTest, NestedCallsCountAndTheLastTerminateTearsDown)
{
    XMLPlatformUtils::Initialize();
    // Without an application handler the library makes its own.
    const DefaultPanicHandler* const handler = XMLPlatformUtils::fgDefaultPanicHandler;
    EXPECT_NE(handler, nullptr);
    EXPECT_EQ(XMLPlatformUtils::fgUserPanicHandler, nullptr);
    XMLPlatformUtils::Initialize();
    // The count falls from two to one, so everything must stay in place.
    XMLPlatformUtils::Terminate();
    EXPECT_TRUE(isInitialised());
    // The same address shows that the nested Initialize did not make a second handler.
    EXPECT_EQ(XMLPlatformUtils::fgDefaultPanicHandler, handler);
    EXPECT_NE(XMLPlatformUtils::fgMemoryManager, nullptr);
    EXPECT_NE(gXMLCleanupListMutex, nullptr);
    XMLPlatformUtils::Terminate();
    EXPECT_FALSE(isInitialised());
    EXPECT_EQ(XMLPlatformUtils::fgMemoryManager, nullptr);
    EXPECT_EQ(XMLPlatformUtils::fgDefaultPanicHandler, nullptr);
    EXPECT_EQ(gXMLCleanupListMutex, nullptr);
    // With no manager in place, the ownership flag is back at true.
    EXPECT_TRUE(XMLPlatformUtils::fgMemMgrAdopted);
}

TEST_F(PlatformUtilsTest, TerminateBeforeInitializeDoesNothing)
{
    // The count must not drop below zero here, or the following Initialize would not be taken for
    // the first one.
    XMLPlatformUtils::Terminate();
    EXPECT_EQ(XMLPlatformUtils::fgMemoryManager, nullptr);
    XMLPlatformUtils::Initialize();
    EXPECT_TRUE(isInitialised());
    XMLPlatformUtils::Terminate();
}

TEST_F(PlatformUtilsTest, ApplicationManagerIsUsedButNeverDeleted)
{
    CountingMemoryManager app;
    XMLPlatformUtils::Initialize(0, 0, 0, &app);
    EXPECT_EQ(XMLPlatformUtils::fgMemoryManager, &app);
    // The flag is true only for a manager that the library made and must delete itself.
    EXPECT_FALSE(XMLPlatformUtils::fgMemMgrAdopted);
    EXPECT_GT(app.allocations(), 0u);
    XMLPlatformUtils::Terminate();
    // The manager is a local of this test, so everything taken from it has to be back before it
    // goes out of scope.
    EXPECT_EQ(app.liveBlocks(), 0u);

    // The next bare Initialize makes a library-owned default manager.
    XMLPlatformUtils::Initialize();
    EXPECT_NE(XMLPlatformUtils::fgMemoryManager, &app);
    EXPECT_NE(dynamic_cast<MemoryManagerImpl*>(XMLPlatformUtils::fgMemoryManager), nullptr);
    EXPECT_TRUE(XMLPlatformUtils::fgMemMgrAdopted);
    XMLPlatformUtils::Terminate();
}

TEST_F(PlatformUtilsTest, NestedCallsKeepTheFirstManagerAndPanicHandler)
{
    CountingMemoryManager first;
    CountingMemoryManager second;
    RecordingPanicHandler firstHandler;
    RecordingPanicHandler secondHandler;
    XMLPlatformUtils::Initialize(0, 0, &firstHandler, &first);
    // Only the call that really starts the library chooses the manager and the handler. The
    // arguments of this nested call are ignored.
    XMLPlatformUtils::Initialize(0, 0, &secondHandler, &second);
    EXPECT_EQ(XMLPlatformUtils::fgMemoryManager, &first);
    EXPECT_EQ(XMLPlatformUtils::fgUserPanicHandler, &firstHandler);
    // With an application handler in place, no default one is made.
    EXPECT_EQ(XMLPlatformUtils::fgDefaultPanicHandler, nullptr);
    EXPECT_EQ(second.allocations(), 0u);
    XMLPlatformUtils::Terminate();
    XMLPlatformUtils::Terminate();
    // The pointer must be cleared, because the handler belongs to the caller and may not outlive
    // the library's run.
    EXPECT_EQ(XMLPlatformUtils::fgUserPanicHandler, nullptr);
}

TEST_F(PlatformUtilsTest, PanicGoesToTheApplicationHandler)
{
    RecordingPanicHandler handler;
    XMLPlatformUtils::Initialize(0, 0, &handler);
    // The recording handler returns instead of ending the process, so the test can go on and look
    // at the reason.
    XMLPlatformUtils::panic(PanicHandler::Panic_SyncFailure);
    ASSERT_EQ(handler.reasons.size(), 1u);
    EXPECT_EQ(handler.reasons[0], PanicHandler::Panic_SyncFailure);
    XMLPlatformUtils::Terminate();
}

#if !defined(__SANITIZE_ADDRESS__)
// Two billion nested calls: too slow for the sanitizer build, and for a
// program that runs every test, shuffled and repeated.
TEST_F(PlatformUtilsTest, CountAtItsMaximumMakesInitializeDoNothing)
{
    TOLVAR_SKIP_UNLESS_ALONE();
    CountingMemoryManager first;
    XMLPlatformUtils::Initialize(0, 0, 0, &first);
    // The call above counts as one and this loop adds 0x7ffffffe more, which brings the count to
    // exactly 0x7fffffff.
    for (long i = 1; i < 0x7fffffffL; ++i)
        XMLPlatformUtils::Initialize();
    CountingMemoryManager other;
    // A null manager makes the next call observable: if Initialize did any of its work, it would
    // put a manager here.
    XMLPlatformUtils::fgMemoryManager = 0;
    XMLPlatformUtils::Initialize(0, 0, 0, &other);
    EXPECT_EQ(XMLPlatformUtils::fgMemoryManager, nullptr);
    // The real manager must be back before the last Terminate, which returns the library's memory
    // to it.
    XMLPlatformUtils::fgMemoryManager = &first;
    // Exactly as many calls as were counted. Had the ignored Initialize been counted too, the
    // library would still be running afterwards.
    for (long i = 0; i < 0x7fffffffL; ++i)
        XMLPlatformUtils::Terminate();
    EXPECT_FALSE(isInitialised());
}
#endif

TEST_F(PlatformUtilsTest, ObjectsMadeOnFirstUseAreMadeAgainAfterANewInitialize)
{
    // The second pass is the real check: it fails if an object made in the first pass is still
    // thought to exist after Terminate.
    for (int cycle = 0; cycle < 2; ++cycle) {
        XMLPlatformUtils::Initialize();
        // Initialize enlists the encoding registry; the exception loader
        // comes on first use.
        CleanupEntry* const initialHead = gXMLCleanupList;
        try {
            ThrowXML(RuntimeException, XMLExcepts::IndexBeyondArrayBounds);
        } catch (const XMLException& e) {
            EXPECT_EQ(test::u16(e.getMessage()), u"The index is beyond the array bounds ");
        }
        // Loading the message made the loader, which enlisted an entry of its own for Terminate to
        // run.
        EXPECT_NE(gXMLCleanupList, initialHead);
        XMLPlatformUtils::Terminate();
        EXPECT_EQ(gXMLCleanupList, nullptr);
    }
}

TEST_F(PlatformUtilsTest, FailedInitializeUndoesItsStepsAndCanBeRepeated)
{
    CountingMemoryManager manager;
    // Let the n-th allocation of the start-up fail, for every n until one
    // start-up gets through; each failure must leave nothing behind.
    bool started = false;
    // With n = 0 the very first allocation fails, and each pass lets one more through. The upper
    // limit ends the loop if no start-up ever succeeds, and the assertion after it then reports
    // that.
    for (long n = 0; n < 4096 && !started; ++n) {
        manager.failAfter(n);
        try {
            XMLPlatformUtils::Initialize(0, 0, 0, &manager);
            started = true;
        } catch (const std::bad_alloc&) {
            EXPECT_FALSE(isInitialised());
            EXPECT_EQ(gXMLCleanupListMutex, nullptr);
            EXPECT_EQ(XMLPlatformUtils::fgDefaultPanicHandler, nullptr);
            // Every block taken before the failure must be returned, wherever in the start-up it
            // happened.
            EXPECT_EQ(manager.liveBlocks(), 0u);
        }
        // Switches the failures off again, so that a library that did start can work and stop
        // normally.
        manager.failAfter(-1);
    }
    ASSERT_TRUE(started);
    XMLPlatformUtils::Terminate();

    // A start-up after failures does every step again.
    XMLPlatformUtils::Initialize(0, 0, 0, &manager);
    EXPECT_TRUE(isInitialised());
    EXPECT_NE(gXMLCleanupListMutex, nullptr);
    XMLPlatformUtils::Terminate();
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

TEST_F(PlatformUtilsTest, NELSwitch)
{
    // Before Initialize the switch has no effect.
    XMLPlatformUtils::recognizeNEL(true);
    EXPECT_FALSE(XMLPlatformUtils::isNELRecognized());

    XMLPlatformUtils::Initialize();
    // Asking for off while it is still off is accepted. Only going from on to off throws.
    XMLPlatformUtils::recognizeNEL(false);
    EXPECT_FALSE(XMLPlatformUtils::isNELRecognized());
    XMLPlatformUtils::recognizeNEL(true);
    EXPECT_TRUE(XMLPlatformUtils::isNELRecognized());
    // U+0085 is the NEL character, which counts as white space once the switch is on.
    EXPECT_TRUE(XMLChar1_0::isAllSpaces(test::XStr(u"\u0085"), 1));
    // Asking for on a second time changes nothing and does not throw.
    XMLPlatformUtils::recognizeNEL(true);
    EXPECT_TRUE(XMLPlatformUtils::isNELRecognized());
    try {
        XMLPlatformUtils::recognizeNEL(false);
        FAIL() << "switching NEL off must throw";
    } catch (const RuntimeException& e) {
        EXPECT_EQ(e.getCode(), XMLExcepts::EnablingNELOptionOnlyCalledOnce);
    }
    XMLPlatformUtils::Terminate();

    // It stays on for the life of the process.
    EXPECT_TRUE(XMLPlatformUtils::isNELRecognized());
    XMLPlatformUtils::Initialize();
    EXPECT_TRUE(XMLPlatformUtils::isNELRecognized());
    XMLPlatformUtils::Terminate();
}

TEST_F(PlatformUtilsTest, StrictIANASwitchNeedsAnInitialisedLibrary)
{
    // Ignored, because the library is not running. The first query after Initialize confirms that
    // the request was not kept for later.
    XMLPlatformUtils::strictIANAEncoding(true);
    EXPECT_FALSE(XMLPlatformUtils::isStrictIANAEncoding());

    XMLPlatformUtils::Initialize();
    EXPECT_FALSE(XMLPlatformUtils::isStrictIANAEncoding());
    XMLPlatformUtils::strictIANAEncoding(true);
    EXPECT_TRUE(XMLPlatformUtils::isStrictIANAEncoding());
    XMLPlatformUtils::Terminate();
    // The query answers false while the library is stopped, although the flag itself keeps its
    // value, as the next start shows.
    EXPECT_FALSE(XMLPlatformUtils::isStrictIANAEncoding());

    // The flag survives Terminate.
    XMLPlatformUtils::Initialize();
    EXPECT_TRUE(XMLPlatformUtils::isStrictIANAEncoding());
    // Switched off by hand, since Terminate would leave it on for whatever runs next in this
    // process.
    XMLPlatformUtils::strictIANAEncoding(false);
    XMLPlatformUtils::Terminate();
}

TEST_F(PlatformUtilsTest, LocaleAndHomeLiveFromInitializeToTerminate)
{
    XMLPlatformUtils::Initialize("de_CH", "/opt/nls");
    EXPECT_STREQ(XMLMsgLoader::getLocale(), "de_CH");
    EXPECT_STREQ(XMLMsgLoader::getNLSHome(), "/opt/nls");
    XMLPlatformUtils::Terminate();
    // Both settings must be dropped, so that a later Initialize without arguments does not inherit
    // them.
    EXPECT_EQ(XMLMsgLoader::getLocale(), nullptr);
    EXPECT_EQ(XMLMsgLoader::getNLSHome(), nullptr);
}

} // namespace
