/*
 * Checks how pointers turn into widget events. Small components write each call they receive into
 * a journal, and the tests feed in one list of pointers per frame and compare the journal with the
 * expected order. A single press can have two receivers: the object under the pointer takes down,
 * up and click, while the nearest object above it that handles drags takes begin, drag and end. A
 * pointer that was down and is missing from the next list counts as released. The button tests
 * look at the same routing through click counts and visual states.
 */
#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerHandlers.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <stdexcept>

namespace uitest {
namespace {

using Journal = std::vector<std::string>;

// Takes down, up and click.
class Pressable final : public engine::Component,
                        public PointerDownHandler,
                        public PointerUpHandler,
                        public PointerClickHandler {
public:
    // Holds the journal by reference, so the journal must be alive whenever events are dispatched.
    // An entry reads "target:down#7": name, event and pointer id.
    Pressable(Journal& j, std::string name) : _j(j), _name(std::move(name)) {}
    void OnPointerDown(const PointerEventData& e) override { _j.push_back(fmt::format("{}:down#{}", _name, e.pointerId)); }
    void OnPointerUp(const PointerEventData& e) override { _j.push_back(fmt::format("{}:up#{}", _name, e.pointerId)); }
    void OnPointerClick(const PointerEventData& e) override { _j.push_back(fmt::format("{}:click#{}", _name, e.pointerId)); }

private:
    Journal& _j;
    std::string _name;
};

// Takes begin-drag, drag (with its delta) and end-drag.
class Draggable final : public engine::Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
public:
    Draggable(Journal& j, std::string name) : _j(j), _name(std::move(name)) {}
    void OnBeginDrag(const PointerEventData& e) override { _j.push_back(fmt::format("{}:begin#{}", _name, e.pointerId)); }
    void OnDrag(const PointerEventData& e) override {
        // Whole numbers print without a decimal point, so a move of 20 pixels by pointer 1 reads
        // "panel:drag#1(20,0)".
        _j.push_back(fmt::format("{}:drag#{}({},{})", _name, e.pointerId, e.delta.x, e.delta.y));
    }
    void OnEndDrag(const PointerEventData& e) override { _j.push_back(fmt::format("{}:end#{}", _name, e.pointerId)); }

private:
    Journal& _j;
    std::string _name;
};

// A draggable panel (0..400 × 0..300) holding a pressable target (100..200 × 100..150); beside
// it, outside any drag handler, a pressable "solo" (500..600 × 100..150) and "other"
// (500..600 × 200..250).
class RoutingTest : public UiTest {
protected:
    // The target is a child of the panel and handles no drags itself, so a drag begun on it goes
    // up to the panel. The parent of solo and other is the canvas, which has no drag handler, so
    // moving from them starts no drag at all.
    RoutingTest() {
        canvas = MakeCanvas(1.0f);
        panel = Panel(canvas, "panel", {0, 0}, {400, 300});
        panel->AddComponent<Draggable>(journal, "panel");
        target = Panel(panel, "target", {100, 100}, {100, 50});
        target->AddComponent<Pressable>(journal, "target");
        solo = Panel(canvas, "solo", {500, 100}, {100, 50});
        solo->AddComponent<Pressable>(journal, "solo");
        other = Panel(canvas, "other", {500, 200}, {100, 50});
        other->AddComponent<Pressable>(journal, "other");
    }
    Journal journal;
    Object *canvas, *panel, *target, *solo, *other;
};

// One frame of a single pointer: where it is and whether it is held down.
struct Step {
    glm::vec2 position;
    bool down;
};
struct RoutingCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> expected;  // with # standing for the pointer id
};

