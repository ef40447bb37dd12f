/*
 * Routes each hook failure to the newest live ExpectHookFailures scope, which records it, or fails
 * the current test when no scope is open.
 */
#include "tests/support/HookFailureCheck.h"

#include <gtest/gtest.h>

namespace test {
namespace {
ExpectHookFailures* g_expected = nullptr;
}

// Scopes nest through _outer, so they must end in reverse order of creation.
ExpectHookFailures::ExpectHookFailures() : _outer(g_expected) { g_expected = this; }
ExpectHookFailures::~ExpectHookFailures() { g_expected = _outer; }

void ObserveHookFailure(const engine::HookFailures::Record& r) {
    if (g_expected) {
        g_expected->_seen.push_back(r);
        return;
    }
    ADD_FAILURE() << "unexpected hook failure: '" << r.objectPath << "' " << r.componentType << "." << r.hook << ": "
                  << r.message << " (declare test::ExpectHookFailures if the test throws on purpose)";
}

}  // namespace test
