// What each camera is given to draw: only the layers of its culling mask, only what is live and
// inside its view, in depth order across cameras; blended things back to front. Headless: the
// null backend draws nothing but the lists are built all the same.
#include "engine/core/Object.h"
#include "engine/math/Rotation.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

using engine::Object;
using engine::math::Vector3;
using namespace engine::render;

// Builds small scenes of cubes and cameras and checks what ends up in the draw lists, and in which
// order the cameras are drawn. The fixture owns one world and one DrawListBuilder; helpers fill
// the world, and a test either calls the builder directly for one camera or adds a RenderSystem
// and steps the world. Both ways start from the renderers that the world's RenderRegistry holds as
// live, and the last test checks that registry on its own.
std::shared_ptr<Mesh> Cube() {
    // Built on the first call and then shared, so the objects of a test have the same mesh and
    // differ only in place, layer and material.
    static std::shared_ptr<Mesh> cube = MeshBuilder::Compose({Primitive{}}, "Cube");
    return cube;
}

class DrawListTest : public ::testing::Test {
protected:
    // The material may be left null; such an object still has to appear in the lists, as the mask
    // and view tests rely on it.
    Object* Thing(const std::string& name, const Vector3& at, int layer = 0, std::shared_ptr<Material> m = nullptr) {
        Object* o = world.CreateObject(name);
        o->GetTransform().SetPosition(at);
        o->SetLayer(layer);
        o->AddComponent<MeshFilter>(Cube());
        o->AddComponent<MeshRenderer>()->material = std::move(m);
        return o;
    }
    Camera* Eye(float depth = 0.0f, std::uint32_t mask = kEverything) {
        Object* o = world.CreateObject("Eye");
        auto* c = o->AddComponent<Camera>();
        c->depth = depth;
        c->cullingMask = mask;
        return c;
    }
    // Names of the objects in the camera's list, opaque and blended.
    std::set<std::string> Drawn(const Camera& camera) {
        // Both lists are merged into a set of names, so order and repeats are lost here. Tests
        // that care about order read the DrawList itself.
        DrawList list;
        builder.Build(camera, RenderRegistry::Of(world), DrawListBuilder::EnvironmentOf(RenderRegistry::Of(world)), list);
        std::set<std::string> names;
        for (const auto* items : {&list.opaque, &list.transparent})
            for (const DrawItem& item : *items) names.insert(item.renderer->GetObject().Name());
        return names;
    }

    test::TestWorld world;
    DrawListBuilder builder;
};

// One object on each of three layers, all well inside the view, so only the mask can keep one out.
TEST_F(DrawListTest, CullingMaskSelectsLayers) {
    Thing("world", {-2, 0, 10}, 0);
    Thing("weapon", {0, 0, 10}, 8);
    Thing("ui", {2, 0, 10}, 5);
    struct Case {
        std::uint32_t mask;
        std::set<std::string> expected;
    };
    const Case cases[] = {
        {kEverything, {"world", "weapon", "ui"}},
        {LayerBit(8), {"weapon"}},
        {kEverything & ~LayerBit(8), {"world", "ui"}},
        {LayerBit(0) | LayerBit(5), {"world", "ui"}},
        {0u, {}},
    };
    Camera* eye = Eye();
    for (const Case& c : cases) {
        // The same camera is used for all the cases, so a changed mask must take effect on the
        // very next build.
        eye->cullingMask = c.mask;
        EXPECT_EQ(Drawn(*eye), c.expected) << std::hex << c.mask;
    }
}

TEST_F(DrawListTest, OnlyLiveRenderersInsideTheViewAreDrawn) {
    Object* ahead = Thing("ahead", {0, 0, 10});
    Thing("behind", {0, 0, -10});
    Thing("far right", {40, 0, 10});
    // The centre is 0.34 outside the edge, so a test on centres alone would drop this cube; its
    // bounds have to be used.
    Thing("edge", {10.6f, 0, 10});  // centre just outside the view (half-width 10.26 at z = 10), box reaching in
    Thing("beyond far plane", {0, 0, 2000});
    Object* parent = world.CreateObject("parent");
    Object* child = Thing("child", {1, 0, 10});
    child->GetTransform().SetParent(&parent->GetTransform());
    Camera* eye = Eye();
    EXPECT_EQ(Drawn(*eye), (std::set<std::string>{"ahead", "edge", "child"}));

    // Two ways of going dark: the renderer itself is disabled, and the child is hidden only
    // through its parent, without being touched.
    ahead->GetComponent<MeshRenderer>()->SetEnabled(false);
    parent->SetActive(false);
    EXPECT_EQ(Drawn(*eye), (std::set<std::string>{"edge"}));
    // Both are switched back on before the child is destroyed, so the next list shows that "ahead"
    // returned and that only the destroyed one stays away.
    ahead->GetComponent<MeshRenderer>()->SetEnabled(true);
    parent->SetActive(true);
    world.DestroyImmediate(child);
    EXPECT_EQ(Drawn(*eye), (std::set<std::string>{"ahead", "edge"}));

    // A renderer whose object lost its filter draws nothing rather than something stale.
    world.DestroyImmediate(ahead->GetComponent<MeshFilter>());
    EXPECT_EQ(Drawn(*eye), (std::set<std::string>{"edge"}));
}

