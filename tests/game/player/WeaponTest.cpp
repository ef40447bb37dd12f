// Held guns over the real physics, animation events, pools and vibration service (recorded).
#include "engine/anim/AnimationSystem.h"
#include "engine/core/AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentError.h"
#include "engine/data/ContentValidator.h"
#include "engine/data/MemoryFileSource.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/services/Services.h"
#include "engine/services/testing/RecordingVibrator.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "engine/types/EngineTypes.h"
#include "game/GameTypes.h"
#include "game/combat/Entity.h"
#include "game/core/PoolStorage.h"
#include "game/flow/GameManager.h"
#include "game/options/OptionsManager.h"
#include "game/options/PlatformManager.h"
#include "game/player/Bullet.h"
#include "game/player/Dropped.h"
#include "game/player/Hand.h"
#include "game/player/Player.h"
#include "game/player/Weapon.h"
#include "game/player/WeaponCollectable.h"
#include "game/player/WeaponReceiver.h"
#include "tests/support/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <string>
#include <vector>

using namespace game::player;
using engine::services::testing::RecordingVibrator;
using game::flow::GameManager;

namespace {

// The attack states return to Idle through "next", while Hold loops the idle clip and has no way
// out. Hold therefore differs from Idle by name alone, so a test can park the animator there and
// show that the state, not the clip, holds back fire.
constexpr const char* kController = R"({"$type": "AnimatorController", "layers": [{"name": "Base", "defaultState": "Idle",
  "states": [{"name": "Idle", "clip": "anim/idle.json", "loop": true},
             {"name": "Hold", "clip": "anim/idle.json", "loop": true},
             {"name": "Attack", "clip": "anim/attack.json", "next": "Idle"},
             {"name": "Attack2", "clip": "anim/attack.json", "next": "Idle"}]}]})";
// It carries no events, so neither attack callback can come from the idle or hold states.
constexpr const char* kIdle = R"({"$type": "AnimationClip", "length": 1})";
// Six frames at 1/60 s: the shot early, the finish at the end.
constexpr const char* kAttack = R"({"$type": "AnimationClip", "length": 0.1,
  "events": [{"time": 0.02, "method": "OnAttackCallback"}, {"time": 0.1, "method": "OnAttackFinishCallback"}]})";
// Off the sights' layers, as the game's bullets are.
constexpr const char* kBullet = R"({"name": "Bullet", "layer": "TransparentFX", "components": [
  {"$type": "SphereCollider", "radius": 0.05},
  {"$type": "Rigidbody", "mass": 0.05, "useGravity": false, "collisionDetection": "Continuous"},
  {"$type": "Bullet", "speed": 40, "rigidbody": {"object": ".", "component": "Rigidbody"}}]})";
// Dropped names its own Rigidbody, which lets a test read the throw's velocity and spin through
// the component.
constexpr const char* kDrop = R"({"name": "GunDropped", "components": [
  {"$type": "BoxCollider", "size": [0.1, 0.2, 0.4]}, {"$type": "Rigidbody", "mass": 1},
  {"$type": "Dropped", "rigidbody": {"object": ".", "component": "Rigidbody"}}]})";

// What a gun cannot work without, by field.
const std::pair<const char*, const char*> kGunParts[] = {
    {"dropTemplate", R"("templates/drop.json")"},
    {"bulletEnd", R"("Muzzle")"},
    {"bulletTemplate", R"("templates/bullet.json")"},
    {"Animator", R"({"object": ".", "component": "Animator"})"},
};

// A gun with the given Weapon fields besides its parts, less the one named by leftOut.
std::string Gun(const std::string& weaponFields, std::string_view leftOut = {}) {
    // Each value in kGunParts is already JSON text, quotes included, so it is pasted as it stands.
    // An empty leftOut equals none of the names, so all four parts go in.
    std::string parts;
    for (const auto& [name, value] : kGunParts)
        if (leftOut != name) parts += std::string(", \"") + name + "\": " + value;
    // Every part brings its own leading comma and weaponFields gets one only when it is not empty,
    // so the text stays valid JSON either way. With "ammo": 5 the component ends in ...,
    // "Animator": {...}, "ammo": 5. The Animator component comes first, which makes the Weapon
    // /components/1 in the content error paths.
    return R"({"name": "Gun", "components": [
      {"$type": "Animator", "controller": "anim/gun.json"},
      {"$type": "Weapon", "damageInfo": {"Damage": 1}, "layerMask": ["Default"], "dropForce": 3)" +
           parts + (weaponFields.empty() ? "" : ", " + weaponFields) + R"(}],
      "children": [{"name": "Muzzle", "position": [0, 0, 0.3]}]})";
}

