#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/services/DesktopRemoteConfig.h"
#include "engine/services/ServicePump.h"
#include "engine/services/Services.h"
#include "engine/services/testing/LoopbackConfigServer.h"
#include "engine/services/testing/ScriptedRemoteConfig.h"
#include "game/services/RemoteConfigManager.h"
#include "game/services/ServicesBootstrap.h"
#include "tests/engine/services/ServiceTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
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
using game::services::RemoteConfigManager;
using game::services::ServicesBootstrap;
using ::testing::ElementsAre;

constexpr const char* kNew = "New settings loaded this session; update values accordingly.";
constexpr const char* kCached = "No settings loaded this session; using cached values from a previous session.";
constexpr const char* kDefault = "No settings loaded this session; using default values.";

struct Values {
    std::int32_t inter;
    bool gameFinish, playerDead, footCounting;
    float shopFactor, prizeFactor;
    friend bool operator==(const Values&, const Values&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Values& v) {
        return os << "{" << v.inter << ", " << v.gameFinish << ", " << v.playerDead << ", " << v.footCounting << ", "
                  << v.shopFactor << ", " << v.prizeFactor << "}";
    }
};
Values Current() {
    return {RemoteConfigManager::ad_mode_inter,
            RemoteConfigManager::ad_mode_game_finish,
            RemoteConfigManager::ad_mode_player_dead,
            RemoteConfigManager::ad_mode_foot_random_counting,
            RemoteConfigManager::shop_foot_price_factor,
            RemoteConfigManager::game_complete_level_prize_factor};
}
const Values kBuiltIn{0, true, true, true, 1.0f, 1.0f};

// Log lines from the first origin line on.
std::vector<std::string> FromOrigin(const std::vector<std::string>& lines) {
    auto it = std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l == kNew || l == kCached || l == kDefault; });
    return {it, lines.end()};
}

class ServicesBootstrapTest : public ::testing::Test {
protected:
    void SetUp() override { RemoteConfigManager::ResetForTests(); }
    void TearDown() override { RemoteConfigManager::ResetForTests(); }

    struct Launch {
        std::vector<std::string> lines;
        bool completed = false;
    };

    // One run of the game's start-up against the desktop service: a fresh world, the step's
    // Init() as the start-up object calls it, then frames until the fetch has been applied.
    Launch LaunchWith(const std::string& url, std::chrono::milliseconds timeout = std::chrono::seconds(2)) {
        DesktopRemoteConfig::Options options;
        options.url = url;
        options.dataFolder = data.Path();
        options.timeout = timeout;
        options.connectionCheckTimeout = std::chrono::milliseconds(500);
        DesktopRemoteConfig config(options, queue);
        Services::Scope installed(&config, nullptr, nullptr);
        test::TestWorld world;
        world.AddSystem(&pump);
        engine::LogCapture log;

        auto* step = world.CreateObject("Bootstraper")->AddComponent<ServicesBootstrap>();
        step->Init();
        EXPECT_EQ(Current(), kBuiltIn) << "values change only once the fetch is applied";
        Launch launch;
        launch.completed = services_test::StepUntil(world, [&] { return log.Contains("settings loaded this session"); });
        world.Step(1);
        launch.lines = log.Lines();
        return launch;
    }

    services_test::TempDir data;
    MainThreadQueue queue;
    ServicePump pump{queue};
};

TEST_F(ServicesBootstrapTest, ARemoteDocumentSetsTheSixValuesAndLogsThemInOrder) {
    LoopbackConfigServer server;
    server.Serve(R"({"ad_mode_inter": 3, "ad_mode_game_finish": true, "ad_mode_player_dead": false,
                     "ad_mode_foot_random_counting": true, "shop_foot_price_factor": 0.8,
                     "game_complete_level_prize_factor": 1.5, "unrelated": [1, 2]})");
    const Launch launch = LaunchWith(server.Url());
    ASSERT_TRUE(launch.completed);
    EXPECT_THAT(FromOrigin(launch.lines),
                ElementsAre(kNew, "ad_mode_inter - 3", "ad_mode_game_finish - True", "ad_mode_player_dead - False",
                            "ad_mode_foot_random_counting - True", "shop_foot_price_factor - 0.8",
                            "game_complete_level_prize_factor - 1.5"));
    EXPECT_EQ(Current(), (Values{3, true, false, true, 0.8f, 1.5f}));

    // Connected: the service core was prepared and the player signed in before the fetch,
    // which carried the zero-valued attribute records.
    EXPECT_TRUE(fs::exists(data / std::string(DesktopRemoteConfig::kInstallationFile)));
    EXPECT_EQ(server.LastHeader("X-Footfall-Installation-Id").size(), 32u);
    EXPECT_EQ(nlohmann::json::parse(server.LastHeader("X-Footfall-Attributes")),
              nlohmann::json::parse(R"({"user": {"expansionFlag": false},
                                        "app": {"level": 0, "score": 0, "appVersion": null}})"));
}

