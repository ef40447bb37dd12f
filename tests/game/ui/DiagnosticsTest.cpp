// Screen scaling, the render scale and the frame-rate display.
#include "engine/core/Culture.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderResolution.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "game/options/OptionsManager.h"
#include "game/ui/DynamicResolution.h"
#include "game/ui/FPSFrame.h"
#include "game/ui/ScreenScaleHelper.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::render::RenderResolution;
using engine::render::Screen;
using game::options::OptionsManager;
using game::ui::DynamicResolution;
using game::ui::FPSFrame;
using game::ui::ScreenScaleHelper;

namespace {

// The screen and the culture are process-wide, so they are reset before and after each test:
// before, to start from known values, and after, to leave nothing to other suites.
class DiagnosticsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        Screen::ResetForTests();
        engine::Culture::SetCurrent(engine::Culture::EnUS());
    }

    // The object stays inactive until the helper has its scaler and its reference, so activation
    // finds everything in place. The reference is set after OnReset(), so nothing the reset writes
    // can replace it.
    ScreenScaleHelper* MakeScaler(glm::vec2 reference) {
        engine::Object* o = world.CreateObject("Canvas");
        o->SetActive(false);
        o->AddComponent<engine::ui::CanvasScaler>();
        auto* helper = o->AddComponent<ScreenScaleHelper>();
        helper->OnReset();
        helper->MainScreenResolution = reference;
        o->SetActive(true);
        return helper;
    }

    // Built inactive for the same reason: text and display are assigned before the component
    // wakes. "template" is a marker; as long as it is there, no rate has been written.
    FPSFrame* MakeFps() {
        engine::Object* o = world.CreateObject("FPS");
        o->SetActive(false);
        engine::Object* display = world.CreateObject("Display", &o->GetTransform());
        auto* frame = o->AddComponent<FPSFrame>();
        frame->targetText = display->AddComponent<engine::ui::Text>();
        frame->targetText->SetText("template");
        frame->display = display;
        o->SetActive(true);
        return frame;
    }

    engine::store::MemoryStore store;
    engine::store::Store::Scope storeScope{store};
    test::TestWorld world;
};

