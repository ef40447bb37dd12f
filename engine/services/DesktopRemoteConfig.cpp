/*
 * Fetches a configuration document over HTTP on a background thread and answers typed lookups from
 * it on the main thread. Unless refused at once, each operation returns a pending ServiceCall,
 * runs as a job on a single worker and settles the call in a delivery posted to the main-thread
 * queue. Jobs work on copies, and _current, _coreReady and _installationId change only in
 * deliveries, so they need no lock. Sign-in requires the core to be ready, and a fetch carries an
 * installation id only after sign-in. A failed fetch falls back to the cached file, then to values
 * already held.
 */
#include "engine/services/DesktopRemoteConfig.h"

#include "engine/core/Log.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/ConfigUrl.h"
#include "engine/services/ServiceJson.h"

#include <httplib.h>

#include <atomic>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <random>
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
    // Guards jobs, stopping and active, which the main thread and the worker both use.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    httplib::Client* active = nullptr;  // the request in flight, stopped on shutdown
    std::thread thread;

    // The thread starts with the first job, so a service that is never asked for anything has
    // none. Starting it can throw, which the callers turn into a failed call. Once stopping is
    // set, a job is dropped without being run.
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
                // The condition is tested before sleeping and after each wake-up, so neither a
                // notification sent before the wait nor a spurious wake-up does harm.
                wake.wait(lock, [&] { return stopping || !jobs.empty(); });
                // Tested before the queue is looked at, so jobs still waiting at shutdown are not
                // run.
                if (stopping) return;
                // Moved out so that it runs after the lock is released. Jobs call Begin, End and
                // Stopping, which take the same mutex, and the main thread must be able to queue
                // more work meanwhile.
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // An exception that left the thread function would end the process. Caught here, it
            // costs only the job that threw, and the loop goes on to the next.
            try {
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
        // Shares its lock with the destructor, so one of two things happens: the destructor finds
        // the client and stops it, or this finds stopping set and refuses. No request slips in
        // between.
        std::lock_guard lock(mutex);
        if (stopping) return false;
        active = &client;
        return true;
    }
    // Must run before the client is destroyed, or shutdown would call stop on an object that no
    // longer exists.
    void End() {
        std::lock_guard lock(mutex);
        active = nullptr;
    }
    // Polled by the connection check, which has no HTTP client that could be registered and
    // stopped.
    bool Stopping() {
        std::lock_guard lock(mutex);
        return stopping;
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            if (active) active->stop();
        }
        wake.notify_all();
        // Joined only after the lock is released: the worker needs the mutex to leave its wait and
        // to call End, so holding it here would deadlock.
        if (thread.joinable()) thread.join();
    }
};

// Carries the result of a fetch from the worker to Complete. The job fills it alone and then moves
// it into the delivery, so the two threads never work on it together. document is null exactly
// while origin is Default.
struct DesktopRemoteConfig::FetchOutcome {
    ConfigOrigin origin = ConfigOrigin::Default;
    std::shared_ptr<const RemoteConfigDocument> document;
    std::string reason;                // why not remote
    std::string source;                // where a remote document came from
    std::vector<std::string> warnings; // side problems (cache not written, cache unusable)
    bool off = false;                  // no address set: remote configuration is switched off
};

namespace {

std::string Millis(std::chrono::milliseconds d) { return std::to_string(d.count()) + " ms"; }

// For log lines: the address without its query, which may carry tokens.
std::string Where(const ConfigUrl& url) {
    // Without a '?' find returns npos, and substr then takes the whole target.
    std::string path = url.target.substr(0, url.target.find('?'));
    return url.Origin() + path;
}

// Waits in short slices so that shutting the service down does not wait for a slow server.
bool TcpReachable(const std::string& host, int port, std::chrono::milliseconds timeout, const std::function<bool()>& stop,
                  std::string& why) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
        why = std::string("cannot resolve ") + host + ": " + ::gai_strerror(rc);
        return false;
    }
    // One deadline is shared by all addresses of the host: of 3000 ms, 2000 spent on the first
    // leave 1000 for the rest.
    const auto deadline = Clock::now() + timeout;
    bool reachable = false;
    // A general reason to start with, replaced by that of an address that fails. It may still hold
    // text when a later address answers, so callers read it only when the result is false.
    why = "no address of " + host + " answered on port " + service;
    for (addrinfo* a = found; a && !reachable; a = a->ai_next) {
        // A non-blocking connect returns at once, usually with EINPROGRESS, which leaves the
        // waiting to poll, where it can be cut into slices.
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            reachable = true;
        } else if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int ready = 0;
            // Ends on an event, at the deadline or when stop reports true. With 120 ms left and no
            // answer the slices are about 50, 50 and 20 ms, so a stop is noticed within about one
            // slice.
            for (auto left = deadline - Clock::now(); ready == 0 && left > Clock::duration::zero() && !stop();
                 left = deadline - Clock::now()) {
                const auto slice = std::min<Clock::duration>(left, std::chrono::milliseconds(50));
                // poll takes whole milliseconds. Rounding down would turn the last 0.4 ms into 0,
                // and the loop would spin without waiting.
                ready = ::poll(&p, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(slice).count()));
            }
            if (ready == 1) {
                // A writable socket only says that the attempt is over; SO_ERROR says whether it
                // succeeded.
                int error = 0;
                socklen_t size = sizeof error;
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) reachable = true;
                else why = host + ":" + service + ": " + std::strerror(error);
            } else {
                why = host + ":" + service + ": no answer within " + Millis(timeout);
            }
        } else {
            why = host + ":" + service + ": " + std::strerror(errno);
        }
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return reachable;
}