// The ammo event passes no argument, so the listener reads the count from the weapon itself. The
// count has already gone down by then: a gun with 3 rounds logs 2, 1, 0. The weapon pointer must
// be set before the event can fire.
struct AmmoLog {
    Weapon* weapon = nullptr;
    std::vector<int> values;
    void On() { values.push_back(weapon->ammo); }
};

// Builds a head with the main camera, a player and a hand in a bare world, and serves all content
// from memory. Guns come in through the hand as a pickup's would, and the world is stepped frame
// by frame so that physics, animation events and pools do the work. What the gun did is then read
// from the ammo log, the recorded pulses and the objects left in the world.
class WeaponTest : public ::testing::Test {
protected:
    // Types must be registered before the first template is loaded. The JSON is only stored here
    // and is parsed when a test asks for a template that uses it.
    void SetUp() override {
        engine::RegisterEngineTypes(types);
        game::RegisterGameTypes(types);
        files->Set("anim/gun.json", kController);
        files->Set("anim/idle.json", kIdle);
        files->Set("anim/attack.json", kAttack);
        files->Set("templates/bullet.json", kBullet);
        files->Set("templates/drop.json", kDrop);

        engine::Object* view = w.CreateObject("Head");
        view->SetTag("MainCamera");
        // At height 1 the view runs through the middle of the targets, which the tests place at y
        // = 1 further along z.
        view->GetTransform().SetPosition({0, 1, 0});
        view->AddComponent<engine::render::Camera>();

        engine::Object* body = w.CreateObject("Player");
        player = body->AddComponent<Player>();
        player->health = 3;
        // This is static state outside the fixture, so each test points it at its own player.
        GameManager::Player = player;
        hand = body->AddComponent<Hand>();
        // The point hangs under the head, so a held gun moves with the view.
        engine::Object* point = w.CreateObject("HandPoint", &view->GetTransform());
        point->GetTransform().SetLocalPosition({0.3f, -0.25f, 0.5f});
        hand->Point = point;
    }

    // Loading checks the content too: a gun with a required field missing throws ContentError from
    // here.
    engine::data::TemplateRef Template(const std::string& path, const std::string& text) {
        files->Set(path, text);
        return assets.LoadTemplate(path);
    }
    // Puts a gun made of Gun(fields) into the hand; its first frame has not run yet.
    Weapon* Hold(const std::string& fields) {
        // The counter gives each call a path of its own (gun1.json, gun2.json and so on), so one
        // test can hold guns with different fields without replacing an earlier gun's text.
        EXPECT_TRUE(hand->TrySetItem(Template("templates/gun" + std::to_string(++_guns) + ".json", Gun(fields))));
        Weapon* weapon = hand->CurrentItem()->GetComponent<Weapon>();
        // The fixture's seeded generator makes spread and attack picks repeat from run to run.
        weapon->UseRandom(random);
        // There is one log for all guns. A second call points it at the new weapon, so a test that
        // holds several guns unsubscribes the old one and clears the values in between.
        ammo.weapon = weapon;
        weapon->OnChangedAmmo.Add<&AmmoLog::On>(&ammo);
        return weapon;
    }
    // Builds a box one unit wide and deep and two high, with or without the Entity that makes it
    // worth shooting. Without one it serves as a crate or a wall.
    engine::Object* Target(const glm::vec3& at, bool entity = true) {
        engine::Object* o = w.CreateObject(entity ? "Enemy" : "Crate");
        o->GetTransform().SetPosition(at);
        o->AddComponent<engine::physics::BoxCollider>()->size = {1, 2, 1};
        if (entity) {
            auto* e = o->AddComponent<game::combat::Entity>();
            // The guns here deal 1 damage a hit, so 100 health outlasts many shots.
            e->health = e->maxHeath = 100;
        }
        return o;
    }
    // Bullets waiting in the pool can still turn up in the world's search, so IsInPool decides
    // which are in flight. The two vectors allocate, which is why the allocation tests do not call
    // this while they measure.
    std::vector<Bullet*> Flying() {
        std::vector<Bullet*> all, out;
        w.FindObjectsOfType(all);
        for (Bullet* b : all)
            if (!b->IsInPool) out.push_back(b);
        return out;
    }
    // Steps until pred holds; false after maxFrames.
    template <class P>
    bool StepUntil(P pred, int maxFrames) {
        // The condition is tested before each step, so one that already holds costs no frame. It
        // is tested once more after the last step, so the outcome of frame maxFrames still counts.
        // It may run twice on the same frame and should have no side effects.
        for (int i = 0; i < maxFrames && !pred(); ++i) w.Step();
        return pred();
    }
    template <class T>
    std::size_t Count() {
        // The search passes over inactive objects, which the test of prepared guns relies on to
        // show that the copies are waiting.
        std::vector<T*> all;
        w.FindObjectsOfType(all);
        return all.size();
    }

