// A fresh scratch folder that is made the current directory for the life of
// a local object; the previous directory comes back and the folder, with
// whatever the test wrote into it, is removed.
#ifndef TOLVAR_TESTS_SUPPORT_SCOPEDTEMPDIRECTORY_HPP
#define TOLVAR_TESTS_SUPPORT_SCOPEDTEMPDIRECTORY_HPP

#include <string>

namespace tolvar::test {

class ScopedTempDirectory {
public:
    ScopedTempDirectory();
    ~ScopedTempDirectory();

    // The folder's absolute path, without a trailing '/'.
    const std::string& path() const { return fPath; }

    // Writes a file (relative names are inside the folder).
    void writeFile(const std::string& name, const std::string& bytes) const;

private:
    ScopedTempDirectory(const ScopedTempDirectory&) = delete;
    ScopedTempDirectory& operator=(const ScopedTempDirectory&) = delete;

    std::string fPrevious;
    std::string fPath;
};

} // namespace tolvar::test

#endif
