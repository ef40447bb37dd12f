// The in-game HUD: health stars, the hit marker, the ammunition row, the balance label, the pause
// screen and the random-weapon offer with its delays, availability and analytics event.
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/data/MemoryFileSource.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/ServicePump.h"
#include "engine/services/Services.h"
#include "engine/services/testing/RecordingAnalytics.h"
#include "engine/services/testing/ScriptedAds.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "engine/types/EngineTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiResources.h"
#include "game/GameTypes.h"
#include "game/combat/Damager.h"
#include "game/flow/BalanceManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/Hand.h"
#include "game/player/Player.h"
#include "game/player/Weapon.h"
#include "game/player/WeaponCollectable.h"
#include "game/ui/AmmoBar.h"
#include "game/ui/BalanceText.h"
#include "game/ui/GameView.h"
#include "game/ui/HealthBar.h"
#include "game/ui/HitBar.h"
#include "game/ui/PauseView.h"
#include "game/ui/RewardIsRewardAvailableObserver.h"
#include "game/ui/StarFrame.h"
#include "tests/game/ui/ScreenFixture.h"
#include "tests/support/GameRandom.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using game::flow::GameManager;
using game::flow::LevelManager;
using namespace game::ui;

namespace {

// Gives each HUD test a world with one player who has a hand, recorded analytics and scripted
// videos. The tests build the widgets from bare objects, change the game through its static
// managers and events, and read back what the widgets show. Time moves by whole frames of 1/60
// second, which is how the delays below are counted.
class Hud : public ::testing::Test {
protected:
    // Both scopes take members declared before them, so the store, the analytics and the ads
    // already exist when they are installed. The game's types are registered as well as the
    // engine's because the gun templates name game components.
    Hud() : storeScope(store), services(nullptr, &analytics, &ads) {
        engine::RegisterEngineTypes(types);
        game::RegisterGameTypes(types);
        assets = std::make_shared<engine::data::Assets>(files, types);
        w.AddSystem(&pump);
    }
    void SetUp() override {
        // The random generator is seeded before each test and again after it, so neither earlier
        // draws nor the ones made here change what another test sees.
        test::SeedGameRandom();
        engine::Object* body = w.CreateObject("Player");
        player = body->AddComponent<game::player::Player>();
        player->health = player->maxHeath = 3;
        hand = body->AddComponent<game::player::Hand>();
        // No level flow runs here to fill in the current player, so it is set by hand.
        GameManager::Player = player;
    }
    void TearDown() override {
        w.RemoveSystem(&pump);
        test::SeedGameRandom();
        // Some tests end with time stopped, such as the ammunition one, and the scale would carry
        // over to the next test.
        engine::Time::SetScale(1.0f);
    }
    // Makes a list of one level and selects it. The weapon offer depends on the level's number, so
    // the offer tests call this before they make their view.
    void PlayLevel(int number) {
        levels = std::vector<game::flow::LevelInfo>(1);
        levels[0].Number = number;
        LevelManager::Init(levels);
        LevelManager::SetCurrentLevel(levels[0]);
    }
    // The stars are children of the row and are also listed in the frame in the same order. `on`
    // and `off` are two different sprites, which lets Full tell the stars apart.
    StarFrame* Stars(int count) {
        engine::Object* row = w.CreateObject("Stars");
        auto* frame = row->AddComponent<StarFrame>();
        frame->on = engine::ui::UiResources::Get().FindSprite("star");
        frame->off = engine::ui::UiResources::Get().FindSprite("star_outline");
        for (int i = 0; i < count; ++i) {
            engine::Object* o = w.CreateObject("Star", &row->GetTransform());
            o->AddComponent<engine::ui::RectTransform>();
            frame->stars.push_back(o->AddComponent<engine::ui::Image>());
        }
        return frame;
    }
    // A star counts as full when it carries the `on` sprite; the outline is not counted.
    static int Full(const StarFrame& frame) {
        int n = 0;
        for (const auto& s : frame.stars) n += s->GetSprite() == frame.on ? 1 : 0;
        return n;
    }
    // The text is stored under the path before loading. Other templates can then name it by that
    // path.
    engine::data::TemplateRef Template(const std::string& path, const std::string& text) {
        files->Set(path, text);
        return assets->LoadTemplate(path);
    }

