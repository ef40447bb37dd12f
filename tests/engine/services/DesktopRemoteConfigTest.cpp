/*
 * Drives DesktopRemoteConfig against servers on the loopback address, with a temporary folder for
 * its files. A fetch works away from the main thread and hands its result to the queue, which the
 * pump empties as the world steps; a test that stops stepping never sees a call complete. The
 * completion event then tells where the values came from (remote, cached or default) and why, and
 * the getters answer from those values. Most tests arrange a server or a cached copy first, go
 * through FetchWith, then look at the response, the getters, the cache file and the captured log.
 */
#include "engine/core/Log.h"
#include "engine/services/DesktopRemoteConfig.h"
#include "engine/services/ServicePump.h"
#include "engine/services/testing/LoopbackConfigServer.h"
#include "engine/services/testing/RawLoopbackServer.h"
#include "tests/engine/services/ServiceTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <regex>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;
using engine::services::AttributeRecord;
using engine::services::ConfigOrigin;
using engine::services::ConfigResponse;
using engine::services::DesktopRemoteConfig;
using engine::services::MainThreadQueue;
using engine::services::ServiceCall;
using engine::services::ServicePump;
using engine::services::testing::LoopbackConfigServer;
using services_test::ReadBytes;
using services_test::StepUntil;
using services_test::WriteBytes;

// One integer, one bool and one fraction, so each getter has a value to read. The expected log
// text "fetched 3 values" counts these entries.
constexpr const char* kGood = R"({"ad_mode_inter": 3, "ad_mode_game_finish": true, "shop_foot_price_factor": 0.75})";

// Owns what a service needs around it, while each test makes its own service as a local, so that
// the service is gone before the queue it was given. The world is declared after the pump and so
// is destroyed first, which is why the pump is not taken out of it.
class DesktopRemoteConfigTest : public ::testing::Test {
protected:
    DesktopRemoteConfigTest() { world.AddSystem(&pump); }

    DesktopRemoteConfig::Options Options(const std::string& url) {
        DesktopRemoteConfig::Options o;
        o.url = url;
        // A folder that does not exist yet, as on a first launch. The service has to create it
        // before it can keep a cached copy.
        o.dataFolder = data.Path() / "data";
        o.timeout = std::chrono::milliseconds(2000);
        o.connectionCheckTimeout = std::chrono::milliseconds(500);
        return o;
    }

    // Fetches and waits for the answer; the response raised, if any.
    std::optional<ConfigResponse> FetchWith(DesktopRemoteConfig& config, const AttributeRecord& user = {},
                                            const AttributeRecord& app = {}) {
        std::optional<ConfigResponse> seen;
        responses = &seen;
        config.OnFetchCompleted().Add<&DesktopRemoteConfigTest::Seen>(this);
        ServiceCall call = config.Fetch(user, app);
        // Holds for every address, even a malformed or an empty one: the outcome comes with a
        // later step and never inside Fetch, so callers may subscribe or store the call first.
        EXPECT_FALSE(call.Done());
        EXPECT_TRUE(StepUntil(world, [&] { return call.Done(); })) << "the fetch never completed";
        // The call succeeds even when the server failed, because falling back to cached or default
        // values is a valid end. The failure is told by the response's origin and reason.
        EXPECT_TRUE(call.Succeeded()) << call.Error();
        // The handler writes through `responses` into a local of this function, so both are undone
        // before it returns.
        config.OnFetchCompleted().Remove<&DesktopRemoteConfigTest::Seen>(this);
        responses = nullptr;
        return seen;
    }
public:
    // Handler of the completion event. It is public because the tests, which derive from the
    // fixture, could not otherwise form a pointer to it through the fixture's name. It must be
    // subscribed only while `responses` points at something.
    void Seen(const ConfigResponse& r) {
        EXPECT_FALSE(responses->has_value()) << "raised twice";
        *responses = r;
    }

protected:
    fs::path CacheFile() const { return data.Path() / "data" / std::string(DesktopRemoteConfig::kCacheFile); }

    // Leaves a good cached copy, as an earlier run would have.
    void SeedCache(const std::string& text = kGood) {
        // No service has run yet in this folder, so the test makes it.
        fs::create_directories(CacheFile().parent_path());
        WriteBytes(CacheFile(), text);
    }

    engine::LogCapture log;
    services_test::TempDir data;
    MainThreadQueue queue;
    ServicePump pump{queue};
    test::TestWorld world;
    std::optional<ConfigResponse>* responses = nullptr;
};

