// The whole game headless: start-up scene, loader, menu, a level played by a scripted input
// source to its finish, and the progress kept in the store for the next process.
#include "engine/core/AllocationCounter.h"
#include "engine/core/World.h"
#include "engine/input/InputSource.h"
#include "engine/input/PointerSource.h"
#include "engine/math/Rotation.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/services/DesktopAnalytics.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/ServicePump.h"
#include "engine/services/Services.h"
#include "engine/services/StringTables.h"
#include "engine/services/testing/RecordingVibrator.h"
#include "engine/services/testing/ScriptedAds.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/Store.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameHost.h"
#include "game/combat/Damager.h"
#include "game/combat/Entity.h"
#include "game/feet/FootManager.h"
#include "game/flow/BalanceManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelInstaller.h"
#include "game/player/CameraControl.h"
#include "game/player/Dropped.h"
#include "game/player/Foot.h"
#include "game/player/FootControl.h"
#include "game/player/Hand.h"
#include "game/player/Player.h"
#include "game/player/Weapon.h"
#include "game/player/WeaponCollectable.h"
#include "game/ui/FinishView.h"
#include "game/ui/GiftView.h"
#include "game/ui/LevelView.h"
#include "game/ui/ShopView.h"
#include "game/ui/StarFrame.h"
#include "tests/support/ActionInput.h"
#include "tests/support/GameProcess.h"
#include "tests/support/GameRandom.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using game::flow::GameManager;
using game::flow::LevelManager;

namespace {

// Answers "Move" with full forward and any other action with a neutral value, so the player walks
// straight ahead and neither turns nor presses anything. It has no state, so one instance can
// drive several levels in a row, as the shop test does.
struct WalkForward final : engine::input::InputSource {
    bool GetBool(std::string_view) const override { return false; }
    float GetFloat(std::string_view) const override { return 0.0f; }
    glm::vec2 GetVector2(std::string_view action) const override {
        return action == "Move" ? glm::vec2(0.0f, 1.0f) : glm::vec2(0.0f);
    }
};

using test::At;
using test::GameProcess;

// Counts how often the finish event fires. The event belongs to the static GameManager while the
// counter is a local of the test, so whoever adds it must also remove it before the counter goes
// out of scope.
struct Finishes {
    int n = 0;
    void On() { ++n; }
};

// Neutral for every action. It is put in place of WalkForward once the pistol is in hand, so that
// the player stays where it was picked up instead of walking on towards the gunner.
struct StandStill final : engine::input::InputSource {
    bool GetBool(std::string_view) const override { return false; }
    float GetFloat(std::string_view) const override { return 0.0f; }
    glm::vec2 GetVector2(std::string_view) const override { return glm::vec2(0.0f); }
};

// Follows the ammunition of whatever gun the hand takes, from its first frame on (as the HUD does).
struct AmmoCount {
    // Must be set before OnItem can run, which reads it without a check.
    game::player::Hand* hand = nullptr;
    game::player::Weapon* weapon = nullptr;
    // One entry for each change, in order. Eight rounds fired from a full pistol leave 7, 6, 5 and
    // so on down to 0.
    std::vector<int> values;
    void OnItem() {
        // The hand may have just been emptied, in which case there is no item to ask for a Weapon.
        // The pointer then becomes null and nothing is subscribed.
        weapon = hand->CurrentItem() ? hand->CurrentItem()->GetComponent<game::player::Weapon>() : nullptr;
        if (weapon) weapon->OnChangedAmmo.Add<&AmmoCount::On>(this);
    }
    // The event carries no value, so the count is read from the weapon at the moment of the call,
    // which is the number of rounds left after the change.
    void On() { values.push_back(weapon->ammo); }
};

}  // namespace