    // Members are built in this order and destroyed in reverse, so each scope ends before the
    // store or vibrator it points to, and the physics and animation systems go before their world.
    engine::store::MemoryStore store;
    engine::store::Store::Scope storeScope{store};
    RecordingVibrator vibrator;
    // Only the vibrator is supplied; the other three services stay null.
    engine::services::Services::Scope services{nullptr, nullptr, nullptr, &vibrator};
    engine::data::TypeRegistry types;
    std::shared_ptr<engine::data::MemoryFileSource> files = std::make_shared<engine::data::MemoryFileSource>();
    // It receives the registry while that is still empty; SetUp fills it before anything is
    // loaded.
    engine::data::Assets assets{files, types};
    // At 1/60 s a step, the 0.1 s attack clip takes six steps. The frame limits in the tests are
    // built on that.
    test::TestWorld w{1.0f / 60.0f};
    engine::physics::PhysicsWorld physics{w};
    engine::anim::AnimationSystem animation{w, types};
    engine::Random random{7};
    Player* player = nullptr;
    Hand* hand = nullptr;
    AmmoLog ammo;

private:
    int _guns = 0;
};

}  // namespace

// One case meets every condition and fires; each of the others breaks a single condition, so a
// shot there points straight at the check that failed.
TEST_F(WeaponTest, NoShotUnlessTheStateIsIdleAmmunitionIsLeftAndAnEntityIsInTheSights) {
    struct Case {
        const char* what;
        int ammo;
        glm::vec3 target;
        bool entity;
        bool wall;
        // The animator state the gun is put in before a target appears.
        const char* state;
        bool fires;
    };
    const Case cases[] = {
        {"an enemy in the sights", 5, {0, 1, 10}, true, false, "Idle", true},
        {"no ammunition", 0, {0, 1, 10}, true, false, "Idle", false},
        {"not an entity", 2, {0, 1, 10}, false, false, "Idle", false},
        {"out of reach", 2, {0, 1, 40}, true, false, "Idle", false},
        {"off the view", 2, {6, 1, 10}, true, false, "Idle", false},
        {"behind a wall", 2, {0, 1, 10}, true, true, "Idle", false},
        {"animation not idle", 2, {0, 1, 10}, true, false, "Hold", false},
    };
    // All cases share one world and one ammo log, so whatever a case creates has to be gone before
    // the next begins.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Weapon* weapon = Hold("\"ammo\": " + std::to_string(c.ammo));
        // Hold never leads back to Idle, so the gun stays out of the idle state for the whole
        // case.
        if (std::string(c.state) != "Idle") weapon->Animator->Play(c.state);
        // The gun's first frame runs with nothing in the sights, so no round can go before the
        // case is set up.
        w.Step(1);
        engine::Object* target = Target(c.target, c.entity);
        // The wall stands at z = 5, halfway to the enemy at z = 10, and has no Entity of its own.
        engine::Object* wall = c.wall ? Target({0, 1, 5}, false) : nullptr;
        // Twenty frames hold three attacks of six frames, ample for a gun that is going to fire.
        w.Step(20);
        if (c.fires) {
            EXPECT_FALSE(ammo.values.empty());
            EXPECT_LT(weapon->ammo, c.ammo);
        } else {
            // The ammo event, the count and the bullets are checked apart, so a round spent
            // without a bullet, or a bullet without a round, shows up as well.
            EXPECT_TRUE(ammo.values.empty());
            EXPECT_EQ(weapon->ammo, c.ammo);
            EXPECT_TRUE(Flying().empty());
        }
        // The log outlives the gun and serves the next one, so the old subscription is taken off
        // while the weapon still exists.
        weapon->OnChangedAmmo.Remove<&AmmoLog::On>(&ammo);
        ammo.values.clear();
        // Bullets still in the air would be counted by the next case's Flying().
        for (Bullet* b : Flying()) b->ReturnToPool();
        w.Destroy(&weapon->GetObject());
        w.Destroy(target);
        if (wall) w.Destroy(wall);
        // The step lets the world carry out the destroys before the next gun goes into the hand.
        w.Step(1);
    }
}