TEST_F(RoutingTest, RoutingTableForMouseAndFinger) {
    // Movement is measured in a straight line from the press point, and 10 pixels start a drag: 9
    // do not, while (6, 8) does, since 36 + 64 is 100. The first drag reports the whole way since
    // the press. In the case that comes back, a frame without movement adds no drag entry. Solo
    // may move 100 pixels without a drag, but loses its click because the release is over another
    // object.
    const std::vector<RoutingCase> cases = {
        {"press and release on the same object: click",
         {{{150, 120}, true}, {{150, 120}, false}},
         {"target:down#", "target:up#", "target:click#"}},
        {"move 9 px then release: still a click, no drag",
         {{{150, 120}, true}, {{159, 120}, true}, {{159, 120}, false}},
         {"target:down#", "target:up#", "target:click#"}},
        {"move 10 px: begin-drag and drag in one dispatch, end-drag at release, no click",
         {{{150, 120}, true}, {{160, 120}, true}, {{160, 120}, false}},
         {"target:down#", "panel:begin#", "panel:drag#(10,0)", "target:up#", "panel:end#"}},
        {"diagonal 6,8 is exactly 10 px",
         {{{150, 120}, true}, {{156, 128}, true}, {{156, 128}, false}},
         {"target:down#", "panel:begin#", "panel:drag#(6,8)", "target:up#", "panel:end#"}},
        {"a drag cancels the click even when it comes back; deltas are per dispatch",
         {{{150, 120}, true}, {{165, 120}, true}, {{165, 120}, true}, {{150, 121}, true}, {{150, 121}, false}},
         {"target:down#", "panel:begin#", "panel:drag#(15,0)", "panel:drag#(-15,1)", "target:up#", "panel:end#"}},
        {"release elsewhere: pointer-up to the press target, no click for either",
         {{{550, 120}, true}, {{550, 220}, true}, {{550, 220}, false}},
         {"solo:down#", "solo:up#"}},
        {"a pointer that vanishes is released where it was last seen",
         {{{550, 120}, true}},
         {"solo:down#", "solo:up#", "solo:click#"}},
        {"pressing on nothing sends nothing", {{{700, 500}, true}, {{720, 500}, true}, {{720, 500}, false}}, {}},
        {"a hovering mouse sends nothing", {{{150, 120}, false}, {{160, 120}, false}}, {}},
    };
    // Both ids run through the same table and the same widgets, so mouse and finger must give
    // identical journals apart from the id.
    for (int id : {-1, 7}) {  // the mouse and a finger
        for (const RoutingCase& c : cases) {
            journal.clear();
            for (const Step& s : c.steps) Frame({Pointer{id, s.position, s.down}});
            // For the case that never releases, this frame is what brings the up and the click.
            // For the others it must add nothing.
            Frame({});  // the pointer leaves the list
            std::vector<std::string> expected;
            for (std::string e : c.expected) {
                // Puts the id after the mark: "target:down#" becomes "target:down#-1" for the
                // mouse.
                e.replace(e.find('#'), 1, "#" + std::to_string(id));
                expected.push_back(e);
            }
            EXPECT_EQ(journal, expected) << c.name << " (pointer " << id << ")";
            // A pointer still held here would leak its press into the next case, as all the cases
            // share one world.
            EXPECT_EQ(ui.Events().HeldPointers(), 0u) << c.name;
        }
    }
}

TEST_F(RoutingTest, ATapInsideOneFrameStillClicks) {
    // The last flag says the pointer was pressed during the frame although it is already up at the
    // end of it. The whole tap must then come out of one dispatch.
    Frame({Pointer{1, {150, 120}, false, true}});
    EXPECT_EQ(journal, (Journal{"target:down#1", "target:up#1", "target:click#1"}));
    EXPECT_EQ(ui.Events().HeldPointers(), 0u);
}

TEST_F(RoutingTest, MovementReportedWithTheReleaseIsDraggedFirst) {
    Frame({Pointer{1, {150, 120}, true}});
    // The 20 pixels arrive together with the release, so the drag has to begin, move and end in
    // this one dispatch. It still cancels the click, as a drag spread over several frames would.
    Frame({Pointer{1, {170, 120}, false}});
    EXPECT_EQ(journal, (Journal{"target:down#1", "panel:begin#1", "panel:drag#1(20,0)", "target:up#1", "panel:end#1"}));
}

TEST_F(RoutingTest, TwoPointersOnTwoWidgetsAtOnce) {
    // Finger 1 drags the panel from the target while finger 2 taps solo, in the same frames.
    Frame({Pointer{1, {150, 120}, true}, Pointer{2, {550, 120}, true}});
    EXPECT_EQ(ui.Events().PressTarget(1), target);
    EXPECT_EQ(ui.Events().PressTarget(2), solo);
    // The drag receiver is settled at the press, before anything has moved. Finger 2 has none,
    // since neither solo nor the canvas handles drags.
    EXPECT_EQ(ui.Events().DragTarget(1), panel);
    EXPECT_EQ(ui.Events().DragTarget(2), nullptr);
    Frame({Pointer{1, {170, 120}, true}, Pointer{2, {550, 120}, false}});
    // Only 5 pixels each way, less than the starting distance, but a drag already under way
    // reports every move.
    Frame({Pointer{1, {175, 125}, true}});
    Frame({});
    // Within a frame the entries follow the order of the pointer list: finger 1's drag is written
    // before finger 2's release.
    EXPECT_EQ(journal, (Journal{"target:down#1", "solo:down#2", "panel:begin#1", "panel:drag#1(20,0)", "solo:up#2",
                                "solo:click#2", "panel:drag#1(5,5)", "target:up#1", "panel:end#1"}));
}

