// Analytics: the six process-wide handlers and the two direct sends, each event's parameters in
// order and type, one subscription per process, and a failing analytics service that stops nothing.
#include "engine/services/MainThreadQueue.h"
#include "engine/services/Services.h"
#include "engine/services/testing/RecordingAnalytics.h"
#include "engine/services/testing/ScriptedAds.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "game/feet/FootManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/Player.h"
#include "game/services/EventManager.h"
#include "game/ui/FinishView.h"
#include "game/ui/ShopView.h"
#include "tests/support/GameRandom.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using engine::services::NamedValues;
using game::flow::GameManager;
using game::services::EventManager;

namespace {

// Counts the call before it throws, so a failed report still shows in calls. Both overloads fail
// alike, which covers events with and without parameters.
class ThrowingAnalytics final : public engine::services::AnalyticsService {
public:
    int calls = 0;
    void Report(std::string_view) override {
        ++calls;
        throw std::runtime_error("transport down");
    }
    void Report(std::string_view, const NamedValues&) override {
        ++calls;
        throw std::runtime_error("transport down");
    }
};

// Stands for a subscriber that comes after the analytics handler; n grows only if delivery goes on
// past the report that threw.
struct Later {
    int n = 0;
    void On() { ++n; }
};

class Analytics : public ::testing::Test {
protected:
    // The scope takes pointers to recording and ads, so both are declared before it and outlive
    // it; ads in turn is built on queue. The remote-config slot stays null.
    Analytics() : storeScope(store), services(nullptr, &recording, &ads) {}
    void SetUp() override {
        test::SeedGameRandom();
        levels = std::vector<game::flow::LevelInfo>(1);
        // This number is what the handlers report as "level", so the expected lists below hold 4.
        levels[0].Number = 4;
        game::flow::LevelManager::Init(levels);
        game::flow::LevelManager::SetCurrentLevel(levels[0]);
        auto f = std::make_shared<game::feet::FootData>();
        f->ID = "boot";
        foots = {f};
        game::feet::FootManager::Init(foots);
    }
    void TearDown() override { test::SeedGameRandom(); }

    test::TestWorld world;
    engine::store::MemoryStore store;
    engine::store::Store::Scope storeScope;
    engine::services::testing::RecordingAnalytics recording;
    engine::services::MainThreadQueue queue;
    engine::services::testing::ScriptedAds ads{queue};
    engine::services::Services::Scope services;
    std::vector<game::flow::LevelInfo> levels;
    std::vector<game::feet::FootRef> foots;
};

TEST_F(Analytics, EveryEventOnceWithItsParametersInOrderAndType) {
    EventManager::Init();
    EventManager::Init();  // a second start-up scene doubles nothing
    // Finish and death are raised at 3.5, the resurrection at 7.25. The two times show that a
    // handler reads the game time when its event is raised, not at Init().
    GameManager::SetGameTime(3.5f);
    GameManager::OnFinish().Raise();
    game::player::Player::OnPlayerDead().Raise();
    GameManager::SetGameTime(7.25f);
    game::player::Player::OnPlayerResurrect().Raise();
    game::ui::ShopView::OnShopViewOpen().Raise();
    // The first rewarded ad is answered with false and the second with true, so two openings give
    // a single ad_foot_random in the expected names.
    ads.ScriptRewarded({false, true});
    game::feet::FootManager::OpenRandomByAd(game::feet::FootTierType::Common);  // skipped: no event
    world.Step();  // the answer comes on a later frame
    queue.Pump();
    game::feet::FootManager::OpenRandomByAd(game::feet::FootTierType::Common);
    world.Step();
    queue.Pump();
    game::ui::FinishView::OnAdGetBonus().Raise();
    // Direct sends carry the caller's own parameters: 9.0 arrives although the game time stands at
    // 7.25.
    EventManager::Send("ad_get_random_weapon", {{"level", std::int32_t{4}}, {"time", 9.0f}});
    EventManager::Send("review_send", {{"stars", std::int32_t{5}}});

    // Stars and killed are taken from the finish data instead of being written out. The game time
    // has moved on to 7.25 by now, yet d.currentGameTime must still match what the finish event
    // reported.
    const game::flow::GameFinishData d = GameManager::GetFinishData();
    const std::vector<std::string> names = {"game_level_finish", "game_player_dead", "game_player_resurrect", "game_open_shop",
                                            "ad_foot_random", "ad_get_bonus", "ad_get_random_weapon", "review_send"};
    EXPECT_EQ(recording.Names(), names);
    const auto& e = recording.Events();
    ASSERT_EQ(e.size(), names.size());
    EXPECT_EQ(e[0].parameters, (NamedValues{{"level", std::int32_t{4}}, {"time", d.currentGameTime}, {"stars", d.stars},
                                            {"killed", d.killedEntity}}));
    EXPECT_EQ(e[1].parameters, (NamedValues{{"level", std::int32_t{4}}, {"time", 3.5f}}));
    EXPECT_EQ(e[2].parameters, (NamedValues{{"level", std::int32_t{4}}, {"time", 7.25f}}));
    // Indices 3 to 5 are game_open_shop, ad_foot_random and ad_get_bonus, which are sent by name
    // alone.
    for (int i : {3, 4, 5}) EXPECT_FALSE(e[static_cast<std::size_t>(i)].hasParameters) << names[static_cast<std::size_t>(i)];
    EXPECT_NE(e[1].parameters[0].value.As<std::int32_t>(), nullptr) << "level is an integer";
    EXPECT_NE(e[1].parameters[1].value.As<float>(), nullptr) << "time is a float";
    EXPECT_NE(e[7].parameters[0].value.As<std::int32_t>(), nullptr);
}

TEST_F(Analytics, AFailingServiceStopsNeitherTheFinishNorAnythingElse) {
    ThrowingAnalytics failing;
    engine::services::Services::SetAnalytics(&failing);
    EventManager::Init();
    Later later;  // the interstitial policy and the finish screen subscribe after analytics
    GameManager::OnFinish().Add<&Later::On>(&later);
    EXPECT_NO_THROW(GameManager::OnFinish().Raise());
    EXPECT_NO_THROW(game::player::Player::OnPlayerDead().Raise());
    EXPECT_NO_THROW(game::ui::ShopView::OnShopViewOpen().Raise());
    EXPECT_NO_THROW(EventManager::Send("review_send", {{"stars", std::int32_t{4}}}));
    EXPECT_EQ(later.n, 1);
    // Finish, death, shop and the direct send make one report each. A handler subscribed twice by
    // the repeated Init() calls of this process would push the count past 4.
    EXPECT_EQ(failing.calls, 4);
    // The event and the service slot outlast this test while later and failing are locals, so the
    // subscription is removed and recording put back before they go; otherwise the next raise
    // could reach a dead object.
    GameManager::OnFinish().Remove<&Later::On>(&later);
    engine::services::Services::SetAnalytics(&recording);
}

}  // namespace
