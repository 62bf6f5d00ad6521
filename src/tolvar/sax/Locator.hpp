// The position of the next character in the nearest external entity, as
// handed to applications with errors. Lines and columns count from 1.
#ifndef TOLVAR_SAX_LOCATOR_HPP
#define TOLVAR_SAX_LOCATOR_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class Locator {
public:
    virtual ~Locator() {}

    virtual const XMLCh* getPublicId() const = 0;
    virtual const XMLCh* getSystemId() const = 0;
    virtual int getLineNumber() const = 0;
    virtual int getColumnNumber() const = 0;

protected:
    Locator() {}

private:
    Locator(const Locator&) = delete;
    Locator& operator=(const Locator&) = delete;
};

} // namespace tolvar

#endif