TEST_F(DrawListTest, CamerasDrawInDepthOrderThenInTheOrderTheyWentLive) {
    NullBackend backend;
    RenderSystem renderer(world, backend);
    world.AddSystem(&renderer);
    // Created out of depth order on purpose: depths 1, -1, 5, 1 must come out as -1, 1, 1, 5, with
    // the tie going to the camera that went live first.
    Camera* overlay = Eye(1.0f);
    Camera* worldCamera = Eye(-1.0f);
    Camera* ui = Eye(5.0f);
    Camera* tieA = Eye(1.0f);
    Thing("cube", {0, 0, 10});
    world.Step();
    const std::vector<Camera*> expected{worldCamera, overlay, tieA, ui};
    EXPECT_EQ(renderer.CamerasDrawn(), expected);
    EXPECT_EQ(renderer.LastFrame().cameras, 4);
    EXPECT_EQ(renderer.LastFrame().drawCalls, 4);  // the one cube, once per camera
    // A cube has 6 faces of 2 triangles, so four cameras draw 48.
    EXPECT_EQ(renderer.LastFrame().triangles, 4u * 12u);

    // Switching a camera off and on gives up its place among equals: with both at depth 1, tieA
    // now comes first. The other depths are not affected.
    overlay->SetEnabled(false);
    overlay->SetEnabled(true);  // now it went live after tieA
    world.Step();
    EXPECT_EQ(renderer.CamerasDrawn(), (std::vector<Camera*>{worldCamera, tieA, overlay, ui}));
    // Every camera is told the frame size before it draws.
    for (Camera* c : renderer.CamerasDrawn()) EXPECT_EQ(c->TargetWidth(), 1280);
    // The renderer is a local while the world belongs to the fixture and lives longer, so it has
    // to be taken out before it goes out of scope.
    world.RemoveSystem(&renderer);
}

TEST_F(DrawListTest, ABackendThatDrawsNoListsIsGivenNoneWhileCamerasStillTakeTheFrameSize) {
    NullBackend backend({640, 480}, NullBackend::Lists::Skipped);
    RenderSystem renderer(world, backend);
    world.AddSystem(&renderer);
    Camera* eye = Eye();
    Thing("cube", {0, 0, 10});
    world.Step();
    EXPECT_EQ(renderer.CamerasDrawn(), (std::vector<Camera*>{eye}));
    // The camera is still listed in CamerasDrawn, but the frame's count stays at 0 because no list
    // was built for it.
    EXPECT_EQ(renderer.LastFrame().cameras, 0);
    // The cube stands in full view, so an empty list means that none was built, not that there was
    // nothing to see.
    EXPECT_TRUE(renderer.LastDrawList().opaque.empty());
    EXPECT_EQ(eye->TargetWidth(), 640);
    world.RemoveSystem(&renderer);
}

TEST_F(DrawListTest, BlendedItemsComeBackToFrontAfterOpaqueOnesGroupedByMaterial) {
    auto glass = Material::Lit({1, 1, 1, 0.4f}, "glass");
    glass->blend = Blend::Alpha;
    auto red = Material::Lit({1, 0, 0, 1}, "red");
    auto blue = Material::Lit({0, 0, 1, 1}, "blue");
    // Added at 4, 20 and 10, so neither the order of creation nor its reverse gives the expected
    // 20, 10, 4.
    Thing("near glass", {0, 0, 4}, 0, glass);
    Thing("far glass", {0, 0, 20}, 0, glass);
    Thing("mid glass", {0, 0, 10}, 0, glass);
    // The materials alternate blue, red, blue, red at one depth, so equal neighbours in the list
    // can only come from grouping. Which colour leads is left open.
    for (int i = 0; i < 4; ++i) Thing("cube", {static_cast<float>(i) - 1.5f, 1, 12}, 0, i % 2 ? red : blue);
    Camera* eye = Eye();
    DrawList list;
    builder.Build(*eye, RenderRegistry::Of(world), {}, list);
    ASSERT_EQ(list.transparent.size(), 3u);
    EXPECT_FLOAT_EQ(list.transparent[0].distance, 20.0f);
    EXPECT_FLOAT_EQ(list.transparent[1].distance, 10.0f);
    EXPECT_FLOAT_EQ(list.transparent[2].distance, 4.0f);
    ASSERT_EQ(list.opaque.size(), 4u);
    EXPECT_EQ(list.opaque[0].material, list.opaque[1].material);
    EXPECT_EQ(list.opaque[2].material, list.opaque[3].material);
    EXPECT_NE(list.opaque[1].material, list.opaque[2].material);
}

TEST_F(DrawListTest, RegistryFollowsLivenessAndForgetsAnEmptyWorld) {
    {
        // A world of its own, so its single renderer decides alone whether it has a registry.
        test::TestWorld other;
        Object* o = other.CreateObject("cube");
        o->AddComponent<MeshFilter>(Cube());
        auto* r = o->AddComponent<MeshRenderer>();
        ASSERT_NE(RenderRegistry::Find(other), nullptr);
        EXPECT_EQ(RenderRegistry::Find(other)->meshRenderers.Size(), 1u);
        r->SetEnabled(false);
        // With its last live renderer gone the world has no registry at all, not an empty one.
        // That is why Find is asked again after each change instead of keeping its first result.
        EXPECT_EQ(RenderRegistry::Find(other), nullptr);
        r->SetEnabled(true);
        EXPECT_EQ(RenderRegistry::Find(other)->meshRenderers.Size(), 1u);
    }
    // Removal from the middle keeps every other entry reachable.
    std::vector<Object*> things;
    for (int i = 0; i < 5; ++i) things.push_back(Thing("t" + std::to_string(i), {0, 0, 10}));
    // Two ways out of the registry, destruction and deactivation, both applied to entries with
    // others behind them.
    world.DestroyImmediate(things[1]);
    things[3]->SetActive(false);
    std::set<std::string> names;
    // Names are compared as a set, since a removal may change the order of the entries that stay.
    for (MeshRenderer* r : RenderRegistry::Of(world).meshRenderers.Items()) names.insert(r->GetObject().Name());
    EXPECT_EQ(names, (std::set<std::string>{"t0", "t2", "t4"}));
}

}  // namespace
