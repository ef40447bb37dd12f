// The bot in a real window, where advertisements are the desktop overlay a person closes: on
// level 6, out of bullets and with no foe about, it takes the random-gun video, lets it play to
// its end, closes it and gets the gun; no card is left up. Its recording then replays in a window
// of its size through every state the play passed through, the video and its close included.
#include "app/footfall/Application.h"
#include "app/footfall/PlayDriver.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/services/AdOverlay.h"
#include "game/flow/GameManager.h"
#include "tests/support/GameRandom.h"
#include "tests/support/SourceDir.h"
#include "tests/support/TempDir.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Hashes every game frame and follows the overlay's shows.
class Watch final : public footfall::FrameScript {
public:
    std::vector<std::uint64_t> hashes;
    int shows = 0;
    int longestShow = 0;  // frames
    bool showingAtEnd = false;

    void AfterFrame(int, engine::World& world) override {
        if (!game::flow::GameManager::Player || world.ActiveScene().Name() != "1_Game") return;
        hashes.push_back(footfall::PlayDriver::StateHash(world, _entities));
        const bool showing = engine::services::AdOverlay::AnyShowing();
        if (showing && !_showing) ++shows;
        _showFrames = showing ? _showFrames + 1 : 0;
        longestShow = std::max(longestShow, _showFrames);
        _showing = showing;
        showingAtEnd = showing;
    }

private:
    bool _showing = false;
    int _showFrames = 0;
    std::vector<game::combat::Entity*> _entities;
};

int Play(footfall::Options options, Watch& watch) {
    options.contentDir = test::ContentDir().string();
    test::SeedGameRandom();
    const int code = footfall::RunGame(options, &watch);
    test::SeedGameRandom();
    return code;
}

TEST(WindowedReplay, TheBotClosesAWatchedVideoAndItsPlayReplays) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
    SDL_Quit();
    test::TempDir scratch("footfall-windowed-replay");
    const std::string recording = (scratch / "level6.rec").string();

    footfall::Options windowed;
    windowed.bot = true;
    windowed.level = 6;
    windowed.seed = 1;
    windowed.botLimit = 17.0f;  // its gun runs dry about nine seconds in; the shipped video lasts five
    windowed.windowWidth = 480;  // small, for a software renderer's sake
    windowed.windowHeight = 270;
    windowed.record = recording;
    windowed.dataDir = (scratch / "windowed").string();
    Watch played;
    ASSERT_EQ(Play(windowed, played), 0);
    ASSERT_GT(played.hashes.size(), 300u);
    EXPECT_GE(played.shows, 1) << "the bot took no video";
    EXPECT_FALSE(played.showingAtEnd) << "a card was left up";
    EXPECT_LT(played.longestShow, 90 * 6) << "a five-second video stayed up for " << played.longestShow << " frames";
    const std::string events = test::ReadBytes(scratch / "windowed" / "events.jsonl");
    EXPECT_NE(events.find("ad_get_random_weapon"), std::string::npos) << "the video was not watched to its end:\n" << events;

    footfall::Options again;
    again.replay = recording;
    again.dataDir = (scratch / "again").string();
    Watch replayed;
    ASSERT_EQ(Play(again, replayed), 0);
    EXPECT_EQ(replayed.shows, played.shows);
    EXPECT_EQ(replayed.hashes, played.hashes);
}

}  // namespace
