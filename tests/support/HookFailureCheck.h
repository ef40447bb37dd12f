#pragma once
// Every test fails on a hook failure it did not declare: the harness's main watches the engine's
// HookFailures. A test that throws on purpose declares it with an ExpectHookFailures scope and
// checks what was logged.
#include "engine/core/HookFailures.h"

#include <cstddef>
#include <vector>

namespace test {

class ExpectHookFailures {
public:
    ExpectHookFailures();
    ~ExpectHookFailures();
    ExpectHookFailures(const ExpectHookFailures&) = delete;
    ExpectHookFailures& operator=(const ExpectHookFailures&) = delete;

    const std::vector<engine::HookFailures::Record>& Failures() const { return _seen; }
    std::size_t Count() const { return _seen.size(); }

private:
    friend void ObserveHookFailure(const engine::HookFailures::Record& r);
    std::vector<engine::HookFailures::Record> _seen;
    ExpectHookFailures* _outer;
};

// Installed by the harness's main.
void ObserveHookFailure(const engine::HookFailures::Record& r);

}  // namespace test