TEST_F(DesktopRemoteConfigTest, AGoodDocumentIsRemoteReadableAndCachedAsReceived) {
    LoopbackConfigServer server;
    server.Serve(kGood);
    // The query carries a made-up secret, to show further down that the log names the address
    // without it.
    DesktopRemoteConfig config(Options(server.Url("/footfall/config.json?token=secret")), queue);

    const auto response = FetchWith(config);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->origin, ConfigOrigin::Remote);
    EXPECT_TRUE(response->reason.empty());
    EXPECT_EQ(config.GetInt("ad_mode_inter", -1), 3);
    EXPECT_EQ(config.GetBool("ad_mode_game_finish", false), true);
    EXPECT_EQ(config.GetFloat("shop_foot_price_factor", -1.0f), 0.75f);
    EXPECT_EQ(config.GetBool("ad_mode_player_dead", false), false);  // missing: the default
    EXPECT_EQ(config.GetBool("ad_mode_player_dead", true), true);
    // Byte for byte the served text, not a document parsed and written out again.
    EXPECT_EQ(ReadBytes(CacheFile()), kGood);
    EXPECT_TRUE(log.Contains("fetched 3 values from http://127.0.0.1:"));
    EXPECT_FALSE(log.Contains("secret")) << "the query of the address stays out of the log";

    // Written by rename: nothing else is left beside the cached copy.
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(CacheFile().parent_path())) files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{std::string(DesktopRemoteConfig::kCacheFile)});
}

// Ten ways to fail, each run on a first launch and with a cached copy. The reason must reach both
// the response and the log, and the fallback depends only on whether a copy is there.
TEST_F(DesktopRemoteConfigTest, FailedFetchesFallBackToTheCachedCopyOrToDefaultsAndSayWhy) {
    struct Case {
        const char* name;
        std::function<std::string(LoopbackConfigServer&)> arrange;  // returns the address to use
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"server error", [](LoopbackConfigServer& s) { s.Serve(R"({"error": "down"})", 500); return s.Url(); },
         "the server answered HTTP 500"},
        {"not found", [](LoopbackConfigServer& s) { s.Serve("", 404); return s.Url(); }, "HTTP 404"},
        {"malformed", [](LoopbackConfigServer& s) { s.Serve(R"({"ad_mode_inter": 3,)"); return s.Url(); },
         "malformed JSON"},
        {"not an object", [](LoopbackConfigServer& s) { s.Serve("[3]"); return s.Url(); }, "not a JSON object"},
        {"empty body", [](LoopbackConfigServer& s) { s.Serve(""); return s.Url(); }, "malformed JSON"},
        {"a document, a NUL and junk",
         [](LoopbackConfigServer& s) {
             // The part before the NUL is valid JSON, so a reader that stops there would accept a
             // prize factor of 100. The NUL is added as a character because a plain literal turned
             // into a string would end at it.
             s.Serve(std::string("{\"game_complete_level_prize_factor\": 100}") + '\0' + "junk");
             return s.Url();
         },
         "holds a NUL byte"},
        {"oversized",
         [](LoopbackConfigServer& s) {
             // 100 × 1024 = 102400 filler bytes are well over the limit of 65536, and the document
             // is otherwise valid, so size alone is the cause.
             s.Serve("{\"pad\": \"" + std::string(100 * 1024, 'x') + "\"}");
             return s.Url();
         },
         "larger than the 65536 bytes allowed"},
        {"oversized without a length",
         [](LoopbackConfigServer& s) {
             // The same body sent in chunks announces no length beforehand, so the limit has to
             // hold for the bytes as they arrive.
             s.ServeChunked("{\"pad\": \"" + std::string(100 * 1024, 'x') + "\"}");
             return s.Url();
         },
         "larger than the 65536 bytes allowed"},
        {"no server", [](LoopbackConfigServer&) { return LoopbackConfigServer::ClosedUrl(); },
         "the request failed (cannot connect)"},
        {"bad address", [](LoopbackConfigServer&) { return std::string("ftp://127.0.0.1/config.json"); },
         "is not an http:// or https:// address"},
    };
    for (const bool cached : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (cached ? ", with a cached copy" : ", first launch"));
            // Each round starts from an empty folder and a cleared log; a copy or a message left
            // by the round before would otherwise satisfy the checks.
            fs::remove_all(data.Path() / "data");
            if (cached) SeedCache();
            log.Clear();
            LoopbackConfigServer server;
            DesktopRemoteConfig config(Options(c.arrange(server)), queue);

            const auto response = FetchWith(config);
            ASSERT_TRUE(response);
            EXPECT_EQ(response->origin, cached ? ConfigOrigin::Cached : ConfigOrigin::Default);
            EXPECT_NE(response->reason.find(c.reason), std::string::npos) << response->reason;
            EXPECT_TRUE(log.Contains(c.reason));
            EXPECT_TRUE(log.Contains(cached ? "using the cached copy from an earlier run"
                                            : "no cached copy, using default values"));
            // The default of -1 appears in no document, so 3 can only come from the cached copy
            // and -1 only from the caller.
            EXPECT_EQ(config.GetInt("ad_mode_inter", -1), cached ? 3 : -1);
            if (cached) {
                EXPECT_EQ(ReadBytes(CacheFile()), kGood) << "a failed fetch must not touch the cached copy";
            } else {
                EXPECT_FALSE(fs::exists(CacheFile()));
            }
        }
    }
}

