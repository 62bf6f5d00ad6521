// Stand-in until the grammar model lands: the base of identity constraints.
#ifndef TOLVAR_VALIDATORS_SCHEMA_IDENTITY_IDENTITYCONSTRAINT_HPP
#define TOLVAR_VALIDATORS_SCHEMA_IDENTITY_IDENTITYCONSTRAINT_HPP

#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class IdentityConstraint : public XMemory {
public:
    virtual ~IdentityConstraint() {}
};

} // namespace tolvar

#endif
