/*
 * Drives the web remote config with the browser replaced by a scripted fetcher, so no network is
 * involved. The service hands the fetcher a request with a callback, the test calls that callback
 * with an answer of its choice, and the result reaches the caller through the main thread queue,
 * which the pump empties as the world steps. FetchWith() plays one such round and returns the
 * event the service raised. The cache file in the scratch folder decides what a failed fetch falls
 * back to, so tests seed or wipe it before they build the service.
 */
#include "engine/core/Log.h"
#include "engine/services/ServicePump.h"
#include "engine/services/web/WebRemoteConfig.h"
#include "tests/engine/services/ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {
namespace fs = std::filesystem;
using engine::services::CachedRemoteConfig;
using engine::services::ConfigOrigin;
using engine::services::ConfigResponse;
using engine::services::HttpFetcher;
using engine::services::MainThreadQueue;
using engine::services::ServiceCall;
using engine::services::ServicePump;
using engine::services::WebRemoteConfig;
using services_test::ReadBytes;
using services_test::StepUntil;
using services_test::WriteBytes;

// Serves both as the server's answer and as the cached file, so one set of expected values fits
// either origin. 0.75 is exact in binary, which lets the float be compared with plain equality.
constexpr const char* kGood = R"({"ad_mode_inter": 3, "ad_mode_game_finish": true, "shop_foot_price_factor": 0.75})";
constexpr const char* kUrl = "http://127.0.0.1:8787/footfall/remote_config.json";

// The browser's side, answered by the test.
class ScriptedFetcher final : public HttpFetcher {
public:
    // `done` stays callable after the service has given up on the request, which is how a late
    // answer is played.
    struct Request {
        std::string url;
        CachedRemoteConfig::Headers headers;
        Done done;
    };
    bool online = true;
    // Entries are never removed, so a request's id is its position plus one.
    std::vector<Request> requests;
    std::vector<std::uint32_t> cancelled;

    bool Online() override { return online; }
    std::uint32_t Start(const std::string& url, const CachedRemoteConfig::Headers& headers, std::size_t,
                        Done done) override {
        requests.push_back({url, headers, std::move(done)});
        // Ids count from 1: the first request returns 1, the value the cancellation checks expect.
        return static_cast<std::uint32_t>(requests.size());
    }
    // Only notes the id. The callback is neither called nor dropped, as an aborted request may
    // still have an answer under way.
    void Cancel(std::uint32_t id) override { cancelled.push_back(id); }

    // Answers the last request, as the page's event loop would between two frames.
    void Reply(Answer answer) {
        // The assertion leaves the function on failure, so back() is not reached on an empty list.
        ASSERT_FALSE(requests.empty());
        requests.back().done(std::move(answer));
    }
    // Looks in the latest request only and needs at least one to exist. A missing header gives an
    // empty string, and names must match exactly, case included.
    std::string Header(const std::string& name) const {
        for (const auto& [n, v] : requests.back().headers)
            if (n == name) return v;
        return {};
    }
};

class WebRemoteConfigTest : public ::testing::Test {
protected:
    WebRemoteConfigTest() { world.AddSystem(&pump); }

    // The default of 5 seconds is below the 10 that StepUntil() waits, so a fetch nobody answers
    // ends by the service's own deadline before the test gives up.
    CachedRemoteConfig::Options Options(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        CachedRemoteConfig::Options o;
        o.url = kUrl;
        o.dataFolder = data.Path() / "data";
        o.timeout = timeout;
        return o;
    }
    fs::path CacheFile() const { return data.Path() / "data" / std::string(CachedRemoteConfig::kCacheFile); }
    // Creates the folder first, because it runs before any service has had a chance to make it.
    void SeedCache() {
        fs::create_directories(CacheFile().parent_path());
        WriteBytes(CacheFile(), kGood);
    }