TEST_F(ServicesBootstrapTest, FloatsAreLoggedInTheCurrentCulture) {
    LoopbackConfigServer server;
    server.Serve(R"({"shop_foot_price_factor": 0.8, "game_complete_level_prize_factor": 12345678})");
    const engine::Culture& before = engine::Culture::Current();
    engine::Culture::SetCurrent(engine::Culture::DeDE());
    const Launch launch = LaunchWith(server.Url());
    engine::Culture::SetCurrent(before);
    EXPECT_THAT(FromOrigin(launch.lines), ::testing::IsSupersetOf({"shop_foot_price_factor - 0,8",
                                                                   "game_complete_level_prize_factor - 1,2345678E+07"}));
}

TEST_F(ServicesBootstrapTest, ADocumentWithOnlyTheIntervalZeroesTheOtherFive) {
    LoopbackConfigServer server;
    server.Serve(R"({"ad_mode_inter": 2})");
    const Launch launch = LaunchWith(server.Url());
    ASSERT_TRUE(launch.completed);
    EXPECT_EQ(Current(), (Values{2, false, false, false, 0.0f, 0.0f}));
    EXPECT_THAT(FromOrigin(launch.lines),
                ElementsAre(kNew, "ad_mode_inter - 2", "ad_mode_game_finish - False", "ad_mode_player_dead - False",
                            "ad_mode_foot_random_counting - False", "shop_foot_price_factor - 0",
                            "game_complete_level_prize_factor - 0"));
}

TEST_F(ServicesBootstrapTest, AValueOfTheWrongTypeCountsAsMissing) {
    LoopbackConfigServer server;
    server.Serve(R"({"ad_mode_inter": "2", "ad_mode_game_finish": "true", "ad_mode_player_dead": true,
                     "ad_mode_foot_random_counting": 1, "shop_foot_price_factor": 1.25,
                     "game_complete_level_prize_factor": false})");
    ASSERT_TRUE(LaunchWith(server.Url()).completed);
    EXPECT_EQ(Current(), (Values{0, false, true, false, 1.25f, 0.0f}));
}

TEST_F(ServicesBootstrapTest, AFailedFetchAfterAnEarlierGoodOneIsCachedAndKeepsTheBuiltInValues) {
    LoopbackConfigServer server;
    server.Serve(R"({"ad_mode_inter": 4, "shop_foot_price_factor": 2.0})");
    ASSERT_TRUE(LaunchWith(server.Url()).completed);
    EXPECT_EQ(RemoteConfigManager::ad_mode_inter, 4);

    RemoteConfigManager::ResetForTests();  // a new process
    const std::string url = server.Url();
    server.Stop();
    const Launch offline = LaunchWith(url);
    ASSERT_TRUE(offline.completed);
    EXPECT_THAT(FromOrigin(offline.lines), ElementsAre(kCached));
    EXPECT_EQ(Current(), kBuiltIn);
}

TEST_F(ServicesBootstrapTest, AFirstOfflineLaunchIsDefaultAndSkipsThePreparation) {
    const Launch launch = LaunchWith(LoopbackConfigServer::ClosedUrl());
    ASSERT_TRUE(launch.completed);
    EXPECT_THAT(FromOrigin(launch.lines), ElementsAre(kDefault));
    EXPECT_EQ(Current(), kBuiltIn);
    EXPECT_FALSE(fs::exists(data / std::string(DesktopRemoteConfig::kInstallationFile))) << "no sign-in offline";
    EXPECT_TRUE(std::any_of(launch.lines.begin(), launch.lines.end(), [](const std::string& l) {
        return l.find("cannot connect") != std::string::npos;
    })) << "the service says why";
}

