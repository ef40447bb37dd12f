// The main of every test program: GoogleTest, with unexpected hook failures failing the test.
#include "tests/support/HookFailureCheck.h"

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    engine::HookFailures::SetObserver(&test::ObserveHookFailure);
    return RUN_ALL_TESTS();
}