// Runs two game processes one after the other over the same data directory. The first plays level
// 1 to its finish, and the second has to find the coins, stars and opened level that were stored.
// The inner blocks matter: the first process is destroyed at the end of its block, before the
// event log is read and the second one starts.
TEST(WholeGame, StartupMenuLevelFinishAndProgressKeptForTheNextRun) {
    test::TempDir scratch("footfall-wholegame");
    const fs::path& data = scratch.Path();
    {
        GameProcess game(data);
        ASSERT_TRUE(game.world->Scenes().LoadScene(0));
        // The number bounds the wait, so a scene that never arrives fails the test instead of
        // hanging it.
        ASSERT_TRUE(game.StepUntil([&] { return game.world->ActiveScene().Name() == "0_Menu"; }, 120));
        EXPECT_EQ(LevelManager::Levels().size(), 60u);
        EXPECT_EQ(engine::Time::TargetFrameRate(), 90);

        LevelManager::LoadLevel(LevelManager::Levels()[0]);
        ASSERT_TRUE(game.StepUntil([&] { return game.world->ActiveScene().Name() == "1_Game"; }, 5));
        // One more step after the scene has become active, before the objects it brings, such as
        // the player, are looked at.
        game.world->Step();
        ASSERT_TRUE(GameManager::Player);
        EXPECT_TRUE(GameManager::IsPause());  // frozen until the run starts
        EXPECT_TRUE(game.host->Navigation().HasMesh());
        {
            // The installer asks for the music before the music object has started.
            auto* installer = game.world->FindObjectOfType<game::flow::LevelInstaller>();
            ASSERT_NE(installer, nullptr);
            auto* music = installer->audioSource.Get();
            ASSERT_NE(music, nullptr);
            EXPECT_TRUE(music->IsPlaying()) << "the level's music is silent";
            ASSERT_TRUE(music->Clip());
            EXPECT_EQ(music->Clip(), LevelManager::CurrentLevel().Music);
        }

        WalkForward walk;
        auto* brain = GameManager::Player->brain.Get();
        ASSERT_NE(brain, nullptr);
        // The brain can take its input from a component or from a plain source. The component is
        // cleared so that the scripted source is the one in charge. The brain is only given the
        // address, and the source stays a local of the test.
        brain->inputComponent = nullptr;
        brain->input = &walk;
        Finishes finishes;
        GameManager::OnFinish().Add<&Finishes::On>(&finishes);
        // Forward is held for all 30 steps while the game is still paused. The comparison with 0
        // is exact on purpose, as even a tiny drift would mean that the pause lets movement
        // through.
        game.world->Step(30);
        EXPECT_EQ(GameManager::Player->GetTransform().Position().z, 0.0f) << "moved while frozen";
        // The level's grunt falls to one heavy hit before the walk; its ragdoll is no obstacle.
        std::vector<game::combat::Entity*> entities;
        game.world->FindObjectsOfType(entities);
        // The player is an entity too, so two means the player and one enemy. This agrees with the
        // maxEntity of 1 expected in the finish record.
        ASSERT_EQ(entities.size(), 2u);
        for (game::combat::Entity* e : entities) {
            if (e == GameManager::Player.Get()) continue;
            game::combat::DamageInfo blow;
            blow.Damage = 100;
            // An output that Damage requires. Its value plays no part in this test.
            float released = 0;
            EXPECT_TRUE(game::combat::Damager::Damage(blow, *e, released));
        }
        GameManager::Run();
        // Waits on the event's counter and not on the player's position, so the finish has to be
        // reported by the game itself. The limit is 60 * 20 = 1200.
        ASSERT_TRUE(game.StepUntil([&] { return finishes.n > 0; }, 60 * 20)) << "never reached the finish";
        GameManager::OnFinish().Remove<&Finishes::On>(&finishes);

        // Taken once after the finish and compared field by field. The store is then checked on
        // its own, since a correct record does not prove that anything was saved.
        const auto record = GameManager::GetFinishData();
        EXPECT_EQ(record.stars, 3);  // finished, within the time, every enemy killed
        EXPECT_EQ(record.coins, 60);
        EXPECT_EQ(record.maxEntity, 1);
        EXPECT_EQ(record.killedEntity, 1);
        // A lower bound on the time shows that the level was really walked and did not finish as
        // soon as it was unfrozen. The upper bound two lines below is what the star for time
        // depends on.
        EXPECT_GT(record.currentGameTime, 2.0f);
        EXPECT_FLOAT_EQ(record.requiredGameTime, LevelManager::Levels()[0].GameTime);
        EXPECT_GT(record.requiredGameTime, record.currentGameTime);
        // The data directory is new, so the whole balance is what this one level paid: 60 here and
        // 60 in the record.
        EXPECT_EQ(game.store.GetInt("Coins"), 60);
        // The store's keys count levels from 1 while Levels() counts from 0. Levels()[0] is
        // therefore saved under 1, and finishing it opens the next level under 2.
        EXPECT_EQ(game.store.GetInt("LEVEL_STARS_1"), 3);
        EXPECT_EQ(game.store.GetInt("LEVEL_IS_OPENED_2"), 1);
        // Only its presence is checked, because the value depends on the day the test runs.
        EXPECT_FALSE(game.store.GetString("FIRST_LAUNCH_DATE").empty());
    }
    {
        // The log is searched as plain text and not parsed. If the file cannot be opened the text
        // stays empty, both searches find nothing and the test fails, printing whatever was read.
        std::ifstream in(data / "events.jsonl");
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("\"game_level_finish\""), std::string::npos) << text.str();
        EXPECT_NE(text.str().find("\"stars\":3"), std::string::npos) << text.str();
    }
    {
        GameProcess again(data);
        again.world->Scenes().LoadScene(0);
        ASSERT_TRUE(again.StepUntil([&] { return again.world->ActiveScene().Name() == "0_Menu"; }, 120));
        EXPECT_EQ(game::flow::BalanceManager::Coins(), 60);
        EXPECT_EQ(LevelManager::Levels()[0].Stars(), 3);
        EXPECT_TRUE(LevelManager::Levels()[1].IsOpened());
        // Finishing level 1 opens level 2 and no more, so the third level must still be closed.
        EXPECT_FALSE(LevelManager::Levels()[2].IsOpened());
    }
}