TEST_F(DiagnosticsTest, TheScaleFactorFollowsTheShortSideOfTheScreenInEitherOrientation) {
    struct Case {
        glm::ivec2 screen;
        glm::vec2 reference;
        float factor;
    };
    // The short side is divided by the reference's y in landscape and by its x in portrait:
    // 2400x1080 against 1080x1920 gives 1080 / 1920 = 0.5625. The square case settles the tie,
    // since 1000 / 500 is 2 while y would give 0.5.
    const Case cases[] = {
        {{2400, 1080}, {1080, 1920}, 1080.0f / 1920.0f},  // landscape: height against the reference's y
        {{1080, 2400}, {1080, 1920}, 1.0f},               // portrait: width against its x
        {{1000, 1000}, {500, 2000}, 2.0f},                // square reads as portrait
        {{1280, 720}, {720, 720}, 1.0f},                  // the game's own reference
        {{720, 1280}, {720, 720}, 1.0f},
        {{1920, 1080}, {720, 720}, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        // Set before the helper is made, because the factor is read without stepping a frame.
        Screen::SetResolution(c.screen);
        ScreenScaleHelper* helper = MakeScaler(c.reference);
        EXPECT_FLOAT_EQ(helper->CanvasScaler->ScaleFactor(), c.factor);  // already when created
    }
}

TEST_F(DiagnosticsTest, ATurnOfTheScreenShowsOnTheNextFrame) {
    Screen::SetResolution({2400, 1080});
    ScreenScaleHelper* helper = MakeScaler({1080, 1920});
    world.Step();
    Screen::SetResolution({1080, 2400});  // between two frames, as a resize event lands
    // The old landscape factor still holds here; the helper takes up the new size during the next
    // step, where 1080 / 1080 gives 1.
    EXPECT_FLOAT_EQ(helper->CanvasScaler->ScaleFactor(), 0.5625f);
    world.Step();
    EXPECT_FLOAT_EQ(helper->CanvasScaler->ScaleFactor(), 1.0f);
}

TEST_F(DiagnosticsTest, DynamicResolutionSizesTheCameraBuffersAndFollowsTheOption) {
    engine::render::NullBackend backend({1280, 720});
    engine::render::RenderSystem renderer(world, backend);
    world.AddSystem(&renderer);
    world.CreateObject("Eye")->AddComponent<engine::render::Camera>();
    engine::Object* o = world.CreateObject("DynamicResolution");
    o->SetActive(false);
    auto* dynamic = o->AddComponent<DynamicResolution>();
    // The axes scale separately: 1280 * 0.5 = 640 and 720 * 0.75 = 540. The option below sets a
    // single factor for both, hence 960x540.
    dynamic->scale = {0.5f, 0.75f};
    o->SetActive(true);
    world.Step();
    EXPECT_EQ(backend.CameraBufferSize(), (glm::ivec2{640, 540}));

    OptionsManager::RenderScale(0.75f);  // the player's choice replaces the authored scale
    world.Step();
    EXPECT_EQ(backend.CameraBufferSize(), (glm::ivec2{960, 540}));
    // The buffers follow a new target size with the option unchanged: 720 * 0.75 = 540 and 1280 *
    // 0.75 = 960.
    backend.SetTargetSize({720, 1280});
    world.Step();
    EXPECT_EQ(backend.CameraBufferSize(), (glm::ivec2{540, 960}));
    OptionsManager::RenderScale(0.3f);  // not offered: ignored
    EXPECT_FLOAT_EQ(OptionsManager::RenderScale(), 0.75f);
    OptionsManager::RenderScale(1.0f);
    world.Step();
    EXPECT_EQ(backend.CameraBufferSize(), (glm::ivec2{720, 1280}));
    // The renderer is a local and the world belongs to the fixture, so it has to be taken out
    // before it is destroyed.
    world.RemoveSystem(&renderer);
}

TEST_F(DiagnosticsTest, OneOfEachPerProcessAndTheFirstSurvives) {
    FPSFrame* first = MakeFps();
    world.CreateObject("DR")->AddComponent<DynamicResolution>();
    MakeFps();
    world.CreateObject("DR")->AddComponent<DynamicResolution>();
    // The counts are taken after a frame, which leaves time for the surplus components to be
    // removed.
    world.Step();
    std::vector<FPSFrame*> frames;
    world.FindObjectsOfType(frames);
    std::vector<DynamicResolution*> dynamics;
    world.FindObjectsOfType(dynamics);
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_EQ(dynamics.size(), 1u);
    EXPECT_EQ(FPSFrame::Current(), first);
}

TEST_F(DiagnosticsTest, TheRateIsTheMeanOfPerFrameRatesOverASecond) {
    FPSFrame* frame = MakeFps();
    EXPECT_FLOAT_EQ(frame->Fps(), 60.0f);  // the display's refresh rate until measured
    world.Step(20, 1.0f / 30.0f);
    EXPECT_EQ(frame->targetText->GetText(), "template");  // nothing before the first second
    int frames = 20;
    // The limit of 40 frames ends the loop if the text is never written, so a broken display fails
    // the test instead of hanging it.
    while (frame->targetText->GetText() == "template" && frames < 40) {
        world.Step(1, 1.0f / 30.0f);
        ++frames;
    }
    EXPECT_EQ(frame->targetText->GetText(), "FPS : 30.0");
    EXPECT_EQ(frames, 31);  // thirty samples fill the second, the next frame writes

    // 59 frames at 60 and a slow one at 10: the slow frame weighs one sample in sixty.
    world.Step(59, 1.0f / 60.0f);
    world.Step(1, 0.1f);
    world.Step(1, 1.0f / 60.0f);
    // The mean of the rates is (59 * 60 + 10) / 60 = 59.17. Dividing the 60 frames by the 1.083
    // seconds they took would give about 55.4 instead.
    EXPECT_EQ(frame->targetText->GetText(), "FPS : 59.2");
}

TEST_F(DiagnosticsTest, AFrameWithoutATimeStepIsNotASample) {
    FPSFrame* frame = MakeFps();
    // A step of zero has no finite rate; one such sample would spoil the whole mean. It is tried
    // before the first sample and again between later ones.
    world.Step(1, 0.0f);
    world.Step(31, 1.0f / 30.0f);
    world.Step(1, 0.0f);
    world.Step(1, 1.0f / 30.0f);
    ASSERT_EQ(frame->targetText->GetText().rfind("FPS : ", 0), 0u);
    EXPECT_TRUE(std::isfinite(frame->Fps()));
    EXPECT_EQ(frame->targetText->GetText(), "FPS : 30.0");

    engine::Culture::SetCurrent(engine::Culture::RuRU());
    // 32 frames of 1/30 s run past another full second, so the text is written afresh after the
    // change of culture.
    world.Step(32, 1.0f / 30.0f);
    EXPECT_EQ(frame->targetText->GetText(), "FPS : 30,0");  // "F1" in the player's culture
}

TEST_F(DiagnosticsTest, TheDisplayFollowsTheOptionOrTheCommandLine) {
    FPSFrame* frame = MakeFps();
    EXPECT_FALSE(frame->display->ActiveSelf());
    // No frame is stepped in this test: the display has to react to the option at once.
    OptionsManager::ShowFps(true);
    EXPECT_TRUE(frame->display->ActiveSelf());
    OptionsManager::ShowFps(false);
    EXPECT_FALSE(frame->display->ActiveSelf());
    // The option is off at this point, so it is the forced display alone that shows the rate.
    FPSFrame::ShowAlways(true);
    EXPECT_TRUE(frame->display->ActiveSelf());
}

}  // namespace