// With 3 rounds and 2 attacks to a burst, the first sighting spends rounds 3 and 2, and the second
// sighting starts a burst that only has one round left. The log must read 2, 1, 0 and no further
// attack may follow.
TEST_F(WeaponTest, ABurstSpendsOneRoundPerAttackAndTheRoundThatEmptiesTheGunThrowsItAway) {
    engine::LogCapture log;
    Target({0, 1, 12});
    Weapon* weapon = Hold(R"("ammo": 3, "attackCount": 2)");
    // The reference turns null when the object is destroyed, so it can be tested safely after the
    // throw, when the raw weapon pointer cannot.
    engine::Ref<engine::Object> held = &weapon->GetObject();
    ASSERT_TRUE(StepUntil([&] { return !ammo.values.empty(); }, 10));
    // Two more frames still fall inside the six-frame attack, so a second entry here would mean
    // that attacks overlap.
    w.Step(2);
    EXPECT_EQ(ammo.values, std::vector<int>{2}) << "one attack at a time";
    EXPECT_TRUE(weapon->IsShooting());
    // Two attacks of six frames fit well within twenty steps.
    ASSERT_TRUE(StepUntil([&] { return !weapon->IsShooting(); }, 20));
    EXPECT_EQ(ammo.values, (std::vector<int>{2, 1})) << "the second attack once the first ended";
    EXPECT_EQ(vibrator.Pulses().size(), 2u);

    // The next sighting takes the last round; that attack's end throws the gun away and the
    // burst's second attack never comes.
    ASSERT_TRUE(StepUntil([&] { return !held; }, 30)) << "the held gun is destroyed";
    // If the cut-off second attack were still pending, it would show up in the log during these
    // frames.
    w.Step(10);
    EXPECT_EQ(ammo.values, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(hand->CurrentItem(), nullptr);
    // The last round still gets its pulse, because the clip's shot event at 0.02 s comes before
    // the finish at 0.1 s that throws the gun away.
    EXPECT_EQ(vibrator.Pulses(), (std::vector<RecordingVibrator::Record>(3, {25, 100})));

    std::vector<Dropped*> drops;
    w.FindObjectsOfType(drops);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0]->GetObject().Name(), "GunDropped(Clone)");
    EXPECT_TRUE(log.Contains("Dropped GunDropped(Clone): position"));
    // There is no floor, and gravity changes only y, so z still shows the throw ten or more frames
    // later.
    const glm::vec3 v = drops[0]->rigidbody->Velocity();
    EXPECT_GT(v.z, 1.0f) << "tossed along the gun's forward";
    EXPECT_NE(drops[0]->rigidbody->AngularVelocity(), glm::vec3(0.0f)) << "with a spin";
}

