/*
 * Drives a slider and a toggle both through direct setter calls and through simulated pointer
 * frames, and collects what their change events raise. Each fixture builds its widget on a canvas
 * of scale 1 and hooks a method that appends to values, so the size and content of that vector
 * show which calls counted as a change. A frame with a pointer presses or drags, and the empty
 * frame after it lets go. The last test needs no canvas: it checks the event type itself, in which
 * order listeners run and how they are removed.
 */
#include "UiFixture.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiEvent.h"

namespace uitest {
namespace {

class SliderTest : public UiTest {
protected:
    // A 200 × 20 track from x = 100 to 300 (scale 1), with a fill and a handle under a fill area.
    SliderTest() {
        Object* canvas = MakeCanvas(1.0f);
        Object* o = Panel(canvas, "slider", {100, 100}, {200, 20});
        slider = o->AddComponent<Slider>();
        Object* area = Element(o, "area", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
        fill = &RectOf(Element(area, "fill", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}));
        handle = &RectOf(Element(area, "handle", {0, 0}, {0, 1}, {0, 0}, {10, 0}, {0.5f, 0.5f}));
        slider->SetFillRect(fill);
        slider->SetHandleRect(handle);
        slider->onValueChanged.AddListener<&SliderTest::Changed>(this);
    }
    void Changed(float v) { values.push_back(v); }
    Slider* slider;
    RectTransform *fill, *handle;
    std::vector<float> values;
};

TEST_F(SliderTest, RaisesOnlyOnARealChange) {
    slider->SetValue(0.0f);  // already 0
    EXPECT_TRUE(values.empty());
    // Four calls leave two events: 0.25 raises, its repeat does not, 5 raises as 1, and 7 ends at
    // the same 1.
    slider->SetValue(0.25f);
    slider->SetValue(0.25f);
    slider->SetValue(5.0f);   // clamps to 1
    slider->SetValue(7.0f);   // clamps to 1 again: no change
    EXPECT_EQ(values, (std::vector<float>{0.25f, 1.0f}));
    slider->SetValueWithoutNotify(0.5f);
    EXPECT_EQ(values.size(), 2u);
    // Narrowing the range clamps the value, which is a change.
    slider->SetMaxValue(0.4f);
    EXPECT_EQ(values.back(), 0.4f);
    slider->SetMaxValue(10.0f);  // widening leaves 0.4 where it is
    EXPECT_EQ(values.size(), 3u);
    // Whole numbers round halves to even.
    slider->SetWholeNumbers(true);
    // 0.4 rounds to 0 as soon as the mode is switched on, without a new SetValue.
    EXPECT_EQ(slider->Value(), 0.0f);
    slider->SetValue(2.5f);
    EXPECT_EQ(slider->Value(), 2.0f);
}

TEST_F(SliderTest, PressJumpsToThePointDragFollowsAndVisualsTrackTheValue) {
    // The press alone moves the value: (250 - 100) / 200 = 0.75, before any drag has begun.
    Frame({Pointer{1, {250, 110}, true}});  // 75 % along the track
    ASSERT_EQ(values.size(), 1u);
    EXPECT_NEAR(values[0], 0.75f, 1e-5f);
    EXPECT_EQ(fill->AnchorMax(), glm::vec2(0.75f, 1.0f));
    EXPECT_EQ(handle->AnchorMin().x, 0.75f);
    Frame({Pointer{1, {150, 110}, true}});  // past the drag threshold: begin-drag and drag
    EXPECT_NEAR(slider->Value(), 0.25f, 1e-5f);
    Frame({Pointer{1, {20, 110}, true}});   // beyond the track's start: clamps to 0
    Frame({Pointer{1, {10, 110}, true}});   // still 0: no event
    Frame({});
    // The three events are 0.75, 0.25 and 0. The second frame beyond the start adds none, and
    // neither does the release.
    EXPECT_EQ(values.size(), 3u);
    EXPECT_EQ(values.back(), 0.0f);
    // Not interactable: a press changes nothing.
    slider->SetInteractable(false);
    // On an interactable slider this point would give (290 - 100) / 200 = 0.95, so a value of 0
    // shows that the press was ignored.
    Frame({Pointer{1, {290, 110}, true}});
    Frame({});
    EXPECT_EQ(slider->Value(), 0.0f);
}

TEST_F(SliderTest, ReversedDirectionCountsFromTheOtherEnd) {
    slider->SetDirection(Slider::Direction::RightToLeft);
    Frame({Pointer{1, {150, 110}, true}});
    Frame({});
    // The press lies a quarter along from the left, so counted from the right it is 1 - 0.25 =
    // 0.75. The fill then spans 0.25 to 1 and it is its lower anchor that moves.
    EXPECT_NEAR(slider->Value(), 0.75f, 1e-5f);
    EXPECT_EQ(fill->AnchorMin(), glm::vec2(0.25f, 0.0f));
}

class ToggleTest : public UiTest {
protected:
    ToggleTest() {
        Object* canvas = MakeCanvas(1.0f);
        Object* o = Panel(canvas, "toggle", {0, 0}, {50, 50});
        toggle = o->AddComponent<Toggle>();
        Object* check = Element(o, "check", {0.5f, 0.5f}, {0, 0}, {30, 30});
        checkmark = check->AddComponent<Image>();
        // The knob is a child of the checkmark. Disabling the checkmark's Image alone would leave
        // the knob drawn, which is why the tests check the knob's object in the hierarchy as well.
        knob = Element(check, "knob", {1.0f, 0.5f}, {0, 0}, {10, 10})->AddComponent<Image>();
        toggle->SetCheckmark(checkmark);
        toggle->onValueChanged.AddListener<&ToggleTest::Changed>(this);
    }
    void Changed(bool on) { values.push_back(on); }
    Toggle* toggle;
    Image* checkmark;
    Image* knob;  // drawn on the checkmark, as a switch's knob is
    std::vector<bool> values;
};

TEST_F(ToggleTest, ClickFlipsItAndOnlyRealChangesRaise) {
    EXPECT_FALSE(checkmark->Enabled());
    EXPECT_FALSE(knob->GetObject().ActiveInHierarchy());
    toggle->SetIsOn(false);  // already off
    EXPECT_TRUE(values.empty());
    Frame({Pointer{1, {25, 25}, true}});
    Frame({});
    EXPECT_EQ(values, (std::vector<bool>{true}));
    EXPECT_TRUE(checkmark->Enabled());
    EXPECT_TRUE(knob->GetObject().ActiveInHierarchy());
    toggle->SetIsOn(true);
    EXPECT_EQ(values.size(), 1u);
    // Only the event is held back: the checkmark and the knob must still follow the new state.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(checkmark->Enabled());
    EXPECT_FALSE(knob->GetObject().ActiveInHierarchy());
    EXPECT_EQ(values.size(), 1u);
    toggle->SetInteractable(false);
    Frame({Pointer{1, {25, 25}, true}});
    Frame({});
    EXPECT_FALSE(toggle->IsOn());
}

// UiEvent: authored listeners first, then code listeners in order; removal takes all occurrences.
std::vector<std::string>* g_calls = nullptr;
// A plain function carries no object, so it reaches the test's list through g_calls, which must be
// set before the event is invoked.
void Free(int v) { g_calls->push_back("free" + std::to_string(v)); }

struct Listener {
    std::vector<std::string>& calls;
    void On(int v) { calls.push_back("member" + std::to_string(v)); }
};

TEST(UiEventTest, AuthoredListenersRunFirstAndRemovalTakesEveryOccurrence) {
    std::vector<std::string> calls;
    g_calls = &calls;
    Listener l{calls};
    UiEvent<int> e;
    e.AddListener<&Listener::On>(&l);
    e.AddListener(&Free);
    e.AddListener<&Listener::On>(&l);
    // Set after the three code listeners and still first in the result, so the place of the
    // authored ones does not depend on when they are set.
    e.SetAuthoredListeners([&calls](int v) { calls.push_back("authored" + std::to_string(v)); });
    e.Invoke(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"authored3", "member3", "free3", "member3"}));
    calls.clear();
    e.RemoveListener<&Listener::On>(&l);
    e.Invoke(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"authored4", "free4"}));
    {
        engine::Subscription s = e.Subscribe<&Listener::On>(&l);
        // Two are Free and the new subscription; the authored listener is not counted. When s goes
        // out of scope its listener goes too, which leaves one.
        EXPECT_EQ(e.RuntimeListenerCount(), 2u);
    }
    EXPECT_EQ(e.RuntimeListenerCount(), 1u);
    g_calls = nullptr;
}

}  // namespace
}  // namespace uitest
