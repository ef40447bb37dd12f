// Templates: every field kind read, references remapped per copy, nested overrides, the
// defaults → reset → file order, poses and hooks of instantiation.
#include "TestTypes.h"
#include "engine/data/Template.h"
#include "engine/math/Rotation.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace datatest {
namespace {

// Paths are resolved from the template's root, with "." for the root itself, so "Body/Head" is a
// grandchild. Head sits 0.5 above Body, which sits at 1, giving a height of 1.5. The foot and
// spawn entries name further files, so whoever loads this text has to supply both.
constexpr const char* kGunner = R"({
  "name": "Gunner", "tag": "Enemy", "layer": "Water",
  "components": [
    {"$type": "Entity", "health": 3},
    {"$type": "Everything", "head": "Body/Head", "entity": ".", "points": ["Body", "Body/Head", "."],
     "damageInfo": {"Damage": 2, "Owner": "."},
     "foot": "feet/boot.json", "spawn": "templates/bullet.json"}
  ],
  "children": [
    {"name": "Body", "position": [0, 1, 0], "children": [{"name": "Head", "position": [0, 0.5, 0]}]}
  ]
})";

// Returned before any Load(), so no loader exists yet and a test can still add its own files, as
// the squad and elite tests do.
Content GunnerContent() {
    Content c;
    c.Add("templates/gunner.json", kGunner)
        .Add("templates/bullet.json", R"({"name": "Bullet", "components": [{"$type": "Marker"}]})")
        .Add("feet/boot.json", R"({"$type": "FootData", "ID": "boot"})");
    return c;
}

TEST(TemplateTest, ReadsEveryFieldKind) {
    Content c;
    c.Add("settings/physics.json", R"({"layers": {"0": "Default", "3": "Player", "8": "Enemy"}, "matrix": []})")
        .Add("feet/boot.json", R"({"$type": "FootData", "ID": "boot", "tier": "Rare"})")
        .Add("templates/b.json", R"({"name": "B"})")
        .Add("templates/all.json", R"({"name": "All", "components": [{"$type": "Entity"}, {"$type": "Everything",
          "flag": true, "count": -7, "big": 5000000000, "ratio": 0.25, "label": "héllo", "tier": "Legendary",
          "size": [1, 2], "offset": [1, 2, 3], "turn": [0, 90, 0], "tint": "#FF800040",
          "layerMask": ["Player", "Enemy"],
          "curve": [{"time": 0, "value": 1}, {"time": 2, "value": 3, "inTangent": 0.5, "outTangent": -1}],
          "damageInfo": {"Damage": 4, "Direction": [0, 0, 1]},
          "points": [".", null], "weights": {"a": 1.5, "b": -2},
          "head": null, "entity": {"object": ".", "component": "Entity"},
          "foot": "feet/boot.json", "spawn": "templates/b.json"}]})");
    test::TestWorld world;
    Object* o = c.Load().LoadTemplate("templates/all.json")->Instantiate(world);
    auto* e = o->GetComponent<Everything>();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->flag);
    EXPECT_EQ(e->count, -7);
    // Above 4294967295, the largest unsigned 32-bit value, so a reader going through 32 bits would
    // lose the high part.
    EXPECT_EQ(e->big, 5000000000LL);
    EXPECT_FLOAT_EQ(e->ratio, 0.25f);
    EXPECT_EQ(e->label, "héllo");
    EXPECT_EQ(e->tier, Tier::Legendary);
    EXPECT_EQ(e->size, math::Vector2(1, 2));
    EXPECT_EQ(e->offset, math::Vector3(1, 2, 3));
    EXPECT_TRUE(math::Approximately(e->turn, math::Euler(0, 90, 0)));
    // The hex digits are taken as red, green, blue, alpha: FF is 255/255, 80 is 128/255 and the
    // final 40 is 64/255, about 0.25.
    EXPECT_FLOAT_EQ(e->tint.r, 1.0f);
    EXPECT_FLOAT_EQ(e->tint.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(e->tint.a, 64.0f / 255.0f);
    // Layer names become bit positions through the settings file above: 1 << 3 is 8 and 1 << 8 is
    // 256, so the mask is 264.
    EXPECT_EQ(e->layerMask.bits, (1u << 3) | (1u << 8));
    ASSERT_EQ(e->curve.Keys().size(), 2u);
    EXPECT_EQ(e->curve.Keys()[1], (Keyframe{2, 3, 0.5f, -1}));
    EXPECT_FLOAT_EQ(e->damageInfo.Damage, 4.0f);
    // The text sets Damage and Direction but not Force. DamageInfo's member initializer would
    // leave 0, so 2.5 has to come from Describe.
    EXPECT_FLOAT_EQ(e->damageInfo.Force, 2.5f) << "a record's declared default fills what the file leaves out";
    ASSERT_EQ(e->points.size(), 2u);
    EXPECT_EQ(e->points[0].Get(), o);
    EXPECT_FALSE(e->points[1]);
    // The extra parentheses stop the preprocessor from splitting the braced list at its commas
    // into several macro arguments.
    EXPECT_EQ((std::map<std::string, float>{{"a", 1.5f}, {"b", -2.0f}}), e->weights);
    EXPECT_EQ(e->entity.Get(), o->GetComponent<Entity>());
    ASSERT_TRUE(e->foot);
    EXPECT_EQ(e->foot->tier, Tier::Rare);
    ASSERT_TRUE(e->spawn);
    EXPECT_EQ(e->spawn->Path(), "templates/b.json");
}

