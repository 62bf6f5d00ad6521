// Lets an application supply the input of an external entity itself.
#ifndef TOLVAR_SAX_ENTITYRESOLVER_HPP
#define TOLVAR_SAX_ENTITYRESOLVER_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class InputSource;

class EntityResolver {
public:
    virtual ~EntityResolver() { }

    // A new source, which the caller adopts, or null to have the entity
    // read from its system id.
    virtual InputSource* resolveEntity(const XMLCh* const publicId, const XMLCh* const systemId) = 0;

protected:
    EntityResolver() { }

private:
    EntityResolver(const EntityResolver&) = delete;
    EntityResolver& operator=(const EntityResolver&) = delete;
};

} // namespace tolvar

#endif
