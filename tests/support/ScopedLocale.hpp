// Switches the C library's locale for the life of a local object and puts
// the previous one back, with LOCPATH as it was. The library itself never
// calls setlocale.
#ifndef TOLVAR_TESTS_SUPPORT_SCOPEDLOCALE_HPP
#define TOLVAR_TESTS_SUPPORT_SCOPEDLOCALE_HPP

#include <string>

namespace tolvar::test {

class ScopedLocale {
public:
    // A UTF-8 locale such as "tr_TR.UTF-8" that the machine lacks is
    // compiled from the system's locale sources into a scratch folder first,
    // where localedef and the sources exist.
    explicit ScopedLocale(const char* name);
    ~ScopedLocale();

    // False when this machine has no such locale and cannot make one.
    bool active() const { return fActive; }

private:
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    std::string fPrevious;
    bool fHadLocPath;
    std::string fLocPath;
    bool fActive;
};

} // namespace tolvar::test

#endif