// Measures heap allocations from shortly before the pistol is reached until it has been held for
// 30 steps. It relies on the hand having made the pistol ahead of time, so that the pickup only
// hands over an object that exists.
TEST(WholeGame, WalkingIntoLevelTwosPistolAndHoldingItAllocatesNothing) {
    test::TempDir scratch("footfall-wholegame-gun-ahead");
    GameProcess game(scratch.Path());
    ASSERT_TRUE(game.EnterLevel(2));
    // Nobody to shoot at: the frames are the pickup's and the held gun's alone.
    for (const char* enemy : {"Grunt1", "Gunner2"}) {
        engine::Object* o = game.world->Find(enemy);
        ASSERT_NE(o, nullptr) << enemy;
        game.world->DestroyImmediate(o);
    }
    auto* hand = GameManager::Player->GetObject().GetComponent<game::player::Hand>();
    ASSERT_NE(hand, nullptr);
    // The copy waiting here is the one that is taken. The count goes from 1 before the pickup to 0
    // after it, which shows that no second pistol was made.
    EXPECT_EQ(hand->PreparedCount(), 1u) << "the hand made the level's pistol ahead";
    WalkForward walk;
    auto* brain = GameManager::Player->brain.Get();
    brain->inputComponent = nullptr;
    brain->input = &walk;
    GameManager::Run();
    // Starting the run may allocate, so these steps are kept out of the measured stretch.
    game.world->Step(30);  // the run's first frames
    // The counter is a running total for this thread, so only the difference between two readings
    // means anything. The test's own code between the readings is counted as well: anything added
    // there must not allocate, which is why the names are compared only after the second reading.
    const std::uint64_t start = engine::AllocationCounter::ThisThread();
    ASSERT_TRUE(game.StepUntil([&] { return hand->CurrentItem() != nullptr; }, 60 * 3)) << "walked past the pistol";
    game.world->Step(30);
    const std::uint64_t allocations = engine::AllocationCounter::ThisThread() - start;
    // Without the counting in place both readings would be equal and the expected 0 would prove
    // nothing.
    ASSERT_TRUE(engine::AllocationCounter::Installed());
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(hand->CurrentItem()->Name(), "Pistol(Clone)");
    EXPECT_EQ(hand->PreparedCount(), 0u);
}

