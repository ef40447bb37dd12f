#pragma once
// Runs a shell command as a person at a terminal would, for the suites that drive the game and the
// content tool as separate processes: its exit code and everything it printed, stderr included.
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace test {

struct CommandOutcome {
    int code = -1;  // -1: it could not be started or did not exit
    std::string output;
};

inline CommandOutcome RunCommand(const std::string& command) {
    CommandOutcome run;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace test