TEST(TemplateTest, TwoCopiesPointIntoThemselvesAndShareOutsideReferences) {
    Content c = GunnerContent();
    TemplateRef gunner = c.Load().LoadTemplate("templates/gunner.json");
    test::TestWorld world;
    Object* a = gunner->Instantiate(world);
    Object* b = gunner->Instantiate(world);
    for (Object* o : {a, b}) {
        auto* e = o->GetComponent<Everything>();
        Transform* body = o->GetTransform().Find("Body");
        ASSERT_NE(body, nullptr);
        // The expected target is looked up in this copy's own tree, so a reference left pointing
        // at the template or at the other copy fails.
        EXPECT_EQ(e->head.Get(), &body->Find("Head")->GetObject());
        EXPECT_EQ(e->entity.Get(), o->GetComponent<Entity>());
        ASSERT_EQ(e->points.size(), 3u);
        EXPECT_EQ(e->points[0].Get(), &body->GetObject());
        EXPECT_EQ(e->points[2].Get(), o);
        EXPECT_EQ(e->damageInfo.Owner.Get(), o->GetComponent<Entity>()) << "a reference inside a nested record is remapped too";
    }
    EXPECT_NE(a->GetComponent<Everything>()->head.Get(), b->GetComponent<Everything>()->head.Get());
    // Pointers are compared, not contents: both copies hold the same record in memory, and
    // likewise the same bullet template.
    EXPECT_EQ(a->GetComponent<Everything>()->foot.get(), b->GetComponent<Everything>()->foot.get());
    EXPECT_EQ(a->GetComponent<Everything>()->spawn.get(), b->GetComponent<Everything>()->spawn.get());
    EXPECT_EQ(a->GetComponent<Everything>()->foot.get(), c.Load().Load<FootData>("feet/boot.json").get()) << "records are shared";
}

TEST(TemplateTest, CloneKeepsNameFlagsTagsLayersAndPoses) {
    Content c = GunnerContent();
    TemplateRef gunner = c.Load().LoadTemplate("templates/gunner.json");
    test::TestWorld world;
    Object* o = gunner->Instantiate(world);
    EXPECT_EQ(o->Name(), "Gunner(Clone)");
    EXPECT_EQ(o->Tag(), "Enemy");
    // This content has no physics settings, so Water is looked up in the built-in layer table,
    // where it has index 4.
    EXPECT_EQ(o->Layer(), 4);
    EXPECT_EQ(o->GetTransform().Find("Body/Head")->Position(), math::Vector3(0, 1.5f, 0));
    EXPECT_EQ(gunner->Name(), "Gunner");
}

