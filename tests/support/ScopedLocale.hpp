// Switches the C library's locale for the life of a local object and puts
// the previous one back. The library itself never calls setlocale.
#ifndef TOLVAR_TESTS_SUPPORT_SCOPEDLOCALE_HPP
#define TOLVAR_TESTS_SUPPORT_SCOPEDLOCALE_HPP

#include <clocale>
#include <string>

namespace tolvar::test {

class ScopedLocale {
public:
    explicit ScopedLocale(const char* name)
        : fPrevious(std::setlocale(LC_ALL, 0))
        , fActive(std::setlocale(LC_ALL, name) != 0)
    {
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, fPrevious.c_str()); }

    // False when this machine has no such locale.
    bool active() const { return fActive; }

private:
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    std::string fPrevious;
    bool fActive;
};

} // namespace tolvar::test

#endif
