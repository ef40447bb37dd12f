/*
 * Each test gets its own world with the UI system registered in it, so layout can be driven by
 * stepping the world or by calling the system directly. Tests make a canvas first and then hang
 * elements below it. Positions and sizes are in canvas units, while the screen size is in pixels.
 */
#pragma once
// A headless world with a UI system, a screen of 800 × 600 pixels and helpers that build
// elements and feed pointer frames.
#include "engine/core/World.h"
#include "engine/input/PointerState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace uitest {

using engine::Object;
using Pointer = engine::input::PointerState;
using namespace engine::ui;

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        world.AddSystem(&ui);
        ui.SetScreenSize({800.0f, 600.0f});
    }
    // Runs before the members are destroyed, so the world lets go of its pointer while the system
    // still exists.
    ~UiTest() override { world.RemoveSystem(&ui); }

    // The scale is pixels per unit: 2 makes the 800 × 600 screen a canvas of 400 × 300 units.
    Object* MakeCanvas(float scale = 1.0f, int sortingOrder = 0, const char* name = "Canvas") {
        Object* o = world.CreateObject(name);
        o->AddComponent<RectTransform>();
        o->AddComponent<Canvas>()->SetSortingOrder(sortingOrder);
        o->AddComponent<CanvasScaler>()->SetScaleFactor(scale);
        return o;
    }
    // An element with a rectangle; anchors coincide at `anchor` unless anchorMax is given.
    Object* Element(Object* parent, const char* name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                    glm::vec2 pivot = glm::vec2(0.5f)) {
        // With both anchors equal the span is zero, so the size delta is the size itself.
        return Element(parent, name, anchor, anchor, position, size, pivot);
    }
    // Stretched elements must pass the pivot too: with only four vectors the call picks the
    // overload above, which would read anchorMax as the position.
    Object* Element(Object* parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position,
                    glm::vec2 sizeDelta, glm::vec2 pivot) {
        Object* o = world.CreateObject(name, &parent->GetTransform());
        auto* r = o->AddComponent<RectTransform>();
        r->SetAnchors(anchorMin, anchorMax);
        r->SetPivot(pivot);
        r->SetAnchoredPosition(position);
        r->SetSizeDelta(sizeDelta);
        return o;
    }
    // An element with a raycast-target image: something pointers can hit.
    Object* Panel(Object* parent, const char* name, glm::vec2 position, glm::vec2 size) {
        // Anchor and pivot are both bottom left, so position is the panel's lower left corner
        // measured from the parent's.
        Object* o = Element(parent, name, glm::vec2(0.0f), position, size, glm::vec2(0.0f));
        o->AddComponent<Image>();
        return o;
    }
    // The object must have a RectTransform, as those from MakeCanvas and Element do.
    static RectTransform& RectOf(Object* o) { return *o->GetComponent<RectTransform>(); }

    // Dispatches the whole list at once without stepping the world; an empty list is a frame with
    // no pointers.
    void Frame(std::initializer_list<Pointer> pointers) { ui.DispatchPointers(std::vector<Pointer>(pointers)); }

    // Must stay declared before the system, whose initialiser takes it.
    test::TestWorld world;
    UiSystem ui{world};
};

inline void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3f) << what;
    EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3f) << what;
    EXPECT_NEAR(actual.max.x, expected.max.x, 1e-3f) << what;
    EXPECT_NEAR(actual.max.y, expected.max.y, 1e-3f) << what;
}

}  // namespace uitest
