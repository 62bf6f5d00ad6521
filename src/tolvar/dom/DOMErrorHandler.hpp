// The application's receiver of DOM errors: each error is handed over as it
// happens, and the answer says whether the work may go on.
#ifndef TOLVAR_DOM_DOMERRORHANDLER_HPP
#define TOLVAR_DOM_DOMERRORHANDLER_HPP

namespace tolvar {

class DOMError;

class DOMErrorHandler {
public:
    virtual ~DOMErrorHandler() {}

    // True to go on, false to stop.
    virtual bool handleError(const DOMError& domError) = 0;

protected:
    DOMErrorHandler() {}
    DOMErrorHandler(const DOMErrorHandler&) {}

private:
    DOMErrorHandler& operator=(const DOMErrorHandler&) = delete;
};

} // namespace tolvar

#endif
