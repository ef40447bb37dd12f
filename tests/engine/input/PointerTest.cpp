// The pointer model: every finger its own pointer, the mouse one more; deltas per frame; taps
// inside one frame still seen; ids stable while held and the lowest free one for a new finger.
#include "engine/input/InputSystem.h"
#include "engine/input/PointerTracker.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace engine::input;

// The finger number is the platform's own and can be any value; tests look pointers up by the
// small id that the tracker assigns.
InputEvent Touch(EventType type, std::int64_t finger, float x, float y) {
    InputEvent e;
    e.type = type;
    e.pointer = PointerKind::Touch;
    e.finger = finger;
    e.position = {x, y};
    return e;
}

// A move also carries the default Left button, which must not be read as that button being down.
InputEvent Mouse(EventType type, float x, float y, MouseButton b = MouseButton::Left) {
    InputEvent e;
    e.type = type;
    e.pointer = PointerKind::Mouse;
    e.mouseButton = b;
    e.position = {x, y};
    return e;
}

TEST(PointerTracker, TwoSimultaneousTouchesStaySeparate) {
    PointerTracker t;
    t.BeginFrame();
    t.Apply(Touch(EventType::PointerDown, 7001, 100, 100));  // the joystick thumb
    t.Apply(Touch(EventType::PointerDown, 7002, 900, 300));  // the look thumb
    ASSERT_EQ(t.Pointers().size(), 2u);
    // Ids are handed out from 0 in order of arrival, whatever the finger numbers are.
    const int stick = t.Pointers()[0].id, look = t.Pointers()[1].id;
    EXPECT_EQ(stick, 0);
    EXPECT_EQ(look, 1);
    EXPECT_TRUE(t.Find(stick)->pressedThisFrame);
    EXPECT_EQ(t.Find(stick)->delta, glm::vec2(0.0f)) << "no delta in the frame of the press";

    // Both move in one frame, interleaved: each keeps its own position and delta.
    t.BeginFrame();
    t.Apply(Touch(EventType::PointerMove, 7001, 110, 104));
    t.Apply(Touch(EventType::PointerMove, 7002, 880, 330));
    t.Apply(Touch(EventType::PointerMove, 7001, 120, 108));
    EXPECT_EQ(t.Find(stick)->position, glm::vec2(120, 108));
    // The delta covers the whole frame, not the last event: two moves of (10, 4) add up to (20,
    // 8).
    EXPECT_EQ(t.Find(stick)->delta, glm::vec2(20, 8));
    EXPECT_EQ(t.Find(look)->position, glm::vec2(880, 330));
    EXPECT_EQ(t.Find(look)->delta, glm::vec2(-20, 30));
    EXPECT_EQ(t.Find(look)->pressPosition, glm::vec2(900, 300));
    EXPECT_FALSE(t.Find(look)->pressedThisFrame);

    // Lifting the first finger leaves the second alone, with its id.
    t.BeginFrame();
    // A released pointer stays in the list until the next BeginFrame, so code that looks once per
    // frame can still see the release.
    t.Apply(Touch(EventType::PointerUp, 7001, 121, 108));
    EXPECT_TRUE(t.Find(stick)->releasedThisFrame);
    EXPECT_FALSE(t.Find(stick)->pressed);
    EXPECT_TRUE(t.Find(look)->pressed);
    EXPECT_EQ(t.PressedCount(), 1u);
    // A new finger in the same frame does not reuse an id still shown as released.
    t.Apply(Touch(EventType::PointerDown, 7003, 50, 50));
    // Id 0 is still shown as released and 1 is held, so the new finger gets 2. Reusing 0 now would
    // make two pointers answer to one id.
    EXPECT_EQ(t.Pointers().back().id, 2);

    t.BeginFrame();
    EXPECT_EQ(t.Find(stick), nullptr);
    t.Apply(Touch(EventType::PointerDown, 7004, 60, 60));
    EXPECT_EQ(t.Pointers().back().id, 0) << "the lowest free id once the old one is gone";
    // Moves of unknown fingers are ignored.
    t.Apply(Touch(EventType::PointerMove, 9999, 1, 1));
    // The three are fingers 7002, 7003 and 7004; the move of 9999 added none.
    EXPECT_EQ(t.Pointers().size(), 3u);
}

