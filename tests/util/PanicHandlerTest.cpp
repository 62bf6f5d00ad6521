#include <tolvar/util/DefaultPanicHandler.hpp>
#include <tolvar/util/PanicHandler.hpp>
#include <tolvar/util/PlatformUtils.hpp>

#include <gtest/gtest.h>

using namespace tolvar;

namespace {

TEST(PanicHandlerTest, ReasonTexts)
{
    const struct {
        int reason;
        const char* text;
    } cases[] = {
        { 0, "Could not load a transcoding service" },
        { 1, "Could not load a local code page transcoder" },
        { 2, "Could not find the tolvar-c DLL" },
        { 3, "Unknown message domain" },
        { 4, "Cannot load message domain" },
        { 5, "Cannot synchronize system or mutex" },
        { 6, "Cannot initialize the system or mutex" },
        { 7, "Unknown reason" },
        { 1000, "Unknown reason" },
    };
    for (const auto& c : cases)
        EXPECT_STREQ(PanicHandler::getPanicReasonString(static_cast<PanicHandler::PanicReasons>(c.reason)), c.text);
}

TEST(PanicHandlerDeathTest, DefaultHandlerPrintsTheReasonAndExits)
{
    DefaultPanicHandler handler;
    EXPECT_EXIT(handler.panic(PanicHandler::Panic_MessageDomainNotLoadable), ::testing::ExitedWithCode(255),
        "^Cannot load message domain\n$");
}

TEST(PanicHandlerDeathTest, PanicWithoutAnApplicationHandlerUsesTheDefault)
{
    // The child exits from inside a started library, with its memory still
    // held. Run afresh (fork and exec) it runs outside any valgrind of the
    // parent, whose leak check would otherwise change its exit code.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            XMLPlatformUtils::Initialize();
            XMLPlatformUtils::panic(PanicHandler::Panic_TransServiceMissing);
        },
        ::testing::ExitedWithCode(255), "Could not load a transcoding service");
}

} // namespace
