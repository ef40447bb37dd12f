/*
 * Checks where the vertical, horizontal and grid layout groups put their children, comparing
 * canvas-unit rectangles with sums worked out by hand. Each test builds the same group, adds a
 * layout component, then creates the children in the order in which they are to be placed. A
 * layout pass has to run before the rectangles are read: most tests call UpdateLayout directly,
 * while the last one goes through world.Step to cover the registered system. Y grows upwards, so
 * stacking down means falling y values from the group's top at 400.
 */
#include "UiFixture.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace uitest {
namespace {

// Builds the shared group, which spans x 100..300 and y 100..400; the expected numbers in these
// tests all derive from that box.
class LayoutTest : public UiTest {
protected:
    // A 200 × 300 group with its bottom left at (100, 100) on a scale-1 canvas.
    Object* Group() {
        canvas = MakeCanvas(1.0f);
        return Element(canvas, "group", {0, 0}, {100, 100}, {200, 300}, {0, 0});
    }
    // Anchors and pivot sit at the group's centre with no offset, so an item nobody lays out is
    // centred on (200, 250). The expected rectangles lie elsewhere, which shows that the group
    // moved the item.
    Object* Item(Object* group, const char* name, glm::vec2 size) {
        return Element(group, name, {0.5f, 0.5f}, {0, 0}, size);
    }
    Object* canvas = nullptr;
};

TEST_F(LayoutTest, VerticalGroupStacksFromTheTopWithPaddingSpacingAndAlignment) {
    Object* g = Group();
    auto* v = g->AddComponent<VerticalLayoutGroup>();
    v->SetPadding({10, 10, 20, 20});
    v->SetSpacing(5);
    v->SetChildAlignment(TextAnchor::UpperCenter);
    Object* a = Item(g, "a", {100, 40});
    Object* b = Item(g, "b", {60, 30});
    Object* c = Item(g, "c", {100, 40});
    ui.UpdateLayout();
    // Inner area: x 110..290, top at 380. Children centred across, 5 apart going down.
    ExpectRect(RectOf(a).CanvasRect(), Rect{{150, 340}, {250, 380}}, "a");
    // The top is 380 - 40 - 5 = 335. The width of 60 is centred on x 200, halfway across the
    // padded area, giving 170..230.
    ExpectRect(RectOf(b).CanvasRect(), Rect{{170, 305}, {230, 335}}, "b");
    ExpectRect(RectOf(c).CanvasRect(), Rect{{150, 260}, {250, 300}}, "c");
}

TEST_F(LayoutTest, HorizontalGroupSharesTheWidthWhenItControlsAndExpands) {
    Object* g = Group();
    auto* h = g->AddComponent<HorizontalLayoutGroup>();
    // Width is both controlled and expanded here, so the items' own widths of 30 and 90 must not
    // show in the result; equal shares prove that they were overridden.
    h->SetSpacing(10);
    h->SetChildControlWidth(true);
    h->SetChildForceExpandWidth(true);
    h->SetChildControlHeight(true);
    Object* a = Item(g, "a", {30, 30});
    Object* b = Item(g, "b", {90, 10});
    ui.UpdateLayout();
    // (200 - 10) / 2 = 95 each, full height.
    ExpectRect(RectOf(a).CanvasRect(), Rect{{100, 100}, {195, 400}}, "a");
    ExpectRect(RectOf(b).CanvasRect(), Rect{{205, 100}, {300, 400}}, "b");
}

TEST_F(LayoutTest, HorizontalGroupAlignsARowNarrowerThanItself) {
    Object* g = Group();
    auto* h = g->AddComponent<HorizontalLayoutGroup>();
    h->SetSpacing(10);
    // Neither control nor expansion is switched on, so the items keep their sizes and the 100
    // units left over go to the alignment. The row measures 40 + 10 + 50, and 300 - 100 = 200 is
    // its left edge.
    h->SetChildAlignment(TextAnchor::LowerRight);
    Object* a = Item(g, "a", {40, 20});
    Object* b = Item(g, "b", {50, 30});
    ui.UpdateLayout();
    // Row of 100 pushed right (x 200..300), each child on the bottom edge.
    ExpectRect(RectOf(a).CanvasRect(), Rect{{200, 100}, {240, 120}}, "a");
    ExpectRect(RectOf(b).CanvasRect(), Rect{{250, 100}, {300, 130}}, "b");
}

TEST_F(LayoutTest, GridFillsRowsOfFixedColumnsFromTheUpperLeft) {
    Object* g = Group();
    auto* grid = g->AddComponent<GridLayoutGroup>();
    grid->SetCellSize({50, 40});
    grid->SetSpacing({10, 5});
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 3);
    std::vector<Object*> cells;
    for (const char* n : {"0", "1", "2", "3", "4"}) cells.push_back(Item(g, n, {7, 7}));
    ui.UpdateLayout();
    // Steps are cell plus spacing: 50 + 10 across and 40 + 5 down. Cell (1, 1) has its top left at
    // (160, 355) and covers 160..210 × 315..355, whatever the item's own 7 × 7 size.
    auto cell = [](int col, int row) {
        const glm::vec2 tl(100.0f + col * 60.0f, 400.0f - row * 45.0f);
        return Rect{{tl.x, tl.y - 40}, {tl.x + 50, tl.y}};
    };
    ExpectRect(RectOf(cells[0]).CanvasRect(), cell(0, 0), "0");
    ExpectRect(RectOf(cells[2]).CanvasRect(), cell(2, 0), "2");
    ExpectRect(RectOf(cells[3]).CanvasRect(), cell(0, 1), "3");
    ExpectRect(RectOf(cells[4]).CanvasRect(), cell(1, 1), "4");
}

