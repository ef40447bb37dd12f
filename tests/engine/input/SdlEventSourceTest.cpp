// SDL's events pushed through the real event source: positions become drawable pixels from the
// bottom left (touch normalised, mouse in window units on a 2× high-DPI surface), mouse events
// made up from touches are dropped, keys and pad axes come out in the engine's terms.
#include "engine/input/SdlEventSource.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace engine::input;

class SdlEvents : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            source = std::make_unique<SdlEventSource>([] { return SurfaceMetrics{{640, 360}, {1280, 720}}; });
        } catch (const std::exception& e) {
            GTEST_SKIP() << e.what();
        }
        std::vector<InputEvent> drain;
        source->Poll(drain);  // whatever the platform had queued (pads already plugged in)
    }
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    std::vector<InputEvent> Poll() {
        std::vector<InputEvent> out;
        source->Poll(out);
        return out;
    }
    std::unique_ptr<SdlEventSource> source;
};

TEST_F(SdlEvents, TouchesAndTheMouseArrivePixelsFromTheBottomLeft) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 11;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.25f;  // a quarter down from the top
    Push(e);
    e.tfinger.fingerId = 12;
    e.tfinger.x = 0.75f;
    e.tfinger.y = 0.9f;
    Push(e);
    e.type = SDL_FINGERMOTION;
    e.tfinger.fingerId = 11;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    Push(e);

    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.button = SDL_BUTTON_LEFT;
    m.button.which = 0;
    m.button.x = 10;
    m.button.y = 20;
    Push(m);
    m.button.which = SDL_TOUCH_MOUSEID;  // SDL's copy of a touch
    Push(m);
    m.button.button = 7;  // a side button the game does not use
    m.button.which = 0;
    Push(m);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 12;
    motion.motion.y = 20;
    motion.motion.xrel = 3;
    motion.motion.yrel = 5;  // down the window
    Push(motion);

    const auto events = Poll();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].type, EventType::PointerDown);
    EXPECT_EQ(events[0].pointer, PointerKind::Touch);
    EXPECT_EQ(events[0].finger, 11);
    EXPECT_EQ(events[0].position, glm::vec2(320.0f, 540.0f));
    EXPECT_EQ(events[1].finger, 12);
    EXPECT_NEAR(events[1].position.x, 960.0f, 1e-3f);
    EXPECT_NEAR(events[1].position.y, 72.0f, 1e-3f);
    EXPECT_EQ(events[2].type, EventType::PointerMove);
    EXPECT_EQ(events[2].position, glm::vec2(640.0f, 360.0f));
    EXPECT_EQ(events[3].pointer, PointerKind::Mouse);
    EXPECT_EQ(events[3].mouseButton, MouseButton::Left);
    EXPECT_EQ(events[3].position, glm::vec2(20.0f, 719.0f - 40.0f)) << "window units doubled, row flipped";
    EXPECT_EQ(events[4].type, EventType::PointerMove);
    EXPECT_EQ(events[4].delta, glm::vec2(6.0f, -10.0f)) << "relative motion in pixels, y up";
}

TEST_F(SdlEvents, KeysWindowHappeningsAndPadAxesTranslate) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_F11;
    Push(e);
    e.key.keysym.scancode = SDL_SCANCODE_0;
    e.key.repeat = 1;
    Push(e);
    e.key.keysym.scancode = SDL_SCANCODE_KP_5;  // not a key the game reads
    Push(e);
    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(w);
    w.window.event = SDL_WINDOWEVENT_MINIMIZED;
    Push(w);
    w.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    Push(w);
    SDL_Event q{};
    q.type = SDL_QUIT;
    Push(q);
    SDL_Event a{};
    a.type = SDL_CONTROLLERAXISMOTION;
    a.caxis.which = 3;
    a.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    a.caxis.value = -32767;  // pushed up
    Push(a);

    const auto events = Poll();
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].key, Key::F11);
    EXPECT_FALSE(events[0].repeat);
    EXPECT_EQ(events[1].key, Key::Num0);
    EXPECT_TRUE(events[1].repeat);
    EXPECT_EQ(events[2].type, EventType::FocusLost);
    EXPECT_EQ(events[3].type, EventType::EnterBackground);
    EXPECT_EQ(events[4].type, EventType::Resized);
    EXPECT_EQ(events[4].width, 1280);
    EXPECT_EQ(events[5].type, EventType::Quit);
    EXPECT_EQ(events[6].type, EventType::GamepadAxisMoved);
    EXPECT_EQ(events[6].axis, GamepadAxis::LeftY);
    EXPECT_FLOAT_EQ(events[6].value, 1.0f) << "stick up reads +y";
    EXPECT_FALSE(source->Rumble(3, 1.0f, 0.1f)) << "no such pad is open";
}

}  // namespace
