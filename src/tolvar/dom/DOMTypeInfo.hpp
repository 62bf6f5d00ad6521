// The type of an element or attribute: a type name and its namespace.
#ifndef TOLVAR_DOM_DOMTYPEINFO_HPP
#define TOLVAR_DOM_DOMTYPEINFO_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class DOMTypeInfo {
public:
    virtual ~DOMTypeInfo() {}

    virtual const XMLCh* getName() const = 0;
    virtual const XMLCh* getNamespace() const = 0;

protected:
    DOMTypeInfo() {}
    DOMTypeInfo(const DOMTypeInfo&) {}

private:
    DOMTypeInfo& operator=(const DOMTypeInfo&) = delete;
};

} // namespace tolvar

#endif
