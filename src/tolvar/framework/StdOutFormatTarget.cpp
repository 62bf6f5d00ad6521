/*
 * Passes formatted bytes straight to std::cout and keeps no buffer itself.
 */
#include <tolvar/framework/StdOutFormatTarget.hpp>

#include <iostream>

namespace tolvar {

StdOutFormatTarget::StdOutFormatTarget()
{
}

StdOutFormatTarget::~StdOutFormatTarget()
{
}

void StdOutFormatTarget::writeChars(const XMLByte* const toWrite, const unsigned int count, XMLFormatter* const)
{
    if (std::cout.good())
        std::cout.write(reinterpret_cast<const char*>(toWrite), static_cast<std::streamsize>(count));
    // Outside the condition, so it runs even when the write was skipped.
    std::cout.flush();
}

void StdOutFormatTarget::flush()
{
    std::cout.flush();
}

} // namespace tolvar
