// The level select's pages over level lists of every length, its tiles, and the menu and start
// screens around it.
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/data/MemoryFileSource.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "engine/types/EngineTypes.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/ContentTypes.h"
#include "game/ui/LevelItem.h"
#include "game/ui/LevelView.h"
#include "game/ui/MenuView.h"
#include "game/ui/StartView.h"
#include "tests/game/ui/ScreenFixture.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using game::flow::LevelManager;
using game::ui::LevelItem;
using game::ui::LevelView;

namespace {

// Builds the level select screen from two JSON templates kept in memory and checks its pages,
// tiles and location buttons, then a menu and a start screen made in code. The fixture registers
// the engine and game types and sets the template files before it makes the Assets. Levels() hands
// a list to LevelManager, Select() instantiates the screen and steps the world so that its first
// page is built, and Tiles() and Find() read the result. Levels() has to come before Select(), and
// the tiles point into the fixture's levels vector.
const char* kTile = R"({"name": "Tile", "components": [
  {"$type": "RectTransform"},
  {"$type": "Button", "onClick": [{"target": {"object": ".", "component": "LevelItem"}, "method": "OnClick"}]},
  {"$type": "LevelItem", "numberText": {"object": "Number", "component": "Text"},
   "stars": [{"object": "S1"}, {"object": "S2"}, {"object": "S3"}], "closed": {"object": "Closed"}}],
 "children": [
  {"name": "Number", "components": [{"$type": "RectTransform"}, {"$type": "Text"}]},
  {"name": "S1"}, {"name": "S2"}, {"name": "S3"}, {"name": "Closed"}]})";

// Object paths start at the template's root, so "." is Select itself and "Content/A/Outline" goes
// down three names. The two buttons carry index 0 and 1, which pick list positions 0 to 29 and 30
// to 59.
const char* kSelect = R"({"name": "Select", "components": [
  {"$type": "RectTransform"},
  {"$type": "LevelView", "content": {"object": "Content"}, "levelItemTemplate": "templates/tile.json",
   "parent": {"object": "Content/Grid", "component": "RectTransform"},
   "locationButtons": [{"object": "Content/A", "component": "LevelLocationButton"},
                       {"object": "Content/B", "component": "LevelLocationButton"}]}],
 "children": [{"name": "Content", "components": [{"$type": "RectTransform"}], "children": [
  {"name": "Grid", "components": [{"$type": "RectTransform"}]},
  {"name": "A", "components": [{"$type": "RectTransform"}, {"$type": "Button"},
   {"$type": "LevelLocationButton", "button": {"object": "Content/A", "component": "Button"}, "index": 0,
    "outline": {"object": "Content/A/Outline"}, "levelView": {"object": ".", "component": "LevelView"}}],
   "children": [{"name": "Outline"}]},
  {"name": "B", "components": [{"$type": "RectTransform"}, {"$type": "Button"},
   {"$type": "LevelLocationButton", "button": {"object": "Content/B", "component": "Button"}, "index": 1,
    "outline": {"object": "Content/B/Outline"}, "levelView": {"object": ".", "component": "LevelView"}}],
   "children": [{"name": "Outline"}]}]}]})";

class LevelSelect : public ::testing::Test {
protected:
    LevelSelect() {
        engine::RegisterEngineTypes(types);
        game::ui::RegisterContentTypes(types);
        // The key has to match the levelItemTemplate path written in kSelect, since the screen
        // finds its tile by that name.
        files->Set("templates/tile.json", kTile);
        files->Set("templates/select.json", kSelect);
        assets = std::make_shared<engine::data::Assets>(files, types);
    }
    // The time scale is static and outlives the fixture, so a test that changes it would otherwise
    // pass the change on to the next one.
    void TearDown() override {
        engine::Time::SetScale(1.0f);
    }