// Follows one pistol through its whole life: pickup, eight shots, disappearance from the hand and
// the thrown copy. The test only walks, stops and aims the view; it never presses fire, so each
// shot has to come from the weapon itself.
TEST(WholeGame, ThePistolOfLevelTwoIsPickedUpAndFiresAtTheGunnerByItselfUntilEmptyThenIsThrownAway) {
    test::TempDir scratch("footfall-wholegame-gun");
    GameProcess game(scratch.Path());
    ASSERT_TRUE(game.EnterLevel(2));
    // The level's gunner stays; its grunt, which would walk into the line of fire, is taken out.
    engine::Object* grunt = game.world->Find("Grunt1");
    ASSERT_NE(grunt, nullptr);
    game.world->DestroyImmediate(grunt);
    auto* gunner = game.world->Find("Gunner2") ? game.world->Find("Gunner2")->GetComponent<game::combat::Entity>() : nullptr;
    ASSERT_NE(gunner, nullptr);
    auto* hand = GameManager::Player->GetObject().GetComponent<game::player::Hand>();
    ASSERT_NE(hand, nullptr);
    std::vector<game::player::WeaponCollectable*> pickups;
    game.world->FindObjectsOfType(pickups);
    ASSERT_EQ(pickups.size(), 1u);
    EXPECT_EQ(pickups[0]->GetObject().Name(), "PistolPickup");
    AmmoCount ammo;
    ammo.hand = hand;
    // Subscribed before the walk begins, as the gun may fire as soon as it is taken and a later
    // subscription could miss the first change.
    hand->OnChangeCurrentItem.Add<&AmmoCount::OnItem>(&ammo);

    WalkForward walk;
    StandStill stand;
    auto* brain = GameManager::Player->brain.Get();
    brain->inputComponent = nullptr;
    brain->input = &walk;
    GameManager::Run();
    ASSERT_TRUE(game.StepUntil([&] { return hand->CurrentItem() != nullptr; }, 60 * 3)) << "walked past the pistol";
    brain->input = &stand;
    EXPECT_FALSE(pickups[0]->GetObject().ActiveSelf()) << "the pickup is hidden";
    // Kept as a Ref because the object is destroyed during the test. The Ref then tests false,
    // which ends the loop below and is what the assertion after it looks for.
    engine::Ref<engine::Object> pistol = hand->CurrentItem();
    EXPECT_EQ(pistol->Name(), "Pistol(Clone)");
    ASSERT_NE(ammo.weapon, nullptr);
    // The gun may already have fired in the step that picked it up. Rounds left plus changes
    // recorded is 8 either way: 8 + 0 before the first shot, 7 + 1 after it.
    EXPECT_EQ(ammo.weapon->ammo + static_cast<int>(ammo.values.size()), 8) << "a full pistol";

    // The player turns to the gunner as a person would; when a gunner falls the next one comes in
    // (the shipped gunner template) until the pistol is empty. Sighting and firing are the gun's.
    const engine::data::TemplateRef gunnerTemplate = game.host->Assets().LoadTemplate("templates/enemies/gunner.json");
    auto* control = engine::render::Camera::Main(*game.world)->GetObject().GetComponent<game::player::CameraControl>();
    ASSERT_NE(control, nullptr);
    int gunnerHits = 0, gunnersDown = 0;
    // Ends when the pistol is gone or after 1200 frames, whichever comes first.
    for (int frame = 0; frame < 60 * 20 && pistol; ++frame) {
        // A gunner's fall is noticed at the start of the following frame. One felled in the very
        // step in which the pistol disappears is therefore not counted, as the loop has already
        // ended.
        if (gunner->health <= 0) {
            ++gunnersDown;
            // The replacement stands further along the level at z 15, turned by 180 degrees so
            // that it faces back towards the player.
            gunner = gunnerTemplate->InstantiateAs<game::combat::Entity>(*game.world, glm::vec3(0, 0, 15),
                                                                          engine::math::Euler(0, 180, 0));
            ASSERT_NE(gunner, nullptr);
        }
        engine::Transform& view = control->ViewReference()->GetTransform();
        // Aimed afresh before each step, from the eye to the middle of the body, because the
        // gunner may have moved or been replaced since the last frame.
        view.SetRotation(engine::math::LookRotation(gunner->Center() - view.Position()));
        // A hit is seen as a drop in health across one step, so several rounds landing in the same
        // step count as one.
        const float before = gunner->health;
        game.world->Step();
        if (gunner->health < before) ++gunnerHits;
    }
    ASSERT_FALSE(pistol) << "the pistol never emptied; rounds left " << ammo.weapon->ammo;
    // The exact list shows that each shot costs one round, that none is skipped and that the gun
    // stops at 0.
    EXPECT_EQ(ammo.values, (std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_GE(gunnersDown, 2) << "gunners were shot down";
    // Six of eight leaves room for two rounds that miss or are not counted separately.
    EXPECT_GE(gunnerHits, 6) << "the rounds went into gunners";
    EXPECT_EQ(hand->CurrentItem(), nullptr) << "the hand is free";
    // The whole list is compared, so a missing pulse fails the test and so does an extra one from
    // elsewhere in the game.
    EXPECT_EQ(game.vibrator.Pulses(), (std::vector<engine::services::testing::RecordingVibrator::Record>(8, {25, 100})))
        << "a 25 ms pulse per shot";
    // The thrown gun is an object of its own, with a Dropped component and a different name from
    // the one that was held.
    std::vector<game::player::Dropped*> drops;
    game.world->FindObjectsOfType(drops);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0]->GetObject().Name(), "PistolDropped(Clone)");
    game.world->Step(3);
    EXPECT_GT(glm::length(drops[0]->rigidbody->Velocity()), 1.0f) << "the thrown copy flies";
}

