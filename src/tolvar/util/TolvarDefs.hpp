// Basic types shared by every header of the library.
#ifndef TOLVAR_UTIL_TOLVARDEFS_HPP
#define TOLVAR_UTIL_TOLVARDEFS_HPP

namespace tolvar {

// One UTF-16 code unit; strings are zero-terminated arrays of them.
typedef unsigned short XMLCh;

// One byte of encoded input or output.
typedef unsigned char XMLByte;

// An open file of the platform port; null means no file.
typedef void* FileHandle;

} // namespace tolvar

#endif
