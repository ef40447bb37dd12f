#pragma once
// The game executable run headless over a data folder of its own, as the command line runs it:
// its exit code, what it printed on stdout line by line (the state hashes, the report last) and
// its log.
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace test {

struct Played {
    int code = -1;
    std::vector<std::string> lines;  // stdout
    std::string log;                 // stderr

    nlohmann::json Report() const {
        if (lines.empty()) return nlohmann::json();
        return nlohmann::json::parse(lines.back(), nullptr, false);
    }
    std::vector<std::string> Hashes() const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.rfind("state hash ", 0) == 0) out.push_back(l);
        return out;
    }
};

inline Played Footfall(const std::string& args, const std::filesystem::path& data) {
    std::filesystem::create_directories(data);
    const std::filesystem::path log = data / "stderr.log";
    const std::string command =
        std::string(FOOTFALL_EXECUTABLE) + " --headless --data-dir '" + data.string() + "' " + args + " 2>'" + log.string() + "'";
    Played run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    std::string line;
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) {
        line += buffer.data();
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            run.lines.push_back(line);
            line.clear();
        }
    }
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.log = ReadBytes(log);
    return run;
}

}  // namespace test