TEST(TemplateTest, PoseRules) {
    Content c;
    c.Add("templates/p.json", R"({"name": "P", "position": [1, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2]})");
    TemplateRef p = c.Load().LoadTemplate("templates/p.json");
    test::TestWorld world;
    Object* parent = world.CreateObject("Parent");
    // The parent stands off the origin so that local and world readings differ: x is 11 if the
    // file's 1 is local and 1 if it is world.
    parent->GetTransform().SetPosition({10, 0, 0});

    Object* atRoot = p->Instantiate(world);
    EXPECT_EQ(atRoot->GetTransform().Parent(), nullptr);
    EXPECT_EQ(atRoot->GetTransform().Position(), math::Vector3(1, 0, 0));

    Object* local = p->Instantiate(world, &parent->GetTransform());
    EXPECT_EQ(local->GetTransform().LocalPosition(), math::Vector3(1, 0, 0));
    EXPECT_EQ(local->GetTransform().Position(), math::Vector3(11, 0, 0));

    // The third argument makes the file's pose a world pose, so x stays 1 although the parent
    // stands at 10.
    Object* worldSpace = p->Instantiate(world, &parent->GetTransform(), true);
    EXPECT_EQ(worldSpace->GetTransform().Position(), math::Vector3(1, 0, 0));
    EXPECT_EQ(worldSpace->GetTransform().Parent(), &parent->GetTransform());

    // A pose passed in replaces the file's position and its 90-degree turn, and is taken in world
    // space even under a parent. Scale is not part of it, so the file's 2 remains.
    Object* posed = p->Instantiate(world, {0, 5, 0}, math::Euler(0, 0, 0), &parent->GetTransform());
    EXPECT_EQ(posed->GetTransform().Position(), math::Vector3(0, 5, 0));
    EXPECT_TRUE(math::Approximately(posed->GetTransform().Rotation(), math::Identity()));
    EXPECT_EQ(posed->GetTransform().LocalScale(), math::Vector3(2, 2, 2));
}

TEST(TemplateTest, DefaultsThenResetThenFile) {
    // maxHeath: declared default 5, the file says 9. health: constructor 0, the file leaves it.
    // Transform: the reset fills it with the object; the second template overrides it.
    Content c;
    c.Add("templates/a.json", R"({"name": "A", "components": [{"$type": "Entity", "maxHeath": 9}]})")
        .Add("templates/b.json", R"({"name": "B", "components": [{"$type": "Entity", "Transform": "Child"}],
                                     "children": [{"name": "Child"}]})")
        .Add("templates/c.json", R"({"name": "C", "components": [{"$type": "Player", "speed": 4}]})");
    test::TestWorld world;
    Object* a = c.Load().LoadTemplate("templates/a.json")->Instantiate(world);
    EXPECT_FLOAT_EQ(a->GetComponent<Entity>()->maxHeath, 9.0f);
    // a.json does not mention Transform, so the value must come from OnReset, which therefore runs
    // when the component already has its object.
    EXPECT_EQ(a->GetComponent<Entity>()->Transform.Get(), a) << "the reset ran";

    Object* b = c.Load().LoadTemplate("templates/b.json")->Instantiate(world);
    EXPECT_FLOAT_EQ(b->GetComponent<Entity>()->maxHeath, 5.0f) << "declared default, not the constructor's 3";
    // If the reset ran after the file, this would be b itself instead of its child.
    EXPECT_EQ(b->GetComponent<Entity>()->Transform.Get(), &b->GetTransform().Find("Child")->GetObject()) << "the file wins over the reset";

    Object* p = c.Load().LoadTemplate("templates/c.json")->Instantiate(world);
    auto* player = p->GetComponent<Player>();
    // Player lists just speed itself; without Base<Entity>() in its Describe, maxHeath would stay
    // at the initializer's 3.
    EXPECT_FLOAT_EQ(player->maxHeath, 5.0f) << "the base's declaration comes with Base<>()";
    EXPECT_FLOAT_EQ(player->speed, 4.0f);
    EXPECT_EQ(player->Transform.Get(), p) << "the base's reset runs for the subclass";
}

