/*
 * Constructs range exceptions, handing the code and message to the base so that a handler for
 * DOMException can read them too.
 */
#include <tolvar/dom/DOMRangeException.hpp>

namespace tolvar {

// Code 0 matches no enumerator, so it names no fault.
DOMRangeException::DOMRangeException()
    : DOMException()
    , code(static_cast<RangeExceptionCode>(0))
{
}

DOMRangeException::DOMRangeException(RangeExceptionCode rangeCode, const XMLCh* message)
    : DOMException(static_cast<short>(rangeCode), message)
    , code(rangeCode)
{
}

DOMRangeException::DOMRangeException(const DOMRangeException& other)
    : DOMException(other)
    , code(other.code)
{
}

DOMRangeException::~DOMRangeException()
{
}

} // namespace tolvar