    // Starts a fetch; `answer` (if any) plays the browser's part once the request is out.
    std::optional<ConfigResponse> FetchWith(WebRemoteConfig& config, const std::function<void()>& answer = {}) {
        std::optional<ConfigResponse> seen;
        int raised = 0;
        auto subscriber = [&](const ConfigResponse& r) {
            ++raised;
            seen = r;
        };
        // The event takes a member function as a template argument, so the lambda is reached
        // through Seen() and `handler`. It refers to locals of this call, which is why the
        // subscription is removed before returning.
        handler = subscriber;
        config.OnFetchCompleted().Add<&WebRemoteConfigTest::Seen>(this);
        ServiceCall call = config.Fetch({}, {});
        // Runs before any frame is stepped, so Fetch() must have started its request by the time
        // it returns; otherwise Reply() finds nothing to answer.
        if (answer) answer();
        EXPECT_FALSE(call.Done()) << "the answer reaches the game through the queue, not at once";
        EXPECT_TRUE(StepUntil(world, [&] { return call.Done(); })) << "the fetch never completed";
        // The call succeeds even when the answer was an error, because falling back is a valid end
        // to a fetch. What happened is told by the response's origin and reason.
        EXPECT_TRUE(call.Succeeded()) << call.Error();
        // Extra frames give a second event the chance to appear, so the count of 1 below means
        // exactly once.
        world.Step(3);
        config.OnFetchCompleted().Remove<&WebRemoteConfigTest::Seen>(this);
        EXPECT_EQ(raised, 1);
        return seen;
    }

public:
    void Seen(const ConfigResponse& r) { handler(r); }

protected:
    engine::LogCapture log;
    services_test::TempDir data;
    // Declaration order matters: the queue comes before the pump that uses it, and the pump before
    // the world that steps it, so they are destroyed in the opposite order.
    MainThreadQueue queue;
    ServicePump pump{queue};
    test::TestWorld world;
    ScriptedFetcher fetcher;
    int wrote = 0;
    std::function<void(const ConfigResponse&)> handler;
};

TEST_F(WebRemoteConfigTest, ADocumentFetchedByThePageIsRemoteCachedAndTheFolderSaved) {
    WebRemoteConfig config(Options(), fetcher, [this] { ++wrote; }, queue);
    ServiceCall core = config.InitializeCore();
    ASSERT_TRUE(StepUntil(world, [&] { return core.Done(); }));
    ServiceCall signIn = config.SignInAnonymously();
    ASSERT_TRUE(StepUntil(world, [&] { return signIn.Done(); }));
    ASSERT_TRUE(signIn.Succeeded()) << signIn.Error();
    // Taken after sign-in, so that a later rise can only come from the fetch.
    const int wroteBeforeFetch = wrote;
    EXPECT_GE(wroteBeforeFetch, 1) << "the installation id is a file of the folder";

    const auto response = FetchWith(config, [&] { fetcher.Reply({200, kGood, {}, false}); });
    ASSERT_TRUE(response);
    EXPECT_EQ(response->origin, ConfigOrigin::Remote);
    EXPECT_EQ(config.GetInt("ad_mode_inter", -1), 3);
    EXPECT_EQ(config.GetFloat("shop_foot_price_factor", -1.0f), 0.75f);
    EXPECT_EQ(ReadBytes(CacheFile()), kGood);
    EXPECT_GT(wrote, wroteBeforeFetch) << "the cached copy changed the folder";
    ASSERT_EQ(fetcher.requests.size(), 1u);
    EXPECT_EQ(fetcher.requests[0].url, kUrl);
    EXPECT_EQ(fetcher.Header("X-Footfall-Installation-Id"), config.InstallationId());
    EXPECT_NE(fetcher.Header("X-Footfall-Attributes").find("\"user\""), std::string::npos);
    // An answered request must not be aborted as well.
    EXPECT_TRUE(fetcher.cancelled.empty());
}

