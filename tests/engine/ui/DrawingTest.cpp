/*
 * Checks what the interface would draw from data in memory: texels of the shared atlas, the font's
 * glyph cache and the vertices of the draw list. The sprite and font tests read UiResources or an
 * atlas of their own. The others put elements on a test canvas, let BuildDrawList or a world step
 * lay them out, and only then read glyphs, vertices or raycast results, so a changed property
 * needs another build before its effect can be seen. Coordinates run from the lower left with y
 * up, and elements placed at zero with a zero pivot make the expected positions plain numbers.
 */
#include "UiFixture.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiResources.h"

#include <algorithm>

namespace uitest {
namespace {

// Alpha of a sprite at a fraction of its size (y up).
int AlphaAt(const Sprite& s, glm::vec2 f) {
    // Reads the one texel under the point, unfiltered, so a soft edge must be in the atlas itself.
    // The clamp matters at the far edge: a uv of exactly 1 times Size() is one past the last
    // texel. Texels take four bytes, with alpha last, hence the + 3.
    const AtlasTexture& atlas = UiResources::Get().Atlas();
    const glm::vec2 uv = s.UvAt(f);
    const int x = std::clamp(static_cast<int>(uv.x * atlas.Size()), 0, atlas.Size() - 1);
    const int y = std::clamp(static_cast<int>(uv.y * atlas.Size()), 0, atlas.Size() - 1);
    return atlas.Pixels()[(static_cast<std::size_t>(y) * atlas.Size() + x) * 4 + 3];
}

TEST(SpriteAtlasTest, EveryShapeIsThereWithSolidInsidesClearOutsidesAndSoftEdges) {
    struct ShapeCase {
        const char* name;
        glm::vec2 inside;   // a point well inside the paint
        glm::vec2 outside;  // a point well outside it (inside the image)
    };
    // Points are fractions of each image, y up. The ring's outside point is its centre, since the
    // hole has to be clear too.
    const std::vector<ShapeCase> cases = {
        {"circle", {0.5f, 0.5f}, {0.03f, 0.03f}},     {"ring", {0.5f, 0.92f}, {0.5f, 0.5f}},
        {"star", {0.5f, 0.5f}, {0.12f, 0.12f}},       {"arrow", {0.8f, 0.5f}, {0.2f, 0.8f}},
        {"heart", {0.3f, 0.65f}, {0.5f, 0.9f}},       {"coin", {0.5f, 0.5f}, {0.03f, 0.97f}},
        {"lock", {0.25f, 0.2f}, {0.5f, 0.35f}},       {"rounded_rect", {0.5f, 0.5f}, {0.01f, 0.01f}},
        {"white", {0.5f, 0.5f}, {0.5f, 0.5f}},
    };
    for (const ShapeCase& c : cases) {
        const Sprite* s = UiResources::Get().Sprites().Find(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(AlphaAt(*s, c.inside), 255) << c.name << " inside";
        // This sprite is opaque all over and has no outside; its two points are the same and would
        // fail the checks below.
        if (std::string_view(c.name) == "white") continue;
        EXPECT_EQ(AlphaAt(*s, c.outside), 0) << c.name << " outside";
        // Anti-aliased: along a line from inside to outside, some pixel is neither.
        bool partial = false;
        // 401 samples from the inside point (i = 0) to the outside point (i = 400), ending early
        // at the first half-covered texel.
        for (int i = 0; i <= 400 && !partial; ++i) {
            const int a = AlphaAt(*s, glm::mix(c.inside, c.outside, i / 400.0f));
            partial = a > 0 && a < 255;
        }
        EXPECT_TRUE(partial) << c.name << " has a hard edge";
    }
    // SlicedImagesKeepTheirCornersAndShrinkThemWhenSmall counts on these 17 units for its cut
    // positions.
    EXPECT_EQ(UiResources::Get().Sprites().Find("rounded_rect")->border, glm::vec4(17.0f));
    EXPECT_EQ(UiResources::Get().Sprites().Find("nonexistent"), nullptr);
}

TEST_F(UiTest, AnUnknownSpriteNameIsReportedByName) {
    // Has to be alive before SetSprite runs, so that the message is captured.
    engine::LogCapture log;
    Object* canvas = MakeCanvas();
    auto* image = Element(canvas, "i", {0, 0}, {0, 0}, {10, 10})->AddComponent<Image>();
    EXPECT_FALSE(image->SetSprite("hexagon"));
    EXPECT_TRUE(log.Contains("'hexagon'"));
    EXPECT_EQ(image->GetSprite(), nullptr);
}

TEST(FontTest, CoversEveryLatinAndCyrillicLetter) {
    Font& font = UiResources::Get().TextFont();
    ASSERT_TRUE(font.Loaded()) << font.File();
    std::vector<char32_t> missing;
    // In both ASCII and Unicode a small Latin letter lies 32 above its capital: 65 for A, 97 for
    // a.
    for (char32_t c = U'A'; c <= U'Z'; ++c)
        for (char32_t cp : {c, static_cast<char32_t>(c + 32)})
            if (!font.HasGlyph(cp)) missing.push_back(cp);
    for (char32_t cp = 0x0400; cp <= 0x045F; ++cp)  // Ѐ..џ, including Ё and ё
        if (!font.HasGlyph(cp)) missing.push_back(cp);
    EXPECT_TRUE(missing.empty()) << missing.size() << " letters missing";
}

TEST(Utf8Test, DecodesAndReplacesBadSequences) {
    std::vector<char32_t> out;
    // One character of each UTF-8 length: one byte for a, two for U+0421, three for the dash
    // U+2014, four for U+1F600.
    DecodeUtf8("a\xD0\xA1\xE2\x80\x94\xF0\x9F\x98\x80", out);
    EXPECT_EQ(out, (std::vector<char32_t>{U'a', U'С', U'—', U'\U0001F600'}));
    out.clear();
    // A bad sequence gives one U+FFFD as a whole, not one per byte: C0 AF and the cut-off E2 80
    // each yield a single mark, and decoding goes on at the b. The literal is split after \xFF
    // because the hex escape would otherwise take in the b as another digit.
    DecodeUtf8("\xFF" "b\xC0\xAF" "\xE2\x80", out);  // stray byte, overlong '/', truncated
    EXPECT_EQ(out, (std::vector<char32_t>{0xFFFD, U'b', 0xFFFD, 0xFFFD}));
}

class TextTest : public UiTest {
protected:
    // Each call makes a canvas of its own. Glyph quads are measured in the label's own units from
    // its lower left corner, so neither the position (100, 100) nor the canvas scale appears in
    // the numbers the tests expect.
    Text* Label(glm::vec2 size, const char* text, TextAnchor align, float scale = 1.0f) {
        Object* canvas = MakeCanvas(scale);
        Object* o = Element(canvas, "label", {0, 0}, {100, 100}, size, {0, 0});
        auto* t = o->AddComponent<Text>();
        t->SetText(text);
        t->SetFontSize(20);
        t->SetAlignment(align);
        return t;
    }
    Rect Bounds(const Text& t) {
        // Starts inside out so that the first glyph sets both corners. A text without glyphs
        // leaves it inverted, with a negative width.
        Rect b{glm::vec2(1e9f), glm::vec2(-1e9f)};
        for (const auto& g : t.Glyphs()) {
            b.min = glm::min(b.min, g.quad.min);
            b.max = glm::max(b.max, g.quad.max);
        }
        return b;
    }
};

TEST_F(TextTest, ASceneLoadMakesGlyphsAheadForEveryLabelLiveOrNot) {
    Text* shown = Label({300, 60}, "Ready", TextAnchor::MiddleLeft);
    // The font is shared between tests and keeps glyphs per size. Sizes used by no other test
    // here, and different for the two labels, stop glyphs made elsewhere from hiding a gap in the
    // preparation.
    shown->SetFontSize(37);
    Text* hidden = Label({300, 60}, "Ψ", TextAnchor::MiddleLeft);  // waits inactive, as a countdown would
    hidden->SetFontSize(41);
    hidden->GetObject().SetActive(false);
    const Font& font = UiResources::Get().TextFont();
    // Runs after texts, sizes and active states are set, because it prepares glyphs from the
    // labels as they stand.
    ui.SceneLoaded(world.ActiveScene());
    world.Step();
    const std::size_t made = font.CachedGlyphs();
    // Shown later and counting, neither label needs a glyph the load did not make.
    hidden->GetObject().SetActive(true);
    // Neither original text has digits or a colon, so the load must have added them at both sizes,
    // for the inactive label as well.
    hidden->SetText("Ψ 9:41");
    shown->SetText("Ready 10");
    world.Step();
    EXPECT_EQ(font.CachedGlyphs(), made);
    // A character no label had is made when it shows.
    shown->SetText("Ready ω");
    world.Step();
    EXPECT_EQ(font.CachedGlyphs(), made + 1);
}

TEST_F(TextTest, BothAlphabetsBecomeOneQuadPerVisibleLetter) {
    Text* t = Label({600, 40}, "Footfall — Ступня", TextAnchor::MiddleLeft);
    ui.BuildDrawList();
    // 17 code points, two of them spaces.
    EXPECT_EQ(t->Glyphs().size(), 15u);
    EXPECT_EQ(t->LineCount(), 1);
    // The label is the only thing on show, so the list holds just its glyphs: 8 letters, the dash
    // and 6 letters make 15. Spaces move the pen but give no quad.
    EXPECT_EQ(ui.GetDrawList().QuadCount(), 15u);
    for (const auto& g : t->Glyphs()) EXPECT_GT(g.quad.Width(), 0.0f);
}

TEST_F(TextTest, WrapsAtSpacesInsideTheWidthAndAlignsLines) {
    Text* t = Label({120, 200}, "one two three four five six", TextAnchor::UpperRight);
    ui.BuildDrawList();
    EXPECT_GE(t->LineCount(), 3);
    const Rect b = Bounds(*t);
    EXPECT_LE(b.max.x, 122.0f) << "a line's advance fits; ink may overhang it by a pixel";
    EXPECT_GE(b.max.x, 110.0f) << "right-aligned lines end near the right edge";
    EXPECT_LE(b.max.y, 200.5f);
    // Without wrapping the text stays on one line and runs past the 120 units instead of being
    // cut. The explicit newline below still breaks it.
    t->SetWrap(false);
    ui.BuildDrawList();
    EXPECT_EQ(t->LineCount(), 1);
    EXPECT_GT(Bounds(*t).Width(), 120.0f);
    t->SetText("line\nbreak");
    ui.BuildDrawList();
    EXPECT_EQ(t->LineCount(), 2);
}

TEST_F(TextTest, CentredTextSitsInTheMiddleAtAnyScale) {
    for (float scale : {1.0f, 2.0f}) {
        Text* t = Label({300, 100}, "Mid", TextAnchor::MiddleCenter, scale);
        ui.BuildDrawList();
        const Rect b = Bounds(*t);
        // Half of the 300 by 100 label at both scales, as glyph quads stay in unscaled units. The
        // vertical tolerance is wider because the ink of these letters is not centred on the line.
        EXPECT_NEAR(b.Center().x, 150.0f, 3.0f) << scale;
        EXPECT_NEAR(b.Center().y, 50.0f, 6.0f) << scale;
        // The next pass makes another canvas, and this label should not be laid out along with it.
        t->GetObject().SetActive(false);
    }
}

TEST_F(UiTest, FilledImagesCutTheirGeometry) {
    Object* canvas = MakeCanvas();
    auto* bar = Element(canvas, "bar", {0, 0}, {0, 0}, {200, 20}, {0, 0})->AddComponent<Image>();
    bar->SetType(ImageType::Filled);
    bar->SetFillAmount(0.25f);
    ui.BuildDrawList();
    // A reference to the list's own vertices, read before the next build replaces them.
    const auto& v = ui.GetDrawList().Vertices();
    // A linear fill moves the edge of the single quad, so there are still four vertices: 200 *
    // 0.25 puts its right side at 50. Filled from the right, the left side is at 200 - 50 = 150.
    ASSERT_EQ(v.size(), 4u);
    float maxX = 0;
    for (const auto& x : v) maxX = std::max(maxX, x.position.x);
    EXPECT_FLOAT_EQ(maxX, 50.0f);

    bar->SetFillOrigin(FillOrigin::Right);
    ui.BuildDrawList();
    float minX = 1e9f;
    for (const auto& x : ui.GetDrawList().Vertices()) minX = std::min(minX, x.position.x);
    EXPECT_FLOAT_EQ(minX, 150.0f);

    // Radial sweeps: the fan's outline, from the centre, in sweep order.
    RectOf(&bar->GetObject()).SetSizeDelta({100, 100});
    bar->SetFillMethod(FillMethod::Radial360);
    struct RadialCase {
        FillOrigin origin;
        bool clockwise;
        float amount;
        std::vector<glm::vec2> outline;
    };
    // A quarter clockwise from the top goes from the centre to the top middle, the corner (100,
    // 100) and the right middle. An eighth from the right ends exactly on a corner, which must
    // appear once and not twice.
    const std::vector<RadialCase> radial = {
        {FillOrigin::RadialTop, true, 0.25f, {{50, 50}, {50, 100}, {100, 100}, {100, 50}}},
        {FillOrigin::RadialTop, false, 0.25f, {{50, 50}, {50, 100}, {0, 100}, {0, 50}}},
        {FillOrigin::RadialBottom, true, 0.5f, {{50, 50}, {50, 0}, {0, 0}, {0, 100}, {50, 100}}},
        {FillOrigin::RadialRight, false, 0.125f, {{50, 50}, {100, 50}, {100, 100}}},
    };
    for (const RadialCase& c : radial) {
        bar->SetFillOrigin(c.origin);
        bar->SetFillClockwise(c.clockwise);
        bar->SetFillAmount(c.amount);
        ui.BuildDrawList();
        std::vector<glm::vec2> points;
        // Rounded because the outlines are compared exactly and sweep positions may carry small
        // float errors.
        for (const auto& x : ui.GetDrawList().Vertices()) points.push_back(glm::round(x.position));
        EXPECT_EQ(points, c.outline) << static_cast<int>(c.origin) << (c.clockwise ? " cw " : " ccw ") << c.amount;
        // A fan of n points has n - 2 triangles: 4 points give 6 indices, 5 give 9.
        EXPECT_EQ(ui.GetDrawList().Indices().size(), (c.outline.size() - 2) * 3);
    }

    // An empty fill adds no geometry at all, not even triangles without area.
    bar->SetFillAmount(0.0f);
    ui.BuildDrawList();
    EXPECT_TRUE(ui.GetDrawList().Vertices().empty());
}

TEST(FontTest, AFullAtlasClearsOnlyTheGlyphPartAndKeepsDrawing) {
    engine::LogCapture log;
    AtlasTexture atlas(256);
    const auto shape = atlas.Allocate(40, 40);  // stands for the generated sprites
    ASSERT_TRUE(shape);
    // 160 bytes are 40 texels of four bytes. The pattern is checked again once the glyphs have
    // been cleared.
    for (int y = 0; y < 40; ++y) std::fill_n(atlas.Row(shape->y + y) + shape->x * 4, 160, std::uint8_t{0xAB});
    Font font(atlas);
    ASSERT_TRUE(font.Load(UiResources::kDefaultFont));
    const std::uint64_t epoch = font.Epoch();
    int requests = 0;
    // The epoch changes when the glyph part is cleared. It is tested only between sizes, so the
    // alphabet that fills the atlas is still requested to its end, after the reset. The limit of
    // 160 stops the loop if no reset comes.
    for (int size = 40; font.Epoch() == epoch && size < 160; size += 4)
        for (char32_t c = U'A'; c <= U'Z'; ++c, ++requests) font.GetGlyph(c, size);
    ASSERT_NE(font.Epoch(), epoch) << "the atlas never filled after " << requests << " glyphs";
    EXPECT_TRUE(log.Contains("UI atlas full"));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(atlas.Row(shape->y + y)[(shape->x + x) * 4 + 3], 0xAB) << x << "," << y;
    // A glyph after the reset is rasterised again and has ink.
    const Glyph g = *font.GetGlyph(U'Ж', 48);
    ASSERT_GT(g.size.x, 0.0f);
    int ink = 0;
    // Turns the glyph's uv back into texels of the 256-wide atlas, to count those more than half
    // opaque.
    const int x0 = static_cast<int>(g.uv0.x * 256), y0 = static_cast<int>(g.uv0.y * 256);
    for (int y = 0; y < static_cast<int>(g.size.y); ++y)
        for (int x = 0; x < static_cast<int>(g.size.x); ++x) ink += atlas.Row(y0 + y)[(x0 + x) * 4 + 3] > 128;
    EXPECT_GT(ink, 50);
}

TEST(FontTest, AMissingFontFileIsReportedByPath) {
    engine::LogCapture log;
    AtlasTexture atlas(64);
    Font font(atlas);
    EXPECT_FALSE(font.Load("/nonexistent/Nothing.ttf"));
    EXPECT_TRUE(log.Contains("/nonexistent/Nothing.ttf"));
    EXPECT_FALSE(font.Loaded());
    // A font that failed to load answers with null, so callers have to check before using the
    // glyph.
    EXPECT_EQ(font.GetGlyph(U'a', 12), nullptr);
}

TEST_F(UiTest, SlicedImagesKeepTheirCornersAndShrinkThemWhenSmall) {
    Object* canvas = MakeCanvas();
    auto* panel = Element(canvas, "p", {0, 0}, {0, 0}, {200, 100}, {0, 0})->AddComponent<Image>();
    panel->SetSprite("rounded_rect");
    panel->SetType(ImageType::Sliced);
    ui.BuildDrawList();
    // Three columns by three rows. Columns are cut at 0, 17, 200 - 17 = 183 and 200: the borders
    // keep their size and the middle stretches.
    EXPECT_EQ(ui.GetDrawList().QuadCount(), 9u);
    std::vector<float> xs;
    for (const auto& v : ui.GetDrawList().Vertices()) xs.push_back(v.position.x);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{0, 17, 183, 200}));
    // The two borders need 34 units and only 20 are there, so the corners have to shrink to stay
    // within the panel.
    RectOf(&panel->GetObject()).SetSizeDelta({20, 100});  // narrower than both borders
    ui.BuildDrawList();
    float maxX = 0;
    for (const auto& v : ui.GetDrawList().Vertices()) maxX = std::max(maxX, v.position.x);
    EXPECT_FLOAT_EQ(maxX, 20.0f);
}

TEST_F(UiTest, DrawListFollowsCanvasOrderThenHierarchyAndSkipsWhatIsNotShown) {
    // The canvas with the higher order is made first, so drawing in order of creation would fail
    // the test.
    Object* top = MakeCanvas(1.0f, 10, "top");
    Object* bottom = MakeCanvas(1.0f, 0, "bottom");
    auto colored = [&](Object* parent, glm::vec4 c, glm::vec2 at = glm::vec2(0.0f)) {
        auto* i = Element(parent, "i", {0, 0}, at, {10, 10}, {0, 0})->AddComponent<Image>();
        i->SetColor(c);
        return i;
    };
    colored(top, {1, 0, 0, 1});
    Image* first = colored(bottom, {0, 1, 0, 1});
    colored(&first->GetObject(), {0, 0, 1, 1});                   // a child draws after its parent
    Image* clear = colored(bottom, {1, 1, 0, 0}, {50, 50});       // fully transparent: not drawn...
    colored(bottom, {1, 1, 1, 1})->SetEnabled(false);             // disabled: not drawn
    colored(bottom, {0, 1, 1, 1})->GetObject().SetActive(false);  // inactive: not drawn
    ui.BuildDrawList();
    std::vector<std::uint32_t> order;
    const auto& v = ui.GetDrawList().Vertices();
    // Each plain image is one quad of four vertices in a single colour, so every fourth vertex
    // names one image.
    for (std::size_t i = 0; i < v.size(); i += 4) order.push_back(v[i].color);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{DrawList::PackColor({0, 1, 0, 1}), DrawList::PackColor({0, 0, 1, 1}),
                                                 DrawList::PackColor({1, 0, 0, 1})}));
    // ...but still hit; the higher canvas is hit first where they overlap.
    EXPECT_EQ(ui.Raycast({55, 55}), &clear->GetObject());
    EXPECT_EQ(ui.Raycast({5, 5}), &top->GetTransform().GetChild(0)->GetObject());
    // The red, green, blue and transparent images; the disabled and the inactive one take no hits.
    EXPECT_EQ(ui.RaycastTargets().size(), 4u);
    // Images and glyphs share the atlas: one batch.
    EXPECT_EQ(ui.GetDrawList().Batches().size(), 1u);
}

TEST_F(UiTest, AnUndrawnInterfaceBuildsNoListInItsFramesButStillLaysOutForPointers) {
    Object* canvas = MakeCanvas();
    Panel(canvas, "a", {0, 0}, {10, 10});
    world.Step();
    EXPECT_EQ(ui.GetDrawList().QuadCount(), 1u);

    // Stops list building in frames only. The step below still lays out the new panel, while the
    // list keeps the single quad of the last build.
    ui.SetDrawn(false);
    Object* b = Panel(canvas, "b", {20, 20}, {10, 10});
    world.Step();
    EXPECT_EQ(ui.GetDrawList().QuadCount(), 1u) << "the frame built no list";
    EXPECT_EQ(ui.Raycast({25, 25}), b) << "the input pass saw the new panel";
    ui.BuildDrawList();
    EXPECT_EQ(ui.GetDrawList().QuadCount(), 2u) << "asked for, the list is built";
}

}  // namespace
}  // namespace uitest
