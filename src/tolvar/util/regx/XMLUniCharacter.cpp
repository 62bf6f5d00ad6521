#include <tolvar/util/regx/XMLUniCharacter.hpp>