// Goes from the menu to the second level through the screens alone, with pointer presses in place
// of calls to LevelManager. It covers what the other tests step around: the closed tile, the start
// screen's button and the Next button.
TEST(WholeGame, MenuLevelSelectLevelOneFinishScreenAndNextLevelByClicks) {
    test::TempDir scratch("footfall-clicks");
    GameProcess game(scratch.Path());
    test::TestWorld& w = *game.world;
    ASSERT_TRUE(w.Scenes().LoadScene(0));
    ASSERT_TRUE(game.StepUntil([&] { return w.ActiveScene().Name() == "0_Menu"; }, 120));
    game.world->Step();
    auto* levels = At(w, "LevelView")->GetComponent<game::ui::LevelView>();
    ASSERT_NE(levels, nullptr);
    EXPECT_FALSE(levels->IsOpened());

    ASSERT_TRUE(game.Click("MenuView/Content/Buttons/Play"));
    ASSERT_TRUE(levels->IsOpened());
    engine::Transform& grid = levels->parent->GetTransform();
    ASSERT_EQ(grid.ChildCount(), 30u);  // the first location's page, full
    EXPECT_TRUE(At(w, "LevelView/Content/Tabs/Depot/Outline")->ActiveSelf());
    // Taken by its position in the grid, because the tiles are named after one template and a path
    // could not tell the second from the first.
    engine::Object* second = &grid.GetChild(1)->GetObject();
    EXPECT_TRUE(At(w, "LevelView/Content/Grid/" + second->Name())) << "tiles are named after their template";
    // The name is checked before the state, so a change in the order of the tile's children shows
    // up as such and not as a wrongly opened level.
    EXPECT_EQ(second->GetTransform().GetChild(2)->GetObject().Name(), "Closed");
    EXPECT_TRUE(second->GetTransform().GetChild(2)->GetObject().ActiveSelf()) << "level 2 starts closed";

    // A closed tile does nothing; the first one starts level 1.
    const glm::vec2 closedAt = second->GetComponent<engine::ui::RectTransform>()->ScreenRect().Center();
    // A click made by hand: the pointer goes down in one step and comes up at the same point in
    // the next, then the list is emptied. Click takes a path, which cannot single out one tile
    // among many of the same name.
    game.pointer.now = {{1, closedAt, true, true}};
    w.Step();
    game.pointer.now = {{1, closedAt, false, false}};
    // A few steps and not just one, to give a wrongly accepted click time to act before the scene
    // is checked.
    w.Step(3);
    game.pointer.now.clear();
    EXPECT_EQ(w.ActiveScene().Name(), "0_Menu");
    const glm::vec2 firstAt = grid.GetChild(0)->GetObject().GetComponent<engine::ui::RectTransform>()->ScreenRect().Center();
    game.pointer.now = {{1, firstAt, true, true}};
    w.Step();
    game.pointer.now = {{1, firstAt, false, false}};
    w.Step();
    game.pointer.now.clear();
    ASSERT_TRUE(game.StepUntil([&] { return w.ActiveScene().Name() == "1_Game"; }, 5));
    w.Step();
    EXPECT_EQ(LevelManager::CurrentLevelIndex(), 0);
    EXPECT_TRUE(GameManager::IsPause());

    game.RemoveEnemies();  // a walk to the finish, with nobody in the way
    ASSERT_TRUE(game.Click("StartView/Content/Run"));
    EXPECT_FALSE(GameManager::IsPause());
    // Closing a view hides its Content while the view's own object stays, so the view can still be
    // found by its path.
    EXPECT_FALSE(At(w, "StartView/Content")->ActiveSelf());

    WalkForward walk;
    auto* brain = GameManager::Player->brain.Get();
    brain->inputComponent = nullptr;
    brain->input = &walk;
    auto* finish = At(w, "FinishView")->GetComponent<game::ui::FinishView>();
    ASSERT_NE(finish, nullptr);
    ASSERT_TRUE(game.StepUntil([&] { return finish->IsOpened(); }, 60 * 20)) << "the finish screen never opened";
    EXPECT_EQ(finish->coinsStatText->GetText(), "60$");
    // The enemies were removed before the run, so there was nobody to count. None out of none
    // still earns the star for enemies, as the loop below finds all of them lit.
    EXPECT_EQ(finish->entityStatText->GetText(), "0/0");
    for (auto& star : finish->stars) EXPECT_TRUE(star->ActiveSelf());
    EXPECT_EQ(At(w, "FinishView/Content/Panel/Title")->GetComponent<engine::ui::Text>()->GetText(), "LEVEL COMPLETE");
    w.Step();

    // The next level uses the same scene name, so the name cannot show that a new scene has come.
    // The wait is for the old start screen to be destroyed and another to be found in its place.
    const engine::Ref<engine::Object> oldStart = At(w, "StartView");
    ASSERT_TRUE(game.Click("FinishView/Content/Panel/Buttons/Next"));
    ASSERT_TRUE(game.StepUntil([&] { return !oldStart && At(w, "StartView"); }, 5));
    EXPECT_EQ(LevelManager::CurrentLevelIndex(), 1);
    w.Step();
    EXPECT_EQ(w.ActiveScene().Name(), "1_Game");
    EXPECT_TRUE(At(w, "StartView/Content")->ActiveSelf()) << "level 2 waits at its start screen";
    EXPECT_EQ(game.store.GetInt("LEVEL_IS_OPENED_2"), 1);
}

