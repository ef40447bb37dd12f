/*
 * Runs a scripted HTTP or HTTPS server on a background thread while the test changes its answer
 * from outside. The constructors choose the kind of server and then start it; the GET handler
 * reads the script under the mutex that the public methods also take. Stalled handlers sleep on a
 * condition variable until a release or a stop wakes them. Stopping is final, as nothing here
 * starts the server again.
 */
#include "engine/services/testing/LoopbackConfigServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace engine::services::testing {

// The mutex guards the script, the flags and the request record below it. The server, secure and
// port are set before the accept thread starts, so they are read without it.
struct LoopbackConfigServer::Impl {
    std::unique_ptr<httplib::Server> server;
    bool secure = false;
    int port = -1;
    std::thread thread;

    mutable std::mutex mutex;
    std::condition_variable released;
    std::string body = "{}";
    int status = 200;
    bool chunked = false;
    bool stalled = false;
    bool stopping = false;
    int requests = 0;
    httplib::Headers lastHeaders;

    void Start() {
        if (!server->is_valid()) throw std::runtime_error("loopback server: cannot set up (certificate or key unusable)");
        // One request per connection, so an idle kept-alive connection does not hold up a worker
        // when the server stops.
        server->set_keep_alive_max_count(1);
        server->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex);
            // Counted before the wait, so a test can see that a stalled request has arrived.
            ++requests;
            lastHeaders = req.headers;
            // Waiting gives up the mutex, so the test can still call Serve() or Release(). The
            // answer is read after waking, so a body set during the stall is the one sent.
            released.wait(lock, [this] { return !stalled || stopping; });
            if (stopping) {
                res.status = 503;
                return;
            }
            res.status = status;
            if (!chunked) {
                res.set_content(body, "application/json");
                return;
            }
            // The provider runs after this handler has returned and dropped the lock, so it
            // captures its own copy of the body.
            res.set_chunked_content_provider("application/json",
                                             [text = body](std::size_t offset, httplib::DataSink& sink) {
                                                 // A body of 5000 bytes goes out as 4096 and then
                                                 // 904, and the second call ends the stream. An empty
                                                 // body writes nothing and ends at once.
                                                 const std::size_t n = std::min<std::size_t>(4096, text.size() - offset);
                                                 if (n > 0) sink.write(text.data() + offset, n);
                                                 if (offset + n >= text.size()) sink.done();
                                                 return true;
                                             });
        });
        port = server->bind_to_any_port("127.0.0.1");
        if (port < 0) throw std::runtime_error("loopback server: cannot bind 127.0.0.1");
        thread = std::thread([this] { server->listen_after_bind(); });
        // stop() before the accept loop runs would be lost, so wait for it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!server->is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void Stop() {
        {
            std::lock_guard lock(mutex);
            // Makes a repeated stop harmless, as when the destructor follows an explicit Stop().
            if (stopping && !thread.joinable()) return;
            stopping = true;
        }
        // Stalled handlers must be woken before the join, since the accept thread waits for its
        // workers; they then answer 503.
        released.notify_all();
        if (thread.joinable()) {
            server->stop();
            thread.join();
        }
    }
};

LoopbackConfigServer::LoopbackConfigServer() : _impl(std::make_unique<Impl>()) {
    _impl->server = std::make_unique<httplib::Server>();
    _impl->Start();
}

LoopbackConfigServer::LoopbackConfigServer(const Tls& tls) : _impl(std::make_unique<Impl>()) {
    _impl->server = std::make_unique<httplib::SSLServer>(tls.certFile.c_str(), tls.keyFile.c_str());
    _impl->secure = true;
    _impl->Start();
}

LoopbackConfigServer::~LoopbackConfigServer() { _impl->Stop(); }

bool LoopbackConfigServer::Running() const { return _impl->server->is_running(); }
int LoopbackConfigServer::Port() const { return _impl->port; }

std::string LoopbackConfigServer::Url(std::string_view path) const {
    return std::string(_impl->secure ? "https" : "http") + "://127.0.0.1:" + std::to_string(_impl->port) +
           std::string(path);
}

void LoopbackConfigServer::Serve(std::string body, int status) {
    std::lock_guard lock(_impl->mutex);
    _impl->body = std::move(body);
    _impl->status = status;
    // Returns to a plain answer after ServeChunked(). A stall is left as it is, so waiting
    // requests still need Release().
    _impl->chunked = false;
}

void LoopbackConfigServer::ServeChunked(std::string body) {
    std::lock_guard lock(_impl->mutex);
    _impl->body = std::move(body);
    _impl->status = 200;
    _impl->chunked = true;
}

void LoopbackConfigServer::Stall() {
    std::lock_guard lock(_impl->mutex);
    _impl->stalled = true;
}

void LoopbackConfigServer::Release() {
    {
        std::lock_guard lock(_impl->mutex);
        // Changed under the mutex, so a handler about to wait cannot miss the wake-up that
        // follows.
        _impl->stalled = false;
    }
    _impl->released.notify_all();
}

void LoopbackConfigServer::Stop() { _impl->Stop(); }

int LoopbackConfigServer::Requests() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->requests;
}

std::string LoopbackConfigServer::LastHeader(const std::string& name) const {
    std::lock_guard lock(_impl->mutex);
    // httplib compares header names without regard to case, so "user-agent" finds "User-Agent".
    auto it = _impl->lastHeaders.find(name);
    return it == _impl->lastHeaders.end() ? std::string() : it->second;
}

std::string LoopbackConfigServer::ClosedUrl(std::string_view scheme, std::string_view path) {
    int port = 9;  // discard: closed on any sane test machine, if no free port can be found
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
        // The zeroed address leaves the port at 0, which asks the system for a free one;
        // getsockname then reads which it chose. The socket never listens and is closed before the
        // address is returned.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof addr;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) == 0)
            port = ntohs(addr.sin_port);
        ::close(fd);
    }
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + std::string(path);
}

}  // namespace engine::services::testing
