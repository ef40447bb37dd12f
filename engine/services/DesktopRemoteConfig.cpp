/*
 * Supplies the desktop transport for the cached configuration: HTTP requests and connection checks
 * that block a single worker thread and not the game. Background queues jobs, and Get, called from
 * such a job, performs the request in place and hands its result to `done`. CheckConnection queues
 * its own job and settles the returned call on the main thread. The worker knows which HTTP client
 * is active, so its destructor can ask it to stop before joining the thread.
 */
#include "engine/services/DesktopRemoteConfig.h"

#include "engine/core/Log.h"
#include "engine/services/ConfigUrl.h"

#include <httplib.h>

#include <atomic>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace engine::services {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One background thread running jobs in order; jobs post their results to the main thread.
struct DesktopRemoteConfig::Worker {
    // Guards `jobs`, `stopping` and `active`, which the game's thread and the worker thread both
    // use.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    httplib::Client* active = nullptr;  // the request in flight, stopped on shutdown
    std::thread thread;

    // The thread starts with the first job, so a service that never fetches has none. It is
    // started before the job is queued: if that throws, the queue is unchanged. Once stopping, new
    // jobs are dropped silently.
    void Run(std::function<void()> job) {
        std::lock_guard lock(mutex);
        if (stopping) return;
        if (!thread.joinable()) thread = std::thread([this] { Loop(); });
        jobs.push_back(std::move(job));
        wake.notify_one();
    }

    void Loop() {
        while (true) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || !jobs.empty(); });
                // Tested before the queue is looked at, so jobs still waiting at shutdown are
                // discarded, not run.
                if (stopping) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            try {
                // Runs without the lock, because a job calls Begin, End and Stopping, which take
                // the same non-recursive mutex. An exception must not leave the loop: escaping a
                // thread function ends the program.
                job();
            } catch (const std::exception& e) {
                Log().error("Remote configuration: background work failed: {}", e.what());
            } catch (...) {
                Log().error("Remote configuration: background work failed");
            }
        }
    }

    // Registers the client so that shutdown can abort it; false when shutting down already.
    bool Begin(httplib::Client& client) {
        // Checking `stopping` and registering under one lock leaves no gap: either the destructor
        // finds this client, or the client is refused.
        std::lock_guard lock(mutex);
        if (stopping) return false;
        active = &client;
        return true;
    }
    // Must be called before the client is destroyed, or the destructor could call stop on a
    // dangling pointer.
    void End() {
        std::lock_guard lock(mutex);
        active = nullptr;
    }
    bool Stopping() {
        std::lock_guard lock(mutex);
        return stopping;
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            // Called under the lock so that End, and with it the client's destruction, cannot slip
            // in between the test and the call.
            if (active) active->stop();
        }
        wake.notify_all();
        // Not joinable when no job was ever queued.
        if (thread.joinable()) thread.join();
    }
};

namespace {

// Waits in short slices so that shutting the service down does not wait for a slow server.
bool TcpReachable(const std::string& host, int port, std::chrono::milliseconds timeout, const std::function<bool()>& stop,
                  std::string& why) {
    addrinfo hints{};
    // Accepts IPv4 and IPv6 addresses alike; the port is passed as digits, so no service name is
    // looked up.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
        why = std::string("cannot resolve ") + host + ": " + ::gai_strerror(rc);
        return false;
    }
    // Taken after the name is resolved, so the timeout covers only the connection attempts. All
    // addresses share it: with 1000 ms, a first one that fails after 700 leaves 300 for the rest.
    const auto deadline = Clock::now() + timeout;
    bool reachable = false;
    why = "no address of " + host + " answered on port " + service;
    for (addrinfo* a = found; a && !reachable; a = a->ai_next) {
        // Non-blocking, so connect returns at once with EINPROGRESS and the waiting is done by
        // poll, where `stop` can be checked.
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            reachable = true;
        } else if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int ready = 0;
            for (auto left = deadline - Clock::now(); ready == 0 && left > Clock::duration::zero() && !stop();
                 left = deadline - Clock::now()) {
                const auto slice = std::min<Clock::duration>(left, std::chrono::milliseconds(50));
                // Rounded up, since a remainder of 0.4 ms cut to 0 would make poll return
                // immediately and the loop spin.
                ready = ::poll(&p, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(slice).count()));
            }
            if (ready == 1) {
                // A socket also becomes writable when its connection fails; SO_ERROR tells the two
                // apart.
                int error = 0;
                socklen_t size = sizeof error;
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) reachable = true;
                else why = host + ":" + service + ": " + std::strerror(error);
            } else {
                why = host + ":" + service + ": no answer within " + CachedRemoteConfig::Millis(timeout);
            }
        } else {
            why = host + ":" + service + ": " + std::strerror(errno);
        }
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return reachable;
}