TEST_F(LayoutTest, FlexibleGridFitsAsManyColumnsAsTheWidthAllows) {
    Object* g = Group();
    auto* grid = g->AddComponent<GridLayoutGroup>();
    grid->SetCellSize({60, 60});
    // An exact fit is the boundary case: a count that demanded spare room would give two columns
    // and send the third cell to x 100.
    grid->SetSpacing({10, 10});  // 60 + 10 + 60 + 10 + 60 = 200: exactly three
    std::vector<Object*> cells;
    for (const char* n : {"0", "1", "2", "3"}) cells.push_back(Item(g, n, {7, 7}));
    ui.UpdateLayout();
    // The third cell is two steps of 70 along, 100 + 140 = 240. The fourth wraps to the left edge,
    // one step down: 400 - 70 = 330.
    EXPECT_NEAR(RectOf(cells[2]).CanvasRect().min.x, 240.0f, 1e-3f);
    EXPECT_NEAR(RectOf(cells[3]).CanvasRect().min.x, 100.0f, 1e-3f);
    EXPECT_NEAR(RectOf(cells[3]).CanvasRect().max.y, 330.0f, 1e-3f);
}

TEST_F(LayoutTest, RelaysWhenChildrenChangeAndAfterBeingReenabled) {
    Object* g = Group();
    auto* v = g->AddComponent<VerticalLayoutGroup>();
    Object* a = Item(g, "a", {50, 50});
    Object* b = Item(g, "b", {50, 50});
    world.Step();
    EXPECT_NEAR(RectOf(b).CanvasRect().max.y, 350.0f, 1e-3f);

    // Deactivating the first child closes the gap on the next pass.
    a->SetActive(false);
    world.Step();
    EXPECT_NEAR(RectOf(b).CanvasRect().max.y, 400.0f, 1e-3f);

    // A child added at run time is placed on the next pass.
    Object* c = Item(g, "c", {50, 50});
    world.Step();
    EXPECT_NEAR(RectOf(c).CanvasRect().max.y, 350.0f, 1e-3f);

    // A disabled group leaves children alone; re-enabling lays out at once.
    v->SetEnabled(false);
    a->SetActive(true);
    world.Step();
    // Had the group still been active, the returning first child would have pushed this one down
    // to 350.
    EXPECT_NEAR(RectOf(b).CanvasRect().max.y, 400.0f, 1e-3f) << "disabled group moved a child";
    v->SetEnabled(true);
    // No step comes between enabling and these reads, so waiting for the next pass would fail
    // here. The three children of height 50 stack at 400, 350 and 300 with no spacing.
    EXPECT_NEAR(RectOf(a).CanvasRect().max.y, 400.0f, 1e-3f);
    EXPECT_NEAR(RectOf(b).CanvasRect().max.y, 350.0f, 1e-3f);
    EXPECT_NEAR(RectOf(c).CanvasRect().max.y, 300.0f, 1e-3f);
}

}  // namespace
}  // namespace uitest