    // Numbers count from 1 while positions count from 0, so levels[30] has Number 31. The
    // assignment replaces the whole vector: pointers that tiles of an earlier list hold are dead
    // after it, and the vector must not be resized while a screen uses it.
    void Levels(int count) {
        levels = std::vector<game::flow::LevelInfo>(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) levels[static_cast<std::size_t>(i)].Number = i + 1;
        LevelManager::Init(levels);
    }
    LevelView* Select() {
        LevelView* v = assets->LoadTemplate("templates/select.json")->InstantiateAs<LevelView>(w);
        w.Step();  // the first page is built before the first frame
        return v;
    }
    // Collects the tiles in child order, so entry i is the tile at position i of the page. The
    // pointers last only as long as the page does; call it again after another location is chosen.
    std::vector<LevelItem*> Tiles(LevelView* v) {
        std::vector<LevelItem*> out;
        for (engine::Transform* t : v->parent->GetTransform().Children())
            if (auto* item = t->GetObject().GetComponent<LevelItem>()) out.push_back(item);
        return out;
    }
    // Walks down from the view one child name at a time. "Content/B" takes "Content" from 0 to 7,
    // then "B" from 8 to 9, and begin becomes 10, which ends the loop. An empty path gives the
    // view's own object, an unknown name gives null.
    engine::Object* Find(LevelView* v, const std::string& path) {
        engine::Transform* t = &v->GetTransform();
        std::size_t begin = 0;
        while (begin < path.size()) {
            // For the last name find() returns npos, and min() turns that into the path's length.
            const std::size_t end = std::min(path.find('/', begin), path.size());
            const std::string name = path.substr(begin, end - begin);
            engine::Transform* next = nullptr;
            for (engine::Transform* c : t->Children())
                if (c->GetObject().Name() == name) next = c;
            if (!next) return nullptr;
            t = next;
            begin = end + 1;
        }
        return &t->GetObject();
    }

    engine::store::MemoryStore store;
    // Declared after store, so the scope ends before the store it refers to is destroyed.
    engine::store::Store::Scope storeScope{store};
    engine::data::TypeRegistry types;
    std::shared_ptr<engine::data::MemoryFileSource> files = std::make_shared<engine::data::MemoryFileSource>();
    std::shared_ptr<engine::data::Assets> assets;
    // Declared after the assets and the type registry, so the world and its objects are destroyed
    // before them.
    test::TestWorld w;
    std::vector<game::flow::LevelInfo> levels;
};

TEST_F(LevelSelect, PagesHoldTheLevelsOfTheirThirtyPositionsThatTheListHas) {
    struct Case {
        int length, firstPage, secondPage;
    };
    // The lengths sit on both sides of each page edge: 29 and 30 fit on the first page, 31 leaves
    // one level for the second, and 60 fills both.
    for (Case c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{29, 29, 0}, Case{30, 30, 0}, Case{31, 30, 1}, Case{60, 30, 30}}) {
        Levels(c.length);
        LevelView* v = Select();
        std::vector<LevelItem*> tiles = Tiles(v);
        ASSERT_EQ(tiles.size(), static_cast<std::size_t>(c.firstPage)) << "length " << c.length;
        // Comparing addresses shows that a tile refers to the list's own element and not to a copy
        // of it.
        for (std::size_t i = 0; i < tiles.size(); ++i) EXPECT_EQ(tiles[i]->Level(), &levels[i]);
        EXPECT_FALSE(v->IsOpened()) << "the page is ready before the screen opens";

        v->Open();
        Find(v, "Content/B")->GetComponent<engine::ui::Button>()->Press();
        w.Step();  // the old page goes at the end of the frame
        tiles = Tiles(v);
        ASSERT_EQ(tiles.size(), static_cast<std::size_t>(c.secondPage)) << "length " << c.length;
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            // The second page starts at position 30, so its first tile (i = 0) holds levels[30]
            // and shows "31".
            EXPECT_EQ(tiles[i]->Level(), &levels[30 + i]);
            EXPECT_EQ(tiles[i]->numberText->GetText(), std::to_string(31 + i));
        }
        // The screen has to go before the next case, because Levels() then replaces the vector its
        // tiles point into.
        w.DestroyImmediate(&v->GetObject());
    }
}

TEST_F(LevelSelect, TheChosenLocationIsOutlinedAndChoosingItAgainRebuildsNothing) {
    Levels(60);
    LevelView* v = Select();
    v->Open();
    EXPECT_TRUE(Find(v, "Content/A/Outline")->ActiveSelf());
    EXPECT_FALSE(Find(v, "Content/B/Outline")->ActiveSelf());
    LevelItem* first = Tiles(v).front();
    Find(v, "Content/A")->GetComponent<engine::ui::Button>()->Press();
    // Old tiles leave at the end of a frame, so only after a step would a rebuilt page show a
    // different first tile.
    w.Step();
    ASSERT_FALSE(Tiles(v).empty());
    EXPECT_EQ(Tiles(v).front(), first) << "the same location was chosen again";

    Find(v, "Content/B")->GetComponent<engine::ui::Button>()->Press();
    // The outlines switch during the press itself, so no step is needed before looking at them.
    EXPECT_FALSE(Find(v, "Content/A/Outline")->ActiveSelf());
    EXPECT_TRUE(Find(v, "Content/B/Outline")->ActiveSelf());
}

