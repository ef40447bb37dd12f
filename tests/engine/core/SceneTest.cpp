/*
 * Drives scene loading through a world's Scenes(), stepping frames and looking up objects by name
 * to see which scene is live. The fixture registers three small scenes whose props have distinct
 * names, so finding one and missing another shows a switch. Its start-up object survives loads
 * through a static flag that outlasts each world. The last test leaves the fixture aside and reads
 * build lists from files.
 */
#include "tests/support/TestWorld.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using engine::Component;
using engine::Object;
using engine::Ref;
using test::TestWorld;

namespace {

// Like a start-up object: survives loads, and a later copy destroys itself.
struct Survivor : Component {
    // Shared by every world in the process and not cleared when the component is destroyed, so
    // SetUp resets it. Otherwise the first Survivor of a later test would take itself for a copy
    // and destroy itself.
    static inline bool exists = false;
    void OnCreate() override {
        if (exists) {
            GetWorld().Destroy(&GetObject());
            return;
        }
        exists = true;
        GetWorld().MarkSurvivor(GetObject());
    }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Survivor::exists = false;
        // The order sets the build indices: boot is 0, menu 1 and game 2. Tests rely on this when
        // they load scene 0, expect BuildIndex() 1 for the menu, and ask for 7 as an index out of
        // range.
        w.Scenes().SetBuildList({"boot", "menu", "game"});
        w.Scenes().Register("boot", [](engine::World& world) {
            world.CreateObject("Bootstraper")->AddComponent<Survivor>();
            world.CreateObject("BootProp");
        });
        w.Scenes().Register("menu", [](engine::World& world) { world.CreateObject("MenuProp"); });
        w.Scenes().Register("game", [](engine::World& world) { world.CreateObject("GameProp"); });
    }
    TestWorld w;
};

}  // namespace

TEST_F(SceneTest, AsyncLoadHoldsAtExactlyPointNineUntilAllowedThenSwitchesWithinTwoFrames) {
    w.Scenes().LoadSceneNow("boot");
    auto op = w.Scenes().LoadSceneAsync("menu");
    ASSERT_TRUE(op);
    // Set before the first frame, or the load could finish and switch scenes during the six frames
    // below.
    op->SetAllowSceneActivation(false);
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        w.Step();
        progress.push_back(op->Progress());
        EXPECT_FALSE(op->IsDone());
        EXPECT_EQ(w.ActiveScene().Name(), "boot");
    }
    for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    EXPECT_LT(progress.front(), 0.9f);
    // An exact float comparison: a held load has to report 0.9f itself, not a sum that comes close
    // to it.
    EXPECT_EQ(progress.back(), 0.9f);
    op->SetAllowSceneActivation(true);
    w.Step(2);
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(w.ActiveScene().Name(), "menu");
    EXPECT_EQ(w.ActiveScene().BuildIndex(), 1);
    EXPECT_NE(w.Find("MenuProp"), nullptr);
    EXPECT_EQ(w.Find("BootProp"), nullptr);
    EXPECT_NE(w.Find("Bootstraper"), nullptr);  // survivor
}

TEST_F(SceneTest, SyncLoadTakesEffectAtTheStartOfTheNextFrame) {
    w.Scenes().LoadSceneNow("menu");
    // The Ref turns false once its object is destroyed, so it shows that the old scene lives on
    // after LoadScene returns and goes only in the next frame.
    Ref<Object> old = w.Find("MenuProp");
    ASSERT_TRUE(w.Scenes().LoadScene("game"));
    EXPECT_TRUE(old);
    EXPECT_EQ(w.ActiveScene().Name(), "menu");
    w.Step();
    EXPECT_FALSE(old);
    EXPECT_EQ(w.ActiveScene().Name(), "game");
}

