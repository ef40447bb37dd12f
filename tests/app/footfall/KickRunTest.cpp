// --level 1 in a real window: the player is set down in front of the first crate, looks down at
// it with the mouse and presses Space. The crate flies off, and the last frame, taken while the
// leg is at full stretch, is written as a screenshot (FOOTFALL_SCREENSHOT_DIR keeps it).
#include "app/footfall/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/GameManager.h"
#include "game/player/Foot.h"
#include "game/player/Player.h"
#include "tests/support/Display.h"
#include "tests/support/GameRandom.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/TempDir.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using game::flow::GameManager;

namespace {

// Plays level 1 through SDL events and checks that one kick sends a crate off along +z. The script
// is a one-way chain of phases: BeforeFrame pushes the input of the current phase, the game runs
// the frame, and AfterFrame reads the world and decides whether to move on. Phases are timed by
// since, which counts their own frames, but the key press goes by the absolute frame number so
// that it keeps its distance from the last frame. The test judges the run by the script's public
// fields once RunGame has returned.
constexpr int kKickFrames = 230;
// 230 - 26 = 204. Frames count from 0, so the last one is 229 and comes 25 frames after the key
// goes down.
constexpr int kSpaceAt = kKickFrames - 26;  // the screenshot falls just after the hit, leg stretched out


class KickScript final : public footfall::FrameScript {
public:
    enum Phase { Loading, TapToRun, Aim, Ready, Kicked };
    Phase phase = Loading;
    int since = 0;
    engine::Ref<engine::physics::Rigidbody> crate;
    glm::vec3 crateStart{0.0f};
    bool foundCrate = false;
    float fastest = 0.0f;
    bool legShown = false;

    // The reset matters: BeforeFrame takes since == 0 as the first frame of a phase, the one that
    // presses the button or looks up the crate.
    void Next(Phase p) {
        phase = p;
        since = 0;
    }

    void BeforeFrame(int frame, engine::World& w) override {
        SDL_Event e{};
        if (phase == TapToRun && since < 2) {
            e.type = since == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 640;
            e.button.y = 360;
            test::PushSdlEvent(e);
        }
        if (phase == Aim) {
            if (since == 0) {
                engine::Object* c = w.Find("Crate1");
                // Without a Crate1 the reference stays null and the run still goes on to its last
                // frame; foundCrate carries the failure to the test.
                crate = c ? c->GetComponent<engine::physics::Rigidbody>() : nullptr;
                foundCrate = crate.Get() != nullptr;
                if (crate) {
                    crateStart = crate->Position();
                    GameManager::Player->GetTransform().SetPosition({crateStart.x, 0.05f, crateStart.z - 1.6f});
                }
            }
            if (since >= 2 && since < 12) {  // 150 pixels down: some 22 degrees at the default sensitivity
                e.type = SDL_MOUSEMOTION;
                e.motion.x = 640;
                e.motion.y = 360;
                e.motion.yrel = 15;
                test::PushSdlEvent(e);
            }
        }
        // Down on frame 204, up on frame 206, whatever the phase is by then.
        if (frame == kSpaceAt || frame == kSpaceAt + 2) {
            e.type = frame == kSpaceAt ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.scancode = SDL_SCANCODE_SPACE;
            test::PushSdlEvent(e);
        }
    }

    void AfterFrame(int frame, engine::World& w) override {
        // Counted before the checks, so since > 5 means six finished frames, and a phase entered
        // below starts its next BeforeFrame at 0.
        ++since;
        if (phase == Loading && w.ActiveScene().Name() == "1_Game" && GameManager::Player && since > 5) Next(TapToRun);
        // The wait past three frames lets both halves of the click go out before the phase can
        // change.
        if (phase == TapToRun && engine::Time::Scale() > 0.0f && since > 3) Next(Aim);
        if (phase == Aim && since > 20) Next(Ready);
        if (frame >= kSpaceAt && phase == Ready) Next(Kicked);
        if (phase == Kicked && crate) {
            // The peak is kept because the crate may have slowed down again by the last frame.
            fastest = std::max(fastest, crate->Velocity().z);
            if (auto* foot = w.FindObjectOfType<game::player::Foot>())
                legShown = legShown || (foot->Render() && foot->Render()->ActiveInHierarchy());
        }
    }
};

}  // namespace

TEST(KickRun, SpaceInFrontOfACrateSendsItFlying) {
    if (const std::string why = test::WhyNoWindow(); !why.empty()) GTEST_SKIP() << "no window can be opened: " << why;
    test::TempDir scratch("footfall-kickrun");
    const char* keep = std::getenv("FOOTFALL_SCREENSHOT_DIR");
    const fs::path shot = (keep ? fs::path(keep) : scratch.Path()) / "kick.png";
    footfall::Options options;
    options.level = 1;
    options.dataDir = (scratch / "data").string();
    const char* root = std::getenv("FOOTFALL_SOURCE_DIR");
    options.contentDir = (fs::path(root ? root : ".") / "content").string();
    options.frames = kKickFrames;
    options.screenshot = shot.string();
    KickScript script;
    test::SeedGameRandom();
    const int code = footfall::RunGame(options, &script);
    test::SeedGameRandom();
    ASSERT_EQ(code, 0);
    ASSERT_EQ(script.phase, KickScript::Kicked) << "the timeline did not reach the kick";
    ASSERT_TRUE(script.foundCrate) << "level 1 has a Crate1";
    EXPECT_TRUE(script.legShown) << "the leg is drawn while it kicks";
    // An impulse of 6 on a mass of 1.5 gives a speed of 4; the bound of 2.5 applies to the z part
    // alone.
    EXPECT_GT(script.fastest, 2.5f) << "the sneaker's 6 of impulse on a crate of 1.5";
    EXPECT_TRUE(fs::exists(shot));
}
