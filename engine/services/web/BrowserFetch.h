#pragma once
// HttpFetcher over the browser's fetch (web builds only): no credentials, no redirects followed,
// no HTTP cache (the service keeps its own copy), bodies read in pieces and stopped at maxBytes.
#include "engine/services/web/HttpFetcher.h"

#include <map>
#include <string>

namespace engine::services {

class BrowserFetch final : public HttpFetcher {
public:
    static BrowserFetch& Page();

    bool Online() override;
    std::uint32_t Start(const std::string& url, const CachedRemoteConfig::Headers& headers, std::size_t maxBytes,
                        Done done) override;
    void Cancel(std::uint32_t id) override;

    // From the page's script: room for the body and the error text, then the end.
    char* Body(std::uint32_t id, std::size_t size);
    char* Error(std::uint32_t id, std::size_t size);
    void Finished(std::uint32_t id, int status, bool tooLarge);

private:
    BrowserFetch() = default;
    struct Pending {
        Done done;
        Answer answer;
    };
    std::map<std::uint32_t, Pending> _pending;
    std::uint32_t _next = 1;
    std::string _scratch;  // room for an answer nobody waits for any more
};

}  // namespace engine::services
