// Stand-in until the grammar model lands: an empty record.
#ifndef TOLVAR_VALIDATORS_SCHEMA_TOLVARATTGROUPINFO_HPP
#define TOLVAR_VALIDATORS_SCHEMA_TOLVARATTGROUPINFO_HPP

#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class TolvarAttGroupInfo : public XMemory {
};

} // namespace tolvar

#endif
