#pragma once
// Test implementation: a bare TCP server on 127.0.0.1 that misbehaves the ways a real server can
// at the network level, where the HTTP test server cannot: it never answers, drips its answer one
// byte at a time, or never accepts the connection at all. Runs on its own thread; the destructor
// closes everything.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace engine::services::testing {

class RawLoopbackServer {
public:
    enum class Behaviour {
        Hang,       // accepts and reads, never writes
        Drip,       // writes `answer` one byte per `interval`, then waits for the client to leave
        NoAccept,   // its queue of pending connections is full: connects wait and time out
    };

    explicit RawLoopbackServer(Behaviour behaviour, std::string answer = {},
                               std::chrono::milliseconds interval = std::chrono::milliseconds(100));
    ~RawLoopbackServer();
    RawLoopbackServer(const RawLoopbackServer&) = delete;
    RawLoopbackServer& operator=(const RawLoopbackServer&) = delete;

    std::string Url(std::string_view path = "/config.json") const;
    // Connections accepted so far.
    int Accepted() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine::services::testing