    // Declaration order is also lifetime order: the queue outlives the pump and the ads, and the
    // world goes before the services and assets its objects may use.
    engine::store::MemoryStore store;
    engine::store::Store::Scope storeScope;
    engine::services::testing::RecordingAnalytics analytics;
    engine::services::MainThreadQueue queue;
    engine::services::ServicePump pump{queue};
    engine::services::testing::ScriptedAds ads{queue};
    engine::services::Services::Scope services;
    engine::data::TypeRegistry types;
    std::shared_ptr<engine::data::MemoryFileSource> files = std::make_shared<engine::data::MemoryFileSource>();
    std::shared_ptr<engine::data::Assets> assets;
    test::TestWorld w;
    game::player::Player* player = nullptr;
    game::player::Hand* hand = nullptr;
    std::vector<game::flow::LevelInfo> levels;
};

TEST_F(Hud, HealthStarsShowWholeUnitsAfterDamageAndResurrection) {
    StarFrame* frame = Stars(3);
    auto* bar = w.CreateObject("Health")->AddComponent<HealthBar>();
    bar->starFrame = frame;  // the player is the scene's
    w.Step();
    EXPECT_EQ(Full(*frame), 3);
    struct Case {
        float health;
        int full;
    };
    // A started unit does not count: 2.9 shows two stars and 0.5 shows none. Values outside the
    // row stay within it, so -1 shows none and 7 shows all three.
    for (const Case c : {Case{2.9f, 2}, Case{1.0f, 1}, Case{0.5f, 0}, Case{-1.0f, 0}, Case{7.0f, 3}}) {
        player->SetHealth(c.health);
        EXPECT_EQ(Full(*frame), c.full) << "health " << c.health;
    }
    // Starts from an empty row, so the three stars after Resurrect can only come from the
    // resurrection.
    player->SetHealth(0.0f);
    player->Resurrect();
    EXPECT_EQ(Full(*frame), 3) << "resurrection fills the row";

    // The player goes first at the scene's end: the bar's own end must not reach it.
    w.Destroy(&player->GetObject());
    // Destroy takes effect while the world steps. The step between the two calls makes sure that
    // the player is really gone when the bar ends.
    w.Step();
    w.Destroy(&bar->GetObject());
    w.Step();
}

TEST_F(Hud, TheHitMarkerFlashesOnlyForThePlayersHitsAndRestartsItsTime) {
    engine::Object* root = w.CreateObject("Hit");
    engine::Object* marker = w.CreateObject("Marker", &root->GetTransform());
    auto* hit = root->AddComponent<HitBar>();
    hit->target = marker;
    hit->timer = 0.25f;
    hit->OnCreate();  // the fields are set after AddComponent ran the hook
    EXPECT_FALSE(marker->ActiveSelf());

    auto* enemy = w.CreateObject("Enemy")->AddComponent<game::combat::Entity>();
    game::combat::DamageInfo byEnemy;
    // The owner is set to someone other than the player, so this hit goes through the same event
    // as the player's own and has to be filtered out by its owner.
    byEnemy.Owner = enemy;
    game::combat::Damager::OnDamage().Raise(byEnemy);
    game::combat::DamageInfo byNobody;  // a kick
    game::combat::Damager::OnDamage().Raise(byNobody);
    w.Step();
    EXPECT_FALSE(marker->ActiveSelf()) << "an enemy's hit or an ownerless one shows nothing";

    game::combat::DamageInfo byPlayer;
    // The hit is matched by the owner's object, not by the Player component itself.
    byPlayer.Owner = hand;  // any component of the player's object
    game::combat::Damager::OnDamage().Raise(byPlayer);
    EXPECT_TRUE(marker->ActiveSelf());
    w.Step(6);  // 0.1 s
    game::combat::Damager::OnDamage().Raise(byPlayer);
    // The marker lasts 0.25 s, or 15 frames. 18 frames have passed since the first hit and 12
    // since the second, so the marker is still on only because the second hit started the time
    // again.
    w.Step(12);  // 0.2 s after the second hit, 0.3 s after the first
    EXPECT_TRUE(marker->ActiveSelf()) << "the second hit restarted the full time";
    // 16 frames after the second hit, about 0.27 s, the time has run out.
    w.Step(4);
    EXPECT_FALSE(marker->ActiveSelf());
}

TEST_F(Hud, TheAmmunitionRowFollowsPickUpShotsAndDropAndBobsOutOfStep) {
    engine::Object* row = w.CreateObject("Ammo");
    // The row stays inactive while its fields are filled, so that the bar already has its items
    // and its curve when it is switched on below.
    row->SetActive(false);
    auto* bar = row->AddComponent<AmmoBar>();
    std::vector<AmmoItem*> items;
    for (int i = 0; i < 4; ++i) {
        engine::Object* o = w.CreateObject("Item", &row->GetTransform());
        engine::Object* picture = w.CreateObject("Bullet", &o->GetTransform());
        auto* rect = picture->AddComponent<engine::ui::RectTransform>();
        rect->SetAnchoredPosition({0.0f, 2.0f});
        // The same order for each item: the target is set before the item is switched on, which is
        // when it can record the picture's resting height. That height, 2, is checked further down
        // as startY.
        o->SetActive(false);
        auto* item = o->AddComponent<AmmoItem>();
        item->target = rect;
        o->SetActive(true);
        items.push_back(item);
        bar->ammos.push_back(item);
    }
    bar->animationCurve = engine::data::AnimationCurve({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
    bar->speed = 1.0f;
    bar->offsetY = 10.0f;
    row->SetActive(true);  // the hand is the scene player's
    // Reads each item's own active flag, which is what the bar switches for each cartridge.
    const auto shown = [&] {
        int n = 0;
        for (AmmoItem* i : items) n += i->GetObject().ActiveSelf() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(shown(), 0) << "no gun, no cartridges";

    // Made first because the gun templates refer to it by path, both as what they drop and as
    // their bullet.
    const auto thing = Template("templates/thing.json", R"({"name": "Thing"})");
    const auto gunWith = [&](const char* path, int ammo) {
        // The JSON is joined from two raw strings with the cartridge count between them, so the
        // guns differ in nothing but path and count.
        return Template(path, R"({"name": "Gun", "components": [{"$type": "Animator"}, {"$type": "Weapon", "ammo": )" + std::to_string(ammo) +
                                  R"(, "dropTemplate": "templates/thing.json", "bulletEnd": ".", "bulletTemplate": "templates/thing.json",
                                  "Animator": {"object": ".", "component": "Animator"}}]})");
    };
    const auto gun = gunWith("templates/pistol.json", 8);
    const auto big = gunWith("templates/smg.json", 24);
    ASSERT_TRUE(hand->TrySetItem(gun));
    EXPECT_EQ(shown(), 4) << "picking up shows the count at once, all four items for 8";
    auto* weapon = hand->CurrentItem()->GetComponent<game::player::Weapon>();
    weapon->ammo = 2;
    // Writing the field tells nobody, so the event a shot would raise is raised here. The row
    // follows the event, without a step.
    weapon->OnChangedAmmo.Raise();
    EXPECT_EQ(shown(), 2) << "a shot";
    ASSERT_TRUE(hand->TrySetItem(thing));
    EXPECT_EQ(shown(), 2) << "an item that is no gun leaves the row";
    ASSERT_TRUE(hand->TrySetItem(big));
    EXPECT_EQ(shown(), 4) << "more cartridges than items shows every item";
    // Held through a Ref, since the object is about to be destroyed.
    engine::Ref<game::player::Weapon> held = hand->CurrentItem()->GetComponent<game::player::Weapon>();
    w.Destroy(&held->GetObject());  // thrown away
    w.Step();
    // Refreshing after the gun is gone checks that the bar treats a vanished weapon as zero
    // cartridges instead of reading from it.
    bar->RefreshView();
    EXPECT_EQ(shown(), 0) << "a gun that has gone shows an empty row";

    // Bobbing: phase time + i/n for even items, time - i/n for odd ones, over the curve's span.
    for (AmmoItem* i : items) i->GetObject().SetActive(true);
    EXPECT_FLOAT_EQ(items[0]->startY, 2.0f);
    w.Step(15);
    const float t = 16.0f / 60.0f;  // the frame of the drop ran too
    // Keeps the phase within 0..1, for negative values too: -0.483 becomes 0.517, where plain
    // truncation would leave it negative.
    const auto wrap = [](float x) { return x - std::floor(x); };
    // With t at about 0.267, the four phases are about 0.267, 0.017, 0.767 and 0.517. Neighbouring
    // items thus stand at different points of the curve at the same moment.
    const float expect[] = {wrap(t), wrap(t - 0.25f), wrap(t + 0.5f), wrap(t - 0.75f)};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(items[i]->target->AnchoredPosition().y, 2.0f + 10.0f * bar->animationCurve.Evaluate(expect[i]), 1e-4f) << i;
    engine::Time::SetScale(0.0f);
    const float before = items[0]->target->AnchoredPosition().y;
    // The frames still run, but with a scale of zero no time passes for the curve.
    w.Step(10);
    EXPECT_FLOAT_EQ(items[0]->target->AnchoredPosition().y, before) << "paused, the row stands still";
}

TEST_F(Hud, TheBalanceLabelChangesInTheSameFrame) {
    engine::Object* o = w.CreateObject("Balance");
    // Kept inactive until OnReset has linked the label next to it. Switching the object on then
    // writes the current balance.
    o->SetActive(false);
    auto* text = o->AddComponent<engine::ui::Text>();
    auto* balance = o->AddComponent<BalanceText>();
    balance->OnReset();
    game::flow::BalanceManager::SetCoins(1234);
    o->SetActive(true);
    EXPECT_EQ(text->GetText(), "1234");
    // No step follows the change, so the label must be updated by the change itself: 1234 - 1000
    // leaves 234.
    game::flow::BalanceManager::TryChangeCoins(-1000);
    EXPECT_EQ(text->GetText(), "234");
}

TEST_F(Hud, ThePauseScreenIsOpenFromAPauseToTheNextRun) {
    auto* pause = screentest::MakeScreen<PauseView>(w, "Pause");
    GameManager::ToPreRun();
    GameManager::Run();
    EXPECT_FALSE(pause->IsOpened());
    GameManager::Pause();
    EXPECT_TRUE(pause->IsOpened());
    EXPECT_EQ(engine::Time::Scale(), 0.0f);
    GameManager::Unpause();
    EXPECT_FALSE(pause->IsOpened());
    // This pause is ended by Run instead of Unpause. The screen must close and the time scale must
    // return to 1 on that path too.
    GameManager::Pause();
    GameManager::Run();
    EXPECT_FALSE(pause->IsOpened()) << "running resumes";
    EXPECT_EQ(engine::Time::Scale(), 1.0f);
}

TEST_F(Hud, RewardButtonsAreInteractableOnlyWhileAVideoIsReady) {
    engine::Object* o = w.CreateObject("Video");
    o->AddComponent<engine::ui::RectTransform>();
    auto* button = o->AddComponent<engine::ui::Button>();
    auto* observer = o->AddComponent<RewardIsRewardAvailableObserver>();
    // Called by hand so that the observer finds the button on its own object; nothing else here
    // links the two.
    observer->OnReset();
    ads.SetRewardedAvailable(false);
    // A change in availability shows after a frame, so each check comes after a step.
    w.Step();
    EXPECT_FALSE(button->Interactable());
    ads.SetRewardedAvailable(true);
    w.Step();
    EXPECT_TRUE(button->Interactable());
}

// Adds the random-weapon offer to the HUD fixture: a view with its button and its list of weapons,
// and a way to ask whether the offer is showing.
class Offer : public Hud {
protected:
    GameView* MakeView(std::vector<engine::data::TemplateRef> weapons) {
        // The button and the weapons are filled in by the set-up callback, while the view is being
        // made. The button is placed under the view's content, so it belongs to the screen and
        // goes with it.
        return screentest::MakeScreen<GameView>(w, "GameView", true, [&](GameView& v) {
            engine::Object* b = w.CreateObject("RandomWeapon", &v.Content()->GetTransform());
            b->AddComponent<engine::ui::RectTransform>();
            v.randomWeaponButton = b->AddComponent<engine::ui::Button>();
            v.weapons = weapons;
        });
    }
    // Reads the button's own flag, so the answer is about the offer and not about whether the
    // objects above it are active.
    bool Shown(GameView* v) const { return v->randomWeaponButton->GetObject().ActiveSelf(); }
};

TEST_F(Offer, FromLevelFiveTheButtonAppearsAfterTheStartDelayWhileAVideoIsReady) {
    const auto pickup = Template("templates/pickup.json", R"({"name": "PistolPickup"})");
    struct Case {
        int level;
        bool offered;
    };
    for (const Case c : {Case{4, false}, Case{5, true}}) {
        PlayLevel(c.level);
        GameView* v = MakeView({pickup});
        EXPECT_FALSE(Shown(v));
        GameManager::ToPreRun();
        // 200 frames are longer than the start delay of 3 s. The button stays hidden, so the delay
        // is counted from Run and not from the creation of the view.
        w.Step(200);
        EXPECT_FALSE(Shown(v)) << "before the run, level " << c.level;
        GameManager::Run();
        w.Step(178);  // 2.97 s
        EXPECT_FALSE(Shown(v)) << "within the start delay, level " << c.level;
        // 182 frames after Run, about 3.03 s, the delay has passed. Level 5 now shows the button
        // and level 4 still does not.
        w.Step(4);
        EXPECT_EQ(Shown(v), c.offered) << "level " << c.level;
        // The view is removed before the next case, so one view at a time answers to the run.
        w.Destroy(&v->GetObject());
        w.Step();
    }
}

TEST_F(Offer, APauseHoldsTheDelayButNotTheAvailabilityAndAVideoGivesAGunAndAnEvent) {
    PlayLevel(7);
    const auto pickup = Template("templates/pickup.json", R"({"name": "PistolPickup"})");
    GameView* v = MakeView({pickup});
    GameManager::ToPreRun();
    GameManager::Run();
    w.Step(60);
    GameManager::Pause();
    // Five seconds of frames would finish the delay if it ran while paused. It goes on from the 60
    // frames already counted, and 125 more make 185, just over 3 s.
    w.Step(300);
    EXPECT_FALSE(Shown(v)) << "the delay stands still while paused";
    GameManager::Unpause();
    w.Step(125);
    EXPECT_TRUE(Shown(v));
    GameManager::Pause();
    // Availability is changed while the game is paused: the offer must follow it within a frame
    // even though its delays stand still.
    ads.SetRewardedAvailable(false);
    w.Step();
    EXPECT_FALSE(Shown(v)) << "watching goes on while paused";
    ads.SetRewardedAvailable(true);
    w.Step();
    EXPECT_TRUE(Shown(v));
    GameManager::Unpause();

    // A place away from the origin, so the check on the gun's position shows that it was dropped
    // at the player.
    player->GetTransform().SetPosition({4.0f, 0.0f, 9.0f});
    GameManager::SetGameTime(12.5f);
    // The outcomes are used up in order: the first video is watched to its end, and the second
    // one, further down, is closed early.
    ads.ScriptRewarded({true, false});
    v->OnClick_RewardingGetRandomWeapon();
    EXPECT_FALSE(Shown(v));
    // Counted after the click but before the reward arrives. The same count afterwards means that
    // the gun came from the pickups made in advance.
    const std::size_t objects = w.ObjectCount();
    w.Step(2);
    EXPECT_EQ(w.ObjectCount(), objects) << "the gun given was made ahead";
    engine::Object* given = w.Find("PistolPickup(Clone)");
    ASSERT_NE(given, nullptr) << "a completed video drops a gun";
    EXPECT_EQ(given->GetTransform().Position(), glm::vec3(4.0f, 0.0f, 9.0f));
    ASSERT_EQ(analytics.Events().size(), 1u);
    EXPECT_EQ(analytics.Events()[0].name, "ad_get_random_weapon");
    const engine::services::NamedValues expected{{"level", std::int32_t{7}}, {"time", GameManager::GameTime()}};
    EXPECT_EQ(analytics.Events()[0].parameters, expected);
    // As gives a null pointer for another type, so this also checks how the time is stored and not
    // just its value.
    ASSERT_NE(analytics.Events()[0].parameters[1].value.As<float>(), nullptr) << "time is a float";

    // With the two frames before it, this makes about 7.03 s since the click, and the 65 frames
    // that follow bring it to about 8.1 s. The button has to appear between the two, which
    // brackets the delay of 8 s.
    w.Step(60 * 7);
    EXPECT_FALSE(Shown(v)) << "the next delay is 8 s";
    w.Step(65);
    EXPECT_TRUE(Shown(v));
    v->OnClick_RewardingGetRandomWeapon();  // closed early this time
    w.Step(2);
    EXPECT_EQ(analytics.Events().size(), 1u) << "a skipped video gives nothing";
    w.Step(60 * 8 + 5);
    EXPECT_TRUE(Shown(v)) << "and the offer comes back";

    // The two scripted outcomes are used up, and from here each video counts as watched to its
    // end.
    ads.SetDefaultRewardedOutcome(true);
    // Starts at 1 because the first reward has already used one pickup, while the skipped video
    // used none. The handler is called directly, so the loop need not wait 8 s for the button each
    // time.
    for (int i = 1; i < GameView::kPickupsAhead; ++i) {
        v->OnClick_RewardingGetRandomWeapon();
        w.Step(2);
    }
    EXPECT_EQ(analytics.Events().size(), static_cast<std::size_t>(GameView::kPickupsAhead));
    EXPECT_EQ(w.ObjectCount(), objects) << "nothing is made while pickups made ahead are left";
    // The stock is now empty. The reward is still given, at the cost of creating one object at
    // that moment.
    v->OnClick_RewardingGetRandomWeapon();
    w.Step(2);
    EXPECT_EQ(w.ObjectCount(), objects + 1) << "one more of the same weapon is made when its reward comes";
}

TEST_F(Offer, AnEmptyWeaponListOrNoLevelOffersNothing) {
    PlayLevel(9);
    GameView* empty = MakeView({});
    // An empty LevelInfo matches nothing in the list, so this is how a test gets to a state
    // without a current level.
    LevelManager::SetCurrentLevel({});  // not in the list: no current level
    GameView* noLevel = MakeView({Template("templates/pickup.json", R"({"name": "PistolPickup"})")});
    GameManager::ToPreRun();
    GameManager::Run();
    // Four seconds are past the start delay of 3 s, so a button still hidden has been withheld and
    // is not merely late.
    w.Step(60 * 4);
    EXPECT_FALSE(Shown(empty));
    EXPECT_FALSE(Shown(noLevel));
}

}  // namespace
