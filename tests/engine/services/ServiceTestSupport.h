#pragma once
// Shared by the service suites: a scratch folder, file helpers, and stepping a test world until
// background work has come back through the queue.
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

namespace services_test {

using test::ReadBytes;
using test::WriteBytes;

class TempDir : public test::TempDir {
public:
    TempDir() : test::TempDir("footfall-services") {}
};

// Steps frames (the world's pump delivers) until `done` holds or `limit` of real time passed.
inline bool StepUntil(test::TestWorld& world, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        world.Step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A self-signed certificate for 127.0.0.1, made with the openssl command; empty paths when the
// command is not available.
struct Certificate {
    std::string certFile;
    std::string keyFile;
};
inline Certificate MakeLoopbackCertificate(const std::filesystem::path& folder) {
    const std::string cert = (folder / "cert.pem").string();
    const std::string key = (folder / "key.pem").string();
    const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
                                " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                key + "' -out '" + cert + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 || !std::filesystem::exists(cert)) return {};
    return {cert, key};
}

}  // namespace services_test
