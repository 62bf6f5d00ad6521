/*
 * Makes a uniquely named folder, enters it, and on destruction goes back before deleting it.
 */
#include "support/ScopedTempDirectory.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace tolvar::test {

ScopedTempDirectory::ScopedTempDirectory()
    : fPrevious(std::filesystem::current_path().string())
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvar-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real name.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder");
    // The canonical path, so it compares equal to what getcwd reports.
    fPath = std::filesystem::canonical(pattern).string();
    std::filesystem::current_path(fPath);
}

ScopedTempDirectory::~ScopedTempDirectory()
{
    // The error_code overloads keep a failed step from throwing a filesystem_error out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::current_path(fPrevious, ignored);
    std::filesystem::remove_all(fPath, ignored);
}

void ScopedTempDirectory::writeFile(const std::string& name, const std::string& bytes) const
{
    // An absolute name is used as it is, and missing parent folders are made.
    const std::filesystem::path file = name[0] == '/' ? std::filesystem::path(name) : fPath / std::filesystem::path(name);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

} // namespace tolvar::test