TEST_F(LevelSelect, NoLocationButtonsBuildNoPage) {
    // The list is not empty, so it is the lack of location buttons that leaves the view without a
    // page.
    Levels(5);
    engine::Object* o = w.CreateObject("Bare");
    o->AddComponent<engine::ui::RectTransform>();
    auto* v = o->AddComponent<LevelView>();
    w.Step();
    EXPECT_EQ(v->CurrentLocationButton(), nullptr);
}

TEST_F(LevelSelect, TilesShowNumberStarsAndLockAndOnlyOpenLevelsLoad) {
    std::vector<std::string> loads;
    w.Scenes().SetBuildList({"1_Game"});
    w.Scenes().Register("1_Game", [&](engine::World&) { loads.push_back("1_Game"); });
    Levels(3);
    // The levels are changed after Init() but before Select(), whose step builds the tiles that
    // show these values. levels[0] is not touched by SetIsOpened and is expected to be open.
    levels[0].SetStars(2);
    levels[1].SetIsOpened(false);
    levels[2].SetIsOpened(false);
    LevelView* v = Select();
    v->Open();
    std::vector<LevelItem*> tiles = Tiles(v);
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0]->numberText->GetText(), "1");
    std::vector<bool> shown;
    for (auto& s : tiles[0]->stars) shown.push_back(s->ActiveSelf());
    // Two stars of three light the first two images and leave the third dark.
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(tiles[0]->closed->ActiveSelf());
    EXPECT_TRUE(tiles[1]->closed->ActiveSelf());

    tiles[1]->GetObject().GetComponent<engine::ui::Button>()->Press();
    // The scene is not loaded inside the press, so frames have to pass before an empty list proves
    // anything.
    w.Step(2);
    EXPECT_TRUE(loads.empty()) << "a closed level does not load";
    tiles[0]->GetObject().GetComponent<engine::ui::Button>()->Press();
    w.Step(2);
    EXPECT_EQ(loads, std::vector<std::string>{"1_Game"});
    EXPECT_EQ(LevelManager::CurrentLevelIndex(), 0);
}

TEST_F(LevelSelect, MenuOpensItsTargetsAndStaysOpen) {
    game::ui::View* levelsView = screentest::MakeScreen<game::ui::View>(w, "Levels");
    game::ui::View* options = screentest::MakeScreen<game::ui::View>(w, "Options");
    // The targets are assigned in the setup callback, which MakeScreen runs before it activates
    // the menu.
    auto* menu = screentest::MakeScreen<game::ui::MenuView>(w, "Menu", true, [&](game::ui::MenuView& m) {
        m.levelView = levelsView;
        m.optionsView = options;
    });
    menu->OnClick_Shop();  // no shop screen on this menu: nothing happens
    menu->OnClick_Play();
    menu->OnClick_Options();
    EXPECT_TRUE(levelsView->IsOpened());
    EXPECT_TRUE(options->IsOpened());
    EXPECT_TRUE(menu->IsOpened());
}

TEST_F(LevelSelect, StartScreenRunsTheGameAndClosesWhenItRuns) {
    Levels(1);
    auto* start = screentest::MakeScreen<game::ui::StartView>(w, "Start", true);
    // Called once the screen exists, so that the screen can react to it.
    game::flow::GameManager::ToPreRun();
    ASSERT_TRUE(start->IsOpened());
    start->OnClick_Run();
    EXPECT_EQ(engine::Time::Scale(), 1.0f);
    EXPECT_FALSE(start->IsOpened());
    // Run() raises OnRun after the object is gone; a subscription left behind would call into a
    // destroyed screen.
    w.DestroyImmediate(&start->GetObject());
    game::flow::GameManager::Run();  // a destroyed screen is no longer subscribed
}

}  // namespace
