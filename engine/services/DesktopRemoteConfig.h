#pragma once
// Remote configuration on the desktop (CachedRemoteConfig over HTTP(S)), its work on one worker
// thread.
//
// - Connection check: a TCP connect to the address's host and port on the worker thread, given up
//   after connectionCheckTimeout. No address set means remote configuration is off: the check
//   fails at once without a word and fetches complete with the default origin.
// - Fetch: a GET on the worker thread whose deadline also ends a server that drips its answer.
//
// Destroying the service stops the worker (aborting a request in flight).
#include "engine/services/CachedRemoteConfig.h"

#include <memory>

namespace engine::services {

class DesktopRemoteConfig final : public CachedRemoteConfig {
public:
    explicit DesktopRemoteConfig(Options options, MainThreadQueue& queue = MainThreadQueue::Main());
    ~DesktopRemoteConfig() override;

    ServiceCall CheckConnection() override;

private:
    struct Worker;
    void Background(std::function<void()> job) override;
    void Get(const ConfigUrl& url, const Headers& headers, HttpDone done) override;

    std::unique_ptr<Worker> _worker;
};

}  // namespace engine::services