std::string Describe(httplib::Error error) {
    switch (error) {
        case httplib::Error::Connection: return "cannot connect";
        case httplib::Error::Read: return "reading the answer failed";
        case httplib::Error::Write: return "sending the request failed";
        case httplib::Error::SSLConnection: return "the TLS handshake failed";
        case httplib::Error::SSLLoadingCerts: return "the trusted certificates could not be loaded";
        case httplib::Error::Canceled: return "cancelled";
        case httplib::Error::Compression: return "the answer could not be decompressed";
        default: return httplib::to_string(error);
    }
}

// Makes the request on the calling thread and returns either a complete body or an error text with
// an empty body. `begin` and `end` bracket the time in which the client may be stopped from
// outside.
CachedRemoteConfig::HttpResult HttpGet(const ConfigUrl& url, const CachedRemoteConfig::Options& o, const httplib::Headers& headers,
                   const std::function<bool(httplib::Client&)>& begin, const std::function<void()>& end) {
    CachedRemoteConfig::HttpResult result;
    httplib::Client client(url.Origin());
    if (!client.is_valid()) {
        result.error = "the HTTP client cannot use " + url.Origin();
        return result;
    }
    client.set_connection_timeout(o.timeout);
    client.set_read_timeout(o.timeout);
    client.set_write_timeout(o.timeout);
    client.set_keep_alive(false);
    // A redirect is therefore not followed and ends as an error such as "the server answered HTTP
    // 302".
    client.set_follow_location(false);
    if (url.Secure()) {
        client.enable_server_certificate_verification(true);
        if (!o.caCertFile.empty()) client.set_ca_cert_path(o.caCertFile);
    }

    int status = 0;
    bool tooLarge = false;
    // Atomic because both the watchdog and the body callback on the requesting thread set it.
    std::atomic<bool> late{false};
    const auto started = Clock::now();
    const auto deadline = started + o.timeout;
    // Refusal returns before the watchdog exists, so there is no thread to join and no
    // registration to undo.
    if (!begin(client)) {
        result.error = "shutting down";
        return result;
    }
    // The client's own timeouts are per read, so a server that drips its answer would never end;
    // a watchdog stops the request at the deadline. A stop that comes while the client is still
    // connecting is lost, so it repeats until the request is over.
    std::mutex watch;
    std::condition_variable over;
    bool finished = false;
    std::thread watchdog([&] {
        std::unique_lock lock(watch);
        // Returns true as soon as the request is over, so a normal request ends the watchdog
        // without a stop.
        if (over.wait_until(lock, deadline, [&] { return finished; })) return;
        late = true;
        do client.stop();
        while (!over.wait_for(lock, std::chrono::milliseconds(50), [&] { return finished; }));
    });
    auto response = client.Get(
        url.target, headers,
        [&](const httplib::Response& r) {
            // Kept outside the response, because returning false cancels the request and the
            // status is still needed for the message.
            status = r.status;
            if (status != 200) return false;
            // Refuses an oversized document before any of its body is read. A missing or
            // unreadable length is let through, as the body callback counts the bytes itself.
            const std::string length = r.get_header_value("Content-Length");
            std::uint64_t declared = 0;
            if (!length.empty() &&
                std::from_chars(length.data(), length.data() + length.size(), declared).ec == std::errc() &&
                declared > o.maxDocumentBytes) {
                tooLarge = true;
                return false;
            }
            return true;
        },
        [&](const char* data, std::size_t size) {
            // Checked before appending: with a limit of 1000 and 900 bytes held, a piece of 100
            // fits exactly and one of 101 ends the request.
            if (result.body.size() + size > o.maxDocumentBytes) {
                tooLarge = true;
                return false;
            }
            result.body.append(data, size);
            if (Clock::now() > deadline) {
                late = true;
                return false;
            }
            return true;
        });
    {
        // Set under the watchdog's mutex so that the change cannot fall between its test and its
        // wait, where the wake-up would be missed.
        std::lock_guard lock(watch);
        finished = true;
    }
    over.notify_all();
    // The watchdog uses the client and these locals by reference, so it must be gone before the
    // function returns.
    watchdog.join();
    end();
    const auto elapsed = Clock::now() - started;
    if (response && status == 200 && !tooLarge && !late) return result;

    result.body.clear();
    const httplib::Error error = response.error();
    // Causes found here come before the library's error, because cancelling from a callback would
    // otherwise read as "cancelled". A read error within 50 ms of the timeout counts as a timeout:
    // with 3000 ms, one at 2960 reads "no answer", one at 1200 "reading the answer failed".
    if (status != 0 && status != 200)
        result.error = "the server answered HTTP " + std::to_string(status);
    else if (tooLarge)
        result.error = "the document is larger than the " + std::to_string(o.maxDocumentBytes) + " bytes allowed";
    else if (late || error == httplib::Error::ConnectionTimeout ||
             (error == httplib::Error::Read && elapsed + std::chrono::milliseconds(50) >= o.timeout))
        result.error = "no answer within " + CachedRemoteConfig::Millis(o.timeout);
    else if (error == httplib::Error::SSLServerVerification)
        result.error = "the server's certificate is not trusted (verification result " +
                       std::to_string(client.get_openssl_verify_result()) + ")";
    else
        result.error = "the request failed (" + Describe(error) + ")";
    return result;
}

}  // namespace

