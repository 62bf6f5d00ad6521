// The parameters that govern normalizeDocument and the builder.
#ifndef TOLVAR_DOM_DOMCONFIGURATION_HPP
#define TOLVAR_DOM_DOMCONFIGURATION_HPP

namespace tolvar {

class DOMConfiguration {
public:
    virtual ~DOMConfiguration() {}

protected:
    DOMConfiguration() {}
    DOMConfiguration(const DOMConfiguration&) {}

private:
    DOMConfiguration& operator=(const DOMConfiguration&) = delete;
};

} // namespace tolvar

#endif
