// The touch controls, the camera rig and the merged desktop input, driven through the real input
// system and UI event system with the game's own touch-controls and player templates.
#include "engine/audio/AudioLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Rotation.h"
#include "engine/math/VectorMath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/AdOverlay.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "engine/types/EngineTypes.h"
#include "engine/ui/InputButton.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "game/flow/GameManager.h"
#include "game/options/OptionsManager.h"
#include "game/player/CameraControl.h"
#include "game/player/InputArea.h"
#include "game/player/InputAxes.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/player/UIInputHandler.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

using namespace game::player;
using engine::Object;
using engine::input::EventType;
using engine::input::InputEvent;
using engine::input::Key;
using engine::input::MouseButton;
using engine::input::PointerKind;
using game::options::OptionsManager;
namespace math = engine::math;

namespace {

std::filesystem::path Content() {
    const char* root = std::getenv("FOOTFALL_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".") / "content";
}

// The game's content with every engine and game type, loaded once for the suite.
engine::data::Assets& GameAssets() {
    static engine::data::TypeRegistry types;
    static std::shared_ptr<engine::data::Assets> assets = [] {
        engine::RegisterEngineTypes(types);
        game::RegisterGameTypes(types);
        engine::physics::Physics::ApplySettings(engine::physics::PhysicsSettings::Load(Content() / "settings/physics.json"));
        // The player's foot names its sounds: the clips must be known whichever test runs first.
        if (engine::audio::AudioLibrary::Shared().Size() == 0) engine::audio::AudioLibrary::Shared().LoadFolder(Content() / "audio");
        return engine::data::Assets::OpenFolder(Content(), types);
    }();
    return *assets;
}

// Events handed to the input system a frame's worth at a time; relative mouse mode is granted.
class ScriptedSource final : public engine::input::EventSource {
public:
    std::vector<InputEvent> next;
    bool relative = false;
    void Poll(std::vector<InputEvent>& out) override {
        out.insert(out.end(), next.begin(), next.end());
        next.clear();
    }
    bool SetRelativeMouse(bool on) override {
        relative = on;
        return on;
    }
};

InputEvent Touch(EventType type, std::int64_t finger, float x, float y) {
    InputEvent e;
    e.type = type;
    e.pointer = PointerKind::Touch;
    e.finger = finger;
    e.position = {x, y};
    return e;
}

InputEvent KeyEvent(EventType type, Key key) {
    InputEvent e;
    e.type = type;
    e.key = key;
    return e;
}

InputEvent MouseEvent(EventType type, glm::vec2 at, glm::vec2 delta = glm::vec2(0.0f)) {
    InputEvent e;
    e.type = type;
    e.pointer = PointerKind::Mouse;
    e.mouseButton = MouseButton::Left;
    e.position = at;
    e.delta = delta;
    return e;
}

// Runs a check inside the per-frame hooks, where the game's readers sample the controls.
class Probe final : public engine::Component {
public:
    std::function<void()> each;
    void OnUpdate() override {
        if (each) each();
    }
};

// A look source for the camera alone.
class FixedLook final : public engine::Component, public engine::input::InputSource {
public:
    glm::vec2 look{0.0f};
    bool GetBool(std::string_view) const override { return false; }
    float GetFloat(std::string_view) const override { return 0.0f; }
    glm::vec2 GetVector2(std::string_view a) const override { return a == "Camera" ? look : glm::vec2(0.0f); }
};

class Controls : public ::testing::Test {
protected:
    Controls() {
        w.AddSystem(&input);
        w.AddSystem(&ui);
        ui.SetPointerSource(&input);
        ui.SetScreenSize({1280.0f, 720.0f});
        engine::Time::SetScale(1.0f);
    }
    ~Controls() override {
        w.RemoveSystem(&ui);
        w.RemoveSystem(&input);
    }

    // The touch controls, a floor and the player, as the game scene has them.
    void Stage() {
        controls = GameAssets().LoadTemplate("templates/ui/touch_controls.json")->Instantiate(w);
        handler = controls->GetComponent<UIInputHandler>();
        moveRegion = controls->GetTransform().Find("MoveRegion")->GetObject().GetComponent<InputAxes>();
        lookRegion = controls->GetTransform().Find("LookRegion")->GetObject().GetComponent<InputArea>();
        Object* floor = w.CreateObject("Floor");
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::physics::BoxCollider>()->size = {60, 1, 60};
        player = GameAssets().LoadTemplate("templates/player.json")->Instantiate(w, glm::vec3(0.0f), math::Identity());
        playerInput = player->GetComponent<PlayerInput>();
        camera = w.FindWithTag("MainCamera")->GetComponent<CameraControl>();
        probe = w.CreateObject("Probe")->AddComponent<Probe>();
        w.Step();
    }
    void Frame(std::vector<InputEvent> events = {}) {
        source.next = std::move(events);
        w.Step();
    }
    float CameraYaw() const { return math::EulerAngles(camera->GetTransform().Rotation()).y; }

    engine::store::MemoryStore store;
    engine::store::Store::Scope scope{store};
    ScriptedSource source;
    engine::input::InputSystem input{source};
    test::TestWorld w{0.02f};
    engine::physics::PhysicsWorld physics{w};
    engine::ui::UiSystem ui{w};

    Object* controls = nullptr;
    UIInputHandler* handler = nullptr;
    InputAxes* moveRegion = nullptr;
    InputArea* lookRegion = nullptr;
    Object* player = nullptr;
    PlayerInput* playerInput = nullptr;
    CameraControl* camera = nullptr;
    Probe* probe = nullptr;
};

}  // namespace

TEST(DeadZone, BothModesAtTheBoundary) {
    struct Case {
        DeadZoneMode mode;
        glm::vec2 in, out;
    } cases[] = {
        {DeadZoneMode::Radial, {0.2f, 0.0f}, {0.0f, 0.0f}},     // not past the zone
        {DeadZoneMode::Radial, {0.21f, 0.0f}, {0.21f, 0.0f}},   // passed unscaled
        {DeadZoneMode::Radial, {0.15f, 0.15f}, {0.15f, 0.15f}}, // the length counts, not the axes
        {DeadZoneMode::PerAxis, {0.5f, 0.1f}, {0.5f, 0.0f}},
        {DeadZoneMode::PerAxis, {0.15f, 0.15f}, {0.0f, 0.0f}},
        {DeadZoneMode::PerAxis, {-0.2f, -0.9f}, {0.0f, -0.9f}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InputAxes::ApplyDeadZone(c.in, c.mode, 0.2f), c.out) << c.in.x << ", " << c.in.y;
}

TEST_F(Controls, JoystickShowsUnderTheFingerClampsToItsRimAndGlidesBackAfterRelease) {
    Stage();
    Object& frame = moveRegion->frame->GetObject();
    EXPECT_FALSE(frame.ActiveSelf()) << "hidden until a drag";
    Frame({Touch(EventType::PointerDown, 5, 300, 300)});
    Frame({Touch(EventType::PointerMove, 5, 315, 300)});  // past the drag threshold
    EXPECT_TRUE(frame.ActiveSelf());
    EXPECT_EQ(moveRegion->frame->AnchoredPosition(), glm::vec2(315 - 320, 300 - 360)) << "under the finger";
    Frame({Touch(EventType::PointerMove, 5, 715, 300)});  // 200 units more, far past the rim
    EXPECT_EQ(handler->GetVector2("Move"), glm::vec2(1, 0));
    EXPECT_EQ(moveRegion->joystick->AnchoredPosition(), glm::vec2(50, 0));
    Frame();  // still held: the knob stays at the rim
    EXPECT_EQ(moveRegion->joystick->AnchoredPosition(), glm::vec2(50, 0));

    Frame({Touch(EventType::PointerUp, 5, 715, 300)});
    EXPECT_FALSE(frame.ActiveSelf());
    // Back to rest by 10/s × 0.02 s per frame: the excess of the drag is dropped at once.
    float expected = 50.0f * 0.8f;
    EXPECT_NEAR(moveRegion->joystick->AnchoredPosition().x, expected, 1e-3f);
    for (int i = 0; i < 12; ++i) {
        Frame();
        expected *= 0.8f;
        EXPECT_NEAR(moveRegion->joystick->AnchoredPosition().x, expected, 1e-3f);
        const float n = expected / 50.0f;
        EXPECT_NEAR(handler->GetVector2("Move").x, n > 0.2f + 1e-4f ? n : 0.0f, 1e-3f) << "frame " << i;
    }
}

TEST_F(Controls, LookDragFadesAndOneStepTurnsByTheSensitivity) {
    Stage();
    OptionsManager::CameraSensitivity(0.5f);
    Frame({Touch(EventType::PointerDown, 1, 900, 500)});
    Frame({Touch(EventType::PointerMove, 1, 920, 500)});
    Frame({Touch(EventType::PointerMove, 1, 930, 500)});  // 10 pixels: 10 × 0.5 × 0.2
    EXPECT_EQ(handler->GetVector2("Camera"), glm::vec2(1, 0));
    const float before = CameraYaw();
    Frame();  // the step reads (1, 0); the frame then fades it
    EXPECT_NEAR(CameraYaw() - before, 180.0f * 0.02f * 0.5f, 1e-3f);
    EXPECT_NEAR(handler->GetVector2("Camera").x, 0.8f, 1e-5f);
    Frame();
    EXPECT_NEAR(handler->GetVector2("Camera").x, 0.64f, 1e-5f);
    // A drag that wanders out of the region gives nothing.
    Frame({Touch(EventType::PointerMove, 1, 500, 500)});
    EXPECT_NEAR(handler->GetVector2("Camera").x, 0.512f, 1e-5f);
}

TEST_F(Controls, ATapOnTheKickAreaPressesKickForItsFrameOnlyEvenWhenCutShort) {
    Stage();
    std::vector<bool> seen;
    probe->each = [&] { seen.push_back(playerInput->GetBool("Kick")); };
    auto* kick = lookRegion->inputButton.Get();

    Frame({Touch(EventType::PointerDown, 1, 1115, 165), Touch(EventType::PointerUp, 1, 1115, 165)});
    Frame();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));

