/*
 * Stores a code and a bare message pointer; copies share that pointer, and the default code 0
 * matches no enumerator.
 */
#include <tolvar/dom/DOMException.hpp>

namespace tolvar {

DOMException::DOMException()
    : code(static_cast<ExceptionCode>(0))
    , msg(0)
{
}

DOMException::DOMException(short exCode, const XMLCh* message)
    : code(static_cast<ExceptionCode>(exCode))
    , msg(message)
{
}

DOMException::DOMException(const DOMException& other)
    : code(other.code)
    , msg(other.msg)
{
}

DOMException::~DOMException()
{
}

} // namespace tolvar