// Worded to fit inside the parentheses of "the request failed (...)"; other errors use the
// library's own text.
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

// A result with an error has an empty body, so a partial document is never handed on.
struct HttpResult {
    std::string body;
    std::string error;  // empty on success
};

// Runs one GET to its end on the calling thread. begin may refuse the client before anything is
// sent; once it has accepted, end must follow while the client still exists. Success means status
// 200 and a complete body, within the size limit and within the timeout. Everything else comes
// back as text in error.
HttpResult HttpGet(const ConfigUrl& url, const DesktopRemoteConfig::Options& o, const httplib::Headers& headers,
                   const std::function<bool(httplib::Client&)>& begin, const std::function<void()>& end) {
    HttpResult result;
    httplib::Client client(url.Origin());
    if (!client.is_valid()) {
        result.error = "the HTTP client cannot use " + url.Origin();
        return result;
    }
    client.set_connection_timeout(o.timeout);
    client.set_read_timeout(o.timeout);
    client.set_write_timeout(o.timeout);
    client.set_keep_alive(false);
    // A redirect is not followed, so its status reaches the check for 200 and counts as a failure.
    client.set_follow_location(false);
    if (url.Secure()) {
        client.enable_server_certificate_verification(true);
        if (!o.caCertFile.empty()) client.set_ca_cert_path(o.caCertFile);
    }

    int status = 0;
    bool tooLarge = false;
    // Atomic because the watchdog and the thread running the request both write it.
    std::atomic<bool> late{false};
    const auto started = Clock::now();
    const auto deadline = started + o.timeout;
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
        // True means that the request finished in time, and the client is left alone. False means
        // that the deadline has passed.
        if (over.wait_until(lock, deadline, [&] { return finished; })) return;
        late = true;
        do client.stop();
        while (!over.wait_for(lock, std::chrono::milliseconds(50), [&] { return finished; }));
    });
    auto response = client.Get(
        url.target, headers,
        [&](const httplib::Response& r) {
            // Returning false here makes the library report a cancelled request without a
            // response, so status and tooLarge are kept outside to tell the real reason
            // afterwards.
            status = r.status;
            if (status != 200) return false;
            // A declared length lets an oversized document be refused before its body is received.
            // A missing or unreadable length passes, and the count kept while receiving enforces
            // the same limit.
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
            // Tested before appending, so the body never exceeds the limit, and a document of
            // exactly that size is accepted.
            if (result.body.size() + size > o.maxDocumentBytes) {
                tooLarge = true;
                return false;
            }
            result.body.append(data, size);
            // A chunk that arrives after the deadline ends the transfer from here, without
            // depending on the watchdog's stop.
            if (Clock::now() > deadline) {
                late = true;
                return false;
            }
            return true;
        });
    {
        std::lock_guard lock(watch);
        // Set under the lock so that the watchdog cannot test the flag, find it false and then
        // sleep through the notification.
        finished = true;
    }
    over.notify_all();
    // The watchdog uses the client and the locals of this function, so it has to be gone before
    // end unregisters the client and the function returns.
    watchdog.join();
    end();
    const auto elapsed = Clock::now() - started;
    // A late answer counts as a failure even when it arrived complete.
    if (response && status == 200 && !tooLarge && !late) return result;

    result.body.clear();
    const httplib::Error error = response.error();
    // The order goes from the specific to the general. A transfer refused by one of the callbacks
    // also carries a cancellation error, so the causes noted here are tested before the library's
    // error is described.
    if (status != 0 && status != 200)
        result.error = "the server answered HTTP " + std::to_string(status);
    else if (tooLarge)
        result.error = "the document is larger than the " + std::to_string(o.maxDocumentBytes) + " bytes allowed";
    else if (late || error == httplib::Error::ConnectionTimeout ||
             (error == httplib::Error::Read && elapsed + std::chrono::milliseconds(50) >= o.timeout))
        result.error = "no answer within " + Millis(o.timeout);
    else if (error == httplib::Error::SSLServerVerification)
        result.error = "the server's certificate is not trusted (verification result " +
                       std::to_string(client.get_openssl_verify_result()) + ")";
    else
        result.error = "the request failed (" + Describe(error) + ")";
    return result;
}

