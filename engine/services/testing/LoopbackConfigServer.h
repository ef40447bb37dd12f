#pragma once
// Test implementation: an HTTP (or HTTPS) server on 127.0.0.1 at a free port, serving one
// scripted answer to every GET, for the desktop remote configuration to fetch from. It can stall
// requests (hold them unanswered until released) to provoke timeouts, and remembers the headers
// of the last request. Runs on its own threads; every method is safe to call from the test.
#include <memory>
#include <string>
#include <string_view>

namespace engine::services::testing {

class LoopbackConfigServer {
public:
    struct Tls {
        std::string certFile;  // PEM
        std::string keyFile;   // PEM, unencrypted
    };

    LoopbackConfigServer();
    explicit LoopbackConfigServer(const Tls& tls);
    ~LoopbackConfigServer();
    LoopbackConfigServer(const LoopbackConfigServer&) = delete;
    LoopbackConfigServer& operator=(const LoopbackConfigServer&) = delete;

    bool Running() const;
    int Port() const;
    // "http(s)://127.0.0.1:<port><path>"
    std::string Url(std::string_view path = "/config.json") const;

    void Serve(std::string body, int status = 200);
    // The same body sent in chunks, without a Content-Length.
    void ServeChunked(std::string body);
    // Requests wait unanswered until Release() (or Stop()).
    void Stall();
    void Release();
    // Closes the port; later requests find nothing listening.
    void Stop();

    int Requests() const;
    // The named header of the last request; empty when absent.
    std::string LastHeader(const std::string& name) const;

    // An address on 127.0.0.1 at a port that nothing listens on (just released by the system).
    static std::string ClosedUrl(std::string_view scheme = "http", std::string_view path = "/config.json");

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine::services::testing
