/*
 * Checks how anchors, pivot, position and size delta become rectangles, and how screen points are
 * mapped back into them. The parameterised tests run at two scale factors on the same 800 × 600
 * pixel screen, so the canvas is 800 × 600 or 400 × 300 units and pixel values are units times the
 * scale. Most rectangles are read straight after the setters with no layout pass, so they must
 * resolve on demand; one test also compares that answer with the pass. The remaining tests use the
 * plain fixture and choose their own scale.
 */
#include "UiFixture.h"

#include <glm/gtc/quaternion.hpp>

#include <functional>

namespace uitest {
namespace {

// One placement and its answer. The size is the anchor span plus sizeDelta, and the pivot lands at
// the point that lies the pivot's fraction along the anchor span, plus position. With margins on
// an 800 wide canvas, 800 - 20 = 780 units centred on 400 give 10..790.
struct PlacementCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    // Expected canvas-unit rectangle for a canvas of W × H units.
    std::function<Rect(float W, float H)> expected;
};

// The parameter is the canvas scale factor.
class RectTransformTest : public UiTest, public ::testing::WithParamInterface<float> {};

TEST_P(RectTransformTest, AnchorsAndPivotsResolveToRectanglesInCanvasAndScreenSpace) {
    const float scale = GetParam();
    Object* canvas = MakeCanvas(scale);
    // Expectations are functions of these unit sizes, so one table serves both scales. In the last
    // case at scale 2 the anchors lie at 80 and 240, and the left pivot plus 3 gives 83..243.
    const float W = 800.0f / scale, H = 600.0f / scale;
    const std::vector<PlacementCase> cases = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50},
         [](float w, float h) { return Rect{{w / 2 + 10 - 50, h / 2 + 20 - 25}, {w / 2 + 10 + 50, h / 2 + 20 + 25}}; }},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40},
         [](float w, float h) { return Rect{{10, 20}, {w - 10, h - 20}}; }},
        {"top right corner, pivot top right", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 30},
         [](float w, float h) { return Rect{{w - 55, h - 35}, {w - 5, h - 5}}; }},
        {"bottom bar stretched across", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 40},
         [](float w, float) { return Rect{{0, 10}, {w, 50}}; }},
        {"stretched, pivot off centre moves the reference point", {0.2f, 0.5f}, {0.6f, 0.5f}, {0, 0}, {3, 4}, {0, 10},
         [](float w, float h) { return Rect{{0.2f * w + 3, h / 2 + 4}, {0.6f * w + 3, h / 2 + 14}}; }},
    };
    for (const PlacementCase& c : cases) {
        Object* o = Element(canvas, c.name, c.anchorMin, c.anchorMax, c.position, c.sizeDelta, c.pivot);
        const RectTransform& r = RectOf(o);
        const Rect want = c.expected(W, H);
        ExpectRect(r.CanvasRect(), want, std::string(c.name) + " (canvas units)");
        ExpectRect(r.ScreenRect(), Rect{want.min * scale, want.max * scale}, std::string(c.name) + " (pixels)");
        const glm::vec2 size = want.Size();
        // Local space has its origin at the pivot. For the top right case, pivot (1, 1) and size
        // 50 × 30 give (-50, -30)..(0, 0).
        ExpectRect(r.LocalRect(), Rect{-c.pivot * size, (glm::vec2(1.0f) - c.pivot) * size},
                   std::string(c.name) + " (local, from the pivot)");
        // The UI pass resolves the same placement top down.
        ui.UpdateLayout();
        // Exact equality, unlike the tolerant checks above: the on-demand and top-down routes must
        // agree to the last bit.
        EXPECT_EQ(r.PassResult().localRect, r.LocalRect()) << c.name;
    }
}

TEST_P(RectTransformTest, ChildrenResolveInsideTheirParentAndFollowItsRotation) {
    const float scale = GetParam();
    Object* canvas = MakeCanvas(scale);
    Object* parent = Element(canvas, "parent", {0, 0}, {100, 100}, {200, 100}, {0, 0});
    Object* child = Element(parent, "child", {1, 1}, {1, 1}, {-10, -10}, {20, 20}, {1, 1});
    // The parent's top right corner is (300, 200). The child's own top right pivot sits 10 in from
    // it, at (290, 190), and its 20 × 20 size extends left and down from there.
    ExpectRect(RectOf(child).CanvasRect(), Rect{{270, 170}, {290, 190}}, "child in the parent's top right corner");

    // A quarter turn of the parent about z swings the child around the parent's pivot (its
    // bottom left, at 100, 100): the child's local (170..190, 70..90) becomes (-90..-70, 170..190).
    parent->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    ExpectRect(RectOf(child).CanvasRect(), Rect{{10, 270}, {30, 290}}, "rotated parent");
    // Hit testing follows the turn: the child's old place is no longer inside it.
    EXPECT_TRUE(RectangleContainsScreenPoint(RectOf(child), glm::vec2(20, 280) * scale));
    // The two probes are the centres of the new and old rectangles, multiplied by the scale
    // because hit testing takes pixels.
    EXPECT_FALSE(RectangleContainsScreenPoint(RectOf(child), glm::vec2(280, 180) * scale));
}

