// Stand-in until the grammar model lands: an empty record.
#ifndef TOLVAR_VALIDATORS_SCHEMA_TOLVARGROUPINFO_HPP
#define TOLVAR_VALIDATORS_SCHEMA_TOLVARGROUPINFO_HPP

#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class TolvarGroupInfo : public XMemory {
};

} // namespace tolvar

#endif