DesktopRemoteConfig::DesktopRemoteConfig(Options options, MainThreadQueue& queue)
    : CachedRemoteConfig(std::move(options), queue), _worker(std::make_unique<Worker>()) {}

DesktopRemoteConfig::~DesktopRemoteConfig() {
    // Deliveries are cut off first; resetting the worker then waits for its thread while the base
    // class, whose options a job reads, still exists.
    Retire();
    _worker.reset();
}

void DesktopRemoteConfig::Background(std::function<void()> job) { _worker->Run(std::move(job)); }

void DesktopRemoteConfig::Get(const ConfigUrl& url, const Headers& headers, HttpDone done) {
    Worker* worker = _worker.get();
    done(HttpGet(
        url, Settings(), httplib::Headers(headers.begin(), headers.end()),
        [worker](httplib::Client& c) { return worker->Begin(c); }, [worker] { worker->End(); }));
}

// Tests only that a TCP connection opens; no HTTP request is sent and no certificate examined. A
// missing or malformed address returns an already failed call, anything else a pending one.
ServiceCall DesktopRemoteConfig::CheckConnection() {
    if (Settings().url.empty()) return ServiceCall::Failed("no remote configuration address is set");
    std::string error;
    const auto url = ConfigUrl::Parse(Settings().url, error);
    if (!url) {
        Log().warn("Remote configuration: the address {}; no connection", error);
        return ServiceCall::Failed("the address " + error);
    }
    ServiceCall call = ServiceCall::Pending();
    try {
        // Host, port and timeout are copied, since the parsed address is gone when the job runs.
        // The raw worker pointer stays valid because the worker's destructor joins the thread
        // running the job.
        _worker->Run([call, host = url->host, port = url->port, timeout = Settings().connectionCheckTimeout,
                      worker = _worker.get(), Deliver = MakeDelivery()]() mutable {
            std::string why;
            const bool reachable = TcpReachable(host, port, timeout, [worker] { return worker->Stopping(); }, why);
            Deliver([call, reachable, why = std::move(why), where = host + ":" + std::to_string(port)]() mutable {
                if (reachable) {
                    Log().info("Remote configuration: {} is reachable", where);
                    call.Succeed();
                } else {
                    Log().warn("Remote configuration: no connection ({})", why);
                    call.Fail("no connection (" + why + ")");
                }
            });
        });
    } catch (const std::exception& e) {
        // Reached when the thread cannot be started or the job cannot be stored; the call then
        // fails at once and does not stay pending.
        call.Fail(std::string("cannot start the connection check: ") + e.what());
    }
    return call;
}

}  // namespace engine::services
