// The game executable's screens in a real window, reached the way a person reaches them: mouse
// clicks on the menu, the level select, the options, the start screen, walking to the finish
// with the keyboard, the finish screen's bonus; then a death. Each screen is written as a
// screenshot the moment it shows (into FOOTFALL_SCREENSHOT_DIR when set), in English on a
// landscape window and in Russian (--culture ru-RU) on a portrait one.
#include "app/footfall/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/options/OptionsManager.h"
#include "game/player/Player.h"
#include "game/ui/View.h"
#include "tests/support/Display.h"
#include "tests/support/GameRandom.h"
#include "tests/support/ObjectPath.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/TempDir.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using game::flow::GameManager;

namespace {

bool Open(engine::World& w, const char* screen) {
    engine::Object* o = test::At(w, screen);
    auto* v = o ? o->GetComponent<game::ui::View>() : nullptr;
    return v && v->IsOpened();
}


void Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    test::PushSdlEvent(e);
}

class Tour final : public footfall::FrameScript {
public:
    // One step of the tour: done() says it may move on; act() runs once when the step starts.
    struct Step {
        std::string shot;  // written when the step is done (empty: none)
        std::function<bool(engine::World&)> done;
        std::string click;  // clicked when the step starts (empty: nothing)
        std::function<void(engine::World&)> act;
    };

    Tour(fs::path folder, std::string suffix, int height) : _folder(std::move(folder)), _suffix(std::move(suffix)), _height(height) {}
    std::vector<Step> steps;
    std::size_t at = 0;
    std::map<std::string, std::string> labels;  // texts read on the way, by object path
    std::vector<fs::path> written;

    void BeforeFrame(int, engine::World& w) override {
        if (at >= steps.size() || _hold > 0) return;
        if (_since == 0) {
            const Step& s = steps[at];
            if (s.act) s.act(w);
            if (!s.click.empty()) Click(w, s.click);
        }
        if (_release) {
            Mouse(SDL_MOUSEBUTTONUP, _x, _y);
            _release = false;
        }
    }
    bool Done() const override { return at >= steps.size() && _hold == 0; }
    void AfterFrame(int, engine::World& w) override {
        if (_hold > 0) {
            --_hold;  // the screenshot is drawn a frame or two after its request: change nothing meanwhile
            return;
        }
        if (at >= steps.size()) return;
        ++_since;
        const Step& s = steps[at];
        if (_since < 4 || !s.done(w)) return;
        if (_settle++ < 20) return;  // let the screen settle (layout, fades)
        if (!s.shot.empty() && Screenshot) {
            written.push_back(_folder / (s.shot + "_" + _suffix + ".png"));
            Screenshot(written.back());
            _hold = 5;
        }
        ++at;
        _since = 0;
        _settle = 0;
    }
    void Read(engine::World& w, const std::string& path) {
        if (engine::Object* o = test::At(w, path))
            if (auto* t = o->GetComponent<engine::ui::Text>()) labels[path] = t->GetText();
    }

private:
    void Click(engine::World& w, const std::string& path) {
        engine::Object* o = test::At(w, path);
        auto* rect = o ? o->GetComponent<engine::ui::RectTransform>() : nullptr;
        if (!rect) {
            ADD_FAILURE() << "nothing to click at " << path;
            return;
        }
        const glm::vec2 c = rect->ScreenRect().Center();
        _x = static_cast<int>(c.x);
        _y = _height - static_cast<int>(c.y);
        Mouse(SDL_MOUSEMOTION, _x, _y);
        Mouse(SDL_MOUSEBUTTONDOWN, _x, _y);
        _release = true;
    }

    fs::path _folder;
    std::string _suffix;
    int _height;
    int _since = 0, _settle = 0, _hold = 0, _x = 0, _y = 0;
    bool _release = false;
};

void Key(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    test::PushSdlEvent(e);
}

struct Shape {
    const char* culture;
    int width, height;
    const char* suffix;
};

class ScreenTour : public ::testing::TestWithParam<Shape> {};