TEST(TemplateTest, NestedTemplateWithOverrides) {
    Content c = GunnerContent();
    // Paths have two starting points here. An override's "object" is found from the nested root,
    // so "." is Leader and "Body/Head" its head, while a reference value inside the override
    // starts at the outer root and needs "Leader/Body".
    c.Add("templates/squad.json", R"({"name": "Squad", "components": [{"$type": "Everything", "head": "Leader/Body/Head"}],
      "children": [
        {"name": "Flag"},
        {"template": "templates/gunner.json", "name": "Leader", "position": [5, 0, 0],
         "overrides": [
           {"object": ".", "components": [{"$type": "Entity", "health": 10},
                                          {"$type": "Everything", "head": "Leader/Body", "label": "leader"}]},
           {"object": "Body/Head", "active": false, "tag": "Head"}
         ],
         "children": [{"name": "Badge"}]},
        {"template": "templates/gunner.json"}
      ]})");
    TemplateRef squad = c.Load().LoadTemplate("templates/squad.json");
    test::TestWorld world;
    Object* s = squad->Instantiate(world);
    Transform& st = s->GetTransform();
    ASSERT_EQ(st.ChildCount(), 3u);
    Object& leader = st.GetChild(1)->GetObject();
    Object& plain = st.GetChild(2)->GetObject();
    EXPECT_EQ(leader.Name(), "Leader");
    EXPECT_EQ(plain.Name(), "Gunner") << "a nested root keeps its template's name";
    EXPECT_EQ(leader.GetTransform().LocalPosition(), math::Vector3(5, 0, 0));
    // The "children" listed beside "template" are added to those of the nested file: Badge
    // appears, and Body is still there for the lookups below.
    EXPECT_NE(leader.GetTransform().Find("Badge"), nullptr);

    // Overridden values, and the untouched field "entity" keeps the nested template's remapped value.
    auto* le = leader.GetComponent<Everything>();
    EXPECT_FLOAT_EQ(leader.GetComponent<Entity>()->health, 10.0f);
    EXPECT_EQ(le->label, "leader");
    EXPECT_EQ(le->head.Get(), &leader.GetTransform().Find("Body")->GetObject());
    EXPECT_EQ(le->entity.Get(), leader.GetComponent<Entity>());
    Object& leaderHead = leader.GetTransform().Find("Body/Head")->GetObject();
    EXPECT_FALSE(leaderHead.ActiveSelf());
    EXPECT_EQ(leaderHead.Tag(), "Head");

    // The second copy is untouched by the first's overrides and points into itself.
    EXPECT_FLOAT_EQ(plain.GetComponent<Entity>()->health, 3.0f);
    EXPECT_EQ(plain.GetComponent<Everything>()->head.Get(), &plain.GetTransform().Find("Body/Head")->GetObject());
    EXPECT_TRUE(plain.GetTransform().Find("Body/Head")->GetObject().ActiveSelf());

    // The outer template's own reference into the nested one.
    EXPECT_EQ(s->GetComponent<Everything>()->head.Get(), &leaderHead);
    // The nested file itself is unchanged by the overrides.
    Object* g = c.Load().LoadTemplate("templates/gunner.json")->Instantiate(world);
    EXPECT_FLOAT_EQ(g->GetComponent<Entity>()->health, 3.0f);
}

TEST(TemplateTest, TemplateVariantAtTheRoot) {
    Content c = GunnerContent();
    c.Add("templates/elite.json", R"({"template": "templates/gunner.json", "name": "Elite",
      "overrides": [{"object": ".", "components": [{"$type": "Entity", "health": 7}]}]})");
    test::TestWorld world;
    Object* o = c.Load().LoadTemplate("templates/elite.json")->Instantiate(world);
    // The variant is what gets instantiated here, so its name takes the suffix, which the nested
    // Leader did not.
    EXPECT_EQ(o->Name(), "Elite(Clone)");
    EXPECT_FLOAT_EQ(o->GetComponent<Entity>()->health, 7.0f);
}