TEST(PointerTracker, ATapInsideOneFrameIsStillSeen) {
    PointerTracker t;
    t.BeginFrame();
    t.Apply(Touch(EventType::PointerDown, 1, 10, 20));
    t.Apply(Touch(EventType::PointerUp, 1, 12, 20));
    ASSERT_EQ(t.Pointers().size(), 1u);
    // This reference points into the tracker's list, so it must not be used after the BeginFrame
    // below, which drops the pointer.
    const Pointer& p = t.Pointers()[0];
    // Both edge flags are set although the pointer is no longer pressed, so code that checks only
    // the held state would miss the tap.
    EXPECT_TRUE(p.pressedThisFrame);
    EXPECT_TRUE(p.releasedThisFrame);
    EXPECT_FALSE(p.pressed);
    t.BeginFrame();
    EXPECT_TRUE(t.Pointers().empty());
}

TEST(PointerTracker, TheMouseIsAPointerWhileAButtonIsDown) {
    PointerTracker t;
    t.BeginFrame();
    t.Apply(Mouse(EventType::PointerMove, 300, 200));
    EXPECT_TRUE(t.Pointers().empty()) << "hovering is not touching";
    EXPECT_TRUE(t.MouseSeen());
    EXPECT_EQ(t.MousePosition(), glm::vec2(300, 200));
    t.Apply(Mouse(EventType::PointerDown, 300, 200));
    t.Apply(Touch(EventType::PointerDown, 5, 700, 100));
    t.BeginFrame();
    t.Apply(Mouse(EventType::PointerMove, 310, 190));
    // Mouse buttons have fixed ids of their own.
    const Pointer* mouse = t.Find(PointerTracker::kMouseLeft);
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->kind, PointerKind::Mouse);
    EXPECT_EQ(mouse->delta, glm::vec2(10, -10));
    // The finger got id 0 although the mouse was pressed first, so mouse pointers take nothing
    // from the finger numbering.
    EXPECT_EQ(t.Find(0)->position, glm::vec2(700, 100)) << "the finger is not moved by the mouse";
    // A second button is another pointer; releasing it leaves the left one held.
    t.Apply(Mouse(EventType::PointerDown, 310, 190, MouseButton::Right));
    t.Apply(Mouse(EventType::PointerUp, 310, 190, MouseButton::Right));
    EXPECT_TRUE(t.Find(PointerTracker::kMouseRight)->releasedThisFrame);
    EXPECT_TRUE(t.Find(PointerTracker::kMouseLeft)->pressed);
    t.Apply(Mouse(EventType::PointerUp, 320, 190));
    EXPECT_EQ(t.Find(PointerTracker::kMouseLeft)->position, glm::vec2(320, 190));
    // Both mouse buttons are up by now, which leaves the finger as the one pressed pointer.
    EXPECT_EQ(t.PressedCount(), 1u);
}

// Events handed over as a script, a frame's worth at a time.
class ScriptedSource final : public EventSource {
public:
    std::vector<InputEvent> next;
    struct Shake {
        int pad;
        float strength, seconds;
    };
    std::vector<Shake> shakes;
    // Handing over the script also empties it, so an Input() call without a new script is a frame
    // in which nothing happens.
    void Poll(std::vector<InputEvent>& out) override {
        out.insert(out.end(), next.begin(), next.end());
        next.clear();
    }
    // Records what reaches the platform side, after InputSystem has refused or adjusted the
    // request.
    bool Rumble(int pad, float strength, float seconds) override {
        shakes.push_back({pad, strength, seconds});
        return true;
    }
};

// Collects the platform events as text in one list, so that a single comparison checks their order
// as well as their number.
struct Heard {
    std::vector<std::string> lines;
    void Focus(bool on) { lines.push_back(on ? "focus" : "blur"); }
    void Pause(bool on) { lines.push_back(on ? "background" : "foreground"); }
    void Quit() { lines.push_back("quit"); }
    void Pad(int id) { lines.push_back("pad+" + std::to_string(id)); }
    void Unpad(int id) { lines.push_back("pad-" + std::to_string(id)); }
};

