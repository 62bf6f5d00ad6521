// The library's own panic handler: prints the reason to standard error and
// ends the process.
#ifndef TOLVAR_UTIL_DEFAULTPANICHANDLER_HPP
#define TOLVAR_UTIL_DEFAULTPANICHANDLER_HPP

#include <tolvar/util/PanicHandler.hpp>

namespace tolvar {

class DefaultPanicHandler : public PanicHandler {
public:
    DefaultPanicHandler() {}
    ~DefaultPanicHandler() override;

    // Writes the reason and a new line to standard error and exits with -1.
    [[noreturn]] void panic(const PanicReasons reason) override;

private:
    DefaultPanicHandler(const DefaultPanicHandler&) = delete;
    DefaultPanicHandler& operator=(const DefaultPanicHandler&) = delete;
};

} // namespace tolvar

#endif
