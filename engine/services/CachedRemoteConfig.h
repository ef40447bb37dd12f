#pragma once
// Remote configuration as the game's platforms share it: a JSON object fetched from one address,
// checked whole, cached in the data folder, and fallen back on when a fetch fails. A platform
// supplies only the transport: where background work runs and how one GET is made.
//
// - Service core: makes sure the data folder exists.
// - Anonymous sign-in: a random installation id, made on first use and kept in the data folder
//   (kInstallationFile); sent with every fetch. Needs the core.
// - Fetch: one GET with a deadline for the whole request (`timeout`, from the start of the
//   connection to the last byte). The document is checked whole (RemoteConfigDocument) before it
//   is used; a good one becomes current (origin remote) and is written atomically as the cached
//   copy (kCacheFile). When the fetch fails for any reason (no address, unreachable, timeout, HTTP
//   error, too large, malformed, not an object) the cached copy, if it still checks out, becomes
//   current (origin cached), else nothing (origin default); one log line says why. Attributes
//   travel in the X-Footfall-Attributes header as JSON.
//
// Everything the game sees arrives through the MainThreadQueue. Deliveries still queued when the
// service is destroyed are dropped and their calls stay pending. It must outlive every subscriber
// of OnFetchCompleted.
#include "engine/services/ConfigUrl.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/RemoteConfigDocument.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/services/ServiceSettings.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::services {

class CachedRemoteConfig : public RemoteConfigService {
public:
    static constexpr std::string_view kCacheFile = "remote_config.json";
    static constexpr std::string_view kInstallationFile = "installation_id";

    struct Options {
        std::string url;  // empty: no remote source, every fetch falls back
        std::filesystem::path dataFolder;
        std::chrono::milliseconds timeout{3000};
        std::chrono::milliseconds connectionCheckTimeout{1000};
        std::size_t maxDocumentBytes = RemoteConfigDocument::kMaxBytes;
        std::string caCertFile;  // extra trust anchors for https; the system's otherwise
    };
    // The address and limits of the services' settings, the files in `dataFolder`.
    static Options FromSettings(const ServiceSettings& settings, const std::filesystem::path& dataFolder);

    ~CachedRemoteConfig() override;
    CachedRemoteConfig(const CachedRemoteConfig&) = delete;
    CachedRemoteConfig& operator=(const CachedRemoteConfig&) = delete;

    ServiceCall InitializeCore() override;
    bool IsSignedIn() override { return !_installationId.empty(); }
    ServiceCall SignInAnonymously() override;
    ServiceCall Fetch(const AttributeRecord& userAttributes, const AttributeRecord& appAttributes) override;

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    bool GetBool(std::string_view key, bool defaultValue) const override;
    float GetFloat(std::string_view key, float defaultValue) const override;

    const Options& Settings() const { return _options; }
    // Empty until signed in.
    const std::string& InstallationId() const { return _installationId; }
    // The document in force after the last completed fetch; null for origin default.
    const RemoteConfigDocument* Current() const { return _current.get(); }

    // What a platform's transport deals in.
    using Headers = std::vector<std::pair<std::string, std::string>>;
    struct HttpResult {
        std::string body;
        std::string error;  // empty on success: "no answer within 3000 ms", "the server answered HTTP 404"...
    };
    using HttpDone = std::function<void(HttpResult)>;
    // "3000 ms"
    static std::string Millis(std::chrono::milliseconds d);
    // For log lines: the address without its query, which may carry tokens.
    static std::string Where(const ConfigUrl& url);

protected:
    CachedRemoteConfig(Options options, MainThreadQueue& queue);

    // Runs `job` away from the game's frame (a worker thread, or at once where the transport
    // itself never blocks). Throws when the job cannot be started.
    virtual void Background(std::function<void()> job) = 0;
    // One GET of `url` within Settings().timeout and maxDocumentBytes; calls `done` exactly once,
    // in the background context. Only ever called from a Background job.
    virtual void Get(const ConfigUrl& url, const Headers& headers, HttpDone done) = 0;

    // Posts `work` to the main thread; it is dropped there if the service is gone by then.
    // Made on the main thread and copied into a job, so background work never touches the
    // service itself.
    struct Delivery {
        MainThreadQueue* queue;
        std::weak_ptr<int> life;
        void operator()(std::function<void()> work) const;
    };
    Delivery MakeDelivery() const;
    MainThreadQueue& Queue() const { return _queue; }
    // Stops deliveries: the platform's destructor calls it before it takes its transport down.
    void Retire() { _life.reset(); }

private:
    struct FetchOutcome;
    static void Settle(FetchOutcome& outcome, const Options& o);
    void Complete(FetchOutcome& outcome, ServiceCall call);

    Options _options;
    MainThreadQueue& _queue;
    std::shared_ptr<int> _life = std::make_shared<int>(0);  // deliveries check it is still there
    bool _coreReady = false;
    std::string _installationId;
    std::shared_ptr<const RemoteConfigDocument> _current;
};

}  // namespace engine::services