TEST_F(SceneTest, LoadingTheStartupSceneTwiceLeavesOneSurvivorAndReloadMakesFreshObjects) {
    w.Scenes().LoadSceneNow("boot");
    Ref<Object> first = w.Find("Bootstraper");
    // Builds boot again while the first Bootstraper is still alive. The second one finds the flag
    // set and destroys itself, so one Survivor remains, and first still being valid shows it is
    // the original.
    w.Scenes().LoadScene(0);
    w.Step(2);
    std::vector<Survivor*> all;
    w.FindObjectsOfType(all);
    EXPECT_EQ(all.size(), 1u);
    EXPECT_TRUE(first);
    // Looked up after the second load, since that load replaced the earlier BootProp. After the
    // reload this Ref is false while a search by name succeeds: a new object under the same name.
    Ref<Object> prop = w.Find("BootProp");
    ASSERT_TRUE(prop);
    w.Scenes().ReloadActiveScene();
    w.Step();
    EXPECT_FALSE(prop);
    EXPECT_NE(w.Find("BootProp"), nullptr);
}

TEST_F(SceneTest, LoadsQueueBehindAHeldAsyncLoad) {
    w.Scenes().LoadSceneNow("boot");
    auto held = w.Scenes().LoadSceneAsync("menu");
    held->SetAllowSceneActivation(false);
    w.Scenes().LoadScene("game");
    // Without the queue, "game" would be active after one frame. Five pass with "boot" still in
    // place, then each later frame makes one switch, first to "menu" and then to "game".
    w.Step(5);
    EXPECT_EQ(w.ActiveScene().Name(), "boot");
    held->SetAllowSceneActivation(true);
    w.Step();
    EXPECT_EQ(w.ActiveScene().Name(), "menu");
    w.Step();
    EXPECT_EQ(w.ActiveScene().Name(), "game");
}

TEST_F(SceneTest, UnknownScenesAndFailingBuildsAreRefusedWithALogLine) {
    engine::LogCapture capture;
    EXPECT_FALSE(w.Scenes().LoadScene("nowhere"));
    EXPECT_FALSE(w.Scenes().LoadScene(7));
    EXPECT_EQ(w.Scenes().LoadSceneAsync("nowhere"), nullptr);
    EXPECT_TRUE(capture.Contains("nowhere"));
    // Throws after adding an object with a component, so there is something to discard. The
    // exception does not reach the caller: LoadSceneNow returns false and the message goes to the
    // log.
    w.Scenes().Register("broken", [](engine::World& world) {
        world.CreateObject("Half")->AddComponent<Survivor>();
        throw std::runtime_error("bad content at /children/0");
    });
    w.Scenes().LoadSceneNow("menu");
    EXPECT_FALSE(w.Scenes().LoadSceneNow("broken"));
    EXPECT_TRUE(capture.Contains("bad content at /children/0"));
    EXPECT_EQ(w.Find("Half"), nullptr);
    EXPECT_FALSE(Survivor::exists);  // no hook ran on the half-built scene
    // Only the build that threw is counted; the three requests refused above are not.
    EXPECT_EQ(w.Scenes().FailedLoads(), 1);
}

TEST(BuildList, ReadsScenesAndRejectsBadFilesNamingThem) {
    const test::TempDir dir("footfall-buildlist");
    struct Case {
        const char* text;
        const char* error;  // empty: valid
    };
    const Case cases[] = {
        {R"({"scenes": ["Startup", "0_Menu"]})", ""},
        {R"({"scenes": "Startup"})", "/scenes: expected an array of scene names"},
        {R"({"scenes": ["A", 3]})", "/scenes/1: expected a scene name"},
        {R"({"scenes": ["A", "A"]})", "/scenes/1: duplicate scene 'A'"},
        {R"({"scenes": [)", "parse error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto file = dir / "build.json";
        // Each case overwrites the same file, and the temporary stream closes it before the load
        // below reads it.
        std::ofstream(file) << c.text;
        // A new world for each case, so a list accepted earlier cannot stand in for this one.
        TestWorld w;
        if (!*c.error) {
            w.Scenes().LoadBuildList(file);
            EXPECT_THAT(w.Scenes().BuildList(), ::testing::ElementsAre("Startup", "0_Menu"));
            continue;
        }
        try {
            w.Scenes().LoadBuildList(file);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // The message has to name both the file and the problem. Entries count from 0, so the
            // repeated "A" in second place is /scenes/1.
            EXPECT_THAT(e.what(), ::testing::HasSubstr(file.string()));
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.error));
        }
    }
}
