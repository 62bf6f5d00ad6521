/*
 * Looks up the reason's text, prints it, then leaves through exit, which still runs atexit
 * handlers.
 */
#include <tolvar/util/DefaultPanicHandler.hpp>

#include <cstdio>
#include <cstdlib>

namespace tolvar {

DefaultPanicHandler::~DefaultPanicHandler()
{
}

void DefaultPanicHandler::panic(const PanicReasons reason)
{
    std::fprintf(stderr, "%s\n", getPanicReasonString(reason));
    std::exit(-1);
}

} // namespace tolvar
