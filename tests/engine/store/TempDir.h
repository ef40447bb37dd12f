#pragma once
// The store suites use the shared scratch folder and file helpers.
#include "tests/support/TempDir.h"

namespace engine::store::testing {

using test::ReadBytes;
using test::WriteBytes;

class TempDir : public test::TempDir {
public:
    TempDir() : test::TempDir("footfall-store") {}
};

}  // namespace engine::store::testing
