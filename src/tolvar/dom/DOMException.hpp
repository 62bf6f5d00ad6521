// The exception that DOM operations throw when the DOM standard makes them
// fail: a code and a message pointer, thrown and caught by value. The
// library throws with a null message; DOMImplementation::loadDOMExceptionMsg
// gives the text of a code.
#ifndef TOLVAR_DOM_DOMEXCEPTION_HPP
#define TOLVAR_DOM_DOMEXCEPTION_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class DOMException {
public:
    enum ExceptionCode {
        INDEX_SIZE_ERR = 1,
        DOMSTRING_SIZE_ERR = 2,
        HIERARCHY_REQUEST_ERR = 3,
        WRONG_DOCUMENT_ERR = 4,
        INVALID_CHARACTER_ERR = 5,
        NO_DATA_ALLOWED_ERR = 6,
        NO_MODIFICATION_ALLOWED_ERR = 7,
        NOT_FOUND_ERR = 8,
        NOT_SUPPORTED_ERR = 9,
        INUSE_ATTRIBUTE_ERR = 10,
        INVALID_STATE_ERR = 11,
        SYNTAX_ERR = 12,
        INVALID_MODIFICATION_ERR = 13,
        NAMESPACE_ERR = 14,
        INVALID_ACCESS_ERR = 15,
        VALIDATION_ERR = 16
    };

    DOMException();
    // The message is kept as given, never copied or freed.
    DOMException(short code, const XMLCh* message);
    DOMException(const DOMException& other);
    virtual ~DOMException();

    ExceptionCode code;
    const XMLCh* msg;

private:
    DOMException& operator=(const DOMException&) = delete;
};

} // namespace tolvar

#endif