    // A second press in the same frame, outside the kick area, stops the first tap's routine.
    seen.clear();
    Frame({Touch(EventType::PointerDown, 1, 1115, 165), Touch(EventType::PointerDown, 2, 800, 500)});
    EXPECT_FALSE(kick->Value()) << "let go at the end of its frame";
    Frame({Touch(EventType::PointerUp, 1, 1115, 165), Touch(EventType::PointerUp, 2, 800, 500)});
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));

    // The region leaving play in the middle of a tap.
    seen.clear();
    probe->each = [&] {
        seen.push_back(playerInput->GetBool("Kick"));
        if (seen.size() == 1) lookRegion->GetObject().SetActive(false);
    };
    Frame({Touch(EventType::PointerDown, 3, 1115, 165)});
    EXPECT_FALSE(kick->Value());
    probe->each = nullptr;
    lookRegion->GetObject().SetActive(true);
    Frame({Touch(EventType::PointerUp, 3, 1115, 165)});
    Frame();
    EXPECT_FALSE(playerInput->GetBool("Kick"));
}

TEST_F(Controls, TwoFingersWalkAndTurnAtOnce) {
    Stage();
    std::vector<std::pair<glm::vec2, glm::vec2>> seen;
    probe->each = [&] { seen.push_back({playerInput->GetVector2("Move"), playerInput->GetVector2("Camera")}); };
    const glm::vec3 start = player->GetTransform().Position();
    const float yaw = CameraYaw();
    Frame({Touch(EventType::PointerDown, 10, 300, 300), Touch(EventType::PointerDown, 20, 900, 400)});
    for (int i = 1; i <= 20; ++i)
        Frame({Touch(EventType::PointerMove, 10, 300, 300 + 40.0f * static_cast<float>(i)),
               Touch(EventType::PointerMove, 20, 900 + 12.0f * static_cast<float>(i), 400)});
    bool both = false;
    for (const auto& [move, look] : seen) both = both || (move.y > 0.9f && look.x > 0.5f);
    EXPECT_TRUE(both) << "walking and looking in the same frame";
    const float turned = math::DeltaAngle(yaw, CameraYaw());
    EXPECT_GT(turned, 20.0f);
    // The brain walks along the turned view: forward and to the right.
    const glm::vec3 moved = player->GetTransform().Position() - start;
    EXPECT_GT(moved.z, 0.5f);
    EXPECT_GT(moved.x, 0.05f);
}