TEST_F(RoutingTest, TopmostIsTheLaterSiblingAndTheHigherCanvas) {
    // "cover" overlaps the target and comes later, so it is hit first.
    Object* cover = Panel(panel, "cover", {180, 100}, {100, 50});
    cover->AddComponent<Pressable>(journal, "cover");
    // The target ends at x = 200 and the cover starts at 180, so 190 lies on both.
    Frame({Pointer{1, {190, 120}, true}});
    Frame({});
    EXPECT_EQ(journal.front(), "cover:down#1");

    // A graphic that is not a raycast target lets the pointer through.
    cover->GetComponent<Image>()->SetRaycastTarget(false);
    journal.clear();
    Frame({Pointer{1, {190, 120}, true}});
    Frame({});
    EXPECT_EQ(journal.front(), "target:down#1");

    // A canvas of lower sorting order stays under the others though it was made later; raising
    // its order puts it on top.
    Object* low = MakeCanvas(1.0f, -5, "low");
    // Covers the whole area the test touches, so only the sorting order decides whether it is hit.
    Object* under = Panel(low, "under", {0, 0}, {800, 600});
    under->AddComponent<Pressable>(journal, "under");
    journal.clear();
    Frame({Pointer{1, {150, 120}, true}});
    Frame({});
    EXPECT_EQ(journal.front(), "target:down#1");
    low->GetComponent<Canvas>()->SetSortingOrder(5);
    journal.clear();
    Frame({Pointer{1, {150, 120}, true}});
    Frame({});
    EXPECT_EQ(journal.front(), "under:down#1");
}

TEST_F(RoutingTest, AnEdgeSharedByTwoElementsBelongsToTheOneItStarts) {
    Object* right = Panel(canvas, "right", {600, 100}, {100, 50});
    right->AddComponent<Pressable>(journal, "right");
    // Solo ends at x = 600 and the new panel starts there. A rectangle owns its lower edge but not
    // its upper one, so exactly one of them is hit.
    Frame({Pointer{1, {600, 120}, true}});
    Frame({});
    EXPECT_EQ(journal, (Journal{"right:down#1", "right:up#1", "right:click#1"}));
}

TEST_F(RoutingTest, HandlersOnInactiveOrDisabledComponentsAreSkipped) {
    // The target's own handler disabled: its parent has no click handler, so nothing clicks;
    // the panel still drags.
    target->GetComponent<Pressable>()->SetEnabled(false);
    Frame({Pointer{1, {150, 120}, true}});
    // The pointer never moved, so the panel has no drag to report either and the journal stays
    // empty.
    Frame({});
    EXPECT_TRUE(journal.empty());
    // An inactive object cannot be hit at all: the press lands on the panel.
    target->SetActive(false);
    // The targets are read while the pointer is still down, before the empty frame lets it go.
    Frame({Pointer{1, {150, 120}, true}});
    EXPECT_EQ(ui.Events().DragTarget(1), panel);
    EXPECT_EQ(ui.Events().PressTarget(1), nullptr);
    Frame({});
}

TEST_F(RoutingTest, APressTargetDestroyedMidPressGetsNothingMore) {
    Frame({Pointer{1, {150, 120}, true}});
    // The press still refers to the target when it goes. The release must find it gone and send
    // neither up nor click, and the panel now under the pointer gets no click in its place.
    world.DestroyImmediate(target);
    Frame({Pointer{1, {150, 120}, false}});
    EXPECT_EQ(journal, (Journal{"target:down#1"}));
}

// Two buttons with a gap between them: x = 50 is on the first and x = 250 on the second. The
// listeners call back into the fixture, which counts the clicks of each.
class ButtonTest : public UiTest {
protected:
    ButtonTest() {
        canvas = MakeCanvas(1.0f);
        a = Panel(canvas, "a", {0, 0}, {100, 100})->AddComponent<Button>();
        b = Panel(canvas, "b", {200, 0}, {100, 100})->AddComponent<Button>();
        a->onClick.AddListener<&ButtonTest::ClickA>(this);
        b->onClick.AddListener<&ButtonTest::ClickB>(this);
    }
    void ClickA() { ++clicksA; }
    void ClickB() { ++clicksB; }
    Object* canvas;
    Button *a, *b;
    int clicksA = 0, clicksB = 0;
};

