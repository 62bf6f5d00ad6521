// Reads what is left of a byte stream, in small blocks so that block edges
// are crossed.
#ifndef TOLVAR_TESTS_SUPPORT_STREAMBYTES_HPP
#define TOLVAR_TESTS_SUPPORT_STREAMBYTES_HPP

#include <tolvar/util/BinInputStream.hpp>

#include <string>

namespace tolvar::test {

inline std::string readAll(BinInputStream& stream)
{
    std::string bytes;
    XMLByte block[7];
    while (const unsigned int got = stream.readBytes(block, sizeof(block)))
        bytes.append(reinterpret_cast<const char*>(block), got);
    return bytes;
}

} // namespace tolvar::test

#endif
