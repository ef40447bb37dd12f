/*
 * Fetches a configuration document, keeps a copy on disk and answers typed reads from the current
 * document. InitializeCore prepares the data folder, SignInAnonymously requires that and loads or
 * makes an installation id, and Fetch sends the id if there is one. The work runs through
 * Background and comes back through a Delivery on the main-thread queue, where _coreReady,
 * _installationId and _current are written. For a fetch, Settle chooses between the new document
 * and the cached one, then Complete installs the result, raises the event and settles the call.
 */
#include "engine/services/CachedRemoteConfig.h"

#include "engine/core/Log.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/ServiceJson.h"

#include <random>
#include <system_error>

namespace engine::services {
namespace fs = std::filesystem;

// Carries one fetch from the response through Settle to Complete. The document is null as long as
// origin is Default, and a failure needs to set no more than the reason.
struct CachedRemoteConfig::FetchOutcome {
    ConfigOrigin origin = ConfigOrigin::Default;
    std::shared_ptr<const RemoteConfigDocument> document;
    std::string reason;                // why not remote
    std::string source;                // where a remote document came from
    std::vector<std::string> warnings; // side problems (cache not written, cache unusable)
    bool off = false;                  // no address set: remote configuration is switched off
};

namespace {

// Accepts what NewInstallationId makes: 32 lowercase hex digits. Uppercase digits are refused.
bool IsInstallationId(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string NewInstallationId() {
    std::random_device device;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    // Four words of 32 bits give 8 digits each, 32 in all. The lowest digit comes first, so
    // 0x1234abcd is written as "dcba4321".
    for (int word = 0; word < 4; ++word) {
        std::uint32_t bits = device();
        for (int i = 0; i < 8; ++i, bits >>= 4) id.push_back(kHex[bits & 0xf]);
    }
    return id;
}

}  // namespace

CachedRemoteConfig::CachedRemoteConfig(Options options, MainThreadQueue& queue)
    : _options(std::move(options)), _queue(queue) {}

CachedRemoteConfig::~CachedRemoteConfig() = default;

// Options not set here, such as maxDocumentBytes, keep their defaults.
CachedRemoteConfig::Options CachedRemoteConfig::FromSettings(const ServiceSettings& s, const fs::path& dataFolder) {
    Options o;
    o.url = s.remoteConfigUrl;
    o.dataFolder = dataFolder;
    o.timeout = s.remoteConfigTimeout;
    o.connectionCheckTimeout = s.connectionCheckTimeout;
    return o;
}

std::string CachedRemoteConfig::Millis(std::chrono::milliseconds d) { return std::to_string(d.count()) + " ms"; }

std::string CachedRemoteConfig::Where(const ConfigUrl& url) {
    // Cuts the query off, so it stays out of logs and reasons: "/config?env=live" becomes
    // "/config". Without a '?', find returns npos and the whole target is kept.
    std::string path = url.target.substr(0, url.target.find('?'));
    return url.Origin() + path;
}

// Holds _life weakly, so work still under way does not prolong it. The queue is a plain pointer
// and must outlive each delivery.
CachedRemoteConfig::Delivery CachedRemoteConfig::MakeDelivery() const {
    return Delivery{&_queue, std::weak_ptr<int>(_life)};
}

void CachedRemoteConfig::Delivery::operator()(std::function<void()> work) const {
    // The check is made when the queue runs the work, not when it is posted. Work whose service
    // has gone by then is dropped, which is why the delivered lambdas may use `this`.
    queue->Post([life = life, work = std::move(work)] {
        if (life.lock()) work();
    });
}

ServiceCall CachedRemoteConfig::InitializeCore() {
    ServiceCall call = ServiceCall::Pending();
    try {
        // The folder is copied into the lambda, and `this` is used only inside delivered work,
        // where the service is known to exist.
        Background([this, call, folder = _options.dataFolder, Deliver = MakeDelivery()]() mutable {
            std::error_code error;
            if (folder.empty()) {
                Deliver([call]() mutable { call.Fail("no data folder is set"); });
                return;
            }
            // An existing folder is not an error, so later runs pass through here as well.
            fs::create_directories(folder, error);
            if (error) {
                Deliver([call, message = "cannot create the data folder " + folder.string() + ": " + error.message()]() mutable {
                    call.Fail(message);
                });
                return;
            }
            Deliver([this, call]() mutable {
                // Set before the call succeeds, so whoever reacts to the success can sign in at
                // once.
                _coreReady = true;
                call.Succeed();
            });
        });
    } catch (const std::exception& e) {
        // Reached when the background work could not be started; the call then fails right here
        // instead of through the queue.
        call.Fail(std::string("cannot start the service core: ") + e.what());
    }
    return call;
}

ServiceCall CachedRemoteConfig::SignInAnonymously() {
    if (!_coreReady) return ServiceCall::Failed("sign-in before the service core was initialised");
    ServiceCall call = ServiceCall::Pending();
    try {
        Background([this, call, file = _options.dataFolder / kInstallationFile, Deliver = MakeDelivery()]() mutable {
            std::string error;
            std::string note;
            std::string id;
            // The cap of 256 bytes is ample for 32 digits and a line ending, and stops a wrong
            // file from being read in full.
            if (auto text = AtomicFile::Read(file, 256, error)) {
                // Trailing line ends and spaces are forgiven, so an id file saved with a final
                // newline stays valid.
                while (!text->empty() && (text->back() == '\n' || text->back() == '\r' || text->back() == ' '))
                    text->pop_back();
                if (IsInstallationId(*text))
                    id = *text;
                else
                    note = file.string() + " does not hold an installation id; making a new one";
            } else if (error != "missing") {
                note = error + "; making a new installation id";
            }
            // Empty after a missing, unreadable or malformed file alike. The last two also leave a
            // note, logged later on the main thread.
            if (id.empty()) {
                id = NewInstallationId();
                // An id that cannot be stored fails the sign-in, since the next run would not find
                // it and would make another. _installationId then stays as it was.
                if (!AtomicFile::Write(file, id, error)) {
                    Deliver([call, message = "cannot keep the installation id: " + error]() mutable { call.Fail(message); });
                    return;
                }
            }
            Deliver([this, call, id, note]() mutable {
                if (!note.empty()) Log().warn("Remote configuration: {}", note);
                _installationId = id;
                // Logs the first 8 of the 32 digits, not the full id.
                Log().info("Remote configuration: signed in anonymously (installation {}...)", id.substr(0, 8));
                call.Succeed();
            });
        });
    } catch (const std::exception& e) {
        call.Fail(std::string("cannot start the sign-in: ") + e.what());
    }
    return call;
}

// Does not require a sign-in: without one the installation header is left out. The headers are
// built before the background work starts, so that work does not read _installationId.
ServiceCall CachedRemoteConfig::Fetch(const AttributeRecord& userAttributes, const AttributeRecord& appAttributes) {
    ServiceCall call = ServiceCall::Pending();
    try {
        Headers headers{{"Accept", "application/json"}};
        nlohmann::ordered_json attributes{{"user", ToJson(userAttributes)}, {"app", ToJson(appAttributes)}};
        // Compact output stays on one line, as a header value must. Non-ASCII characters are
        // escaped, and invalid UTF-8 is replaced instead of throwing.
        headers.emplace_back("X-Footfall-Attributes",
                             attributes.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace));
        if (!_installationId.empty()) headers.emplace_back("X-Footfall-Installation-Id", _installationId);

        // Runs in the background context: settles the outcome against the cache, then hands it
        // to the main thread.
        auto finish = [this, call, o = _options, Deliver = MakeDelivery()](std::shared_ptr<FetchOutcome> outcome) {
            // Settle reads and writes files, so it runs here and not in the delivered part.
            Settle(*outcome, o);
            Deliver([this, call, outcome]() mutable { Complete(*outcome, call); });
        };
        // Each path below ends in finish; one that did not would leave the call pending.
        Background([this, headers = std::move(headers), url = _options.url, finish]() mutable {
            auto outcome = std::make_shared<FetchOutcome>();
            std::string error;
            if (url.empty()) {
                outcome->reason = "no remote configuration address is set";
                outcome->off = true;
                finish(outcome);
                return;
            }
            const auto parsed = ConfigUrl::Parse(url, error);
            if (!parsed) {
                outcome->reason = "the address " + error;
                finish(outcome);
                return;
            }
            Get(*parsed, headers, [outcome, where = Where(*parsed), finish,
                                   maxBytes = _options.maxDocumentBytes](HttpResult http) mutable {
                std::string refused;
                if (!http.error.empty()) {
                    outcome->reason = http.error + " from " + where;
                } else if (auto document = RemoteConfigDocument::Parse(http.body, refused, maxBytes); !document) {
                    // A refused document is treated like a failed request: origin stays Default,
                    // so Settle tries the cached copy.
                    outcome->reason = "refused the document from " + where + ": " + refused;
                } else {
                    outcome->origin = ConfigOrigin::Remote;
                    outcome->source = where;
                    outcome->document = std::make_shared<RemoteConfigDocument>(std::move(*document));
                }
                finish(outcome);
            });
        });
    } catch (const std::exception& e) {
        call.Fail(std::string("cannot start the fetch: ") + e.what());
    }
    return call;
}

// A fresh document becomes the cached copy; a failed fetch falls back on that copy.
void CachedRemoteConfig::Settle(FetchOutcome& outcome, const Options& o) {
    std::string error;
    const fs::path cache = o.dataFolder / kCacheFile;
    if (outcome.origin == ConfigOrigin::Remote) {
        // The error can be ignored because the write below fails too if the folder is not there,
        // and that failure is reported. The folder may be absent when a fetch runs without
        // InitializeCore.
        std::error_code ignored;
        if (!o.dataFolder.empty()) fs::create_directories(o.dataFolder, ignored);
        // Failing to store the copy is only a warning; the fetched document is still used.
        if (o.dataFolder.empty() || !AtomicFile::Write(cache, outcome.document->Text(), error))
            outcome.warnings.push_back("could not keep a cached copy: " +
                                       (o.dataFolder.empty() ? std::string("no data folder is set") : error));
        return;
    }
    // With no address set the cache is left alone, so values from an earlier address do not come
    // back.
    if (o.dataFolder.empty() || outcome.off) return;
    if (auto text = AtomicFile::Read(cache, o.maxDocumentBytes, error)) {
        // The copy passes the same parser and size limit as a fresh document, since the file may
        // have been damaged or edited.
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

// Runs on the main thread. _current is replaced before the event is raised, so subscribers already
// read the new values, and the call is settled after them.
void CachedRemoteConfig::Complete(FetchOutcome& outcome, ServiceCall call) {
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
    // An exception from a subscriber is logged and goes no further, so the call below is still
    // settled.
    try {
        _fetchCompleted.Raise(response);
    } catch (const std::exception& e) {
        Log().error("Remote configuration: a fetch-completed subscriber failed: {}", e.what());
    } catch (...) {
        Log().error("Remote configuration: a fetch-completed subscriber failed");
    }
    // Succeeds even when nothing was fetched; the response's origin and reason tell what happened.
    call.Succeed();
}

namespace {

// A value of the current document, or the default when there is none or it has another type
// (which is logged).
template <class T>
T ValueOr(const RemoteConfigDocument* current, std::string_view key, T defaultValue,
          std::optional<T> (RemoteConfigDocument::*read)(std::string_view, std::string*) const) {
    // There is no document until a fetch has brought a remote or cached one, so reads before that
    // give the default.
    if (!current) return defaultValue;
    std::string why;
    if (auto v = (current->*read)(key, &why)) return *v;
    // An empty reason means the key is simply absent, which is not logged. Nothing remembers a
    // warning, so a value of the wrong type is logged on each read.
    if (!why.empty()) Log().warn("Remote configuration: {}; read as absent", why);
    return defaultValue;
}

}  // namespace

// The type is deduced from both the default and the reader, so the two must agree or the call does
// not compile.
std::int32_t CachedRemoteConfig::GetInt(std::string_view key, std::int32_t defaultValue) const {
    return ValueOr(_current.get(), key, defaultValue, &RemoteConfigDocument::ReadInt);
}

bool CachedRemoteConfig::GetBool(std::string_view key, bool defaultValue) const {
    return ValueOr(_current.get(), key, defaultValue, &RemoteConfigDocument::ReadBool);
}

float CachedRemoteConfig::GetFloat(std::string_view key, float defaultValue) const {
    return ValueOr(_current.get(), key, defaultValue, &RemoteConfigDocument::ReadFloat);
}

}  // namespace engine::services
