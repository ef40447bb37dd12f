// The main of every test program: GoogleTest, with unexpected hook failures failing the test, and
// exit code 77 when everything that ran passed but some tests were skipped.
#include "tests/support/HookFailureCheck.h"

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    engine::HookFailures::SetObserver(&test::ObserveHookFailure);
    const int result = RUN_ALL_TESTS();
    // A program whose tests passed but skipped some (no display, no openssl) tells CTest so, which
    // then lists it as skipped rather than passed (SKIP_RETURN_CODE in footfall_test).
    if (result == 0 && testing::UnitTest::GetInstance()->skipped_test_count() > 0) return 77;
    return result;
}
