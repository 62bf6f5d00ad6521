// SHA-256 of a byte buffer as 64 lower-case hex digits, to check generated
// tables against the digest their generator recorded.
#ifndef TOLVAR_TESTS_SUPPORT_SHA256_HPP
#define TOLVAR_TESTS_SUPPORT_SHA256_HPP

#include <cstddef>
#include <string>

namespace tolvar::test {

std::string sha256Hex(const unsigned char* data, std::size_t length);

} // namespace tolvar::test

#endif
