/*
 * Supplies the browser's side of CachedRemoteConfig: file work runs on the spot and GETs go
 * through an HttpFetcher. Each GET lives in a shared Request held by both the fetcher's callback
 * and a deadline on the queue; whichever settles it first empties its done, which tells the other
 * to do nothing. The service itself keeps only weak references, for aborting on destruction.
 */
#include "engine/services/web/WebRemoteConfig.h"

#include "engine/core/Log.h"

#include <utility>

namespace engine::services {

// One GET: whichever comes first, the answer or the deadline, settles it.
struct WebRemoteConfig::Request {
    std::uint32_t id = 0;
    HttpDone done;

    void Settle(HttpResult result) {
        // done is emptied before it is called, so a second Settle, even from inside the callback,
        // has no effect.
        if (auto d = std::exchange(done, nullptr)) d(std::move(result));
    }
};

WebRemoteConfig::WebRemoteConfig(Options options, HttpFetcher& fetcher, std::function<void()> wrote,
                                 MainThreadQueue& queue)
    : CachedRemoteConfig(std::move(options), queue), _fetcher(fetcher), _wrote(std::move(wrote)) {}

WebRemoteConfig::~WebRemoteConfig() {
    Retire();
    for (const auto& weak : _inFlight)
        if (const auto r = weak.lock(); r && r->done) {
            _fetcher.Cancel(r->id);
            // The queued deadline may still hold this request; an empty done makes it return
            // early.
            r->done = nullptr;
        }
}

// Runs the job before returning, so a caller must not count on it happening later.
void WebRemoteConfig::Background(std::function<void()> job) {
    job();
    if (_wrote) _wrote();
}

ServiceCall WebRemoteConfig::CheckConnection() {
    if (Settings().url.empty()) return ServiceCall::Failed("no remote configuration address is set");
    std::string error;
    if (!ConfigUrl::Parse(Settings().url, error)) {
        Log().warn("Remote configuration: the address {}; no connection", error);
        return ServiceCall::Failed("the address " + error);
    }
    ServiceCall call = ServiceCall::Pending();
    // The online state is read now, but the call settles only when the delivery runs, so the
    // caller can attach to it first.
    MakeDelivery()([call, online = _fetcher.Online()]() mutable {
        if (online) {
            Log().info("Remote configuration: the browser is online");
            call.Succeed();
        } else {
            Log().warn("Remote configuration: no connection (the browser is offline)");
            call.Fail("no connection (the browser is offline)");
        }
    });
    return call;
}

void WebRemoteConfig::Get(const ConfigUrl& url, const Headers& headers, HttpDone done) {
    auto request = std::make_shared<Request>();
    const std::size_t maxBytes = Settings().maxDocumentBytes;
    // Captures a copy of wrote, not the service. It runs after done, so that a cached copy written
    // there is included in the save.
    request->done = [done = std::move(done), wrote = _wrote](HttpResult result) {
        done(std::move(result));  // settles against the cached copy, which it may write
        if (wrote) wrote();
    };
    std::erase_if(_inFlight, [](const std::weak_ptr<Request>& r) { return r.expired(); });
    _inFlight.push_back(request);
    request->id = _fetcher.Start(url.Origin() + url.target, headers, maxBytes, [request, maxBytes](HttpFetcher::Answer a) {
        HttpResult result;
        // The status is tested first because a failed request also has an empty body. A body of
        // exactly maxBytes is accepted.
        if (a.status == 0)
            result.error = "the request failed (" + (a.error.empty() ? std::string("no answer") : a.error) + ")";
        else if (a.status != 200)
            result.error = "the server answered HTTP " + std::to_string(a.status);
        else if (a.tooLarge || a.body.size() > maxBytes)
            result.error = "the document is larger than the " + std::to_string(maxBytes) + " bytes allowed";
        else
            result.body = std::move(a.body);
        request->Settle(std::move(result));
    });
    // Posted for every GET and not withdrawn when an answer arrives; it then finds done empty. The
    // life check comes before the plain fetcher pointer is used, and cancelling before settling
    // keeps a late answer out.
    Queue().PostAfter(Settings().timeout, [request, life = MakeDelivery().life, fetcher = &_fetcher,
                                           timeout = Settings().timeout] {
        if (!request->done || !life.lock()) return;
        fetcher->Cancel(request->id);
        request->Settle(HttpResult{{}, "no answer within " + Millis(timeout)});
    });
}

}  // namespace engine::services
