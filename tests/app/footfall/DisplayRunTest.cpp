// The game in a real window at two render scales, and a window turned to portrait.
//
// Level 1's start screen at render scale 1 and 0.5: the 3D view behind the screen loses its
// sharp edges at half resolution while the screen's label keeps every pixel. The two pictures are
// written as screenshots (FOOTFALL_SCREENSHOT_DIR keeps them). Then the menu in a window that is
// made portrait mid-run: every screen's canvas rescales from the window's new width and the menu
// column stays inside it.
#include "app/footfall/Application.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/options/OptionsManager.h"
#include "tests/support/Display.h"
#include "tests/support/GameRandom.h"
#include "tests/support/TempDir.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 150;

footfall::Options LevelOptions(const test::TempDir& scratch, const std::string& data) {
    footfall::Options options;
    options.dataDir = (scratch / data).string();
    const char* root = std::getenv("FOOTFALL_SOURCE_DIR");
    options.contentDir = (fs::path(root ? root : ".") / "content").string();
    options.frames = kFrames;
    return options;
}

class CaptureScript final : public footfall::FrameScript {
public:
    explicit CaptureScript(float scale) : _scale(scale) {}
    bool ran = false;
    engine::render::Image picture;

    void BeforeFrame(int frame, engine::World&) override {
        if (frame == 0) game::options::OptionsManager::RenderScale(_scale);  // as the options screen sets it
        if (frame == kFrames - 2) engine::render::RenderSystem::Current()->RequestCapture();
    }
    void AfterFrame(int frame, engine::World&) override {
        ran = true;
        if (frame == kFrames - 2 && engine::render::RenderSystem::Current()->CaptureReady())
            picture = engine::render::RenderSystem::Current()->Capture();
    }

private:
    float _scale;
};

float Luma(const engine::render::Image& image, int x, int y) {
    const std::uint8_t* p = image.At(x, y);
    return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
}

// Squared steps between neighbours: a blurred edge spreads one big step into small ones.
double EdgeEnergy(const engine::render::Image& image, int x0, int y0, int x1, int y1) {
    double sum = 0.0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x + 1 < x1; ++x) {
            const double d = Luma(image, x + 1, y) - Luma(image, x, y);
            sum += d * d;
        }
    return sum;
}

int WhitePixels(const engine::render::Image& image, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = image.At(x, y);
            if (p[0] >= 245 && p[1] >= 245 && p[2] >= 245) ++n;
        }
    return n;
}

}  // namespace

TEST(DisplayRun, HalfRenderScaleBlursTheLevelButNotTheScreens) {
    test::TempDir scratch("footfall-displayrun");
    const char* keep = std::getenv("FOOTFALL_SCREENSHOT_DIR");
    engine::render::Image pictures[2];
    const float scales[2] = {1.0f, 0.5f};
    for (int i = 0; i < 2; ++i) {
        footfall::Options options = LevelOptions(scratch, "data" + std::to_string(i));
        options.level = 1;
        options.fps = true;
        const std::string name = i == 0 ? "render_scale_100.png" : "render_scale_50.png";
        options.screenshot = ((keep ? fs::path(keep) : scratch.Path()) / name).string();
        CaptureScript script(scales[i]);
        test::SeedGameRandom();
        const int code = footfall::RunGame(options, &script);
        test::SeedGameRandom();
        if (code != 0 && !script.ran) GTEST_SKIP() << "the game could not open a window";
        ASSERT_EQ(code, 0);
        ASSERT_EQ(script.picture.width, 1280) << "the window is 1280 x 720";
        pictures[i] = script.picture;
    }
    // The level above the start screen's label, and the label "TAP TO RUN" itself.
    const double sharp = EdgeEnergy(pictures[0], 200, 40, 1080, 240);
    const double soft = EdgeEnergy(pictures[1], 200, 40, 1080, 240);
    EXPECT_GT(sharp, 0.0) << "the level is drawn";
    EXPECT_LT(soft, sharp * 0.8) << "half resolution smears the level's edges";
    const int sharpText = WhitePixels(pictures[0], 290, 270, 990, 370);
    const int softText = WhitePixels(pictures[1], 290, 270, 990, 370);
    EXPECT_GT(sharpText, 1000) << "the label is drawn";
    EXPECT_NEAR(softText, sharpText, sharpText * 0.02) << "the label is drawn at full resolution either way";
}

namespace {

class PortraitScript final : public footfall::FrameScript {
public:
    static constexpr int kTurnAt = 100;
    bool ran = false;
    float landscapeFactor = 0.0f, portraitFactor = 0.0f;
    glm::vec2 portraitCanvas{0.0f};
    float playLeft = 0.0f, playRight = 0.0f;

    void BeforeFrame(int frame, engine::World&) override {
        if (frame == kTurnAt) SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 400, 700);
    }
    void AfterFrame(int frame, engine::World& w) override {
        ran = true;
        engine::Object* menu = w.Find("MenuView");
        if (!menu) return;
        const float factor = menu->GetComponent<engine::ui::CanvasScaler>()->ScaleFactor();
        if (frame == kTurnAt - 1) landscapeFactor = factor;
        if (frame == kFrames - 1) {
            portraitFactor = factor;
            portraitCanvas = menu->GetComponent<engine::ui::Canvas>()->CanvasSize();
            if (engine::Object* play = w.Find("Play")) {
                const auto corners = play->GetComponent<engine::ui::RectTransform>()->ScreenCorners();
                playLeft = corners[0].x;
                playRight = corners[2].x;
            }
        }
    }
};

}  // namespace

TEST(DisplayRun, TurningTheWindowToPortraitRelaysTheScreens) {
    if (const std::string why = test::WhyNoWindow(); !why.empty()) GTEST_SKIP() << "no window can be opened: " << why;
    test::TempDir scratch("footfall-portrait");
    footfall::Options options = LevelOptions(scratch, "data");
    PortraitScript script;
    test::SeedGameRandom();
    const int code = footfall::RunGame(options, &script);
    test::SeedGameRandom();
    ASSERT_EQ(code, 0);
    EXPECT_FLOAT_EQ(script.landscapeFactor, 1.0f);  // 1280 x 720: 720 / 720
    EXPECT_NEAR(script.portraitFactor, 400.0f / 720.0f, 1e-3f);  // portrait: the width against 720
    EXPECT_NEAR(script.portraitCanvas.x, 720.0f, 1.0f);
    EXPECT_NEAR(script.portraitCanvas.y, 700.0f / (400.0f / 720.0f), 2.0f);
    EXPECT_GT(script.playLeft, 0.0f);
    EXPECT_LT(script.playRight, 400.0f);
}
