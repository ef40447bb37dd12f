// Every shipped screen, opened in both languages on a landscape 1280x720 window and a portrait
// 720x1280 phone: each label's ink stays on one line inside its rectangle and on the screen, and
// no two labels of a screen overlap. The longest texts code writes (stats, a bonus) are set first,
// and what a screen shows only later (the random-gun offer) is shown.
#include "engine/core/World.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/Services.h"
#include "engine/services/StringTables.h"
#include "engine/services/testing/ScriptedAds.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/GameHost.h"
#include "game/feet/FootManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/FPSFrame.h"
#include "game/ui/FinishView.h"
#include "game/ui/GameView.h"
#include "game/ui/LevelItem.h"
#include "game/ui/ShopView.h"
#include "game/ui/View.h"
#include "tests/support/GameRandom.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path Content() {
    const char* root = std::getenv("FOOTFALL_SOURCE_DIR");
    return fs::path(root ? root : ".") / "content";
}

struct Ink {
    std::string name;
    engine::ui::Rect box;  // screen pixels
};

std::string PathOf(const engine::Transform& t) {
    return t.Parent() ? PathOf(*t.Parent()) + "/" + t.GetObject().Name() : t.GetObject().Name();
}

bool Overlap(const engine::ui::Rect& a, const engine::ui::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Checks the labels under `root` and returns how many were looked at.
int CheckLabels(engine::Object& root, glm::vec2 screen, const std::string& where) {
    std::vector<engine::ui::Text*> texts;
    root.GetComponentsInChildren(texts);
    std::vector<Ink> inks;
    for (engine::ui::Text* t : texts) {
        if (t->GetText().empty() || t->Color().a == 0.0f) continue;
        const std::string name = PathOf(t->GetTransform());
        const engine::ui::RectTransform::Resolved placement = t->GetRectTransform().Resolve();
        t->Layout(placement);
        EXPECT_EQ(t->LineCount(), 1) << where << ": '" << t->GetText() << "' of " << name << " breaks into lines";
        engine::ui::Rect local{glm::vec2(1e9f), glm::vec2(-1e9f)};
        for (const auto& g : t->Glyphs()) {
            local.min = glm::min(local.min, g.quad.min);
            local.max = glm::max(local.max, g.quad.max);
        }
        if (t->Glyphs().empty()) continue;
        EXPECT_GE(local.min.x, placement.localRect.min.x - 1.0f) << where << ": '" << t->GetText() << "' of " << name << " is too wide";
        EXPECT_LE(local.max.x, placement.localRect.max.x + 1.0f) << where << ": '" << t->GetText() << "' of " << name << " is too wide";
        const glm::mat3 m = engine::ui::Graphic::ScreenMatrix(placement);
        Ink ink{name, {glm::vec2(1e9f), glm::vec2(-1e9f)}};
        for (glm::vec2 corner : {local.min, local.max, glm::vec2(local.min.x, local.max.y), glm::vec2(local.max.x, local.min.y)}) {
            const glm::vec3 p = m * glm::vec3(corner, 1.0f);
            ink.box.min = glm::min(ink.box.min, glm::vec2(p));
            ink.box.max = glm::max(ink.box.max, glm::vec2(p));
        }
        EXPECT_TRUE(ink.box.min.x >= 0.0f && ink.box.min.y >= 0.0f && ink.box.max.x <= screen.x && ink.box.max.y <= screen.y)
            << where << ": '" << t->GetText() << "' of " << name << " leaves the screen";
        inks.push_back(ink);
    }
    for (std::size_t i = 0; i < inks.size(); ++i)
        for (std::size_t k = i + 1; k < inks.size(); ++k)
            EXPECT_FALSE(Overlap(inks[i].box, inks[k].box)) << where << ": " << inks[i].name << " overlaps " << inks[k].name;
    return static_cast<int>(inks.size());
}

class ScreenLayout : public ::testing::TestWithParam<std::tuple<glm::vec2, const char*>> {};

TEST_P(ScreenLayout, LabelsFitAndDoNotOverlap) {
    const auto [screen, language] = GetParam();
    test::SeedGameRandom();
    engine::store::MemoryStore store;
    engine::store::Store::Scope storeScope(store);
    engine::services::StringTables strings(Content() / "strings");
    engine::services::Services::LocalizationScope stringsScope(&strings);
    ASSERT_TRUE(strings.SelectLanguage(language));
    std::vector<game::flow::LevelInfo> levels(60);
    for (int i = 0; i < 60; ++i) levels[static_cast<std::size_t>(i)].Number = i + 1;
    levels[0].SetStars(3);
    {
        test::TestWorld world;
        game::flow::LevelManager::Init(levels);
        game::GameHost host(world, game::GameHostSettings{Content()});
        host.Ui().SetScreenSize(screen);
        for (const char* screenFile : {"menu_view", "level_view", "options_view", "shop_view", "gift_view", "start_view", "game_view",
                                       "pause_view", "finish_view", "dead_view", "rate_view"}) {
            const std::string where = std::string(screenFile) + " " + language + " " + std::to_string(int(screen.x)) + "x" +
                                      std::to_string(int(screen.y));
            engine::Object* root = host.Assets().LoadTemplate(std::string("templates/ui/") + screenFile + ".json")->Instantiate(world);
            auto* view = root->GetComponent<game::ui::View>();
            ASSERT_NE(view, nullptr) << where;
            view->Open();
            if (auto* finish = root->GetComponent<game::ui::FinishView>()) {
                finish->entityStatText->SetText("16/16");
                finish->gameTimeStatText->SetText("115s/120s");
                finish->coinsStatText->SetText("60$ x 1.5");
            }
            world.Step(2);
            // The video caption at its longest: a tier that counts videos, with a count (after the
            // first frame, which shows the first tier).
            if (auto* shop = root->GetComponent<game::ui::ShopView>()) {
                game::feet::FootManager::SetAdShowCount(2);
                shop->ChangeType(game::feet::FootTierType::Legendary);
            }
            // The random-gun offer starts hidden and shows later in a level: it is laid out as shown.
            if (auto* game = root->GetComponent<game::ui::GameView>()) game->randomWeaponButton->GetObject().SetActive(true);
            host.Ui().UpdateLayout();
            EXPECT_GE(CheckLabels(*root, screen, where), 1) << where;
            if (std::string(screenFile) == "level_view") {
                // The thirty tiles of a page stay on the screen.
                std::vector<engine::ui::RectTransform*> rects;
                root->GetComponentsInChildren(rects);
                int tiles = 0;
                for (engine::ui::RectTransform* r : rects) {
                    if (r->GetObject().Name() != "LevelItem(Clone)") continue;
                    ++tiles;
                    const engine::ui::Rect s = r->ScreenRect();
                    EXPECT_TRUE(s.min.x >= 0 && s.min.y >= 0 && s.max.x <= screen.x && s.max.y <= screen.y) << where;
                }
                EXPECT_EQ(tiles, 30) << where;
            }
            world.DestroyImmediate(root);
        }
    }
    test::SeedGameRandom();
}

// One shipped screen template at a time, in a world with the game's content.
struct GameStateReset {
    GameStateReset() { test::SeedGameRandom(); }
    ~GameStateReset() { test::SeedGameRandom(); }
};

class ShippedScreen : public ::testing::Test {
protected:
    engine::Object* Load(const std::string& screenFile) {
        return host.Assets().LoadTemplate("templates/ui/" + screenFile + ".json")->Instantiate(world);
    }
    GameStateReset reset;
    engine::store::MemoryStore store;
    engine::store::Store::Scope storeScope{store};
    test::TestWorld world;
    game::GameHost host{world, game::GameHostSettings{Content()}};
};

// A lit star is told apart from what it is drawn on by eye: its colour stands at least 100 (of 255
// a channel) from the nearest image under it, as yellow on the finish panel's cream does.
TEST_F(ShippedScreen, LitStarsStandOutFromWhatTheyLieOn) {
    for (const char* screenFile : {"level_item", "finish_view"}) {
        engine::Object* root = Load(screenFile);
        std::vector<engine::Ref<engine::Object>> stars;
        if (auto* tile = root->GetComponent<game::ui::LevelItem>()) stars = tile->stars;
        if (auto* finish = root->GetComponent<game::ui::FinishView>()) stars = finish->stars;
        ASSERT_EQ(stars.size(), 3u) << screenFile;
        for (const auto& star : stars) {
            auto* lit = star->GetComponent<engine::ui::Image>();
            ASSERT_NE(lit, nullptr) << screenFile << " " << star->Name();
            engine::ui::Image* under = nullptr;
            for (engine::Transform* t = star->GetTransform().Parent(); t && !under; t = t->Parent())
                under = t->GetObject().GetComponent<engine::ui::Image>();
            ASSERT_NE(under, nullptr) << screenFile << " " << star->Name();
            const float apart = glm::length(glm::vec3(lit->Color()) - glm::vec3(under->Color())) * 255.0f;
            EXPECT_GE(apart, 100.0f) << screenFile << ": " << PathOf(star->GetTransform()) << " is hard to tell from "
                                     << PathOf(under->GetTransform());
        }
        world.DestroyImmediate(root);
    }
}

float Luminance(glm::vec3 c) {
    const auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

// The HUD is drawn over the level, whose brightest part is a lit ceiling panel (near white): every
// label keeps a contrast of 3:1 over it, counting the nearest image under the label as its backing.
TEST_F(ShippedScreen, HudLabelsReadOverALitCeiling) {
    engine::Object* root = Load("game_view");
    std::vector<engine::ui::Text*> texts;
    root->GetComponentsInChildren(texts, true);
    ASSERT_FALSE(texts.empty());
    for (engine::ui::Text* t : texts) {
        glm::vec3 behind(1.0f);
        for (engine::Transform* p = &t->GetTransform(); p; p = p->Parent()) {
            if (auto* under = p->GetObject().GetComponent<engine::ui::Image>()) {
                behind = glm::mix(behind, glm::vec3(under->Color()), under->Color().a);
                break;
            }
        }
        const float a = Luminance(glm::vec3(t->Color())), b = Luminance(behind);
        EXPECT_GE((std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f), 3.0f) << PathOf(t->GetTransform()) << " cannot be read";
    }
    world.DestroyImmediate(root);
}

// The frame-rate readout, when switched on, covers nothing of the HUD in either orientation.
TEST_F(ShippedScreen, TheFrameRateReadoutLeavesTheHudFree) {
    engine::Object* hud = Load("game_view");
    engine::Object* fps = Load("fps_frame");
    engine::Object* display = fps->GetComponent<game::ui::FPSFrame>()->display.Get();
    ASSERT_NE(display, nullptr);
    display->SetActive(true);
    for (const glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(720, 1280)}) {
        host.Ui().SetScreenSize(screen);
        world.Step(2);
        host.Ui().UpdateLayout();
        const engine::ui::Rect readout = display->GetComponent<engine::ui::RectTransform>()->ScreenRect();
        std::vector<engine::ui::Graphic*> shown;
        hud->GetComponentsInChildren(shown);
        ASSERT_FALSE(shown.empty());
        for (engine::ui::Graphic* g : shown) {
            if (!g->Enabled() || g->Color().a == 0.0f) continue;
            EXPECT_FALSE(Overlap(readout, g->GetRectTransform().ScreenRect()))
                << int(screen.x) << "x" << int(screen.y) << ": the readout covers " << PathOf(g->GetTransform());
        }
    }
    world.DestroyImmediate(fps);
    world.DestroyImmediate(hud);
}

// A button that asks for a rewarded video can be pressed only while one is ready: pressed
// without one it would do nothing (the death screen) or spend the bonus for nothing (the finish).
TEST_F(ShippedScreen, VideoButtonsWaitForAVideo) {
    engine::services::MainThreadQueue queue;
    engine::services::testing::ScriptedAds ads{queue};
    engine::services::Services::Scope services(nullptr, nullptr, &ads);
    const std::pair<const char*, const char*> buttons[] = {
        {"dead_view", "Content/Panel/Resurrect"}, {"finish_view", "Content/Panel/Bonus"}, {"shop_view", "Content/Actions/Video"}};
    for (const auto& [screenFile, path] : buttons) {
        engine::Object* root = Load(screenFile);
        root->GetComponent<game::ui::View>()->Open();
        engine::Transform* at = root->GetTransform().Find(path);
        ASSERT_NE(at, nullptr) << screenFile << " " << path;
        auto* button = at->GetObject().GetComponent<engine::ui::Button>();
        ASSERT_NE(button, nullptr) << screenFile << " " << path;
        ads.SetRewardedAvailable(false);
        world.Step();
        EXPECT_FALSE(button->Interactable()) << screenFile << ": no video ready";
        ads.SetRewardedAvailable(true);
        world.Step();
        EXPECT_TRUE(button->Interactable()) << screenFile << ": a video is ready";
        world.DestroyImmediate(root);
    }
}

INSTANTIATE_TEST_SUITE_P(BothShapesBothLanguages, ScreenLayout,
                         ::testing::Combine(::testing::Values(glm::vec2(1280, 720), glm::vec2(720, 1280)),
                                            ::testing::Values("en", "ru")));

}  // namespace