// The animation callback is called by hand, which gives exactly one attack and needs no target in
// the sights.
TEST_F(WeaponTest, EachAttackFiresShootCountBulletsInsideTheSpreadDiscWithAPulseEach) {
    struct Case {
        int shootCount;
        float spreadRadius;
    };
    for (const Case c : {Case{5, 9.0f}, Case{3, 1.0f}, Case{4, 0.0f}}) {
        SCOPED_TRACE(c.spreadRadius);
        // Pulses are compared as a whole list, so each case starts from an empty record.
        vibrator.Clear();
        Weapon* weapon = Hold("\"ammo\": 5, \"shootCount\": " + std::to_string(c.shootCount) +
                              ", \"spreadRadius\": " + std::to_string(c.spreadRadius));
        engine::Object* muzzle = weapon->bulletEnd.Get();
        // Turning the muzzle 30 degrees away from the gun shows that bullets follow the muzzle and
        // not the gun or the camera.
        muzzle->GetTransform().SetLocalRotation(glm::quat(glm::radians(glm::vec3(0, 30, 0))));
        w.Step(1);  // first frame: owner and pool
        const glm::vec3 forward = muzzle->GetTransform().Forward();
        weapon->OnAttackCallback();

        const std::vector<Bullet*> bullets = Flying();
        ASSERT_EQ(bullets.size(), static_cast<std::size_t>(c.shootCount));
        // The spread disc lies SpreadDistance ahead of the muzzle, so a bullet through its rim
        // leaves at atan(spreadRadius / SpreadDistance). A radius of 0 gives an angle of 0.
        const float widest = std::atan(c.spreadRadius / Weapon::SpreadDistance);
        float spread = 0.0f;
        for (Bullet* b : bullets) {
            EXPECT_EQ(b->GetDamageInfo().Owner.Get(), player);
            // No step has run since the shot, so every bullet is still at the muzzle.
            EXPECT_LT(glm::distance(b->GetTransform().Position(), muzzle->GetTransform().Position()), 1e-4f);
            const glm::vec3 v = b->rigidbody->Velocity();
            // Spread may turn a bullet but not change its pace: the length stays at the template's
            // speed of 40.
            EXPECT_NEAR(glm::length(v), 40.0f, 1e-3f);
            // Rounding can push the dot product of two unit vectors just past 1, where acos
            // returns NaN, hence the clamp.
            const float angle = std::acos(std::clamp(glm::dot(glm::normalize(v), forward), -1.0f, 1.0f));
            EXPECT_LE(angle, widest + 1e-3f);
            spread = std::max(spread, angle);
        }
        if (c.spreadRadius == 0.0f)
            EXPECT_LT(spread, 1e-3f) << "no spread: straight along the muzzle";
        else
            EXPECT_GT(spread, 0.0f);
        EXPECT_EQ(vibrator.Pulses(), (std::vector<RecordingVibrator::Record>(static_cast<std::size_t>(c.shootCount), {25, 100})));
        // The next case counts its own bullets with Flying(), so these go back before their gun is
        // destroyed.
        for (Bullet* b : bullets) b->ReturnToPool();
        w.Destroy(&weapon->GetObject());
        w.Step(1);
    }
}