TEST_F(DesktopRemoteConfigTest, AServerThatDoesNotAnswerInTimeIsATimeout) {
    SeedCache();
    LoopbackConfigServer server;
    server.Stall();
    auto options = Options(server.Url());
    // Far below the 2 s the fixture sets, so finishing within 2 s, together with the reason naming
    // 200 ms, shows that this option was the one used.
    options.timeout = std::chrono::milliseconds(200);
    DesktopRemoteConfig config(options, queue);

    const auto started = std::chrono::steady_clock::now();
    const auto response = FetchWith(config);
    const auto took = std::chrono::steady_clock::now() - started;
    server.Release();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->origin, ConfigOrigin::Cached);
    EXPECT_NE(response->reason.find("no answer within 200 ms"), std::string::npos) << response->reason;
    EXPECT_LT(took, std::chrono::seconds(2));
    // A timeout leads straight to the cached copy; the request is not tried again.
    EXPECT_EQ(server.Requests(), 1);
}

TEST_F(DesktopRemoteConfigTest, ACorruptCachedCopyIsIgnoredWithAWarning) {
    // The closing brace is missing, as in a file cut short. The closed address then forces the
    // service to turn to this copy.
    SeedCache("{\"ad_mode_inter\": 3");
    DesktopRemoteConfig config(Options(LoopbackConfigServer::ClosedUrl()), queue);
    const auto response = FetchWith(config);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->origin, ConfigOrigin::Default);
    EXPECT_TRUE(log.Contains("ignoring the cached copy"));
    EXPECT_EQ(config.GetInt("ad_mode_inter", -1), -1);
}

// A FIFO where the cached copy should be is refused at once instead of waiting for a writer on
// the worker, which the game's exit would then wait for.
TEST_F(DesktopRemoteConfigTest, ACachedCopyThatIsNotARegularFileIsRefusedWithoutWaiting) {
    fs::create_directories(CacheFile().parent_path());
    ASSERT_EQ(::mkfifo(CacheFile().c_str(), 0644), 0);
    ::alarm(20);  // a blocking open ends the test here
    {
        // The service is destroyed at the end of this block, while the alarm is still set. A
        // worker stuck opening the FIFO would hold up that destruction, and the alarm would end
        // the run.
        DesktopRemoteConfig config(Options(LoopbackConfigServer::ClosedUrl()), queue);
        const auto response = FetchWith(config);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->origin, ConfigOrigin::Default);
        EXPECT_TRUE(log.Contains("not a regular file")) << testing::PrintToString(log.Lines());
    }
    ::alarm(0);
}

TEST_F(DesktopRemoteConfigTest, AValueOfTheWrongTypeReadsAsAbsentWithAWarning) {
    LoopbackConfigServer server;
    // Types are not converted from text or from number to bool: "3" is no integer, 1 is no bool
    // and "0.5" is no number. The last value shows the one conversion allowed, a whole number read
    // as a float.
    server.Serve(R"({"ad_mode_inter": "3", "ad_mode_game_finish": 1, "shop_foot_price_factor": "0.5",
                     "game_complete_level_prize_factor": 2})");
    DesktopRemoteConfig config(Options(server.Url()), queue);
    // One badly typed value does not spoil the document: the fetch still counts as remote and the
    // other values can be read.
    ASSERT_EQ(FetchWith(config)->origin, ConfigOrigin::Remote);
    EXPECT_EQ(config.GetInt("ad_mode_inter", 0), 0);
    EXPECT_EQ(config.GetBool("ad_mode_game_finish", false), false);
    EXPECT_EQ(config.GetFloat("shop_foot_price_factor", 0.0f), 0.0f);
    EXPECT_EQ(config.GetFloat("game_complete_level_prize_factor", 0.0f), 2.0f);
    EXPECT_TRUE(log.Contains("'ad_mode_inter' holds a string, not an integer; read as absent"));
    EXPECT_TRUE(log.Contains("'ad_mode_game_finish' holds an integer, not a bool; read as absent"));
}

