#pragma once
// Remote configuration in a browser page (CachedRemoteConfig over an HttpFetcher), without
// threads: the page's file work runs at once (its files are in memory), a GET answers through a
// callback of the page's event loop, and every continuation still reaches the game through the
// MainThreadQueue.
//
// - Connection check: fails for no address, a bad address or a browser that says it is offline.
// - Fetch: the deadline (`timeout`, whole request) is kept here, on the queue: a request still
//   unanswered then is aborted and counts as "no answer within ..."; an answer that comes later
//   is dropped. The browser only lets a page read another origin's answer that allows it (CORS).
// - `wrote` (optional) is called after work that may have changed files of the data folder (the
//   cached copy, the installation id), so the page can save the folder.
//
// Destroying the service aborts a request in flight.
#include "engine/services/CachedRemoteConfig.h"
#include "engine/services/web/HttpFetcher.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine::services {

class WebRemoteConfig final : public CachedRemoteConfig {
public:
    WebRemoteConfig(Options options, HttpFetcher& fetcher, std::function<void()> wrote = {},
                    MainThreadQueue& queue = MainThreadQueue::Main());
    ~WebRemoteConfig() override;

    ServiceCall CheckConnection() override;

private:
    struct Request;
    void Background(std::function<void()> job) override;
    void Get(const ConfigUrl& url, const Headers& headers, HttpDone done) override;

    HttpFetcher& _fetcher;
    std::function<void()> _wrote;
    std::vector<std::weak_ptr<Request>> _inFlight;  // aborted when the service goes
};

}  // namespace engine::services
