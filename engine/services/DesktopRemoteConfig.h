#pragma once
// Remote configuration on the desktop: a JSON object fetched over HTTP(S) from one address.
//
// - Connection check: a TCP connect to the address's host and port on the worker thread, given up
//   after connectionCheckTimeout. No address set means remote configuration is off: the check
//   fails at once without a word and fetches complete with the default origin.
// - Service core: makes sure the data folder exists.
// - Anonymous sign-in: a random installation id, made on first use and kept in the data folder
//   (kInstallationFile); sent with every fetch. Needs the core.
// - Fetch: a GET on the worker thread with a deadline for the whole request (`timeout`, from the
//   start of the connection to the last byte), so a server that drips its answer ends there too. The document is checked whole
//   (RemoteConfigDocument) before it is used; a good one becomes current (origin remote) and is
//   written atomically as the cached copy (kCacheFile). When the fetch fails for any reason (no
//   address, unreachable, timeout, HTTP error, too large, malformed, not an object) the cached
//   copy, if it still checks out, becomes current (origin cached), else nothing (origin default);
//   one log line says why. Attributes travel in the X-Footfall-Attributes header as JSON.
//
// Everything the game sees arrives through the MainThreadQueue. Destroying the service stops the
// worker (aborting a request in flight); deliveries still queued are dropped and their calls
// stay pending. It must outlive every subscriber of OnFetchCompleted.
#include "engine/services/MainThreadQueue.h"
#include "engine/services/RemoteConfigDocument.h"
#include "engine/services/RemoteConfigService.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine::services {

class DesktopRemoteConfig final : public RemoteConfigService {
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

    explicit DesktopRemoteConfig(Options options, MainThreadQueue& queue = MainThreadQueue::Main());
    ~DesktopRemoteConfig() override;
    DesktopRemoteConfig(const DesktopRemoteConfig&) = delete;
    DesktopRemoteConfig& operator=(const DesktopRemoteConfig&) = delete;

    ServiceCall CheckConnection() override;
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

private:
    struct Worker;
    struct FetchOutcome;
    struct Delivery {
        MainThreadQueue* queue;
        std::weak_ptr<int> life;
        void operator()(std::function<void()> work) const;
    };
    Delivery MakeDelivery() const;
    void Complete(FetchOutcome& outcome, ServiceCall call);
    void Mismatch(const std::string& why) const;

    Options _options;
    MainThreadQueue& _queue;
    std::unique_ptr<Worker> _worker;
    std::shared_ptr<int> _life = std::make_shared<int>(0);  // deliveries check it is still there
    bool _coreReady = false;
    std::string _installationId;
    std::shared_ptr<const RemoteConfigDocument> _current;
};

}  // namespace engine::services