TEST_F(DesktopRemoteConfigTest, AFailureAfterAGoodFetchInTheSameRunKeepsThoseValues) {
    LoopbackConfigServer server;
    server.Serve(kGood);
    auto options = Options(server.Url());
    DesktopRemoteConfig config(options, queue);
    ASSERT_EQ(FetchWith(config)->origin, ConfigOrigin::Remote);
    server.Stop();
    // With the file gone and the server stopped, the 3 read below can only come from what this
    // service still holds in memory. That too is reported as cached.
    fs::remove(CacheFile());  // as if the copy could not be kept
    const auto response = FetchWith(config);
    EXPECT_EQ(response->origin, ConfigOrigin::Cached);
    EXPECT_EQ(config.GetInt("ad_mode_inter", -1), 3);
}

TEST_F(DesktopRemoteConfigTest, ACachedCopyThatCannotBeWrittenIsLoggedAndTheValuesStillApply) {
    LoopbackConfigServer server;
    server.Serve(kGood);
    // A regular file stands where a parent folder is needed, so creating the data folder fails
    // whatever rights the tests run with.
    WriteBytes(data.Path() / "file", "not a folder");
    auto options = Options(server.Url());
    options.dataFolder = data.Path() / "file" / "data";
    DesktopRemoteConfig config(options, queue);
    EXPECT_EQ(FetchWith(config)->origin, ConfigOrigin::Remote);
    EXPECT_EQ(config.GetInt("ad_mode_inter", -1), 3);
    EXPECT_TRUE(log.Contains("could not keep a cached copy"));
}

// Waits for the call on the frame loop; the longest frame it took, so a blocking call shows.
std::chrono::steady_clock::duration LongestFrameUntilDone(test::TestWorld& world, const ServiceCall& call) {
    std::chrono::steady_clock::duration longest{};
    EXPECT_TRUE(StepUntil(world, [&] {
        const auto began = std::chrono::steady_clock::now();
        const bool done = call.Done();
        longest = std::max(longest, std::chrono::steady_clock::now() - began);
        return done;
    })) << "never completed";
    return longest;
}

TEST_F(DesktopRemoteConfigTest, TheConnectionCheckProbesTheConfiguredServerOffTheMainThread) {
    LoopbackConfigServer server;
    // Makes a service for one address, waits for its check and returns the call. The service is
    // destroyed on return, so the call has to keep its result and error on its own.
    const auto check = [&](const std::string& url) {
        DesktopRemoteConfig config(Options(url), queue);
        ServiceCall call = config.CheckConnection();
        StepUntil(world, [&] { return call.Done(); });
        return call;
    };
    EXPECT_TRUE(check(server.Url()).Succeeded());
    const ServiceCall closed = check(LoopbackConfigServer::ClosedUrl());
    EXPECT_FALSE(closed.Succeeded());
    EXPECT_NE(closed.Error().find("Connection refused"), std::string::npos) << closed.Error();
    // An address with a user name and password in it is refused, and the log says so without
    // repeating the password.
    EXPECT_FALSE(check("https://user:pw@127.0.0.1/").Succeeded());
    EXPECT_TRUE(log.Contains("carries user credentials"));
    EXPECT_FALSE(log.Contains("pw@"));
}

// Without an address remote configuration is off: nothing is tried, no cached copy is used and
// the one line said is not a warning about a failure.
TEST_F(DesktopRemoteConfigTest, NoAddressMeansOffWithoutAConnectionAttemptOrAWarning) {
    // A good copy is there to be found, so reading -1 below proves that it was left alone.
    SeedCache();
    DesktopRemoteConfig config(Options(""), queue);
    const ServiceCall check = config.CheckConnection();
    // Finished before any frame has run, as there is nothing to connect to. The fetch after it
    // still completes on a later step like any other.
    EXPECT_TRUE(check.Done());
    EXPECT_FALSE(check.Succeeded());
    const auto response = FetchWith(config);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->origin, ConfigOrigin::Default);
    EXPECT_EQ(config.GetInt("ad_mode_inter", -1), -1);
    // Compares the whole log, so the connection check must have added nothing to this single line.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Remote configuration: off (no address set); using default values"});
}

