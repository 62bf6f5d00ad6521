/*
 * Tries setlocale first. If the C library lacks the locale, it builds one with localedef in a
 * per-user scratch folder, points LOCPATH there and tries once more. The destructor puts back both
 * the locale and LOCPATH.
 */
#include "support/ScopedLocale.hpp"

#include <clocale>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvar::test {

namespace {

// "ll_CC.UTF-8" with plain letters only, so the name is safe in a command.
bool isCompilableName(const std::string& name)
{
    // In "tr_TR.UTF-8" the '_' is at index 2 and ".UTF-8" starts at 5, 11 characters in total. The
    // size test comes first and keeps the indexing below in range.
    if (name.size() != 11 || name.compare(5, 6, ".UTF-8") != 0 || name[2] != '_')
        return false;
    for (std::size_t i : { 0u, 1u })
        if (name[i] < 'a' || name[i] > 'z')
            return false;
    for (std::size_t i : { 3u, 4u })
        if (name[i] < 'A' || name[i] > 'Z')
            return false;
    return true;
}

// Compiles the locale into a folder of this user's and points LOCPATH at it.
bool compileLocale(const std::string& name)
{
    if (!isCompilableName(name))
        return false;
    const std::string source = name.substr(0, 5);
    if (access(("/usr/share/i18n/locales/" + source).c_str(), R_OK) != 0)
        return false;
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/tolvar-locales-" + std::to_string(getuid());
    mkdir(dir.c_str(), 0700);
    const std::string target = dir + "/" + name;
    struct stat st;
    // A locale compiled by an earlier run is reused.
    if (stat(target.c_str(), &st) != 0) {
        const std::string command = "localedef -i " + source + " -f UTF-8 '" + target + "' >/dev/null 2>&1";
        // localedef can exit non-zero for mere warnings, so the output's existence decides.
        if (std::system(command.c_str()) != 0 && stat(target.c_str(), &st) != 0)
            return false;
    }
    return setenv("LOCPATH", dir.c_str(), 1) == 0;
}

} // namespace

// Members initialise in declaration order, so the old locale and LOCPATH are copied before either
// changes.
ScopedLocale::ScopedLocale(const char* name)
    : fPrevious(std::setlocale(LC_ALL, 0))
    , fHadLocPath(std::getenv("LOCPATH") != 0)
    , fLocPath(fHadLocPath ? std::getenv("LOCPATH") : "")
    , fActive(std::setlocale(LC_ALL, name) != 0)
{
    if (!fActive && compileLocale(name))
        fActive = std::setlocale(LC_ALL, name) != 0;
}

ScopedLocale::~ScopedLocale()
{
    std::setlocale(LC_ALL, fPrevious.c_str());
    if (fHadLocPath)
        setenv("LOCPATH", fLocPath.c_str(), 1);
    else
        unsetenv("LOCPATH");
}

} // namespace tolvar::test
