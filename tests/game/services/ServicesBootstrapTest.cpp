/*
 * Runs the services start-up step in a test world and checks the platform calls it makes, the six
 * configuration values it leaves and the lines it logs. One fixture runs the desktop service
 * against a loopback server, the other a scripted service that records its calls. In both, the
 * service is installed through a Services::Scope before the step's Init(), and the routine then
 * moves on as the world is stepped, with a ServicePump added as a system. The six values are
 * static fields shared by the whole process, so each run is expected to begin from the built-in
 * ones.
 */
#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/services/DesktopRemoteConfig.h"
#include "engine/services/ServicePump.h"
#include "engine/services/Services.h"
#include "engine/services/testing/LoopbackConfigServer.h"
#include "engine/services/testing/ScriptedRemoteConfig.h"
#include "game/core/RemoteConfigManager.h"
#include "game/services/ServicesBootstrap.h"
#include "tests/engine/services/ServiceTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using engine::services::ConfigOrigin;
using engine::services::DesktopRemoteConfig;
using engine::services::MainThreadQueue;
using engine::services::NamedValues;
using engine::services::ServicePump;
using engine::services::Services;
using engine::services::testing::LoopbackConfigServer;
using engine::services::testing::ScriptedRemoteConfig;
using game::core::RemoteConfigManager;
using game::services::ServicesBootstrap;
using ::testing::ElementsAre;

// These texts are compared with whole log lines, so a change of the logged wording has to be made
// here as well.
constexpr const char* kNew = "New settings loaded this session; update values accordingly.";
constexpr const char* kCached = "No settings loaded this session; using cached values from a previous session.";
constexpr const char* kDefault = "No settings loaded this session; using default values.";
constexpr const char* kCachedNotApplied =
    "Remote configuration: the cached values are not applied; only settings loaded this session change the six values.";

// The six values as one comparable unit. The stream operator lets a failed expectation print all
// of them in place of raw bytes.
struct Values {
    std::int32_t inter;
    bool gameFinish, playerDead, footCounting;
    float shopFactor, prizeFactor;
    // Floats are compared exactly, without a tolerance: a served 0.8 has to arrive as the same
    // float as the literal 0.8f.
    friend bool operator==(const Values&, const Values&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Values& v) {
        return os << "{" << v.inter << ", " << v.gameFinish << ", " << v.playerDead << ", " << v.footCounting << ", "
                  << v.shopFactor << ", " << v.prizeFactor << "}";
    }
};
// The order must follow the fields of Values. Three neighbouring fields are bools, so two swapped
// lines would still compile and mix up the modes.
Values Current() {
    return {RemoteConfigManager::ad_mode_inter,
            RemoteConfigManager::ad_mode_game_finish,
            RemoteConfigManager::ad_mode_player_dead,
            RemoteConfigManager::ad_mode_foot_random_counting,
            RemoteConfigManager::shop_foot_price_factor,
            RemoteConfigManager::game_complete_level_prize_factor};
}
// Five of the six differ from zero and false, which is what a missing key is read as. That tells
// values left alone from values overwritten by an empty answer; the interval is 0 either way.
const Values kBuiltIn{0, true, true, true, 1.0f, 1.0f};

// Log lines from the first origin line on.
std::vector<std::string> FromOrigin(const std::vector<std::string>& lines) {
    // Lines logged before the origin line are dropped. When no origin line was logged the result
    // is empty, so a comparison with the expected lines fails instead of passing by accident.
    auto it = std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l == kNew || l == kCached || l == kDefault; });
    return {it, lines.end()};
}

class ServicesBootstrapTest : public ::testing::Test {
protected:

    // What remains of a run after its world, service and log capture are gone.
    struct Launch {
        std::vector<std::string> lines;
        bool completed = false;
        Values values{};  // as the run ended
    };