// Accepts exactly the form NewInstallationId produces, so upper-case digits are refused. If the
// two drifted apart, a stored id would be rejected and replaced at each sign-in.
bool IsInstallationId(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Four 32-bit words of eight hexadecimal digits each make the 32 characters. The lowest four bits
// come first, so a word of 0x12345678 is written as "87654321".
std::string NewInstallationId() {
    std::random_device device;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (int word = 0; word < 4; ++word) {
        std::uint32_t bits = device();
        for (int i = 0; i < 8; ++i, bits >>= 4) id.push_back(kHex[bits & 0xf]);
    }
    return id;
}

}  // namespace

DesktopRemoteConfig::DesktopRemoteConfig(Options options, MainThreadQueue& queue)
    : _options(std::move(options)), _queue(queue), _worker(std::make_unique<Worker>()) {}

// _life goes first, so deliveries already in the queue do nothing. Destroying the worker then
// aborts a registered request and joins the thread, so no job is running once the members go.
DesktopRemoteConfig::~DesktopRemoteConfig() {
    _life.reset();
    _worker.reset();
}

// Made on the main thread and copied into a job, so the worker never touches the service itself:
// the continuation checks on the main thread that the service still exists.
DesktopRemoteConfig::Delivery DesktopRemoteConfig::MakeDelivery() const {
    return Delivery{&_queue, std::weak_ptr<int>(_life)};
}

// Called on the worker. The reference is only copied here and tested when the posted work runs,
// because the service may go away in between.
void DesktopRemoteConfig::Delivery::operator()(std::function<void()> work) const {
    queue->Post([life = life, work = std::move(work)] {
        if (life.lock()) work();
    });
}

