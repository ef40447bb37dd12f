#pragma once
// The outcome of building, saving or loading a navigation mesh: ok, or a message that names
// what went wrong and where (a file, a stage of the build).
#include <string>
#include <utility>

namespace engine::nav {

struct NavStatus {
    bool ok = true;
    std::string message;

    static NavStatus Ok() { return {}; }
    static NavStatus Error(std::string m) { return NavStatus{false, std::move(m)}; }
    explicit operator bool() const { return ok; }
};

}  // namespace engine::nav