    // One run of the game's start-up against the desktop service: a fresh world, the step's
    // Init() as the start-up object calls it, then frames until the fetch has been applied.
    Launch LaunchWith(const std::string& url, std::chrono::milliseconds timeout = std::chrono::seconds(2)) {
        DesktopRemoteConfig::Options options;
        options.url = url;
        // The folder belongs to the fixture, not to the launch, so a second launch in the same
        // test finds what the first one stored. Tests that need a first launch again empty it
        // themselves.
        options.dataFolder = data.Path();
        options.timeout = timeout;
        options.connectionCheckTimeout = std::chrono::milliseconds(500);
        // Declaration order matters here: locals go in reverse, so the world and the step in it
        // end while the service is still installed, and the service itself goes last.
        DesktopRemoteConfig config(options, queue);
        Services::Scope installed(&config, nullptr, nullptr);
        test::TestWorld world;
        world.AddSystem(&pump);
        // Capturing starts before Init(), so nothing the step logs is missed.
        engine::LogCapture log;

        auto* step = world.CreateObject("Bootstraper")->AddComponent<ServicesBootstrap>();
        step->Init();
        EXPECT_EQ(Current(), kBuiltIn) << "values change only once the fetch is applied";
        Launch launch;
        // The phrase is part of all three origin lines, so the wait ends whether the settings are
        // new, cached or default. If none is logged in time, completed is false and the callers
        // stop at their ASSERT_TRUE.
        launch.completed = services_test::StepUntil(world, [&] { return log.Contains("settings loaded this session"); });
        // One more frame passes before the log and the values are read, so work due right after
        // the origin line is included.
        world.Step(1);
        launch.lines = log.Lines();
        launch.values = Current();
        return launch;
    }

    services_test::TempDir data;
    MainThreadQueue queue;
    ServicePump pump{queue};
};

// One launch per case against a loopback server: the values applied and the log from the origin
// line on.
TEST_F(ServicesBootstrapTest, EachAnswerOfTheServerAppliesAndLogsItsValues) {
    struct Case {
        const char* name;
        std::function<std::string(LoopbackConfigServer&)> arrange;  // returns the address
        Values values;
        std::vector<std::string> lines;
        // Null runs the case in whatever culture is current.
        const engine::Culture* culture = nullptr;
    };
    // The lambda keeps the pointer and not a copy of the text, so pass string literals, which
    // outlive the case table.
    const auto serving = [](const char* document) {
        return [document](LoopbackConfigServer& s) {
            s.Serve(document);
            return s.Url();
        };
    };
    // A key missing from a fetched document gives 0 or false, not the built-in value:
    // {"ad_mode_inter": 2} ends as 2, three times false and two factors of 0. Type and range
    // messages stand between the origin line and the six value lines, and the value lines show
    // what is in force after capping, so -1 is logged as 0. A launch that loads nothing logs its
    // origin line and no values.
    const std::vector<Case> cases = {
        {"all six",
         serving(R"({"ad_mode_inter": 3, "ad_mode_game_finish": true, "ad_mode_player_dead": false,
                     "ad_mode_foot_random_counting": true, "shop_foot_price_factor": 0.8,
                     "game_complete_level_prize_factor": 1.5, "unrelated": [1, 2]})"),
         {3, true, false, true, 0.8f, 1.5f},
         {kNew, "ad_mode_inter - 3", "ad_mode_game_finish - True", "ad_mode_player_dead - False",
          "ad_mode_foot_random_counting - True", "shop_foot_price_factor - 0.8", "game_complete_level_prize_factor - 1.5"}},
        {"floats in the current culture",
         serving(R"({"shop_foot_price_factor": 0.8, "game_complete_level_prize_factor": 12.5})"),
         {0, false, false, false, 0.8f, 12.5f},
         {kNew, "ad_mode_inter - 0", "ad_mode_game_finish - False", "ad_mode_player_dead - False",
          "ad_mode_foot_random_counting - False", "shop_foot_price_factor - 0,8", "game_complete_level_prize_factor - 12,5"},
         &engine::Culture::DeDE()},
        {"only the interval zeroes the other five", serving(R"({"ad_mode_inter": 2})"),
         {2, false, false, false, 0.0f, 0.0f},
         {kNew, "ad_mode_inter - 2", "ad_mode_game_finish - False", "ad_mode_player_dead - False",
          "ad_mode_foot_random_counting - False", "shop_foot_price_factor - 0", "game_complete_level_prize_factor - 0"}},
        {"a value of the wrong type counts as missing",
         serving(R"({"ad_mode_inter": "2", "ad_mode_game_finish": "true", "ad_mode_player_dead": true,
                     "ad_mode_foot_random_counting": 1, "shop_foot_price_factor": 1.25,
                     "game_complete_level_prize_factor": false})"),
         {0, false, true, false, 1.25f, 0.0f},
         {kNew, "Remote configuration: 'ad_mode_inter' holds a string, not an integer; read as absent",
          "Remote configuration: 'ad_mode_game_finish' holds a string, not a bool; read as absent",
          "Remote configuration: 'ad_mode_foot_random_counting' holds an integer, not a bool; read as absent",
          "Remote configuration: 'game_complete_level_prize_factor' holds a bool, not a number; read as absent",
          "ad_mode_inter - 0", "ad_mode_game_finish - False", "ad_mode_player_dead - True",
          "ad_mode_foot_random_counting - False", "shop_foot_price_factor - 1.25", "game_complete_level_prize_factor - 0"}},
        {"factors outside 0 to 100 are capped and said",
         serving(R"({"shop_foot_price_factor": -1, "game_complete_level_prize_factor": 1e9})"),
         {0, false, false, false, 0.0f, 100.0f},
         {kNew, "shop_foot_price_factor -1 is outside 0 to 100; using 0",
          "game_complete_level_prize_factor 1E+09 is outside 0 to 100; using 100", "ad_mode_inter - 0",
          "ad_mode_game_finish - False", "ad_mode_player_dead - False", "ad_mode_foot_random_counting - False",
          "shop_foot_price_factor - 0", "game_complete_level_prize_factor - 100"}},
        {"a first offline launch", [](LoopbackConfigServer&) { return LoopbackConfigServer::ClosedUrl(); }, kBuiltIn,
         {kDefault}},
        {"a server that times out",
         [](LoopbackConfigServer& s) {
             // The address is valid, but no answer comes within the 500 ms given to the launch;
             // the outcome has to equal the offline one.
             s.Stall();
             return s.Url();
         },
         kBuiltIn, {kDefault}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data.Path());  // no cached copy from the case before
        LoopbackConfigServer server;
        const std::string url = c.arrange(server);
        const engine::Culture& before = engine::Culture::Current();
        if (c.culture) engine::Culture::SetCurrent(*c.culture);
        const Launch launch = LaunchWith(url, std::chrono::milliseconds(500));
        // The culture is put back before the first ASSERT, which leaves the test on failure and
        // would otherwise hand the German number format to the tests that follow.
        engine::Culture::SetCurrent(before);
        server.Release();
        ASSERT_TRUE(launch.completed);
        EXPECT_EQ(launch.values, c.values);
        EXPECT_EQ(FromOrigin(launch.lines), c.lines);
    }
}

