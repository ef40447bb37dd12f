// The game executable's own run of --level 1, driven as a person would drive it: SDL events of a
// mouse click, the keyboard, mouse look and two touch drags pushed into SDL's queue, and the
// world read back after each frame. The last frame, taken during the joystick drag, is written
// as a screenshot (FOOTFALL_SCREENSHOT_DIR keeps it).
#include "app/footfall/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Rotation.h"
#include "engine/math/Scalar.h"
#include "engine/math/VectorMath.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "tests/support/Display.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/TempDir.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using game::flow::GameManager;

namespace {


// Drives level 1 with synthetic mouse, keyboard and touch events and measures how the player and
// camera respond. The free functions each push one event into SDL's queue; Playtest decides when.
// Its BeforeFrame sends the input due at the current frame of the phase, and its AfterFrame takes
// the measurements and steps to the next phase, so each reading is made after the game has handled
// the input. The readings stay in public fields, which the test compares once RunGame has
// returned.
void Key(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    test::PushSdlEvent(e);
}

void MouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    test::PushSdlEvent(e);
}

// The pointer position stays at one point and only the relative motion changes, since that is what
// turns the view while the mouse is held.
void MouseMotion(int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 640;
    e.motion.y = 360;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    test::PushSdlEvent(e);
}

void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;  // 0…1 from the left
    e.tfinger.y = y;  // 0…1 from the top
    test::PushSdlEvent(e);
}

// The timeline: each phase starts when the previous one is done and waits its frames.
class Playtest final : public footfall::FrameScript {
public:
    // The order matters: walking comes before any turn, so it can be checked against +z, and the
    // joystick comes last because its drag must still be going on in the final frame.
    enum Phase { Loading, TapToRun, Walk, MouseLook, TouchLook, Joystick, Done };
    Phase phase = Loading;
    int since = 0;  // frames into the phase
    bool capturedWhileRunning = false;
    glm::vec3 walkFrom{0.0f}, walkTo{0.0f}, stickFrom{0.0f}, stickTo{0.0f};
    float yawBeforeMouse = 0, yawAfterMouse = 0, yawAfterTouch = 0;
    glm::vec3 headingForStick{0.0f};
    int joystickHeld = 0;

    static engine::Transform* Camera(engine::World& w) {
        engine::Object* o = w.FindWithTag("MainCamera");
        return o ? &o->GetTransform() : nullptr;
    }
    static float Yaw(engine::World& w) { return engine::math::EulerAngles(Camera(w)->Rotation()).y; }
    // Dereferences the player, so it may be called only after Loading has seen GameManager::Player
    // set; the first call is in Walk.
    static glm::vec3 Position() { return GameManager::Player->GetTransform().Position(); }

    void Next(Phase p) {
        phase = p;
        since = 0;
    }


    void BeforeFrame(int, engine::World& w) override {
        switch (phase) {
            case TapToRun:
                if (since == 0) MouseButton(SDL_MOUSEBUTTONDOWN, 640, 360);
                if (since == 1) MouseButton(SDL_MOUSEBUTTONUP, 640, 360);
                break;
            case Walk:
                if (since == 0) {
                    walkFrom = Position();
                    Key(SDL_KEYDOWN, SDL_SCANCODE_W);
                }
                // The key is down for 45 frames, and the position is read after frame 60, which
                // gives the player 15 frames to come to rest.
                if (since == 45) Key(SDL_KEYUP, SDL_SCANCODE_W);
                break;
            case MouseLook:
                if (since == 0) yawBeforeMouse = Yaw(w);
                // Ten events of -20 add up to -200; the yaw is read after frame 16, when the last
                // of them has had time to act.
                if (since < 10) MouseMotion(-20, 0);  // 200 pixels to the left
                break;
            case TouchLook:
                if (since == 0) Finger(SDL_FINGERDOWN, 2, 0.75f, 0.5f);
                // The finger slides from 0.75 to 0.75 + 0.005 * 8 = 0.79, the same place where it
                // is lifted one frame later. A different step or count needs a new end point there
                // too.
                if (since >= 1 && since <= 8) Finger(SDL_FINGERMOTION, 2, 0.75f + 0.005f * static_cast<float>(since), 0.5f);
                if (since == 9) Finger(SDL_FINGERUP, 2, 0.79f, 0.5f);
                break;
            case Joystick:
                if (since == 0) Finger(SDL_FINGERDOWN, 1, 0.25f, 0.65f);
                // Goes up from 0.65 to 0.50 in 15 steps and then rests. No FINGERUP follows, so
                // the stick stays pushed until the run ends.
                if (since >= 1 && since <= 15) Finger(SDL_FINGERMOTION, 1, 0.25f, 0.65f - 0.01f * static_cast<float>(since));
                break;
            default:
                break;
        }
    }