// Colliders are handed straight to the receiver, so the result does not depend on when physics
// would report a touch.
TEST_F(WeaponTest, APickupWhileHoldingAGunThrowsTheHeldOneAwayAndThePickupHidesEitherWay) {
    auto* receiver = player->GetObject().AddComponent<WeaponReceiver>();
    receiver->Hand = hand;
    // Counts changes of the held item: two guns taken must give 2, with nothing extra for the
    // throw between them.
    struct Changes {
        int n = 0;
        void On() { ++n; }
    } changes;
    hand->OnChangeCurrentItem.Add<&Changes::On>(&changes);
    auto pickup = [&](const char* name, const engine::data::TemplateRef& gun) {
        engine::Object* o = w.CreateObject(name);
        o->AddComponent<engine::physics::SphereCollider>()->isTrigger = true;
        o->AddComponent<WeaponCollectable>()->WeaponTemplate = gun;
        return o;
    };
    engine::Object* first = pickup("PistolPickup", Template("templates/first.json", Gun("\"ammo\": 8")));
    engine::Object* second = pickup("SmgPickup", Template("templates/second.json", Gun("\"ammo\": 24")));
    // It has a collider but no WeaponCollectable, so the receiver must leave both it and the hand
    // alone.
    engine::Object* decoy = w.CreateObject("Rock");
    decoy->AddComponent<engine::physics::SphereCollider>();

    receiver->Receive(*decoy->GetComponent<engine::physics::Collider>());
    EXPECT_EQ(hand->CurrentItem(), nullptr);
    EXPECT_TRUE(decoy->ActiveSelf());

    receiver->Receive(*first->GetComponent<engine::physics::Collider>());
    // A reference and not a pointer, because the test later asks whether the pistol is gone.
    engine::Ref<engine::Object> pistol = hand->CurrentItem();
    ASSERT_TRUE(pistol);
    EXPECT_EQ(pistol->GetComponent<Weapon>()->ammo, 8);
    // A taken gun hangs from the hand's point with no offset of its own.
    EXPECT_EQ(&pistol->GetTransform().Parent()->GetObject(), hand->Point.Get());
    EXPECT_EQ(pistol->GetTransform().LocalPosition(), glm::vec3(0.0f));
    EXPECT_FALSE(first->ActiveSelf());
    w.Step(1);

    receiver->Receive(*second->GetComponent<engine::physics::Collider>());
    EXPECT_FALSE(second->ActiveSelf());
    EXPECT_EQ(Count<Dropped>(), 1u) << "the pistol was thrown away";
    // The thrown copy is there at once, while the pistol itself is checked only after a step has
    // let its destruction finish.
    w.Step(1);
    EXPECT_FALSE(pistol);
    ASSERT_NE(hand->CurrentItem(), nullptr);
    EXPECT_EQ(hand->CurrentItem()->GetComponent<Weapon>()->ammo, 24);
    EXPECT_EQ(changes.n, 2);

    // A hand whose gun emptied itself holds nothing, and takes the next one without a throw.
    hand->CurrentItem()->GetComponent<Weapon>()->DropMe();
    w.Step(1);
    EXPECT_EQ(hand->CurrentItem(), nullptr);
    EXPECT_TRUE(hand->TrySetItem(Template("templates/third.json", Gun("\"ammo\": 1"))));
    // One drop came from the exchange and one from DropMe. Filling an empty hand adds none, so the
    // count stays at 2.
    EXPECT_EQ(Count<Dropped>(), 2u);
    EXPECT_FALSE(hand->TrySetItem(nullptr));
    EXPECT_NE(hand->CurrentItem(), nullptr) << "a missing template changes nothing";
}