// Opens a TCP connection and closes it again without sending a request, so success says that the
// port answers, not that a document is there. An empty or malformed address fails at once and
// starts no job.
ServiceCall DesktopRemoteConfig::CheckConnection() {
    if (_options.url.empty()) return ServiceCall::Failed("no remote configuration address is set");
    std::string error;
    const auto url = ConfigUrl::Parse(_options.url, error);
    if (!url) {
        Log().warn("Remote configuration: the address {}; no connection", error);
        return ServiceCall::Failed("the address " + error);
    }
    ServiceCall call = ServiceCall::Pending();
    try {
        // Host, port and timeout are copied so that the job does not read the service. The plain
        // worker pointer stays valid for the whole job, since the worker's destructor joins the
        // thread before its members go.
        _worker->Run([call, host = url->host, port = url->port, timeout = _options.connectionCheckTimeout,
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
        call.Fail(std::string("cannot start the connection check: ") + e.what());
    }
    return call;
}

// Makes sure that the data folder exists, which sign-in relies on. The job carries this only to
// pass it on to the delivery and does not use it on the worker.
ServiceCall DesktopRemoteConfig::InitializeCore() {
    ServiceCall call = ServiceCall::Pending();
    try {
        _worker->Run([this, call, folder = _options.dataFolder, Deliver = MakeDelivery()]() mutable {
            std::error_code error;
            if (folder.empty()) {
                Deliver([call]() mutable { call.Fail("no data folder is set"); });
                return;
            }
            // A folder that already exists is not an error, so later runs pass here as well.
            fs::create_directories(folder, error);
            if (error) {
                Deliver([call, message = "cannot create the data folder " + folder.string() + ": " + error.message()]() mutable {
                    call.Fail(message);
                });
                return;
            }
            Deliver([this, call]() mutable {
                // Set before the call succeeds, so code that reacts to the success can sign in
                // straight away.
                _coreReady = true;
                call.Succeed();
            });
        });
    } catch (const std::exception& e) {
        call.Fail(std::string("cannot start the service core: ") + e.what());
    }
    return call;
}

// Reuses the id stored by an earlier run or makes and stores a new one. No server is contacted:
// signing in only settles which id later fetches send.
ServiceCall DesktopRemoteConfig::SignInAnonymously() {
    if (!_coreReady) return ServiceCall::Failed("sign-in before the service core was initialised");
    ServiceCall call = ServiceCall::Pending();
    try {
        _worker->Run([this, call, file = _options.dataFolder / kInstallationFile, Deliver = MakeDelivery()]() mutable {
            std::string error;
            std::string note;
            std::string id;
            if (auto text = AtomicFile::Read(file, 256, error)) {
                // Strips trailing line ends and spaces, so a file saved with a final newline still
                // passes the exact length check.
                while (!text->empty() && (text->back() == '\n' || text->back() == '\r' || text->back() == ' '))
                    text->pop_back();
                if (IsInstallationId(*text))
                    id = *text;
                else
                    note = file.string() + " does not hold an installation id; making a new one";
            } else if (error != "missing") {
                // A missing file is the normal first run and leaves no note; other read errors are
                // logged as a warning once the new id is stored.
                note = error + "; making a new installation id";
            }
            if (id.empty()) {
                id = NewInstallationId();
                // An id that cannot be stored fails the sign-in, since using it would give this
                // installation a different one on the next run.
                if (!AtomicFile::Write(file, id, error)) {
                    Deliver([call, message = "cannot keep the installation id: " + error]() mutable { call.Fail(message); });
                    return;
                }
            }
            Deliver([this, call, id, note]() mutable {
                if (!note.empty()) Log().warn("Remote configuration: {}", note);
                _installationId = id;
                // Only the first eight of the 32 characters are logged, so the log does not hold
                // the whole id.
                Log().info("Remote configuration: signed in anonymously (installation {}...)", id.substr(0, 8));
                call.Succeed();
            });
        });
    } catch (const std::exception& e) {
        call.Fail(std::string("cannot start the sign-in: ") + e.what());
    }
    return call;
}

// Reads options, attributes and installation id on the calling thread and gives the job copies.
// The call succeeds even when no document could be fetched; origin and reason in the raised
// response tell what happened. It fails only when the job cannot be started.
ServiceCall DesktopRemoteConfig::Fetch(const AttributeRecord& userAttributes, const AttributeRecord& appAttributes) {
    ServiceCall call = ServiceCall::Pending();
    try {
        httplib::Headers headers{{"Accept", "application/json"}};
        nlohmann::ordered_json attributes{{"user", ToJson(userAttributes)}, {"app", ToJson(appAttributes)}};
        headers.emplace("X-Footfall-Attributes",
                        attributes.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace));
        if (!_installationId.empty()) headers.emplace("X-Footfall-Installation-Id", _installationId);

        _worker->Run([this, call, headers = std::move(headers), o = _options, worker = _worker.get(),
                      Deliver = MakeDelivery()]() mutable {
            FetchOutcome outcome;
            std::string failure;
            std::string error;
            if (o.url.empty()) {
                failure = "no remote configuration address is set";
                // Tells a deliberate absence from a failure: the cached copy is then left unread,
                // and Complete logs information instead of a warning if no values are held.
                outcome.off = true;
            } else if (auto url = ConfigUrl::Parse(o.url, error); !url) {
                failure = "the address " + error;
            } else {
                HttpResult http = HttpGet(
                    *url, o, headers, [worker](httplib::Client& c) { return worker->Begin(c); },
                    [worker] { worker->End(); });
                if (!http.error.empty()) {
                    failure = http.error + " from " + Where(*url);
                } else {
                    auto parsed = RemoteConfigDocument::Parse(http.body, error, o.maxDocumentBytes);
                    if (!parsed) {
                        failure = "refused the document from " + Where(*url) + ": " + error;
                    } else {
                        // Reached only after the body has parsed. An answer with status 200 but an
                        // unusable document leaves origin at Default and takes the fallback path
                        // like a network failure.
                        outcome.origin = ConfigOrigin::Remote;
                        outcome.source = Where(*url);
                        outcome.document = std::make_shared<RemoteConfigDocument>(std::move(*parsed));
                    }
                }
            }

            const fs::path cache = o.dataFolder / kCacheFile;
            // Only a document that parsed is written to the cache, so a bad answer cannot replace
            // a good copy. A failed write adds a warning, and the fetched document is used all the
            // same.
            if (outcome.origin == ConfigOrigin::Remote) {
                std::error_code ignored;
                if (!o.dataFolder.empty()) fs::create_directories(o.dataFolder, ignored);
                if (o.dataFolder.empty() || !AtomicFile::Write(cache, outcome.document->Text(), error))
                    outcome.warnings.push_back("could not keep a cached copy: " +
                                               (o.dataFolder.empty() ? std::string("no data folder is set") : error));
            } else {
                outcome.reason = failure;
                // With no address set the cached file is skipped, so clearing the address does not
                // bring back values from an earlier run.
                if (!o.dataFolder.empty() && !outcome.off) {
                    if (auto text = AtomicFile::Read(cache, o.maxDocumentBytes, error)) {
                        // The file may have changed since it was written, so it goes through the
                        // same parser and size limit as an answer from the server.
                        auto parsed = RemoteConfigDocument::Parse(*text, error, o.maxDocumentBytes);
                        if (parsed) {
                            outcome.origin = ConfigOrigin::Cached;
                            outcome.document = std::make_shared<RemoteConfigDocument>(std::move(*parsed));
                        } else {
                            outcome.warnings.push_back("ignoring the cached copy " + cache.string() + ": " + error);
                        }
                    } else if (error != "missing") {
                        outcome.warnings.push_back("ignoring the cached copy: " + error);
                    }
                }
            }
            Deliver([this, call, outcome = std::move(outcome)]() mutable { Complete(outcome, call); });
        });
    } catch (const std::exception& e) {
        call.Fail(std::string("cannot start the fetch: ") + e.what());
    }
    return call;
}

// Runs on the main thread. The document is installed first, then the event is raised and last the
// call is settled, so subscribers and code waiting for the call both read the new values.
void DesktopRemoteConfig::Complete(FetchOutcome& outcome, ServiceCall call) {
    for (const std::string& w : outcome.warnings) Log().warn("Remote configuration: {}", w);
    ConfigResponse response{outcome.origin, {}};
    switch (outcome.origin) {
        case ConfigOrigin::Remote:
            _current = outcome.document;
            Log().info("Remote configuration: fetched {} values from {}", _current->Size(), outcome.source);
            break;
        case ConfigOrigin::Cached:
            _current = outcome.document;
            Log().warn("Remote configuration: {}; using the cached copy from an earlier run", outcome.reason);
            break;
        case ConfigOrigin::Default:
            if (_current) {
                // Nothing on disk, but this run fetched before: those values stay.
                response.origin = ConfigOrigin::Cached;
                Log().warn("Remote configuration: {}; keeping the values fetched earlier in this run", outcome.reason);
            } else if (outcome.off) {
                Log().info("Remote configuration: off (no address set); using default values");
            } else {
                Log().warn("Remote configuration: {}; no cached copy, using default values", outcome.reason);
            }
            break;
    }
    // Handed over, not copied: the answer may come after play has begun.
    response.reason = std::move(outcome.reason);
    try {
        // A subscriber that throws is logged and goes no further. Otherwise the line that settles
        // the call would be skipped, and whoever waits for it would wait for good.
        _fetchCompleted.Raise(response);
    } catch (const std::exception& e) {
        Log().error("Remote configuration: a fetch-completed subscriber failed: {}", e.what());
    } catch (...) {
        Log().error("Remote configuration: a fetch-completed subscriber failed");
    }
    // Succeeds for all three origins, so start-up can continue on cached or default values.
    call.Succeed();
}

// Keeps no record of what it has logged, so a key read repeatedly can log on each read.
void DesktopRemoteConfig::Mismatch(const std::string& why) const {
    Log().warn("Remote configuration: {}; read as absent", why);
}

// Until a document is held, the default comes back with no log line, so reading early is allowed.
// Afterwards an empty result with no reason gives the default silently, and one with a reason is
// logged first.
std::int32_t DesktopRemoteConfig::GetInt(std::string_view key, std::int32_t defaultValue) const {
    if (!_current) return defaultValue;
    std::string why;
    if (auto v = _current->ReadInt(key, &why)) return *v;
    if (!why.empty()) Mismatch(why);
    return defaultValue;
}

bool DesktopRemoteConfig::GetBool(std::string_view key, bool defaultValue) const {
    if (!_current) return defaultValue;
    std::string why;
    // The test is on the optional, not on the value inside it, so a stored false is returned even
    // when the default is true.
    if (auto v = _current->ReadBool(key, &why)) return *v;
    if (!why.empty()) Mismatch(why);
    return defaultValue;
}

float DesktopRemoteConfig::GetFloat(std::string_view key, float defaultValue) const {
    if (!_current) return defaultValue;
    std::string why;
    // Likewise a stored 0 is a real value and is not replaced by the default.
    if (auto v = _current->ReadFloat(key, &why)) return *v;
    if (!why.empty()) Mismatch(why);
    return defaultValue;
}

}  // namespace engine::services
