/*
 * Tests the start-up path from the first scene to the menu, with scenes built in code and saved
 * values kept in a memory store. Steps, installers, probes and listeners write to one shared
 * journal, so mostly the order of its entries is compared. Bootstraper runs its steps before any
 * OnStart, Initializer runs its installers and then raises OnInitialized, and Loader fills a bar
 * and then opens the menu scene. A failure in a step or an installer ends that component's run
 * while the scene goes on.
 */
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/AppManager.h"
#include "game/core/Bootstraper.h"
#include "game/core/Initializer.h"
#include "game/core/Loader.h"
#include "tests/support/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace game::core;
using ::testing::ElementsAre;

namespace {

// Points at the running fixture's journal; SetUp has to set it before a scene is built, since the
// helpers below write through it without a check.
std::vector<std::string>* g_journal = nullptr;
int g_eventInits = 0;

struct Step : Bootstrap {
    std::string name;
    void Init() override { g_journal->push_back("init " + name); }
};
struct Probe : engine::Component {
    void OnStart() override { g_journal->push_back("start"); }
};
struct Recorder : Installer {
    std::string name;
    void OnInstall() override { g_journal->push_back("install " + name); }
};

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        g_journal = &journal;
        g_eventInits = 0;
        // The replaced hook is kept and put back in TearDown, because it is static and would
        // otherwise carry over into later tests. The plus sign turns the lambda into a plain
        // function pointer.
        _previousInit = Bootstraper::SetEventManagerInit(+[] { ++g_eventInits; });
        // The order sets the index: LoadScene(0) further down means "Startup".
        w.Scenes().SetBuildList({"Startup", "0_Menu"});
        w.Scenes().Register("Startup", [](engine::World& world) {
            engine::Object* boot = world.CreateObject("Bootstraper");
            auto* b = boot->AddComponent<Bootstraper>();
            for (const char* n : {"levels", "feet"}) {
                auto* s = world.CreateObject(n, &boot->GetTransform())->AddComponent<Step>();
                s->name = n;
                b->bootstraps.emplace_back(s);
            }
            world.CreateObject("Probe")->AddComponent<Probe>();
        });
        w.Scenes().Register("0_Menu", [](engine::World& world) { world.CreateObject("Menu"); });
    }
    void TearDown() override {
        Bootstraper::SetEventManagerInit(_previousInit);
    }
    Bootstraper::EventManagerInit _previousInit = nullptr;
    std::vector<std::string> journal;
    // Destruction runs in reverse order of declaration, so the world goes first while the store
    // and its scope still exist.
    engine::store::MemoryStore store;
    engine::store::Store::Scope scope{store};
    test::TestWorld w;
};

}  // namespace

TEST_F(Startup, StepsRunOncePerProcessBeforeAnyFirstFrameAndTheCopyDestroysItself) {
    w.Scenes().LoadSceneNow("Startup");
    w.Step();
    // The probe's start comes last although it belongs to the same scene, which shows that both
    // steps ran before it.
    EXPECT_THAT(journal, ElementsAre("init levels", "init feet", "start"));
    EXPECT_TRUE(AppManager::FirstLaunchDate());
    const std::string firstLaunch = store.GetString("FIRST_LAUNCH_DATE");
    EXPECT_EQ(g_eventInits, 1);

    journal.clear();
    w.Scenes().LoadScene(0);  // back to the start-up scene, as the return-to-menu action does
    w.Step(2);
    // The reloaded scene builds a second Bootstraper with two steps of its own. It must leave no
    // init entries; only the new probe reports.
    EXPECT_THAT(journal, ElementsAre("start"));
    std::vector<Bootstraper*> all;
    w.FindObjectsOfType(all);
    EXPECT_EQ(all.size(), 1u);
    EXPECT_EQ(store.GetString("FIRST_LAUNCH_DATE"), firstLaunch);
    EXPECT_EQ(g_eventInits, 1);
    // The survivor kept its steps below it.
    EXPECT_EQ(all[0]->GetTransform().ChildCount(), 2u);
}

TEST_F(Startup, AnUnreadableFirstLaunchDateIsOverwritten) {
    store.SetString("FIRST_LAUNCH_DATE", "not a date");
    w.Scenes().LoadSceneNow("Startup");
    EXPECT_TRUE(AppManager::FirstLaunchDate());
}

TEST_F(Startup, InitializerInstallsEachInstallerOnceThenRaisesInitialised) {
    struct Listener : engine::Component {
        void Initialised() { g_journal->push_back("initialised"); }
    };
    engine::Object* o = nullptr;
    {
        // The batch holds the hooks back to its closing brace, so Initializer finds its installers
        // and listener in place when it runs.
        engine::World::HookBatch batch(w);
        o = w.CreateObject("scene");
        auto* a = o->AddComponent<Recorder>();
        a->name = "a";
        auto* b = o->AddComponent<Recorder>();
        b->name = "b";
        b->installed = true;  // already installed: skipped
        auto* init = o->AddComponent<Initializer>();
        // a is listed twice but installs once, and b is marked as installed beforehand, so three
        // list entries leave one install entry.
        init->Installers = {a, b, a};
        init->OnInitialized.AddListener<&Listener::Initialised>(o->AddComponent<Listener>());
    }
    EXPECT_THAT(journal, ElementsAre("install a", "initialised"));
    journal.clear();
    {
        engine::World::HookBatch batch(w);
        w.CreateObject("empty")->AddComponent<Initializer>()->OnInitialized.AddListener<&Listener::Initialised>(
            o->GetComponent<Listener>());
    }
    EXPECT_THAT(journal, ElementsAre("initialised"));
}