// Making a gun during play would allocate, so the hand builds copies ahead, one for each pickup in
// the level. The test counts allocations across a pickup and the gun's first frame, then checks
// that the copy works like any other gun.
TEST_F(WeaponTest, TheHandMakesAGunPerPickupAheadSoTakingAndThrowingOneAwayMakesNothing) {
    auto* receiver = player->GetObject().AddComponent<WeaponReceiver>();
    receiver->Hand = hand;
    // Both pickups share this template, so two copies of it are expected and taking one must leave
    // one.
    const engine::data::TemplateRef gun = Template("templates/ahead.json", Gun("\"ammo\": 6"));
    auto pickup = [&](const char* name) {
        engine::Object* o = w.CreateObject(name);
        o->AddComponent<engine::physics::SphereCollider>()->isTrigger = true;
        o->AddComponent<WeaponCollectable>()->WeaponTemplate = gun;
        return o;
    };
    engine::Object* first = pickup("PickupA");
    pickup("PickupB");
    w.Step(2);  // the hand's start makes a copy per pickup
    EXPECT_EQ(hand->PreparedCount(), 2u);
    EXPECT_EQ(Count<Weapon>(), 0u) << "the copies wait inactive";
    EXPECT_EQ(Count<Dropped>(), 0u);
    // A gun made on the spot and thrown away first, so that the world's lists have held one.
    Hold("\"ammo\": 3")->DropMe();
    w.Step(2);
    std::vector<Dropped*> dropped;
    w.FindObjectsOfType(dropped);
    ASSERT_EQ(dropped.size(), 1u);
    // Two drops exist at the end, and this pointer tells the earlier one from the prepared gun's
    // own.
    const Dropped* madeOnTheSpot = dropped.front();

    // Everything the test itself allocates, such as the search vector and the loaded template,
    // happens before this reading or after the next.
    const std::uint64_t start = engine::AllocationCounter::ThisThread();
    receiver->Receive(*first->GetComponent<engine::physics::Collider>());
    w.Step(1);  // the gun's first frame: its bullets and animation were readied with it
    const std::uint64_t taking = engine::AllocationCounter::ThisThread() - start;
    // Without an installed counter the difference would be 0 whatever happened, and the check
    // below would prove nothing.
    ASSERT_TRUE(engine::AllocationCounter::Installed());
    EXPECT_EQ(taking, 0u);

    ASSERT_NE(hand->CurrentItem(), nullptr);
    Weapon* weapon = hand->CurrentItem()->GetComponent<Weapon>();
    EXPECT_EQ(weapon->ammo, 6);
    EXPECT_EQ(&hand->CurrentItem()->GetTransform().Parent()->GetObject(), hand->Point.Get());
    EXPECT_EQ(hand->CurrentItem()->GetTransform().LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(hand->PreparedCount(), 1u);

    // It fires from the pool it took while waiting, and throws its own copy where it was.
    Target({0, 1, 8});
    ASSERT_TRUE(StepUntil([&] { return !Flying().empty(); }, 60));
    // The position is read before DropMe, which gives the gun up.
    const glm::vec3 at = weapon->GetTransform().Position();
    weapon->DropMe();
    dropped.clear();
    w.FindObjectsOfType(dropped);
    ASSERT_EQ(dropped.size(), 2u);
    // The search promises no order, so the prepared copy is found by ruling out the earlier drop.
    const Dropped* own = dropped[0] == madeOnTheSpot ? dropped[1] : dropped[0];
    EXPECT_LT(glm::distance(own->GetTransform().Position(), at), 1e-4f);
}

// Content with a missing part or an empty attack list is stopped when it loads. The last part
// empties the list in code, past that check, and expects the gun to run itself out without hanging
// in an attack.
TEST_F(WeaponTest, AGunThatCouldNeverFireIsRefusedByContentAndAttacksWithoutStatesEndAtRunTime) {
    struct Case {
        const char* fields;
        const char* leftOut;
        const char* where;
        const char* message;
    };
    const Case cases[] = {
        {R"("ammo": 3, "AttackKeys": [])", "", "/components/1/AttackKeys", "at least one attack state"},
        {R"("ammo": 3)", "bulletTemplate", "/components/1", "Weapon needs 'bulletTemplate' set"},
        {R"("ammo": 3)", "Animator", "/components/1", "Weapon needs 'Animator' set"},
        {R"("ammo": 3)", "dropTemplate", "/components/1", "Weapon needs 'dropTemplate' set"},
        {R"("ammo": 3)", "bulletEnd", "/components/1", "Weapon needs 'bulletEnd' set"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = "templates/bad" + std::to_string(++n) + ".json";
        files->Set(path, Gun(c.fields, c.leftOut));
        // A load that returns is itself the failure. The error must name the file, the place in it
        // and the reason, since that is what someone fixing content has to go by.
        try {
            assets.LoadTemplate(path);
            ADD_FAILURE() << c.fields << " loaded";
        } catch (const engine::data::ContentError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(path));
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.where));
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message));
        }
    }
    // The content checker reports each of them in its file.
    const engine::data::ValidationReport report = engine::data::ContentValidator::Run(assets);
    for (int i = 1; i <= n; ++i)
        EXPECT_TRUE(std::any_of(report.problems.begin(), report.problems.end(), [&](const engine::data::Problem& p) {
            return p.file.find("templates/bad" + std::to_string(i) + ".json") != std::string::npos;
        })) << "bad" << i;

    // Emptied in code: each attack ends at once; the empty gun is thrown away as usual.
    engine::LogCapture log;
    Target({0, 1, 10});
    Weapon* weapon = Hold(R"("ammo": 3, "attackCount": 2)");
    // Done after loading, because the loader refuses an empty list.
    weapon->AttackKeys.clear();
    // With no clip to wait for, three rounds go within five frames; played attacks would need
    // eighteen.
    w.Step(5);
    EXPECT_EQ(ammo.values, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(hand->CurrentItem(), nullptr);
    EXPECT_EQ(Count<Dropped>(), 1u);
    EXPECT_TRUE(Flying().empty()) << "no attack state, so no shot";
    EXPECT_TRUE(log.Contains("no attack states"));
}