// Each kind of failure runs once on a first visit and once with a cached copy. For the 404 that
// means origin Default and -1 from GetInt() the first time, then origin Cached and 3.
TEST_F(WebRemoteConfigTest, FailedAnswersFallBackToTheCachedCopyOrToDefaultsAndSayWhy) {
    struct Case {
        const char* name;
        HttpFetcher::Answer answer;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"refused by the browser (network, CORS)", {0, {}, "Failed to fetch", false}, "the request failed (Failed to fetch)"},
        {"not found", {404, {}, {}, false}, "the server answered HTTP 404"},
        {"too large", {200, {}, {}, true}, "larger than the 65536 bytes allowed"},
        {"malformed", {200, R"({"ad_mode_inter": 3,)", {}, false}, "malformed JSON"},
        {"not an object", {200, "[3]", {}, false}, "not a JSON object"},
    };
    for (const bool cached : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (cached ? ", with a cached copy" : ", first visit"));
            // Wiping the folder keeps one round's files out of the next. The fetcher is shared by
            // all rounds, which works because Reply() answers the newest request.
            fs::remove_all(data.Path() / "data");
            if (cached) SeedCache();
            WebRemoteConfig config(Options(), fetcher, {}, queue);
            const auto response = FetchWith(config, [&] { fetcher.Reply(c.answer); });
            ASSERT_TRUE(response);
            EXPECT_EQ(response->origin, cached ? ConfigOrigin::Cached : ConfigOrigin::Default);
            EXPECT_NE(response->reason.find(c.reason), std::string::npos) << response->reason;
            EXPECT_EQ(config.GetInt("ad_mode_inter", -1), cached ? 3 : -1);
            if (cached) {
                EXPECT_EQ(ReadBytes(CacheFile()), kGood) << "a failed fetch leaves the cached copy alone";
            }
        }
    }
}

TEST_F(WebRemoteConfigTest, AnUnansweredRequestEndsAtTheDeadlineAndALateAnswerIsDropped) {
    SeedCache();
    WebRemoteConfig config(Options(std::chrono::milliseconds(100)), fetcher, {}, queue);
    const auto started = std::chrono::steady_clock::now();
    const auto response = FetchWith(config);
    // The lower bound shows that the deadline does not fire early. The upper one is loose for slow
    // machines but still under the default 5 seconds, so it also proves that the 100 ms option was
    // used.
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(response);
    EXPECT_EQ(response->origin, ConfigOrigin::Cached);
    EXPECT_NE(response->reason.find("no answer within 100 ms"), std::string::npos) << response->reason;
    EXPECT_GE(took, std::chrono::milliseconds(100));
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_EQ(fetcher.cancelled, std::vector<std::uint32_t>{1}) << "the browser's request is aborted";

    // The browser may still deliver what it had; it changes nothing.
    fetcher.Reply({200, R"({"ad_mode_inter": 9})", {}, false});
    // These frames deliver anything the late answer might have queued; had it been accepted, the
    // value would now be 9 instead of the cached 3.
    world.Step(3);
    EXPECT_EQ(config.GetInt("ad_mode_inter", -1), 3);
}

TEST_F(WebRemoteConfigTest, TheConnectionCheckAsksTheBrowserAndAnswersThroughTheQueue) {
    for (const bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        fetcher.online = online;
        WebRemoteConfig config(Options(), fetcher, {}, queue);
        ServiceCall call = config.CheckConnection();
        // The fetcher knows the answer at once, yet the call must stay open until the queue
        // delivers it.
        EXPECT_FALSE(call.Done());
        ASSERT_TRUE(StepUntil(world, [&] { return call.Done(); }));
        EXPECT_EQ(call.Succeeded(), online);
        if (!online) {
            EXPECT_EQ(call.Error(), "no connection (the browser is offline)");
        }
    }
    auto none = Options();
    none.url.clear();
    WebRemoteConfig off(none, fetcher, {}, queue);
    EXPECT_FALSE(off.CheckConnection().Succeeded());
    // No answer is scripted because no request goes out; the fetch still completes and raises its
    // event, with the defaults.
    const auto response = FetchWith(off);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->origin, ConfigOrigin::Default);
    EXPECT_TRUE(fetcher.requests.empty()) << "no address, no request";
}

TEST_F(WebRemoteConfigTest, DestroyingTheServiceAbortsTheRequestInFlight) {
    {
        WebRemoteConfig config(Options(), fetcher, {}, queue);
        ServiceCall call = config.Fetch({}, {});
        // The request is left unanswered when the block ends, so the destructor meets it still in
        // flight.
        world.Step(2);
        ASSERT_EQ(fetcher.requests.size(), 1u);
    }
    EXPECT_EQ(fetcher.cancelled, std::vector<std::uint32_t>{1});
    // Steps the queue after the service is gone, so work it left behind would run here.
    world.Step(2);
}

}  // namespace