TEST_P(RectTransformTest, ScreenToLocalDividesPixelOffsetsByTheScaleFactor) {
    const float scale = GetParam();
    Object* canvas = MakeCanvas(scale);
    Object* o = Element(canvas, "e", {0.5f, 0.5f}, {0, 0}, {100, 100});
    // The element is centred with a centred pivot, so its pivot is at the middle of the screen in
    // pixels at either scale. The 40 × 20 pixel offset then becomes 20 × 10 units at scale 2.
    const glm::vec2 pivotOnScreen(400.0f, 300.0f);
    glm::vec2 local;
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(RectOf(o), pivotOnScreen + glm::vec2(40, 20), local));
    EXPECT_NEAR(local.x, 40.0f / scale, 1e-4f);
    EXPECT_NEAR(local.y, 20.0f / scale, 1e-4f);
    // Far outside still converts: success means the plane was hit, not that the point is inside.
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(RectOf(o), {5000, -5000}, local));
    // The tolerance is wider because floats near 4600 are about 0.0005 apart, too coarse for the
    // 1e-4 used above.
    EXPECT_NEAR(local.x, (5000.0f - 400.0f) / scale, 1e-2f);
}

// At scale 1 units and pixels coincide, so a missing or inverted scale would pass unnoticed; scale
// 2 exposes it.
INSTANTIATE_TEST_SUITE_P(ScaleFactors, RectTransformTest, ::testing::Values(1.0f, 2.0f));

// The rectangle covers 100..200 × 100..150. Its min corner counts as inside, while x = 200 or y =
// 150 alone is enough to be outside, so elements that share an edge never both contain a point on
// it.
TEST_F(UiTest, ContainsIsHalfOpenSoTheMaxEdgeIsOutside) {
    Object* canvas = MakeCanvas(1.0f);
    Object* o = Element(canvas, "e", {0, 0}, {100, 100}, {100, 50}, {0, 0});
    struct Probe {
        glm::vec2 p;
        bool inside;
    };
    for (const Probe& probe : std::vector<Probe>{{{100, 100}, true},
                                                 {{199.99f, 149.99f}, true},
                                                 {{200, 120}, false},
                                                 {{150, 150}, false},
                                                 {{99.99f, 120}, false}})
        EXPECT_EQ(RectangleContainsScreenPoint(RectOf(o), probe.p), probe.inside) << probe.p.x << "," << probe.p.y;
}

TEST_F(UiTest, SetSizeAndStretchFollowTheSizeDeltaRule) {
    Object* canvas = MakeCanvas(2.0f);  // 400 × 300 units
    Object* o = Element(canvas, "e", {0.25f, 0.5f}, {0.75f, 0.5f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    RectTransform& r = RectOf(o);
    r.SetSize({300, 40});
    // The anchors are 200 units apart, so the size delta is the remaining 100.
    EXPECT_EQ(r.SizeDelta(), glm::vec2(100, 40));
    // Reading the size back adds the 200 unit anchor span to the delta again. Vertically the
    // anchors coincide, so there the delta is the whole height.
    EXPECT_NEAR(r.Size().x, 300.0f, 1e-4f);
    // The delta of 100 × 40 has to go as well as the anchors changing; kept on full anchors it
    // would give 500 × 340.
    r.Stretch();
    ExpectRect(r.CanvasRect(), Rect{{0, 0}, {400, 300}}, "stretched fills the canvas");
}

TEST_F(UiTest, CanvasScaleFactorIsClampedAndCanvasFieldsDescribeTheScreen) {
    Object* canvas = MakeCanvas(0.0f);
    // Zero is raised to a small positive minimum, because the canvas size is the screen size
    // divided by this factor.
    EXPECT_FLOAT_EQ(canvas->GetComponent<CanvasScaler>()->ScaleFactor(), 0.01f);
    canvas->GetComponent<CanvasScaler>()->SetScaleFactor(0.5f);
    ui.UpdateLayout();
    // 800 / 0.5 = 1600 and 600 / 0.5 = 1200 units; multiplied by the scale again they give the
    // full screen in pixels below.
    EXPECT_EQ(RectOf(canvas).SizeDelta(), glm::vec2(1600, 1200));
    ExpectRect(RectOf(canvas).ScreenRect(), Rect{{0, 0}, {800, 600}}, "canvas covers the screen");
}

}  // namespace
}  // namespace uitest