TEST_P(ScreenTour, EveryScreenByClicks) {
    if (const std::string why = test::WhyNoWindow(); !why.empty()) GTEST_SKIP() << "no window can be opened: " << why;
    const Shape shape = GetParam();
    test::TempDir scratch("footfall-tour");
    const char* keep = std::getenv("FOOTFALL_SCREENSHOT_DIR");
    const fs::path folder = keep ? fs::path(keep) : scratch.Path();
    Tour tour(folder, shape.suffix, shape.height);
    auto always = [](engine::World&) { return true; };
    auto scene = [](const char* name) { return [name](engine::World& w) { return w.ActiveScene().Name() == name; }; };
    auto open = [](const char* screen) { return [screen](engine::World& w) { return Open(w, screen); }; };
    auto closed = [](const char* screen) { return [screen](engine::World& w) { return !Open(w, screen); }; };
    using S = Tour::Step;
    tour.steps = {
        // The mouse is a pointer here, not a look stick: clicks reach the screens during play too.
        S{"", scene("0_Menu"), "", [](engine::World&) { game::options::OptionsManager::MouseLook(false); }},
        S{"menu", always, "", [&](engine::World& w) { tour.Read(w, "MenuView/Content/Buttons/Play/Label"); }},
        S{"levels", open("LevelView"), "MenuView/Content/Buttons/Play", {}},
        S{"", closed("LevelView"), "LevelView/Content/Back", {}},
        S{"options", open("OptionsView"), "MenuView/Content/Buttons/Options", {}},
        S{"", closed("OptionsView"), "OptionsView/Content/Panel/Done", {}},
        S{"", open("LevelView"), "MenuView/Content/Buttons/Play", {}},
        S{"start", scene("1_Game"), "LevelView/Content/Grid/LevelItem(Clone)", {}},
        S{"", [](engine::World&) { return engine::Time::Scale() > 0.0f; }, "StartView/Content/Run", {}},
        S{"finish", open("FinishView"), "", [](engine::World&) { Key(SDL_KEYDOWN, SDL_SCANCODE_W); }},
        S{"bonus",
          [&](engine::World& w) {
              tour.Read(w, "FinishView/Content/Panel/Coins/Value");
              return tour.labels["FinishView/Content/Panel/Coins/Value"].find(" x ") != std::string::npos;
          },
          "FinishView/Content/Panel/Bonus",
          [&](engine::World& w) {
              Key(SDL_KEYUP, SDL_SCANCODE_W);
              tour.Read(w, "FinishView/Content/Panel/Coins/Value");
              tour.labels["coins at the finish"] = tour.labels["FinishView/Content/Panel/Coins/Value"];
          }},
        S{"", [](engine::World& w) { return w.ActiveScene().Name() == "1_Game" && Open(w, "StartView"); }, "FinishView/Content/Panel/Buttons/Restart", {}},
        S{"", [](engine::World&) { return engine::Time::Scale() > 0.0f; }, "StartView/Content/Run", {}},
        S{"dead", open("DeadView"), "", [](engine::World&) {
              float removed = 0;
              GameManager::Player->TryDamage(game::combat::DamageInfo{.Damage = 100}, removed);
          }},
    };

    footfall::Options options;
    options.dataDir = (scratch / "data").string();
    const char* root = std::getenv("FOOTFALL_SOURCE_DIR");
    options.contentDir = (fs::path(root ? root : ".") / "content").string();
    options.culture = shape.culture;
    options.windowWidth = shape.width;
    options.windowHeight = shape.height;
    options.ads = "watch";  // every video watched to its end, without the desktop overlay to close
    options.frames = 60 * 60;  // a minute at most
    test::SeedGameRandom();  // each run is a fresh process of the game
    const int code = footfall::RunGame(options, &tour);
    test::SeedGameRandom();
    ASSERT_EQ(code, 0);
    ASSERT_EQ(tour.at, tour.steps.size()) << "the tour stopped at step " << tour.at;
    for (const fs::path& shot : tour.written) EXPECT_TRUE(fs::exists(shot)) << shot;
    const bool ru = std::string(shape.culture) == "ru-RU";
    EXPECT_EQ(tour.labels["MenuView/Content/Buttons/Play/Label"], ru ? "ИГРАТЬ" : "PLAY");
    const std::string coins = tour.labels["coins at the finish"];
    ASSERT_FALSE(coins.empty());
    EXPECT_EQ(coins.back(), '$') << coins;
    EXPECT_EQ(tour.labels["FinishView/Content/Panel/Coins/Value"].rfind(coins + " x ", 0), 0u) << "the bonus was credited";
}

INSTANTIATE_TEST_SUITE_P(LandscapeEnglishPortraitRussian, ScreenTour,
                         ::testing::Values(Shape{"en-US", 1280, 720, "en_1280x720"}, Shape{"ru-RU", 720, 1280, "ru_720x1280"}));

}  // namespace