TEST(InputSystem, SamplesOncePerFrameAndRaisesPlatformHappenings) {
    ScriptedSource source;
    // The system keeps using the source it was given, so the source is declared first and outlives
    // it.
    InputSystem input(source);
    EXPECT_EQ(InputSystem::Current(), &input);
    Heard heard;
    // The subscriptions are declared after heard and so are destroyed before it, which keeps the
    // events from holding a pointer to a dead listener.
    auto focus = engine::Subscription::Make<&Heard::Focus>(InputSystem::OnFocusChanged(), &heard);
    auto pause = engine::Subscription::Make<&Heard::Pause>(InputSystem::OnApplicationPause(), &heard);
    auto quit = engine::Subscription::Make<&Heard::Quit>(InputSystem::OnQuitRequested(), &heard);
    auto pad = engine::Subscription::Make<&Heard::Pad>(InputSystem::OnGamepadConnected(), &heard);
    auto unpad = engine::Subscription::Make<&Heard::Unpad>(InputSystem::OnGamepadDisconnected(), &heard);

    // Two fingers and a key, then nothing happens until the next input slot.
    source.next = {Touch(EventType::PointerDown, 1, 10, 10), Touch(EventType::PointerDown, 2, 20, 20)};
    InputEvent w;
    w.type = EventType::KeyDown;
    w.key = Key::W;
    source.next.push_back(w);
    // Queued events have no effect until Input() polls them.
    EXPECT_TRUE(input.Pointers().empty());
    input.Input();
    ASSERT_EQ(input.Pointers().size(), 2u);
    EXPECT_NE(input.Pointers()[0].id, input.Pointers()[1].id);
    EXPECT_TRUE(input.Pointers()[0].down && input.Pointers()[0].pressedThisFrame);
    EXPECT_TRUE(input.Keys().Pressed(Key::W));
    // An empty frame ends the "this frame" flags but leaves the key and fingers held.
    input.Input();
    EXPECT_TRUE(input.Keys().Held(Key::W));
    EXPECT_FALSE(input.Keys().Pressed(Key::W));
    EXPECT_FALSE(input.Pointers()[0].pressedThisFrame);

    // Losing focus lets go of everything held; a repeated report raises nothing more.
    InputEvent blur;
    blur.type = EventType::FocusLost;
    // No key-up or pointer-up is sent along with these, so the releases checked below come from
    // the focus loss alone.
    source.next = {blur, blur};
    input.Input();
    EXPECT_FALSE(input.HasFocus());
    EXPECT_FALSE(input.Keys().Held(Key::W));
    EXPECT_TRUE(input.Keys().Released(Key::W));
    EXPECT_FALSE(input.Pointers()[0].down);
    // The released pointers are shown for the one frame of the focus loss and are gone in the
    // next.
    input.Input();
    EXPECT_TRUE(input.Pointers().empty());

    InputEvent e;
    // One event is reused for the whole script: push_back copies it, so changing the type
    // afterwards does not alter the entries already queued.
    e.type = EventType::FocusGained;
    source.next.push_back(e);
    e.type = EventType::EnterBackground;
    source.next.push_back(e);
    e.type = EventType::EnterForeground;
    source.next.push_back(e);
    e.type = EventType::GamepadAdded;
    e.gamepad = 4;
    std::snprintf(e.name, sizeof e.name, "%s", "Test Pad");
    source.next.push_back(e);
    e.type = EventType::Quit;
    source.next.push_back(e);
    // Quit is queued twice, yet the list below expects a single "quit".
    source.next.push_back(e);
    input.Input();
    EXPECT_TRUE(input.QuitRequested());
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"blur", "focus", "background", "foreground", "pad+4", "quit"}));
    ASSERT_NE(input.Pads().Find(4), nullptr);
    EXPECT_EQ(input.Pads().Find(4)->name, "Test Pad");

    // Pad buttons and sticks, rumble, and unplugging.
    InputEvent b;
    b.type = EventType::GamepadButtonDown;
    b.gamepad = 4;
    b.button = GamepadButton::South;
    InputEvent stick;
    stick.type = EventType::GamepadAxisMoved;
    stick.gamepad = 4;
    stick.axis = GamepadAxis::LeftY;
    stick.value = 1.0f;
    // Copied from stick, so the type and pad number carry over and just the axis and value change.
    InputEvent drift = stick;
    drift.axis = GamepadAxis::RightX;
    drift.value = 0.05f;  // inside the dead zone
    source.next = {b, stick, drift};
    input.Input();
    const Gamepad* p = input.Pads().Find(4);
    EXPECT_TRUE(p->Pressed(GamepadButton::South));
    EXPECT_TRUE(p->Held(GamepadButton::South));
    // A full deflection comes through as exactly 1, while 0.05 on the other stick reads as 0.
    EXPECT_EQ(p->LeftStick(), glm::vec2(0.0f, 1.0f));
    EXPECT_EQ(p->RightStick(), glm::vec2(0.0f));
    input.Input();
    EXPECT_FALSE(input.Pads().Find(4)->Pressed(GamepadButton::South));
    // Strength is limited to 1 before it reaches the source, so 1.7 is recorded as 1.0 below.
    EXPECT_TRUE(input.Rumble(4, 1.7f, 0.25f));
    EXPECT_FALSE(input.Rumble(9, 1.0f, 0.25f)) << "no such pad";
    EXPECT_FALSE(input.Rumble(4, 1.0f, 0.0f)) << "no duration";
    // The two refused calls did not get as far as the source.
    ASSERT_EQ(source.shakes.size(), 1u);
    EXPECT_EQ(source.shakes[0].pad, 4);
    EXPECT_FLOAT_EQ(source.shakes[0].strength, 1.0f);
    EXPECT_FLOAT_EQ(source.shakes[0].seconds, 0.25f);
    // The event still carries gamepad 4 from when the pad was added.
    e.type = EventType::GamepadRemoved;
    source.next = {e, e};
    input.Input();
    EXPECT_EQ(input.Pads().First(), nullptr);
    EXPECT_EQ(heard.lines.back(), "pad-4");
    // With the last pad gone there is nothing left to shake, which is reported as false.
    EXPECT_FALSE(input.RumbleAll(0.5f, 0.1f));
}

}  // namespace