// A server that never answers, one that drips its answer a byte at a time and one that never takes
// the connection: the check and the fetch each end at their deadline, and no frame waits for them.
TEST_F(DesktopRemoteConfigTest, StubbornServersEndAtTheDeadlineWhileFramesRunOn) {
    using Raw = engine::services::testing::RawLoopbackServer;
    // A complete answer of 40 bytes. At one byte per 100 ms it takes about 4 s, and each byte
    // comes well inside the 400 ms allowed. A limit on each read would therefore never fire; the
    // deadline has to cover the whole request.
    const std::string slowAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
    struct Case {
        const char* name;
        Raw::Behaviour behaviour;
        // The check needs no more than a connection, so a server that accepts and then hangs or
        // drips still counts as reachable. Only the one that does not accept makes the check fail.
        bool reachable;
    };
    for (const Case& c : {Case{"hanging", Raw::Behaviour::Hang, true}, Case{"dripping", Raw::Behaviour::Drip, true},
                          Case{"not accepting", Raw::Behaviour::NoAccept, false}}) {
        SCOPED_TRACE(c.name);
        Raw server(c.behaviour, slowAnswer, std::chrono::milliseconds(100));
        auto options = Options(server.Url());
        options.timeout = std::chrono::milliseconds(400);
        options.connectionCheckTimeout = std::chrono::milliseconds(400);
        DesktopRemoteConfig config(options, queue);

        const auto started = std::chrono::steady_clock::now();
        const ServiceCall check = config.CheckConnection();
        EXPECT_LT(LongestFrameUntilDone(world, check), std::chrono::milliseconds(50));
        EXPECT_EQ(check.Succeeded(), c.reachable) << check.Error();
        if (!c.reachable) {
            EXPECT_NE(check.Error().find("no answer within 400 ms"), std::string::npos) << check.Error();
        }

        // Does by hand what FetchWith does, because here the call has to go through
        // LongestFrameUntilDone.
        std::optional<ConfigResponse> seen;
        responses = &seen;
        config.OnFetchCompleted().Add<&DesktopRemoteConfigTest::Seen>(this);
        const ServiceCall fetch = config.Fetch({}, {});
        EXPECT_LT(LongestFrameUntilDone(world, fetch), std::chrono::milliseconds(50));
        config.OnFetchCompleted().Remove<&DesktopRemoteConfigTest::Seen>(this);
        responses = nullptr;
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->origin, ConfigOrigin::Default);
        EXPECT_NE(seen->reason.find("no answer within 400 ms"), std::string::npos) << seen->reason;
        // Both deadlines plus slack; the drip alone would take over 4 s.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2000));
    }
}

TEST_F(DesktopRemoteConfigTest, SignInKeepsOneRandomInstallationIdInTheDataFolderAndSendsIt) {
    LoopbackConfigServer server;
    server.Serve(kGood);
    const fs::path idFile = data.Path() / "data" / std::string(DesktopRemoteConfig::kInstallationFile);
    std::string first;
    {
        DesktopRemoteConfig config(Options(server.Url()), queue);
        // Out of order on purpose: the core must be initialised, and its call done, before signing
        // in. The refusal is finished at once, with no frame stepped.
        ServiceCall early = config.SignInAnonymously();
        EXPECT_TRUE(early.Done());
        EXPECT_NE(early.Error().find("before the service core was initialised"), std::string::npos);

        ServiceCall core = config.InitializeCore();
        ASSERT_TRUE(StepUntil(world, [&] { return core.Done(); }));
        ASSERT_TRUE(core.Succeeded()) << core.Error();
        EXPECT_FALSE(config.IsSignedIn());
        ServiceCall signIn = config.SignInAnonymously();
        ASSERT_TRUE(StepUntil(world, [&] { return signIn.Done(); }));
        ASSERT_TRUE(signIn.Succeeded()) << signIn.Error();
        EXPECT_TRUE(config.IsSignedIn());
        first = config.InstallationId();
        EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{32}"))) << first;
        // The file holds the 32 hex digits and nothing else, not even a line break.
        EXPECT_EQ(ReadBytes(idFile), first);

        // Both attribute records travel in one header as JSON, and a null value is sent as null,
        // not left out. The comparison is made on parsed JSON so the order of keys does not
        // matter.
        FetchWith(config, {{"expansionFlag", false}}, {{"level", 0}, {"score", 0}, {"appVersion", nullptr}});
        EXPECT_EQ(server.LastHeader("X-Footfall-Installation-Id"), first);
        EXPECT_EQ(nlohmann::json::parse(server.LastHeader("X-Footfall-Attributes")),
                  nlohmann::json::parse(R"({"user": {"expansionFlag": false},
                                            "app": {"level": 0, "score": 0, "appVersion": null}})"));
    }
    // A fresh service on the same data folder stands for a later run of the game; the file is all
    // that the two share.
    const auto signInAgain = [&] {
        DesktopRemoteConfig config(Options(server.Url()), queue);
        ServiceCall core = config.InitializeCore();
        EXPECT_TRUE(StepUntil(world, [&] { return core.Done(); }));
        ServiceCall signIn = config.SignInAnonymously();
        EXPECT_TRUE(StepUntil(world, [&] { return signIn.Done() && core.Done(); }));
        return config.InstallationId();
    };
    EXPECT_EQ(signInAgain(), first) << "a later run keeps the same identity";

    // Content that is not an id is not sent on as one: it is logged and replaced by a new random
    // id.
    WriteBytes(idFile, "not an id");
    const std::string replaced = signInAgain();
    EXPECT_TRUE(std::regex_match(replaced, std::regex("[0-9a-f]{32}")));
    EXPECT_NE(replaced, first);
    EXPECT_TRUE(log.Contains("does not hold an installation id"));
}

