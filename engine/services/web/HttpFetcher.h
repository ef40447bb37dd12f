#pragma once
// A page's way to make one HTTP GET without blocking: the browser's fetch (BrowserFetch), or a
// script in tests. Answers come back on the main thread, never from inside Start.
#include "engine/services/CachedRemoteConfig.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace engine::services {

class HttpFetcher {
public:
    struct Answer {
        int status = 0;          // HTTP status; 0 when the request failed
        std::string body;        // the whole body, for status 200
        std::string error;       // why the request failed ("Failed to fetch"); empty otherwise
        bool tooLarge = false;   // the body would pass maxBytes; reading stopped there
    };
    using Done = std::function<void(Answer)>;

    virtual ~HttpFetcher() = default;
    // False when the device says it is offline.
    virtual bool Online() = 0;
    // Starts a GET of `url`; `done` is called once, later, unless Cancel comes first.
    virtual std::uint32_t Start(const std::string& url, const CachedRemoteConfig::Headers& headers, std::size_t maxBytes,
                                Done done) = 0;
    // Aborts a request in flight; its `done` is never called. Unknown ids are ignored.
    virtual void Cancel(std::uint32_t id) = 0;
};

}  // namespace engine::services