TEST_F(ButtonTest, MouseAndFingerClickAlikeAndTwoFingersPressTwoButtons) {
    Frame({Pointer{-1, {50, 50}, true}});
    EXPECT_EQ(a->CurrentState(), Selectable::State::Pressed);
    EXPECT_EQ(a->TargetGraphic()->TransitionTint(), a->Colors().pressed);
    Frame({Pointer{-1, {50, 50}, false}});
    EXPECT_EQ(a->CurrentState(), Selectable::State::Normal);
    Frame({Pointer{3, {50, 50}, true}, Pointer{4, {250, 50}, true}});
    // Only finger 4 lets go, so the second button clicks while the first count stays at the
    // mouse's one click.
    Frame({Pointer{3, {50, 50}, true}, Pointer{4, {250, 50}, false}});
    EXPECT_EQ(clicksB, 1);
    EXPECT_EQ(clicksA, 1);
    // Finger 3 vanishes while on its button, which counts as a release there and gives the second
    // click.
    Frame({});
    EXPECT_EQ(clicksA, 2);
}

TEST_F(ButtonTest, ANonInteractableButtonGetsNothingAndKeepsTheEventFromItsParent) {
    // A click handler behind the button must not receive what the button swallows.
    Journal journal;
    // The canvas is the button's parent, so an event the button let through would climb to this
    // handler and show in the journal.
    canvas->AddComponent<Pressable>(journal, "canvas");
    a->SetInteractable(false);
    EXPECT_EQ(a->TargetGraphic()->TransitionTint(), a->Colors().disabled);
    Frame({Pointer{1, {50, 50}, true}});
    EXPECT_EQ(a->CurrentState(), Selectable::State::Disabled);
    Frame({Pointer{1, {50, 50}, false}});
    // A press from code is held to the same rule as one from a pointer.
    a->Press();
    EXPECT_EQ(clicksA, 0);
    EXPECT_TRUE(journal.empty());

    // Interactable again, but on an inactive object: Press from code does nothing either.
    a->SetInteractable(true);
    a->GetObject().SetActive(false);
    a->Press();
    EXPECT_EQ(clicksA, 0);
    a->GetObject().SetActive(true);
    // The same call now counts, which shows that the zeros before came from the button's state and
    // not from a lost listener.
    a->Press();
    EXPECT_EQ(clicksA, 1);
}

TEST_F(ButtonTest, ReleasingOnTheOtherButtonClicksNeither) {
    Frame({Pointer{1, {50, 50}, true}});
    // The move and the release come in one frame. Nothing here handles drags, so the click is lost
    // only because the release is over a different button than the press.
    Frame({Pointer{1, {250, 50}, false}});
    EXPECT_EQ(clicksA + clicksB, 0);
    EXPECT_EQ(a->CurrentState(), Selectable::State::Normal);
}

TEST_F(UiTest, DragDeltasStayInPixelsAtScaleFactorTwo) {
    Journal journal;
    Object* canvas = MakeCanvas(2.0f);
    Object* pad = Panel(canvas, "pad", {0, 0}, {200, 150});  // units: 400 × 300 pixels
    pad->AddComponent<Draggable>(journal, "pad");
    Frame({Pointer{1, {100, 100}, true}});
    // 40 pixels are 20 canvas units at this scale; the handler must be told 40.
    Frame({Pointer{1, {140, 100}, true}});
    Frame({});
    EXPECT_EQ(journal, (Journal{"pad:begin#1", "pad:drag#1(40,0)", "pad:end#1"}));
}

// Its click handler fails.
class BrokenClick final : public engine::Component, public PointerClickHandler {
public:
    void OnPointerClick(const PointerEventData&) override { throw std::runtime_error("click handler broke"); }
};

TEST_F(RoutingTest, AFailingClickHandlerIsLoggedOnceAndOtherPointersStillClick) {
    // Has to exist before the frames run, since it collects the failures they cause.
    test::ExpectHookFailures failures;
    Object* broken = Panel(canvas, "broken", {700, 100}, {100, 50});
    broken->AddComponent<BrokenClick>();
    Frame({Pointer{1, {750, 120}, true}, Pointer{2, {550, 120}, true}});
    // Pointer 1 is handled first, so the exception comes before solo's up and click. Their
    // presence in the journal shows that the dispatch went on.
    Frame({Pointer{1, {750, 120}, false}, Pointer{2, {550, 120}, false}});
    Frame({});
    EXPECT_EQ(journal, (Journal{"solo:down#2", "solo:up#2", "solo:click#2"}));
    ASSERT_EQ(failures.Count(), 1u);
    EXPECT_EQ(failures.Failures()[0].hook, "OnPointerClick");
    EXPECT_THAT(failures.Failures()[0].objectPath, ::testing::EndsWith("broken"));
    // The pointer whose handler threw must be let go as well, or it would still count as held in
    // later frames.
    EXPECT_EQ(ui.Events().HeldPointers(), 0u);
}

}  // namespace
}  // namespace uitest
