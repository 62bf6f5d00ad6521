/*
 * Gives the abstract stream base its empty constructor and destructor; it holds no state.
 */
#include <tolvar/util/BinInputStream.hpp>

namespace tolvar {

BinInputStream::BinInputStream()
{
}

BinInputStream::~BinInputStream()
{
}

} // namespace tolvar