TEST_F(DesktopRemoteConfigTest, DestroyingTheServiceAbortsARequestInFlightAndDropsItsDelivery) {
    LoopbackConfigServer server;
    server.Stall();
    auto options = Options(server.Url());
    // Much longer than the 5 s checked below, so leaving the block quickly can only mean that the
    // request was aborted and not that it timed out.
    options.timeout = std::chrono::seconds(30);
    ServiceCall call = ServiceCall::Pending();
    const auto started = std::chrono::steady_clock::now();
    {
        DesktopRemoteConfig config(options, queue);
        call = config.Fetch({}, {});
        // Waits until the server has the request, so that the service is destroyed with it truly
        // in flight.
        ASSERT_TRUE(StepUntil(world, [&] { return server.Requests() == 1; }));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    // Two frames in which a result left in the queue would be delivered. The call stays pending
    // for good, so nothing should wait for it once its service is gone.
    world.Step(2);
    EXPECT_FALSE(call.Done());
    server.Release();
}

// https is compiled in: a closed port fails like any unreachable server, and a self-signed
// server is fetched from only when its certificate is trusted.
TEST_F(DesktopRemoteConfigTest, HttpsAddressesAreFetchedWithTheCertificateChecked) {
    {
        DesktopRemoteConfig config(Options(LoopbackConfigServer::ClosedUrl("https")), queue);
        const auto response = FetchWith(config);
        EXPECT_EQ(response->origin, ConfigOrigin::Default);
        EXPECT_NE(response->reason.find("the request failed"), std::string::npos) << response->reason;
        EXPECT_NE(response->reason.find("https://127.0.0.1:"), std::string::npos) << response->reason;
    }

    const auto certificate = services_test::MakeLoopbackCertificate(data.Path());
    // The closed port above has been checked by now; only the part that needs a certificate is
    // skipped.
    if (certificate.certFile.empty()) GTEST_SKIP() << "no openssl command to make a test certificate";
    LoopbackConfigServer server(LoopbackConfigServer::Tls{certificate.certFile, certificate.keyFile});
    server.Serve(kGood);
    {
        // This service comes before the trusting one for a reason: a successful fetch would leave
        // a cached copy in the shared folder, and the refusal would then report cached instead of
        // default.
        DesktopRemoteConfig untrusting(Options(server.Url()), queue);
        const auto response = FetchWith(untrusting);
        EXPECT_EQ(response->origin, ConfigOrigin::Default);
        EXPECT_NE(response->reason.find("certificate is not trusted"), std::string::npos) << response->reason;
    }
    auto options = Options(server.Url());
    // The certificate is self-signed, so it serves as its own authority, and naming the file is
    // enough for the same server to be accepted.
    options.caCertFile = certificate.certFile;
    DesktopRemoteConfig trusting(options, queue);
    EXPECT_EQ(FetchWith(trusting)->origin, ConfigOrigin::Remote);
    EXPECT_EQ(trusting.GetInt("ad_mode_inter", -1), 3);
}

}  // namespace