// Connected: the service core was prepared and the player signed in before the fetch, which
// carried the zero-valued attribute records; offline none of that happens and the service says why.
TEST_F(ServicesBootstrapTest, OnlyAConnectedLaunchSignsInAndSendsTheAttributes) {
    LoopbackConfigServer server;
    server.Serve(R"({"ad_mode_inter": 3})");
    ASSERT_TRUE(LaunchWith(server.Url()).completed);
    // The installation file is the trace that signing in leaves on disk; the offline half below
    // checks that it is absent.
    EXPECT_TRUE(fs::exists(data / std::string(DesktopRemoteConfig::kInstallationFile)));
    EXPECT_EQ(server.LastHeader("X-Footfall-Installation-Id").size(), 32u);
    // Both sides are parsed, so key order and spacing do not matter. appVersion has to be present
    // as null; leaving the key out would not be equal.
    EXPECT_EQ(nlohmann::json::parse(server.LastHeader("X-Footfall-Attributes")),
              nlohmann::json::parse(R"({"user": {"expansionFlag": false},
                                        "app": {"level": 0, "score": 0, "appVersion": null}})"));

    // Without this the installation file of the connected launch would still be there and the
    // offline check would fail.
    fs::remove_all(data.Path());
    const Launch offline = LaunchWith(LoopbackConfigServer::ClosedUrl());
    ASSERT_TRUE(offline.completed);
    EXPECT_FALSE(fs::exists(data / std::string(DesktopRemoteConfig::kInstallationFile))) << "no sign-in offline";
    EXPECT_TRUE(std::any_of(offline.lines.begin(), offline.lines.end(), [](const std::string& l) {
        return l.find("cannot connect") != std::string::npos;
    })) << "the service says why";
}