namespace {

class RelativeSource final : public EventSource {
public:
    std::vector<InputEvent> next;
    bool grant = true;
    int asked = 0;
    void Poll(std::vector<InputEvent>& out) override {
        out.insert(out.end(), next.begin(), next.end());
        next.clear();
    }
    // Answers with the resulting state, not with success: switching off gives false, and so does
    // switching on while grant is false.
    bool SetRelativeMouse(bool on) override {
        ++asked;
        return on && grant;
    }
};

// The position stays at (100, 100) and movement is carried in delta alone, so a nonzero mouse
// delta cannot have been derived from positions.
InputEvent LeftButton(EventType type, float dx = 0.0f, float dy = 0.0f) {
    InputEvent e;
    e.type = type;
    e.pointer = PointerKind::Mouse;
    e.position = {100, 100};
    e.delta = {dx, dy};
    return e;
}
InputEvent Motion(float dx, float dy) { return LeftButton(EventType::PointerMove, dx, dy); }

}  // namespace

TEST(InputSystem, RelativeMouseTakesTheMouseOutOfThePointersUntilFocusIsLost) {
    RelativeSource source;
    InputSystem input(source);
    source.next = {LeftButton(EventType::PointerDown), Motion(4, 0), Motion(1, -2)};
    input.Input();
    ASSERT_EQ(input.Pointers().size(), 1u);
    // Both motions of the frame are summed: (4, 0) + (1, -2) = (5, -2).
    EXPECT_EQ(input.GetMouse().Delta(), glm::vec2(5, -2));
    EXPECT_TRUE(input.GetMouse().Pressed(MouseButton::Left));

    // Taking the mouse lets go of its held pointer; its buttons and motion then show only as the mouse.
    EXPECT_TRUE(input.SetRelativeMouse(true));
    // Ends with a press, so the button is held from here on; the Held check two frames later
    // relies on it.
    source.next = {Motion(7, 3), LeftButton(EventType::PointerUp), LeftButton(EventType::PointerDown)};
    input.Input();
    // Either outcome is accepted in this frame: the old pointer already gone, or still listed as
    // released. What matters is that the new press did not make a pointer.
    EXPECT_TRUE(input.Pointers().empty() || !input.Pointers()[0].down);
    input.Input();
    EXPECT_TRUE(input.Pointers().empty());
    source.next = {Motion(7, 3), Touch(EventType::PointerDown, 1, 50, 50)};
    input.Input();
    // The same motion was sent two frames earlier, so (7, 3) instead of (14, 6) shows that motion
    // does not pile up across frames.
    EXPECT_EQ(input.GetMouse().Delta(), glm::vec2(7, 3));
    EXPECT_TRUE(input.GetMouse().Held(MouseButton::Left));
    ASSERT_EQ(input.Pointers().size(), 1u) << "fingers are still pointers";

    // Focus loss gives the mouse back and lets go of its buttons.
    InputEvent blur;
    blur.type = EventType::FocusLost;
    source.next = {blur};
    input.Input();
    // Nothing here asked for relative mode to end; losing focus is enough, so it has to be
    // requested again afterwards.
    EXPECT_FALSE(input.RelativeMouse());
    EXPECT_FALSE(input.GetMouse().Held(MouseButton::Left));
    EXPECT_TRUE(input.GetMouse().Released(MouseButton::Left));

    // A platform that cannot leaves it off.
    source.grant = false;
    EXPECT_FALSE(input.SetRelativeMouse(true));
    EXPECT_FALSE(input.RelativeMouse());
}