// Drives the foot and the camera through a scripted input component and checks that the kick alone
// moves the crate, first by its speed and then by the distance covered.
TEST(WholeGame, AKickSendsALevelCrateFlyingWithTheStartFoot) {
    test::TempDir scratch("footfall-kick");
    GameProcess game(scratch.Path());
    ASSERT_TRUE(game.world->Scenes().LoadScene(0));
    ASSERT_TRUE(game.StepUntil([&] { return game.world->ActiveScene().Name() == "0_Menu"; }, 120));
    ASSERT_EQ(game::feet::FootManager::Foots().size(), 12u) << "the start-up scene hands over the catalogue";
    ASSERT_EQ(game::feet::FootManager::CurrentFoot()->ID, "sneaker");

    LevelManager::LoadLevel(LevelManager::Levels()[0]);
    ASSERT_TRUE(game.StepUntil([&] { return game.world->ActiveScene().Name() == "1_Game"; }, 5));
    game.world->Step();
    ASSERT_TRUE(GameManager::Player);
    engine::Object* crate = game.world->Find("Crate1");
    ASSERT_NE(crate, nullptr);
    auto* body = crate->GetComponent<engine::physics::Rigidbody>();
    // A copy of the resting place, used both to position the player 1.6 short of it along z and to
    // measure how far the crate has gone at the end.
    const glm::vec3 start = body->Position();

    // Stand just short of the crate, look down at it through the camera rig, and kick.
    GameManager::Player->GetTransform().SetPosition({start.x, 0.05f, start.z - 1.6f});
    auto* button = GameManager::Player->GetObject().AddComponent<test::ActionInput>();
    auto* control = GameManager::Player->GetObject().GetComponent<game::player::FootControl>();
    auto* rig = game.world->FindObjectOfType<game::player::CameraControl>();
    ASSERT_NE(control, nullptr);
    ASSERT_NE(rig, nullptr);
    // The foot and the camera rig each read their own input, so the component has to be given to
    // both. With only one of them set, the view would not tilt or the kick would not come.
    control->InputHandler = button;
    rig->inputHandlerSettings.inputComponent = button;
    GameManager::Run();
    button->vectors["Camera"] = {0.0f, -1.0f};  // 3.6 degrees down per physics step
    game.world->Step(6);
    // Clearing the vector stops the tilt, which would otherwise go on for as long as it is held.
    // The steps that follow let everything settle before the kick.
    button->vectors.clear();
    game.world->Step(5);
    // If the crate were already moving, that speed would be credited to the kick below.
    EXPECT_LT(glm::length(body->Velocity()), 0.1f) << "the crate rests before the kick";

    // Held for a single step, so that the foot sees one press and not a button kept down.
    button->held.insert("Kick");
    game.world->Step();
    button->held.clear();
    // The highest speed over 30 steps is kept, because the kick lands some time after the press
    // and the crate slows down again afterwards.
    float fastest = 0.0f;
    for (int i = 0; i < 30; ++i) {
        game.world->Step();
        fastest = std::max(fastest, body->Velocity().z);
    }
    // An impulse of 6 on a mass of 1.5 gives at most 6 / 1.5 = 4. The limit of 2.5 leaves room for
    // friction and for the part of the kick that does not point along z.
    EXPECT_GT(fastest, 2.5f) << "6 of impulse on a crate of 1.5";
    game.world->Step(60);
    EXPECT_GT(body->Position().z - start.z, 0.5f) << "it went where the kick sent it";
}

