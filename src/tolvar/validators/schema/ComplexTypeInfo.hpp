// Stand-in until the grammar model lands: an empty record.
#ifndef TOLVAR_VALIDATORS_SCHEMA_COMPLEXTYPEINFO_HPP
#define TOLVAR_VALIDATORS_SCHEMA_COMPLEXTYPEINFO_HPP

#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class ComplexTypeInfo : public XMemory {
};

} // namespace tolvar

#endif
