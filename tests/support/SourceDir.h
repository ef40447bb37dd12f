#pragma once
// The source tree the tests were built from (CTest sets FOOTFALL_SOURCE_DIR), and its content.
#include <cstdlib>
#include <filesystem>

namespace test {

inline std::filesystem::path SourceDir() {
    const char* root = std::getenv("FOOTFALL_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".");
}

inline std::filesystem::path ContentDir() { return SourceDir() / "content"; }

}  // namespace test