TEST_F(Startup, AFailingStepOrInstallerEndsOnlyItsOwnRunAndTheSceneStillStarts) {
    struct BrokenStep : Bootstrap {
        void Init() override { throw std::runtime_error("no level list"); }
    };
    struct BrokenInstaller : Installer {
        void OnInstall() override { throw std::runtime_error("no level template"); }
    };
    struct Listener : engine::Component {
        void Initialised() { g_journal->push_back("initialised"); }
    };
    w.Scenes().Register("Broken", [](engine::World& world) {
        engine::Object* boot = world.CreateObject("Bootstraper");
        auto* b = boot->AddComponent<Bootstraper>();
        auto* levels = world.CreateObject("levels", &boot->GetTransform())->AddComponent<Step>();
        levels->name = "levels";
        auto* feet = world.CreateObject("feet", &boot->GetTransform())->AddComponent<Step>();
        feet->name = "feet";
        // The failing step sits in the middle, so the journal shows that the one before it ran and
        // the one after it did not.
        b->bootstraps = {levels, boot->AddComponent<BrokenStep>(), feet};
        engine::Object* scene = world.CreateObject("Initializer");
        auto* first = scene->AddComponent<Recorder>();
        first->name = "first";
        auto* last = scene->AddComponent<Recorder>();
        last->name = "last";
        auto* init = scene->AddComponent<Initializer>();
        init->Installers = {first, scene->AddComponent<BrokenInstaller>(), last};
        init->OnInitialized.AddListener<&Listener::Initialised>(scene->AddComponent<Listener>());
        world.CreateObject("Probe")->AddComponent<Probe>();
    });
    // Collects the exceptions that escape from hooks, so the test can count them and read the
    // object path and message.
    test::ExpectHookFailures failures;
    ASSERT_TRUE(w.Scenes().LoadSceneNow("Broken"));
    w.Step(3);
    // Neither "init feet" nor "install last" appears, and "initialised" is missing too, since the
    // exception skips the event at the end.
    EXPECT_THAT(journal, ElementsAre("init levels", "install first", "start"));
    EXPECT_EQ(g_eventInits, 0) << "the start-up run ended at the failing step";
    ASSERT_EQ(failures.Count(), 2u);
    EXPECT_EQ(failures.Failures()[0].objectPath, "Bootstraper");
    EXPECT_EQ(failures.Failures()[0].message, "no level list");
    EXPECT_EQ(failures.Failures()[1].objectPath, "Initializer");
    EXPECT_EQ(failures.Failures()[1].message, "no level template");
}

TEST_F(Startup, LoaderShowsProgressNeverBetweenNinetyAndHundredAndOpensTheMenu) {
    engine::LogCapture log;
    engine::ui::Image* bar = nullptr;
    engine::ui::Text* label = nullptr;
    w.Scenes().Register("Startup", [&](engine::World& world) {
        engine::Object* o = world.CreateObject("Loader");
        bar = o->AddComponent<engine::ui::Image>();
        label = world.CreateObject("Percent", &o->GetTransform())->AddComponent<engine::ui::Text>();
        auto* loader = o->AddComponent<Loader>();
        loader->filledImage = bar;
        loader->percentText = label;
    });
    w.Scenes().LoadSceneNow("Startup");
    std::vector<std::string> shown;
    // The limit of 60 frames ends the loop if the menu never opens; the check on the scene name
    // after it then fails.
    for (int i = 0; i < 60 && w.ActiveScene().Name() == "Startup"; ++i) {
        w.Step();
        // Read the label only while its scene is active: it belongs to "Startup", which this step
        // may just have replaced.
        if (w.ActiveScene().Name() != "Startup") break;
        // Keeps a text only when it changes, so front and back are the first and last values
        // shown.
        if (shown.empty() || shown.back() != label->GetText()) shown.push_back(label->GetText());
        if (label->GetText() == "100") {
            EXPECT_FLOAT_EQ(bar->FillAmount(), 1.0f);
        }
    }
    EXPECT_EQ(w.ActiveScene().Name(), "0_Menu");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "0");
    EXPECT_EQ(shown.back(), "100");
    for (const std::string& s : shown) {
        const int v = std::stoi(s);
        EXPECT_FALSE(v > 90 && v < 100) << s;
        EXPECT_FALSE(v == 90) << "0.9 shows as 100";
    }
    EXPECT_TRUE(log.Contains("Progress: 0"));
    EXPECT_TRUE(log.Contains("Progress: 0.9"));
}