    void AfterFrame(int, engine::World& w) override {
        // Rises by exactly one per frame, which is why the equality tests below, such as since ==
        // 60, cannot be skipped over.
        ++since;
        switch (phase) {
            case Loading:
                if (w.ActiveScene().Name() == "1_Game" && GameManager::Player && since > 5) Next(TapToRun);
                break;
            case TapToRun:
                // A time scale above zero shows that the click has closed the start screen and the
                // level is running.
                if (engine::Time::Scale() > 0.0f && since > 3) {
                    const auto* input = engine::input::InputSystem::Current();
                    capturedWhileRunning = input && input->RelativeMouse();
                    Next(Walk);
                }
                break;
            case Walk:
                if (since == 60) {
                    walkTo = Position();
                    Next(MouseLook);
                }
                break;
            case MouseLook:
                if (since == 16) {
                    yawAfterMouse = Yaw(w);
                    Next(TouchLook);
                }
                break;
            case TouchLook:
                if (since == 40) {
                    yawAfterTouch = Yaw(w);
                    const glm::vec3 f = Camera(w)->Forward();
                    // The camera may be tilted, so its direction is flattened onto the floor and
                    // brought back to length 1 before it is compared with the walk.
                    headingForStick = glm::normalize(glm::vec3(f.x, 0.0f, f.z));
                    stickFrom = Position();
                    Next(Joystick);
                }
                break;
            case Joystick:
                if (since == 75) stickTo = Position();
                // Overwritten on each frame, so it ends up as the number of frames the drag
                // lasted.
                joystickHeld = since;
                break;
            default:
                break;
        }
    }
};

}  // namespace

TEST(ScriptedRun, KeyboardMouseAndTouchWalkAndTurnThePlayer) {
    if (const std::string why = test::WhyNoWindow(); !why.empty()) GTEST_SKIP() << "no window can be opened: " << why;
    test::TempDir scratch("footfall-playtest");
    const char* keep = std::getenv("FOOTFALL_SCREENSHOT_DIR");
    const fs::path shot = (keep ? fs::path(keep) : scratch.Path()) / "joystick_drag.png";
    footfall::Options options;
    options.level = 1;
    options.dataDir = (scratch / "data").string();
    const char* root = std::getenv("FOOTFALL_SOURCE_DIR");
    options.contentDir = (fs::path(root ? root : ".") / "content").string();
    // Walk, MouseLook and TouchLook take 60 + 16 + 40 = 116 frames. With the 81 that the joystick
    // needs, 43 are left for loading and the first click.
    options.frames = 240;
    options.screenshot = shot.string();
    Playtest script;
    const int code = footfall::RunGame(options, &script);
    ASSERT_EQ(code, 0);
    // Comes first because in an earlier phase the later fields would still hold their zeros.
    ASSERT_EQ(script.phase, Playtest::Joystick) << "the timeline did not get through";
    // Also ensures that stickTo was written, which happens on frame 75 of the phase.
    ASSERT_GT(script.joystickHeld, 80) << "the screenshot frame must fall inside the drag";

    EXPECT_TRUE(script.capturedWhileRunning) << "mouse look holds the mouse once the level runs";
    // The keyboard walked the player forward down the corridor (+z) for half a second.
    const glm::vec3 walked = script.walkTo - script.walkFrom;
    EXPECT_GT(walked.z, 1.5f);
    // Hardly any sideways drift is allowed, as the view has not been turned yet at this point.
    EXPECT_NEAR(walked.x, 0.0f, 0.05f);
    // 200 pixels of mouse to the left at the default sensitivity.
    EXPECT_NEAR(engine::math::DeltaAngle(script.yawBeforeMouse, script.yawAfterMouse), -200.0f * 0.0008f * 180.0f, 0.2f);
    // The look drag to the right turned it back some way.
    EXPECT_GT(engine::math::DeltaAngle(script.yawAfterMouse, script.yawAfterTouch), 3.0f);
    // The joystick walked along the turned view.
    const glm::vec3 moved = script.stickTo - script.stickFrom;
    EXPECT_GT(glm::length(moved), 1.5f);
    // The direction is measured against the heading saved just before the drag, so walking along
    // the world's axes instead of the view would fail here.
    EXPECT_LT(engine::math::Angle(glm::vec3(moved.x, 0.0f, moved.z), script.headingForStick), 5.0f);
    EXPECT_TRUE(fs::exists(shot));
}