TEST(TemplateTest, HooksRunBeforeInstantiateReturnsOrOnFirstActivation) {
    Content c;
    // Different health values let the recorded number tell what OnCreate saw: -1 means it did not
    // run, 0 that it ran before the file was applied, 4 or 6 that it ran after.
    c.Add("templates/e.json", R"({"name": "E", "components": [{"$type": "Entity", "health": 4}],
      "children": [{"name": "Off", "active": false, "components": [{"$type": "Entity", "health": 6}]}]})");
    TemplateRef t = c.Load().LoadTemplate("templates/e.json");
    test::TestWorld world;

    Object* o = t->Instantiate(world);
    EXPECT_FLOAT_EQ(o->GetComponent<Entity>()->healthSeenOnCreate, 4.0f) << "creation ran after the values were set, before return";
    Object& off = o->GetTransform().Find("Off")->GetObject();
    EXPECT_FALSE(off.GetComponent<Entity>()->Created()) << "an inactive child waits";
    // No Step() follows, so the hook has to run inside SetActive itself.
    off.SetActive(true);
    EXPECT_FLOAT_EQ(off.GetComponent<Entity>()->healthSeenOnCreate, 6.0f);

    Object* pool = world.CreateObject("Pool");
    // Switched off before the copy is made; otherwise the copy would be active from the start and
    // its hook would run during Instantiate.
    pool->SetActive(false);
    Object* pooled = t->Instantiate(world, &pool->GetTransform());
    EXPECT_FALSE(pooled->GetComponent<Entity>()->Created()) << "no hooks under an inactive parent";
    world.Step();
    EXPECT_FALSE(pooled->GetComponent<Entity>()->Created());
    // The copy's own active flag was on all along; leaving the inactive parent makes it active in
    // the hierarchy, and the hook runs within this call.
    pooled->GetTransform().SetParent(nullptr);
    EXPECT_TRUE(pooled->GetComponent<Entity>()->Created()) << "first activation runs the creation hook";
    EXPECT_FLOAT_EQ(pooled->GetComponent<Entity>()->healthSeenOnCreate, 4.0f);
}

TEST(TemplateTest, DisabledComponentStillGetsItsCreationHook) {
    Content c;
    c.Add("templates/d.json", R"({"name": "D", "components": [{"$type": "Entity", "$enabled": false}]})");
    test::TestWorld world;
    Object* o = c.Load().LoadTemplate("templates/d.json")->Instantiate(world);
    auto* e = o->GetComponent<Entity>();
    // Three separate states: disabling keeps the component from being live, but the creation hook
    // does not depend on it and still runs.
    EXPECT_FALSE(e->Enabled());
    EXPECT_TRUE(e->Created());
    EXPECT_FALSE(e->IsLive());
}

TEST(TemplateTest, DumpListsDeclaredFields) {
    Content c = GunnerContent();
    test::TestWorld world;
    Object* o = c.Load().LoadTemplate("templates/gunner.json")->Instantiate(world);
    // Fields come out in the order of Describe, and healthSeenOnCreate is absent because it is not
    // declared there. The J delimiter is needed since the text contains a closing parenthesis
    // followed by a quote, which would end a plain raw string.
    EXPECT_EQ(Types().Dump(*o->GetComponent<Entity>()),
              R"J({"maxHeath":5,"health":3,"Transform":"Gunner(Clone)","damageInfoHistory":[]})J");
    // Built directly and not from a file, so Force has the initializer's 0; the declared 2.5
    // applies when a record is read.
    DamageInfo d;
    d.Damage = 2;
    EXPECT_EQ(DumpFields(d), R"({"Damage":2,"Force":0,"Direction":[0,0,0],"Owner":null})");
}

}  // namespace
}  // namespace datatest
