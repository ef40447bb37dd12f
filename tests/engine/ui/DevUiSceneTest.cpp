/*
 * Loads the widget scene that code registers with the world, then works it as a user would and
 * reads the outcome from the labels. The fixture registers, loads and steps once before a test
 * begins; taps and drags are then aimed at points taken from the widgets' own screen rectangles
 * and fed in as one pointer list per frame.
 */
#include "UiFixture.h"
#include "engine/ui/DevUiScene.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace uitest {
namespace {

class DevUiSceneTest : public UiTest {
protected:
    DevUiSceneTest() {
        RegisterDevUiScene(world);
        EXPECT_TRUE(world.Scenes().LoadSceneNow(kDevUiSceneName));
        world.Step();
    }
    glm::vec2 CentreOf(const char* name) { return RectOf(world.Find(name)).ScreenRect().Center(); }
    std::string TextOf(const char* name) { return world.Find(name)->GetComponent<Text>()->GetText(); }
    void Tap(glm::vec2 p) {
        // The press and the release need a frame each, at the same point, to make a click.
        Frame({Pointer{5, p, true}});
        Frame({Pointer{5, p, false}});
    }
};

TEST_F(DevUiSceneTest, WidgetsDriveTheirLabels) {
    EXPECT_EQ(TextOf("Title"), "Footfall — Ступня");
    EXPECT_EQ(TextOf("MusicLabel"), "Music: on");
    EXPECT_EQ(TextOf("VolumeLabel"), "Volume: 0.50");

    Tap(CentreOf("PlayButton"));
    Tap(CentreOf("PlayButton"));
    Tap(CentreOf("LockedButton"));  // not interactable
    EXPECT_EQ(TextOf("ClickCount"), "Clicks: 2");

    Tap(CentreOf("MusicToggle"));
    EXPECT_EQ(TextOf("MusicLabel"), "Music: off");

    // Drag the slider from its middle to three quarters.
    const Rect track = RectOf(world.Find("VolumeSlider")).ScreenRect();
    const glm::vec2 start = track.Center();
    Frame({Pointer{6, start, true}});
    // The handle starts at half the track, so moving to min.x plus 0.75 of the width takes the
    // value from 0.50 to 0.75.
    Frame({Pointer{6, {track.min.x + track.Width() * 0.75f, start.y}, true}});
    // An empty list ends the drag: the pointer that was down is gone.
    Frame({});
    EXPECT_EQ(TextOf("VolumeLabel"), "Volume: 0.75");

    // The whole scene draws, and every layout group has placed its children inside itself.
    ui.BuildDrawList();
    EXPECT_GT(ui.GetDrawList().QuadCount(), 100u);
    const Rect tiles = RectOf(world.Find("Tiles")).ScreenRect();
    for (engine::Transform* t : world.Find("Tiles")->GetTransform().Children()) {
        const Rect r = RectOf(&t->GetObject()).ScreenRect();
        EXPECT_TRUE(tiles.Contains(r.min) && r.max.x <= tiles.max.x && r.max.y <= tiles.max.y);
    }
}

}  // namespace
}  // namespace uitest