TEST_F(Controls, NamesResolveJoystickFirstAndUnknownNamesReadEmpty) {
    Stage();
    lookRegion->actionName = "Move";  // the same name on both kinds
    engine::LogCapture log;
    UIInputHandler* again = w.CreateObject("Again")->AddComponent<UIInputHandler>();
    EXPECT_TRUE(log.Lines().empty());
    Frame({Touch(EventType::PointerDown, 1, 300, 300)});
    Frame({Touch(EventType::PointerMove, 1, 300, 400)});
    Frame({Touch(EventType::PointerDown, 2, 900, 400), Touch(EventType::PointerMove, 1, 300, 410)});
    Frame({Touch(EventType::PointerMove, 2, 1000, 400)});
    EXPECT_EQ(again->GetVector2("Move"), moveRegion->AxesValue());
    EXPECT_EQ(again->GetVector2("Nothing"), glm::vec2(0.0f));
    EXPECT_FALSE(again->GetBool("Nothing"));
    EXPECT_EQ(again->GetFloat("Move"), 0.0f);

    // A second joystick under a taken name is an authoring error; the first one stays.
    auto* twin = GameAssets().LoadTemplate("templates/ui/touch_controls.json")->Instantiate(w);
    (void)twin;
    UIInputHandler* third = w.CreateObject("Third")->AddComponent<UIInputHandler>();
    EXPECT_TRUE(log.Contains("Joystick 'Move' on 'MoveRegion': the action name is already taken by 'MoveRegion'"))
        << (log.Lines().empty() ? "" : log.Lines().front());
    EXPECT_EQ(third->inputAxes.at("Move").Get(), moveRegion);
}