// The log says what happens to the cached copy: its values (a prize factor of 100 here) are not
// the ones in force.
TEST_F(ServicesBootstrapTest, AFailedFetchAfterAnEarlierGoodOneIsCachedAndKeepsTheBuiltInValues) {
    LoopbackConfigServer server;
    server.Serve(R"({"ad_mode_inter": 4, "shop_foot_price_factor": 2.0, "game_complete_level_prize_factor": 100})");
    // This launch fills the data folder. It is not emptied afterwards, which is why the second one
    // reports cached and not default settings.
    const Launch first = LaunchWith(server.Url());
    ASSERT_TRUE(first.completed);
    EXPECT_EQ(first.values.inter, 4);

    // The second launch asks the same address after the server has stopped, so the fetch fails
    // while the stored copy is at hand.
    const std::string url = server.Url();
    server.Stop();
    const Launch offline = LaunchWith(url);
    ASSERT_TRUE(offline.completed);
    // The match is exact: no value lines may follow, because nothing was applied. Had the cached
    // copy been used, the values would be 4, 2.0 and 100.
    EXPECT_THAT(FromOrigin(offline.lines), ElementsAre(kCached, kCachedNotApplied));
    EXPECT_EQ(offline.values, kBuiltIn) << "a new run starts from the built-in values";
}

// The start-up routine's order of platform calls, against the scripted service.
class ServicesBootstrapScriptedTest : public ::testing::Test {
protected:
    ServicesBootstrapScriptedTest() {
        world.AddSystem(&pump);
    }

    // Calls Init() by hand and steps no frame, so a test can look at what happened before the
    // first one.
    ServicesBootstrap* Start() {
        auto* step = world.CreateObject("Bootstraper")->AddComponent<ServicesBootstrap>();
        step->Init();
        return step;
    }

    MainThreadQueue queue;
    ServicePump pump{queue};
    ScriptedRemoteConfig config{queue};
    Services::Scope installed{&config, nullptr, nullptr};
    engine::LogCapture log;
    // Declared last and so destroyed first: the step ends while the service, its queue and the
    // pump still exist.
    test::TestWorld world;
};

TEST_F(ServicesBootstrapScriptedTest, InitReturnsAtOnceAndTheRoutineGoesOnFromTheFrames) {
    config.Set("ad_mode_inter", 5);
    Start();
    // Init() itself gets as far as asking for the connection. From here each frame delivers one
    // awaited answer and the routine runs on to its next wait.
    EXPECT_EQ(config.Calls(), (std::vector<std::string>{"connection"}));
    world.Step(1);
    EXPECT_EQ(config.Calls(), (std::vector<std::string>{"connection", "initialize"}));
    world.Step(1);
    // Two calls fall in one frame: the signed-in state is answered on the spot, and only the
    // sign-in after it has to be waited for.
    EXPECT_EQ(config.Calls(), (std::vector<std::string>{"connection", "initialize", "is-signed-in", "sign-in"}));
    world.Step(1);
    EXPECT_EQ(config.Calls().back(), "fetch");
    EXPECT_EQ(config.LastUserAttributes(), (NamedValues{{"expansionFlag", false}}));
    EXPECT_EQ(config.LastAppAttributes(), (NamedValues{{"level", 0}, {"score", 0}, {"appVersion", nullptr}}));
    // The fetch has been requested but not answered, so the built-in 0 still holds; the fourth
    // frame brings the 5.
    EXPECT_EQ(RemoteConfigManager::ad_mode_inter, 0);
    world.Step(1);
    EXPECT_EQ(RemoteConfigManager::ad_mode_inter, 5);
}