// Twenty rounds are fired and the attack states noted. One attack takes six frames, so twenty need
// 120 plus the idle frames between them, which fits the limit of 200.
TEST_F(WeaponTest, TheAttackStateIsPickedAtRandomFromAttackKeys) {
    Weapon* weapon = Hold(R"("ammo": 40, "AttackKeys": ["Attack", "Attack2"])");
    Target({0, 1, 30});
    // The target stands at z = 30, so the reach is raised to 40 to cover it.
    weapon->distance = 40.0f;
    std::vector<std::string> seen;
    for (int i = 0; i < 200 && weapon->ammo > 20; ++i) {
        w.Step(1);
        const std::string& state = weapon->Animator->CurrentStateName(0);
        // Only a change of state is noted, so one attack lasting six frames adds a single entry,
        // and two equal attacks in a row also share one.
        if (state != "Idle" && (seen.empty() || seen.back() != state)) seen.push_back(state);
    }
    EXPECT_EQ(weapon->ammo, 20);
    EXPECT_THAT(seen, ::testing::Contains("Attack"));
    EXPECT_THAT(seen, ::testing::Contains("Attack2"));
}

// The first 120 frames let buffers grow, and the next 120 are measured. Both the warm-up and the
// firing in the measured half are checked, so a zero cannot come from a silent gun.
TEST_F(WeaponTest, SteadyFiringAllocatesNothing) {
    Target({0, 1, 8});
    Weapon* weapon = Hold(R"("ammo": 1000, "attackCount": 3, "shootCount": 5, "spreadRadius": 4)");
    {
        const engine::AllocationScope warmUp;
        w.Step(120);  // the pool, routine frames and contact buffers reach their sizes
        ASSERT_GT(warmUp.Count(), 50u) << "the counter counts (fifty bullets were made)";
    }
    ASSERT_GT(ammo.values.size(), 10u);
    // Taken before the record is cleared, to show that the warm-up did fire.
    const std::size_t shotsBefore = vibrator.Pulses().size();
    vibrator.Clear();
    const std::size_t before = ammo.values.size();
    // The log is the test's own and must not grow while allocations are counted. At six frames an
    // attack, 120 frames add about twenty entries, far below 200.
    ammo.values.reserve(before + 200);
    // The main thread's own: a sound library may be making clips on a thread of its own meanwhile.
    const std::uint64_t start = engine::AllocationCounter::ThisThread();
    w.Step(120);
    // The count is read before the checks, so nothing they allocate gets in.
    const std::uint64_t allocations = engine::AllocationCounter::ThisThread() - start;
    ASSERT_TRUE(engine::AllocationCounter::Installed());
    EXPECT_GT(ammo.values.size(), before + 10) << "it kept firing";
    EXPECT_GT(shotsBefore, 0u);
    EXPECT_EQ(allocations, 0u);
    // An emptied gun would be thrown away, so rounds must be left for the run to count as steady
    // fire.
    EXPECT_GT(weapon->ammo, 0);
}

// The pool's bullets are made with their physics: the first flight of each allocates nothing, not
// only the flights of a gun long in use.
TEST_F(WeaponTest, TheFirstShotsAllocateNothing) {
    Target({0, 1, 8});
    const engine::data::TemplateRef gun = Template("templates/gun.json", Gun(R"("ammo": 100, "shootCount": 5, "spreadRadius": 4)"));
    hand->PrepareItems(gun, 1);  // as for a pickup of the level
    ASSERT_TRUE(hand->TrySetItem(gun));
    // The gun bypasses Hold because that subscribes the ammo log, whose vector would grow during
    // the measurement.
    hand->CurrentItem()->GetComponent<Weapon>()->UseRandom(random);
    w.Step(1);
    for (int i = 0; i < 64; ++i) vibrator.Pulse(1, 1);  // room for the test's record of the pulses
    vibrator.Clear();
    const std::uint64_t start = engine::AllocationCounter::ThisThread();
    // Forty pulses are eight attacks of five bullets, about 48 frames. The twenty frames after
    // them allow three more attacks, so some 55 pulses in all, within the 64 made room for.
    ASSERT_TRUE(StepUntil([&] { return vibrator.Pulses().size() >= 40; }, 300));
    w.Step(20);  // the last bullets land
    const std::uint64_t allocations = engine::AllocationCounter::ThisThread() - start;
    ASSERT_TRUE(engine::AllocationCounter::Installed());
    EXPECT_EQ(allocations, 0u) << "the first 40 of the pool's 50 bullets flew";
}