TEST_F(Controls, DesktopDevicesMergeWithTheTouchControlsIntoLengthOne) {
    Stage();
    InputEvent pad;
    pad.type = EventType::GamepadAdded;
    pad.gamepad = 7;
    InputEvent stick;
    stick.type = EventType::GamepadAxisMoved;
    stick.gamepad = 7;
    stick.axis = engine::input::GamepadAxis::LeftX;
    stick.value = 1.0f;
    Frame({pad, stick, KeyEvent(EventType::KeyDown, Key::W)});
    const glm::vec2 both = playerInput->GetVector2("Move");
    EXPECT_NEAR(both.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(both.y, std::sqrt(0.5f), 1e-5f);
    // Joystick right with the D key and the stick: still length 1.
    Frame({KeyEvent(EventType::KeyUp, Key::W), KeyEvent(EventType::KeyDown, Key::D),
           Touch(EventType::PointerDown, 1, 300, 300)});
    Frame({Touch(EventType::PointerMove, 1, 500, 300)});
    EXPECT_EQ(playerInput->GetVector2("Move"), glm::vec2(1, 0));

    // Kick from Space, the south button and the right trigger.
    EXPECT_FALSE(playerInput->GetBool("Kick"));
    Frame({KeyEvent(EventType::KeyDown, Key::Space)});
    EXPECT_TRUE(playerInput->GetBool("Kick"));
    InputEvent trigger = stick;
    trigger.axis = engine::input::GamepadAxis::RightTrigger;
    trigger.value = 0.8f;
    Frame({KeyEvent(EventType::KeyUp, Key::Space), trigger});
    EXPECT_TRUE(playerInput->GetBool("Kick"));
    trigger.value = 0.2f;
    Frame({trigger});
    EXPECT_FALSE(playerInput->GetBool("Kick"));
}

TEST_F(Controls, MouseLookHoldsTheMouseWhilePlayingAndTurnsByTheMotionWhateverTheFrameRate) {
    Stage();
    EXPECT_TRUE(input.RelativeMouse()) << "held while the level runs";
    EXPECT_TRUE(playerInput->MouseCaptured());
    // 250 pixels right over frames of 5 ms (a physics step every fourth frame).
    const float yaw = CameraYaw();
    for (int i = 0; i < 10; ++i) {
        source.next = {MouseEvent(EventType::PointerMove, {0, 0}, {25, 0})};
        w.Step(1, 0.005f);
    }
    w.Step(8, 0.005f);
    EXPECT_NEAR(math::DeltaAngle(yaw, CameraYaw()), 250.0f * playerInput->mouseSens * 180.0f, 1e-2f);

    // Invert look flips the vertical turn; the mouse then tilts the view down.
    OptionsManager::InvertLook(true);
    Frame({MouseEvent(EventType::PointerMove, {0, 0}, {0, 40})});
    Frame();
    EXPECT_GT(math::Angle(camera->GetTransform().Forward(), math::kUp), 90.5f);

    // While held the mouse is no pointer: a click kicks instead of pressing the look region.
    Frame({MouseEvent(EventType::PointerDown, {1115, 165})});
    EXPECT_TRUE(playerInput->GetBool("Kick"));
    EXPECT_EQ(ui.Events().HeldPointers(), 0u);
    Frame({MouseEvent(EventType::PointerUp, {1115, 165})});

    // Esc lets go; moving the mouse then turns nothing, and a click takes it back without kicking.
    Frame({KeyEvent(EventType::KeyDown, Key::Escape)});
    EXPECT_FALSE(input.RelativeMouse());
    const float still = CameraYaw();
    Frame({MouseEvent(EventType::PointerMove, {640, 400}, {300, 0})});
    Frame();
    EXPECT_FLOAT_EQ(CameraYaw(), still);
    Frame({MouseEvent(EventType::PointerDown, {640, 400})});
    EXPECT_TRUE(input.RelativeMouse());
    EXPECT_FALSE(playerInput->GetBool("Kick"));
    Frame({MouseEvent(EventType::PointerUp, {640, 400})});

    // Losing focus lets go too; a paused game never takes the mouse.
    InputEvent blur;
    blur.type = EventType::FocusLost;
    Frame({blur});
    EXPECT_FALSE(input.RelativeMouse());
    InputEvent focus;
    focus.type = EventType::FocusGained;
    Frame({focus});
    EXPECT_FALSE(input.RelativeMouse()) << "waits for a click";
    game::flow::GameManager::Pause();
    Frame({MouseEvent(EventType::PointerDown, {640, 400})});
    Frame({MouseEvent(EventType::PointerUp, {640, 400})});
    EXPECT_FALSE(input.RelativeMouse());
}

// An advertisement shown over a running level (the random-gun video) is closed with the mouse:
// while it shows the mouse is a pointer again and a click kicks nothing; the level takes it back after.
TEST_F(Controls, AnAdvertisementOverTheLevelHasTheMouse) {
    Stage();
    ASSERT_TRUE(input.RelativeMouse());
    auto& overlay = engine::services::AdOverlay::Ensure(w);
    bool closed = false;
    ASSERT_TRUE(overlay.Begin(engine::services::AdKind::Interstitial, 5.0f, 0.0f, [&](bool) { closed = true; }));
    Frame();
    EXPECT_FALSE(input.RelativeMouse());
    EXPECT_FALSE(playerInput->MouseCaptured());
    Frame({MouseEvent(EventType::PointerDown, {640, 400})});
    EXPECT_FALSE(playerInput->GetBool("Kick"));
    Frame({MouseEvent(EventType::PointerUp, {640, 400})});
    overlay.Close();
    EXPECT_TRUE(closed);
    Frame();
    EXPECT_TRUE(input.RelativeMouse()) << "the level has the mouse again";
}

// The dead player kicks nothing (the enemies dance in reach behind the death screen); back to life, it kicks.
TEST_F(Controls, TheDeadPlayerDoesNotKick) {
    Stage();
    auto* self = player->GetComponent<game::player::Player>();
    self->SetHealth(0.0f);
    Frame({KeyEvent(EventType::KeyDown, Key::Space), Touch(EventType::PointerDown, 2, 1115, 165)});
    EXPECT_FALSE(playerInput->GetBool("Kick")) << "Space and the kick area";
    self->Resurrect();
    Frame();
    EXPECT_TRUE(playerInput->GetBool("Kick"));
}

TEST_F(Controls, WithMouseLookOffTheMouseIsTheTouchControlsFinger) {
    OptionsManager::MouseLook(false);
    Stage();
    EXPECT_FALSE(input.RelativeMouse());
    std::vector<bool> kicks;
    probe->each = [&] { kicks.push_back(playerInput->GetBool("Kick")); };
    Frame({MouseEvent(EventType::PointerDown, {1115, 165})});
    Frame({MouseEvent(EventType::PointerUp, {1115, 165})});
    EXPECT_EQ(kicks, (std::vector<bool>{true, false})) << "a tap on the kick area, once";
    Frame({MouseEvent(EventType::PointerDown, {300, 300})});
    Frame({MouseEvent(EventType::PointerMove, {300, 400})});
    EXPECT_EQ(playerInput->GetVector2("Move"), glm::vec2(0, 1));
    // Switching it on during play takes the mouse at once.
    OptionsManager::MouseLook(true);
    Frame();
    EXPECT_TRUE(input.RelativeMouse());
}

TEST_F(Controls, LeftHandedLayoutSwapsTheRegions) {
    Stage();
    auto& moveRect = *moveRegion->GetObject().GetComponent<engine::ui::RectTransform>();
    OptionsManager::LeftHanded(true);
    EXPECT_EQ(moveRect.AnchorMin(), glm::vec2(0.5f, 0.0f));
    EXPECT_EQ(moveRect.AnchorMax(), glm::vec2(1.0f, 1.0f));
    Frame({Touch(EventType::PointerDown, 1, 300, 300)});
    Frame({Touch(EventType::PointerMove, 1, 300, 400)});
    EXPECT_EQ(handler->GetVector2("Move"), glm::vec2(0.0f)) << "the left half looks now";
    EXPECT_GT(handler->GetVector2("Camera").y, 0.0f);
    Frame({Touch(EventType::PointerUp, 1, 300, 400)});
    // The kick area moved to the bottom left.
    std::vector<bool> kicks;
    probe->each = [&] { kicks.push_back(handler->GetBool("Kick")); };
    Frame({Touch(EventType::PointerDown, 2, 165, 165)});
    EXPECT_EQ(kicks, (std::vector<bool>{true}));
    OptionsManager::LeftHanded(false);
    EXPECT_EQ(moveRect.AnchorMax(), glm::vec2(0.5f, 1.0f));
}

// The camera rig alone, on a code-built character.
class Rig : public ::testing::Test {
protected:
    Rig() {
        engine::Time::SetScale(1.0f);
    }

    CameraControl* Make(bool withTarget = true, bool withBody = true) {
        target = w.CreateObject("Character");
        target->GetTransform().SetPosition({1, 0, 2});
        if (withBody) target->AddComponent<engine::physics::CharacterBody>()->height = 1.8f;
        Object* holder = w.CreateObject("Holder");
        Object* cam = w.CreateObject("Camera", &holder->GetTransform());
        cam->SetActive(false);
        look = cam->AddComponent<FixedLook>();
        auto* c = cam->AddComponent<CameraControl>();
        if (withTarget) c->targetTransform = target;
        c->initialPitch = 0.0f;
        c->offsetFromHead = {0, -0.2f, 0.1f};
        cam->SetActive(true);
        return c;
    }
    float AngleToUp(const CameraControl& c) const {
        return math::Angle(c.GetTransform().Forward(), target->GetTransform().Up());
    }

    engine::store::MemoryStore store;
    engine::store::Store::Scope scope{store};
    test::TestWorld w{0.02f};
    engine::physics::PhysicsWorld physics{w};
    Object* target = nullptr;
    FixedLook* look = nullptr;
};

TEST_F(Rig, PitchStopsEightyDegreesEitherSideOfTheHorizon) {
    CameraControl* c = Make();
    EXPECT_EQ(c->GetTransform().Parent(), nullptr) << "detached from its parent";
    look->look = {0, -1000};  // dragging down hard
    w.Step(3);
    EXPECT_NEAR(AngleToUp(*c), 170.0f, 1e-2f);
    look->look = {0, 1000};
    w.Step(3);
    EXPECT_NEAR(AngleToUp(*c), 10.0f, 1e-2f);
    look->look = {0, 0.5f};  // upward input at the limit changes nothing
    w.Step();
    EXPECT_NEAR(AngleToUp(*c), 10.0f, 1e-2f);
    look->look = {0, -1};
    w.Step();
    EXPECT_NEAR(AngleToUp(*c), 10.0f + 3.6f, 1e-2f);
    // Turning while tilted never rolls the view: its right stays level.
    look->look = {3, 0.5f};
    w.Step(20);
    EXPECT_NEAR(c->GetTransform().Right().y, 0.0f, 1e-5f);
}

TEST_F(Rig, YawTurnsAboutTheCharactersUpScaledBySensitivityAndSitsAtTheHead) {
    OptionsManager::CameraSensitivity(2.0f);
    CameraControl* c = Make();
    // A character standing on a wall: its up is world −x.
    target->GetTransform().SetRotation(math::Euler(0, 0, 90));
    w.Step();  // the first step follows the new up
    const glm::vec3 up = target->GetTransform().Up();
    EXPECT_NEAR(math::Angle(c->GetTransform().Up(), up), 0.0f, 1e-2f);
    const glm::vec3 before = c->GetTransform().Forward();
    look->look = {1, 0};
    w.Step();
    const glm::vec3 after = c->GetTransform().Forward();
    EXPECT_NEAR(math::Angle(before, after), 3.6f * 2.0f, 1e-2f);
    EXPECT_NEAR(math::SignedAngle(before, after, up), 7.2f, 1e-2f) << "about the character's up";
    EXPECT_NEAR(glm::dot(after, up), 0.0f, 1e-5f);
    const glm::vec3 head = target->GetTransform().Position() + up * 1.8f + target->GetTransform().Rotation() * glm::vec3(0, -0.2f, 0.1f);
    EXPECT_TRUE(math::Approximately(c->GetTransform().Position(), head));
    ASSERT_NE(c->ViewReference(), nullptr);
    EXPECT_EQ(c->ViewReference()->Name(), "Camera referece");
    EXPECT_TRUE(math::Approximately(c->ViewReference()->GetTransform().Position(), head));

    // Paused: no physics steps, so the view stands still.
    engine::Time::SetScale(0.0f);
    w.Step(2);
    EXPECT_TRUE(math::Approximately(c->GetTransform().Forward(), after));
    engine::Time::SetScale(1.0f);
    // The target going away disables the rig.
    w.Destroy(target);
    w.Step(2);
    EXPECT_FALSE(c->Enabled());
}

TEST_F(Rig, AMissingTargetOrBodyIsLoggedAndDisablesTheRig) {
    struct Case {
        bool target, body;
        const char* line;
    } cases[] = {
        {false, true, "The target graphics object is not active and enabled."},
        {true, false, "The character actor component is null, or it is not active/enabled."},
    };
    for (const Case& k : cases) {
        engine::LogCapture log;
        CameraControl* c = Make(k.target, k.body);
        EXPECT_TRUE(log.Contains(k.line)) << k.line;
        EXPECT_FALSE(c->Enabled());
        EXPECT_EQ(c->ViewReference(), nullptr);
        w.Step();
    }
}