TEST_F(ServicesBootstrapScriptedTest, PlatformCallsFollowConnectionSignInAndFailures) {
    // An empty error text means that the call succeeds, and an empty error at the end that no
    // message is looked for. applied says whether the fetched 7 reaches the values.
    struct Case {
        const char* name;
        bool connection, signedIn;
        std::string initializeError, signInError, fetchError;
        std::vector<std::string> calls;
        bool applied;
        const char* error;
    };
    // Being offline skips the core and the sign-in but not the fetch. A failure at any stage ends
    // the routine there: when the core fails, neither the sign-in state nor the fetch is asked
    // for, and the interval stays 0.
    const std::vector<Case> cases = {
        {"connected", true, false, "", "", "", {"connection", "initialize", "is-signed-in", "sign-in", "fetch"}, true, ""},
        {"already signed in", true, true, "", "", "", {"connection", "initialize", "is-signed-in", "fetch"}, true, ""},
        {"offline", false, false, "", "", "", {"connection", "fetch"}, true, ""},
        {"core fails", true, false, "core down", "", "", {"connection", "initialize"}, false,
         "Services start-up stopped: core down"},
        {"sign-in fails", true, false, "", "refused", "", {"connection", "initialize", "is-signed-in", "sign-in"}, false,
         "Services start-up stopped: refused"},
        {"fetch fails", true, true, "", "", "lost", {"connection", "initialize", "is-signed-in", "fetch"}, false,
         "Services start-up stopped: lost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own queue, pump and service, so its call list starts empty. The inner
        // scope installs this service in place of the fixture's until the case ends.
        MainThreadQueue caseQueue;
        ServicePump casePump(caseQueue);
        ScriptedRemoteConfig scripted(caseQueue);
        scripted.connection = c.connection;
        scripted.signedIn = c.signedIn;
        scripted.initializeError = c.initializeError;
        scripted.signInError = c.signInError;
        scripted.fetchError = c.fetchError;
        scripted.Set("ad_mode_inter", 7);
        Services::Scope scope(&scripted, nullptr, nullptr);
        // The capture is shared by all cases; without clearing it, an error logged by one could
        // satisfy the check of the next.
        log.Clear();
        {
            test::TestWorld caseWorld;
            caseWorld.AddSystem(&casePump);
            caseWorld.CreateObject("Bootstraper")->AddComponent<ServicesBootstrap>()->Init();
            // Five frames are enough for the longest path, which applies its values on the fourth,
            // as the test above shows frame by frame.
            caseWorld.Step(5);
            EXPECT_EQ(scripted.Calls(), c.calls);
            EXPECT_EQ(RemoteConfigManager::ad_mode_inter, c.applied ? 7 : 0);
            if (*c.error) {
                EXPECT_TRUE(log.Contains(c.error)) << c.error;
            }
        }
        // Checked after the inner block, once the world and the step are gone but the service
        // still lives. A subscription left over would point to a destroyed step.
        EXPECT_EQ(scripted.OnFetchCompleted().Count(), 0u) << "the step's subscription ends with it";
    }
}

TEST_F(ServicesBootstrapScriptedTest, OnlyARemoteAnswerCopiesValues) {
    config.Set("ad_mode_inter", 9);
    config.Set("shop_foot_price_factor", 3.0f);
    // Init() is not called, so no routine runs and the values change through the direct calls
    // below alone.
    auto* step = world.CreateObject("Bootstraper")->AddComponent<ServicesBootstrap>();
    // False differs from the built-in true, so the loop would also notice a default or cached
    // answer that reset the values.
    RemoteConfigManager::ad_mode_player_dead = false;  // whatever the values hold stays
    for (ConfigOrigin origin : {ConfigOrigin::Default, ConfigOrigin::Cached}) {
        step->ApplyRemoteSettings({origin, "offline"});
        EXPECT_EQ(Current(), (Values{0, true, false, true, 1.0f, 1.0f}));
    }
    step->ApplyRemoteSettings({ConfigOrigin::Remote, ""});
    // Only two keys are set in the service. The other four are read as missing and become false or
    // 0, overwriting the built-in values.
    EXPECT_EQ(Current(), (Values{9, false, false, false, 3.0f, 0.0f}));
    // The default answer logs one line and the cached one two, which makes 3; the remote answer
    // logs its origin line and the six values, which makes 7.
    EXPECT_EQ(log.Lines().size(), 3u + 7u) << "default, cached (with what it means), remote";

    // Not only a JSON document: whatever the service hands over is capped, NaN to 0.
    config.Set("shop_foot_price_factor", std::numeric_limits<float>::quiet_NaN());
    config.Set("game_complete_level_prize_factor", 1e9f);
    step->ApplyRemoteSettings({ConfigOrigin::Remote, ""});
    // NaN compares false with both 0 and 100, so a plain check against the two bounds would let it
    // through.
    EXPECT_EQ(RemoteConfigManager::shop_foot_price_factor, 0.0f);
    EXPECT_EQ(RemoteConfigManager::game_complete_level_prize_factor, 100.0f);
    EXPECT_TRUE(log.Contains("shop_foot_price_factor NaN is outside 0 to 100; using 0"));
}

}  // namespace
