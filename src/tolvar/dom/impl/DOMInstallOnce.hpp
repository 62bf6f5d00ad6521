// The DOM's process-wide objects use the library's install-once helper;
// this name stays for the code that includes it.
#ifndef TOLVAR_DOM_IMPL_DOMINSTALLONCE_HPP
#define TOLVAR_DOM_IMPL_DOMINSTALLONCE_HPP

#include <tolvar/util/InstallOnce.hpp>

#endif
