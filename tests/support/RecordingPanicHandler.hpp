// A panic handler for tests: records the reasons and returns.
#ifndef TOLVAR_TESTS_SUPPORT_RECORDINGPANICHANDLER_HPP
#define TOLVAR_TESTS_SUPPORT_RECORDINGPANICHANDLER_HPP

#include <tolvar/util/PanicHandler.hpp>

#include <vector>

namespace tolvar::test {

class RecordingPanicHandler : public PanicHandler {
public:
    void panic(const PanicReasons reason) override { reasons.push_back(reason); }
    std::vector<PanicReasons> reasons;
};

} // namespace tolvar::test

#endif
