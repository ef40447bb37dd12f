// A headless play is a function of its seed and its input alone: the bot plays level 3 twice on
// one seed, the second time beside two busy threads and with frames that stall the main
// thread, and both plays pass through the same states frame for frame and end alike.
#include "app/footfall/Application.h"
#include "app/footfall/PlayDriver.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/flow/GameManager.h"
#include "tests/support/GameRandom.h"
#include "tests/support/SourceDir.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Hashes every game frame; a stalling script sleeps on some frames first.
class Hashes final : public footfall::FrameScript {
public:
    explicit Hashes(bool stall) : _stall(stall) {}
    std::vector<std::uint64_t> byFrame;

    void BeforeFrame(int frame, engine::World&) override {
        if (!_stall || frame % 13 != 0) return;
        // Longer than the longest frame step now and then: a real clock would show it.
        std::this_thread::sleep_for(std::chrono::milliseconds(frame % 97 == 0 ? 150 : 10));
    }
    void AfterFrame(int, engine::World& world) override {
        if (game::flow::GameManager::Player && world.ActiveScene().Name() == "1_Game")
            byFrame.push_back(footfall::PlayDriver::StateHash(world, _entities));
    }

private:
    bool _stall;
    std::vector<game::combat::Entity*> _entities;
};

std::vector<std::uint64_t> Play(bool underLoad) {
    test::TempDir scratch("footfall-sameseed");
    footfall::Options options;
    options.headless = true;
    options.bot = true;
    options.level = 3;
    options.seed = 7;
    options.dataDir = (scratch / "data").string();
    options.contentDir = test::ContentDir().string();
    std::atomic<bool> stop{false};
    std::vector<std::thread> load;
    if (underLoad)
        for (int i = 0; i < 2; ++i)
            load.emplace_back([&stop] {
                volatile std::uint64_t x = 1;
                while (!stop.load(std::memory_order_relaxed)) x = x * 6364136223846793005ull + 1;
            });
    Hashes script(underLoad);
    test::SeedGameRandom();
    const int code = footfall::RunGame(options, &script);
    test::SeedGameRandom();
    stop = true;
    for (auto& t : load) t.join();
    EXPECT_EQ(code, 0);
    return script.byFrame;
}

}  // namespace

TEST(SameSeedRun, LoadAndStalledFramesChangeNothingInAHeadlessPlay) {
    const std::vector<std::uint64_t> quiet = Play(false);
    const std::vector<std::uint64_t> loaded = Play(true);
    ASSERT_GT(quiet.size(), 600u) << "the bot played the level";
    const auto [a, b] = std::mismatch(quiet.begin(), quiet.end(), loaded.begin(), loaded.end());
    EXPECT_TRUE(a == quiet.end() && b == loaded.end())
        << "the plays part at game frame " << (a - quiet.begin()) + 1 << " of " << quiet.size() << " and " << loaded.size();
}
