// The widget scene as the game loads it (content/scenes/dev_ui.json): its widgets work and drive
// their labels through the events authored in content, and every layout group places its children.
#include "UiFixture.h"
#include "engine/data/Assets.h"
#include "engine/data/Blueprint.h"
#include "engine/ui/ContentTypes.h"
#include "engine/ui/Text.h"

#include <cstdlib>
#include <filesystem>

namespace uitest {
namespace {

std::filesystem::path Content() {
    const char* root = std::getenv("FOOTFALL_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".") / "content";
}

// Outlives every test's world, whose components keep pointers into it.
const engine::data::TypeRegistry& UiTypes() {
    static engine::data::TypeRegistry registry;
    static const bool registered = (RegisterUiTypes(registry), true);
    (void)registered;
    return registry;
}

class DevUiContentTest : public UiTest {
protected:
    DevUiContentTest() {
        engine::data::Assets::OpenFolder(Content(), UiTypes())->LoadScene("dev_ui")->Instantiate(world, {});
        world.Step();
    }
    glm::vec2 CentreOf(const char* name) { return RectOf(world.Find(name)).ScreenRect().Center(); }
    std::string TextOf(const char* name) { return world.Find(name)->GetComponent<Text>()->GetText(); }
    void Tap(glm::vec2 p) {
        Frame({Pointer{5, p, true}});
        Frame({Pointer{5, p, false}});
    }
};

TEST_F(DevUiContentTest, WidgetsDriveTheirLabels) {
    EXPECT_EQ(TextOf("Title"), "Footfall — Ступня");
    EXPECT_EQ(TextOf("MusicLabel"), "Music: on");
    EXPECT_EQ(TextOf("VolumeLabel"), "Volume: 0.50");
    EXPECT_EQ(TextOf("ClickCount"), "Clicks: 0");

    Tap(CentreOf("PlayButton"));
    Tap(CentreOf("PlayButton"));
    Tap(CentreOf("ShopButton"));    // not wired to the count
    Tap(CentreOf("LockedButton"));  // not interactable
    EXPECT_EQ(TextOf("ClickCount"), "Clicks: 2");

    Tap(CentreOf("MusicToggle"));
    EXPECT_EQ(TextOf("MusicLabel"), "Music: off");
    Tap(CentreOf("MusicToggle"));
    EXPECT_EQ(TextOf("MusicLabel"), "Music: on");

    // Drag the slider from its middle to three quarters.
    const Rect track = RectOf(world.Find("VolumeSlider")).ScreenRect();
    const glm::vec2 start = track.Center();
    Frame({Pointer{6, start, true}});
    Frame({Pointer{6, {track.min.x + track.Width() * 0.75f, start.y}, true}});
    Frame({});
    EXPECT_EQ(TextOf("VolumeLabel"), "Volume: 0.75");

    // The whole scene draws, and every layout group has placed its children inside itself.
    ui.BuildDrawList();
    EXPECT_GT(ui.GetDrawList().QuadCount(), 100u);
    for (const char* group : {"Buttons", "Shapes", "Tiles"}) {
        const Rect box = RectOf(world.Find(group)).ScreenRect();
        for (engine::Transform* t : world.Find(group)->GetTransform().Children()) {
            const Rect r = RectOf(&t->GetObject()).ScreenRect();
            EXPECT_TRUE(box.Contains(r.min) && r.max.x <= box.max.x + 1e-3f && r.max.y <= box.max.y + 1e-3f)
                << group << "/" << t->GetObject().Name();
        }
    }
}

}  // namespace
}  // namespace uitest
