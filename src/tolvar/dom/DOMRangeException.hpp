// The exception that ranges throw for boundary-point and node-type faults.
// Its own code holds the same value as the base's.
#ifndef TOLVAR_DOM_DOMRANGEEXCEPTION_HPP
#define TOLVAR_DOM_DOMRANGEEXCEPTION_HPP

#include <tolvar/dom/DOMException.hpp>

namespace tolvar {

class DOMRangeException : public DOMException {
public:
    enum RangeExceptionCode {
        BAD_BOUNDARYPOINTS_ERR = 1,
        INVALID_NODE_TYPE_ERR = 2
    };

    DOMRangeException();
    DOMRangeException(RangeExceptionCode code, const XMLCh* message);
    DOMRangeException(const DOMRangeException& other);
    ~DOMRangeException() override;

    RangeExceptionCode code;

private:
    DOMRangeException& operator=(const DOMRangeException&) = delete;
};

} // namespace tolvar

#endif