TEST_F(ServicesBootstrapTest, AServerThatTimesOutLeavesTheBuiltInValues) {
    LoopbackConfigServer server;
    server.Stall();
    const Launch launch = LaunchWith(server.Url(), std::chrono::milliseconds(200));
    server.Release();
    ASSERT_TRUE(launch.completed);
    EXPECT_THAT(FromOrigin(launch.lines), ElementsAre(kDefault));
    EXPECT_EQ(Current(), kBuiltIn);
}

// The start-up routine's order of platform calls, against the scripted service.
class ServicesBootstrapScriptedTest : public ::testing::Test {
protected:
    ServicesBootstrapScriptedTest() {
        RemoteConfigManager::ResetForTests();
        world.AddSystem(&pump);
    }
    ~ServicesBootstrapScriptedTest() override { RemoteConfigManager::ResetForTests(); }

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
    test::TestWorld world;
};

TEST_F(ServicesBootstrapScriptedTest, InitReturnsAtOnceAndTheRoutineGoesOnFromTheFrames) {
    config.Set("ad_mode_inter", 5);
    Start();
    EXPECT_EQ(config.Calls(), (std::vector<std::string>{"connection", "initialize"}));
    world.Step(1);
    EXPECT_EQ(config.Calls(), (std::vector<std::string>{"connection", "initialize", "is-signed-in", "sign-in"}));
    world.Step(1);
    EXPECT_EQ(config.Calls().back(), "fetch");
    EXPECT_EQ(config.LastUserAttributes(), (NamedValues{{"expansionFlag", false}}));
    EXPECT_EQ(config.LastAppAttributes(), (NamedValues{{"level", 0}, {"score", 0}, {"appVersion", nullptr}}));
    EXPECT_EQ(RemoteConfigManager::ad_mode_inter, 0);
    world.Step(1);
    EXPECT_EQ(RemoteConfigManager::ad_mode_inter, 5);
}

TEST_F(ServicesBootstrapScriptedTest, PlatformCallsFollowConnectionSignInAndFailures) {
    struct Case {
        const char* name;
        bool connection, signedIn;
        std::string initializeError, signInError, fetchError;
        std::vector<std::string> calls;
        bool applied;
        const char* error;
    };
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
        RemoteConfigManager::ResetForTests();
        log.Clear();
        {
            test::TestWorld caseWorld;
            caseWorld.AddSystem(&casePump);
            caseWorld.CreateObject("Bootstraper")->AddComponent<ServicesBootstrap>()->Init();
            caseWorld.Step(5);
            EXPECT_EQ(scripted.Calls(), c.calls);
            EXPECT_EQ(RemoteConfigManager::ad_mode_inter, c.applied ? 7 : 0);
            if (*c.error) {
                EXPECT_TRUE(log.Contains(c.error)) << c.error;
            }
        }
        EXPECT_EQ(scripted.OnFetchCompleted().Count(), 0u) << "the step's subscription ends with it";
    }
}

TEST_F(ServicesBootstrapScriptedTest, OnlyARemoteAnswerCopiesValues) {
    config.Set("ad_mode_inter", 9);
    config.Set("shop_foot_price_factor", 3.0f);
    auto* step = world.CreateObject("Bootstraper")->AddComponent<ServicesBootstrap>();
    RemoteConfigManager::ad_mode_player_dead = false;  // whatever the values hold stays
    for (ConfigOrigin origin : {ConfigOrigin::Default, ConfigOrigin::Cached}) {
        step->ApplyRemoteSettings({origin, "offline"});
        EXPECT_EQ(Current(), (Values{0, true, false, true, 1.0f, 1.0f}));
    }
    step->ApplyRemoteSettings({ConfigOrigin::Remote, ""});
    EXPECT_EQ(Current(), (Values{9, false, false, false, 3.0f, 0.0f}));
    EXPECT_EQ(log.Lines().size(), 2u + 7u);
}

}  // namespace