// Ties the economy together: levels pay coins, coins buy a foot, the foot is selected and stored,
// and the next level is played with it. Each part uses the result of the one before, so the order
// is fixed.
TEST(WholeGame, CoinsOfLevelsOneToThreeBuyAFootInTheShopAndLevelTwoIsPlayedWithIt) {
    test::TempDir scratch("footfall-shop");
    GameProcess game(scratch.Path());
    test::TestWorld& w = *game.world;
    ASSERT_TRUE(w.Scenes().LoadScene(0));
    ASSERT_TRUE(game.StepUntil([&] { return w.ActiveScene().Name() == "0_Menu"; }, 120));
    WalkForward walk;
    // Plays the level at a zero-based index and returns whether its finish screen opened. Inside
    // it only EXPECT is used, since GoogleTest's ASSERT macros return without a value and do not
    // compile in a function that returns one.
    const auto play = [&](int index) {
        LevelManager::LoadLevel(LevelManager::Levels()[static_cast<std::size_t>(index)]);
        EXPECT_TRUE(game.StepUntil([&] { return w.ActiveScene().Name() == "1_Game" && At(w, "StartView"); }, 5));
        w.Step();
        EXPECT_TRUE(game.Click("StartView/Content/Run"));
        auto* brain = GameManager::Player->brain.Get();
        brain->inputComponent = nullptr;
        brain->input = &walk;
        auto* finish = At(w, "FinishView")->GetComponent<game::ui::FinishView>();
        w.Step(60);
        // Every enemy falls to the player's hand (all three stars), and as rooms and doors stand
        // between the start and the finish, the walk ends in the volume.
        std::vector<game::combat::Entity*> entities;
        w.FindObjectsOfType(entities);
        for (game::combat::Entity* e : entities) {
            if (e->IsPlayer()) continue;
            game::combat::DamageInfo blow;
            blow.Damage = 1000.0f;
            // Names the player as the one who dealt the blow.
            blow.Owner = GameManager::Player.Get();
            float released = 0.0f;
            game::combat::Damager::Damage(blow, *e, released);
        }
        w.Step(2);
        engine::Object* volume = w.FindWithTag("Finish");
        // As ASSERT cannot be used here, a missing volume is reported first and then stepped
        // around by the check on the next line.
        EXPECT_NE(volume, nullptr);
        // Only the walk is cut short. The finish itself still has to come from the player being in
        // the volume, one unit below its position.
        if (volume) GameManager::Player->GetTransform().SetPosition(volume->GetTransform().Position() - glm::vec3(0, 1.0f, 0));
        return game.StepUntil([&] { return finish->IsOpened(); }, 60 * 5);
    };
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(play(i)) << "level " << i + 1 << " never finished";
    // Read from the game and not written as a number, so the levels' rewards may change without
    // breaking the checks below. Only the price of 100 is fixed.
    const std::int32_t earned = game::flow::BalanceManager::Coins();
    ASSERT_GE(earned, 100) << "three levels pay for a common foot";

    ASSERT_TRUE(game.Click("FinishView/Content/Panel/Buttons/Menu"));
    ASSERT_TRUE(game.StepUntil([&] { return w.ActiveScene().Name() == "0_Menu" && At(w, "ShopView"); }, 200));
    w.Step();
    ASSERT_TRUE(game.Click("MenuView/Content/Buttons/Shop"));
    auto* shop = At(w, "ShopView")->GetComponent<game::ui::ShopView>();
    ASSERT_TRUE(shop->IsOpened());
    EXPECT_EQ(shop->priceText->GetText(), "100$");
    EXPECT_EQ(At(w, "ShopView/Content/Balance/Value")->GetComponent<engine::ui::Text>()->GetText(), std::to_string(earned));
    ASSERT_TRUE(game.Click("ShopView/Content/Actions/Buy"));
    EXPECT_EQ(game::flow::BalanceManager::Coins(), earned - 100);
    EXPECT_EQ(At(w, "ShopView/Content/Balance/Value")->GetComponent<engine::ui::Text>()->GetText(), std::to_string(earned - 100));
    auto* gift = At(w, "GiftView")->GetComponent<game::ui::GiftView>();
    ASSERT_TRUE(gift->IsOpened());
    // Which foot comes out is not assumed. It is remembered here, and the selection, the store and
    // the foot in the level are all compared with it.
    const game::feet::FootRef bought = gift->Foot();
    ASSERT_TRUE(bought);
    // The sneaker is the foot the player starts with, so getting it again would mean the coins
    // bought nothing new.
    EXPECT_NE(bought->ID, "sneaker");
    EXPECT_FALSE(gift->nameText->GetText().empty());
    EXPECT_FALSE(shop->parent->GetObject().ActiveSelf()) << "the tiles step aside for the gift's model";
    ASSERT_TRUE(game.Click("GiftView/Content/Panel/Select"));
    EXPECT_FALSE(gift->IsOpened());
    EXPECT_TRUE(shop->parent->GetObject().ActiveSelf());
    EXPECT_EQ(game::feet::FootManager::CurrentFoot(), bought);
    // The selection is stored by ID, so it has to match the foot held in memory.
    EXPECT_EQ(game.store.GetString("CURRENT_FOOT"), bought->ID);
    w.Step();
    ASSERT_TRUE(game.Click("ShopView/Content/Back"));
    EXPECT_FALSE(shop->IsOpened());

    ASSERT_TRUE(play(1)) << "level 2 with the bought foot";
    auto* foot = w.FindObjectOfType<game::player::Foot>();
    ASSERT_NE(foot, nullptr);
    // Selecting in the shop is not enough: the foot that the level created must carry the bought
    // data.
    EXPECT_EQ(foot->Data(), bought);
    auto* stars = At(w, "GameView/Content/Health")->GetComponent<game::ui::StarFrame>();
    ASSERT_NE(stars, nullptr);
    // A lit star shows the frame's "on" sprite, so each image is compared with that one.
    for (const auto& s : stars->stars) EXPECT_EQ(s->GetSprite(), stars->on) << "a full row at the finish";
    // Compared with the present balance and not with earned - 100, because the level just played
    // has paid again.
    EXPECT_EQ(At(w, "GameView/Content/Balance/Value")->GetComponent<engine::ui::Text>()->GetText(),
              std::to_string(game::flow::BalanceManager::Coins()));
    // The game is still running here, unlike in the first test, so the event must reach the file
    // while the process is alive and not only when it ends.
    std::ifstream in(scratch.Path() / "events.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\"game_open_shop\""), std::string::npos) << text.str();
}
