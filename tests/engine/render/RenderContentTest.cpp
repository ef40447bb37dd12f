// The renderer authored in content: a template with a camera, a light, render settings, meshes
// described as primitives and compositions, materials, particles and a trail. The values arrive,
// the camera draws what its mask names, instances share the template's meshes and materials, and
// a malformed description fails at the value that is wrong.
#include "engine/data/Assets.h"
#include "engine/data/MemoryFileSource.h"
#include "engine/render/Camera.h"
#include "engine/render/ContentTypes.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"
#include "tests/support/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace engine;
using namespace engine::render;
using data::ContentError;
using ::testing::HasSubstr;

// Most values are chosen to differ from one another so a mix-up shows. Eye's mask names Default
// and Water while Hidden sits on UI, `rect` leaves out y and height, and Sparks has a burst of 5
// under a cap of 8, so that a second burst does not fit whole.
constexpr const char* kRoom = R"({"name": "Room", "children": [
  {"name": "Eye", "tag": "MainCamera", "position": [0, 1, -5], "components": [
    {"$type": "Camera", "fieldOfView": 70, "nearClipPlane": 0.05, "farClipPlane": 90, "cullingMask": ["Default", "Water"],
     "depth": 2, "clearFlags": "DepthOnly", "backgroundColor": "#336699", "rect": {"x": 0.5, "width": 0.5}}]},
  {"name": "Sun", "rotation": [90, 0, 0], "components": [{"$type": "Light", "color": "#FFEEDD", "intensity": 0.6}]},
  {"name": "Look", "components": [
    {"$type": "RenderSettings", "ambientLight": [0.5, 0.5, 0.6], "fog": true, "fogStartDistance": 5, "fogEndDistance": 40}]},
  {"name": "Crate", "position": [0, 0.5, 0], "components": [
    {"$type": "MeshFilter", "mesh": {"primitive": "box", "size": [1, 2, 3], "color": "#FF0000"}},
    {"$type": "MeshRenderer", "material": {"name": "Glass", "baseColor": "#808080", "vertexColors": false, "shading": "Unlit",
                                           "blend": "Alpha", "fog": false}}]},
  {"name": "Hidden", "layer": "UI", "components": [
    {"$type": "MeshFilter", "mesh": {"primitive": "sphere", "radius": 0.5}}, {"$type": "MeshRenderer"}]},
  {"name": "Gate", "position": [0, 0, 3], "components": [
    {"$type": "MeshFilter", "mesh": {"name": "Gate", "parts": [
      {"primitive": "box", "size": [0.2, 2, 0.2], "position": [-1, 1, 0]},
      {"primitive": "cylinder", "radius": 0.1, "topRadius": 0, "height": 2, "segments": 6, "position": [1, 1, 0], "rotation": [0, 0, 90]},
      {"primitive": "plane", "size": [2, 1], "color": "#FFFFFF", "checker": {"tile": 1, "color": "#000000"}}]}},
    {"$type": "MeshRenderer"}]},
  {"name": "Sparks", "components": [
    {"$type": "ParticleSystem", "burstCount": 5, "maxParticles": 8, "coneAngle": 180, "gravityModifier": 1,
     "material": {"shading": "Unlit", "blend": "Additive", "texture": "SoftDot"}}]},
  {"name": "Streak", "components": [{"$type": "TrailRenderer", "time": 0.5, "startWidth": 0.2, "emitting": false}]}
]})";

class RenderContentTest : public ::testing::Test {
protected:
    // The types must be registered before the first LoadTemplate, which has to resolve the "$type"
    // names.
    RenderContentTest() {
        RegisterRenderTypes(types);
        files->Set("templates/room.json", kRoom);
    }

    // Each call asks `assets` for the template again, so two calls with one path also show what
    // repeated loads share.
    Object* Instantiate(const std::string& path = "templates/room.json") { return assets.LoadTemplate(path)->Instantiate(world); }
    template <class T>
    static T* Part(Object* root, const char* path) {
        // The path starts below the root: "Eye", not "Room/Eye". A path that leads nowhere gives
        // null.
        Transform* t = root->GetTransform().Find(path);
        return t ? t->GetObject().GetComponent<T>() : nullptr;
    }
    // What the camera would draw, by object name.
    std::set<std::string> Drawn(const Camera& camera) {
        const RenderRegistry& registry = RenderRegistry::Of(world);
        DrawList list;
        // The environment comes from the same registry as the renderers, so the list reflects the
        // world as it stands at this call. A test can change the camera and simply ask again.
        builder.Build(camera, registry, DrawListBuilder::EnvironmentOf(registry), list);
        std::set<std::string> names;
        // Both lists are read so that a blended material such as Glass counts as drawn just like
        // an opaque one. The set keeps one name however many items a renderer contributes.
        for (const auto* items : {&list.opaque, &list.transparent})
            for (const DrawItem& item : *items) names.insert(item.renderer->GetObject().Name());
        return names;
    }

    // Members are built in this order, and `assets` takes `files` and `types` in its constructor,
    // so both must stay declared above it.
    data::TypeRegistry types;
    std::shared_ptr<data::MemoryFileSource> files = std::make_shared<data::MemoryFileSource>();
    data::Assets assets{files, types};
    test::TestWorld world;
    DrawListBuilder builder;
};

TEST_F(RenderContentTest, AuthoredValuesArriveAndTheCameraDrawsItsLayers) {
    Object* room = Instantiate();

    Camera* eye = Camera::Main(world);
    ASSERT_NE(eye, nullptr) << "the tagged camera is the main one";
    EXPECT_EQ(eye, Part<Camera>(room, "Eye"));
    EXPECT_FLOAT_EQ(eye->fieldOfView, 70.0f);
    EXPECT_FLOAT_EQ(eye->nearClipPlane, 0.05f);
    EXPECT_FLOAT_EQ(eye->farClipPlane, 90.0f);
    // The names stand for layers 0 and 4, and the mask is the union of their bits.
    EXPECT_EQ(eye->cullingMask.bits, LayerBit(0) | LayerBit(4));
    EXPECT_FLOAT_EQ(eye->depth, 2.0f);
    EXPECT_EQ(eye->clearFlags, ClearFlags::DepthOnly);
    // Each pair of hex digits is divided by 255 with no gamma curve: 0x66 is 102, which gives 0.4.
    EXPECT_NEAR(eye->backgroundColor.g, 0x66 / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(eye->rect.x, 0.5f);
    EXPECT_FLOAT_EQ(eye->rect.width, 0.5f);
    EXPECT_FLOAT_EQ(eye->rect.height, 1.0f) << "unnamed members keep their defaults";

    auto* sun = Part<Light>(room, "Sun");
    EXPECT_FLOAT_EQ(sun->intensity, 0.6f);
    EXPECT_NEAR(sun->color.b, 0xDD / 255.0f, 1e-6f);
    auto* look = Part<RenderSettings>(room, "Look");
    EXPECT_TRUE(look->fog);
    EXPECT_FLOAT_EQ(look->fogStartDistance, 5.0f);
    // Light and fog are gathered from the whole world's registry, not from the camera, so this
    // joins what Sun and Look each contributed.
    const Environment env = DrawListBuilder::EnvironmentOf(RenderRegistry::Of(world));
    EXPECT_TRUE(env.hasLight);
    // The light shines along its own z axis, and 90 degrees about x turns (0, 0, 1) into (0, -1,
    // 0).
    EXPECT_NEAR(env.lightDirection.y, -1.0f, 1e-5f) << "pitched 90 degrees: straight down";
    EXPECT_FLOAT_EQ(env.fogEnd, 40.0f);
    EXPECT_FLOAT_EQ(env.ambient.b, 0.6f);

    // The renderer has no mesh of its own in the content; it finds the one in the MeshFilter
    // beside it.
    const Mesh* crate = Part<MeshRenderer>(room, "Crate")->CurrentMesh();
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->TriangleCount(), 12u);
    // Half of the authored size [1, 2, 3]. The crate's position does not enter, as the bounds are
    // local, and halves are exact in binary, so plain equality holds.
    EXPECT_EQ(crate->LocalBounds().extents, math::Vector3(0.5f, 1.0f, 1.5f));
    // The colour of the primitive is baked into the vertices even though the Glass material sets
    // `vertexColors` to false; the switch belongs to the material and leaves the mesh alone.
    EXPECT_EQ(crate->Vertices().front().color, math::Color(1, 0, 0, 1));
    const Material* glass = Part<MeshRenderer>(room, "Crate")->material.get();
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(glass->Name(), "Glass");
    // 0x80 is 128, so the result is about 0.502 and not exactly one half.
    EXPECT_NEAR(glass->baseColor.r, 128.0f / 255.0f, 1e-6f);
    EXPECT_FALSE(glass->vertexColors);
    EXPECT_EQ(glass->shading, Shading::Unlit);
    EXPECT_EQ(glass->blend, Blend::Alpha);
    EXPECT_FALSE(glass->fog);

    // Three parts baked into one mesh: the box post on the left, the cone laid along x on the
    // right, the checkered plane on the floor with both of its colours.
    const Mesh* gate = Part<MeshFilter>(room, "Gate")->mesh.get();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->Name(), "Gate");
    // The post is centred on x = -1 and 0.2 wide, hence -1.1. The cone is centred on x = 1 and 2
    // long; laid on its side it spans 0 to 2, whereas upright it would end at 1.1. The post, 2
    // high and centred on y = 1, stands on y = 0 like the plane.
    EXPECT_NEAR(gate->LocalBounds().Min().x, -1.1f, 1e-5f);
    EXPECT_NEAR(gate->LocalBounds().Max().x, 2.0f, 1e-5f);
    EXPECT_NEAR(gate->LocalBounds().Min().y, 0.0f, 1e-5f);
    // Only green is collected, which is enough to tell black from white. The post and the cone
    // name no colour and still add nothing besides 0 and 1, so the default has full green.
    std::set<float> greys;
    for (const Vertex& v : gate->Vertices()) greys.insert(v.color.g);
    EXPECT_EQ(greys, (std::set<float>{0.0f, 1.0f}));

    auto* sparks = Part<ParticleSystem>(room, "Sparks");
    EXPECT_EQ(sparks->burstCount, 5);
    EXPECT_FLOAT_EQ(sparks->coneAngle, 180.0f);
    EXPECT_EQ(sparks->material->blend, Blend::Additive);
    EXPECT_NE(sparks->material->texture, nullptr);
    // The first call leaves 5 particles alive and the second adds to them, so only 3 more fit. No
    // time passes in between, so none can expire.
    sparks->Play();
    sparks->Play();
    EXPECT_EQ(sparks->Particles().size(), 8u) << "two bursts of 5, held to maxParticles";
    auto* streak = Part<TrailRenderer>(room, "Streak");
    EXPECT_FLOAT_EQ(streak->time, 0.5f);
    EXPECT_FLOAT_EQ(streak->startWidth, 0.2f);
    EXPECT_FALSE(streak->emitting);

    // Sparks and Streak stay out of both results, though Sparks has live particles by now: the two
    // lists read here hold mesh renderers.
    EXPECT_EQ(Drawn(*eye), (std::set<std::string>{"Crate", "Gate"})) << "the UI layer is not in the mask";
    // Nothing but the mask changes, so Hidden turning up proves that its layer was the only thing
    // keeping it out.
    eye->cullingMask = kEverything;
    EXPECT_EQ(Drawn(*eye), (std::set<std::string>{"Crate", "Gate", "Hidden"}));
}

TEST_F(RenderContentTest, InstancesShareTheMeshesAndMaterialsTheirTemplateMadeOnce) {
    Object* a = Instantiate();
    Object* b = Instantiate();
    // These compare pointers, not contents: both instances hold the very same object, so a change
    // made through one shows in the other.
    EXPECT_EQ(Part<MeshFilter>(a, "Gate")->mesh, Part<MeshFilter>(b, "Gate")->mesh);
    EXPECT_EQ(Part<MeshRenderer>(a, "Crate")->material, Part<MeshRenderer>(b, "Crate")->material);

    // The same text under a second path. Sharing goes by template and not by equal content, so
    // this mesh is a separate one with the same number of triangles.
    files->Set("templates/other.json", kRoom);
    Object* c = Instantiate("templates/other.json");
    EXPECT_NE(Part<MeshFilter>(c, "Gate")->mesh, Part<MeshFilter>(a, "Gate")->mesh) << "each template makes its own";
    EXPECT_EQ(Part<MeshFilter>(c, "Gate")->mesh->TriangleCount(), Part<MeshFilter>(a, "Gate")->mesh->TriangleCount());
}

TEST_F(RenderContentTest, MalformedDescriptionsFailWhereTheyAre) {
    struct Case {
        const char* component;
        const char* where;  // pointer inside the component
        const char* message;
    };
    // Each entry has a single mistake. A wrong value or unknown key is reported at that key, but a
    // missing one at the object that lacks it, as with "/mesh/parts/1". A name is allowed on a
    // composed mesh and refused on one of its parts. The checker of 0.1 on a plane of 100 by 100
    // makes 1000 * 1000 tiles, which is the million in the message.
    const Case cases[] = {
        {R"({"$type": "MeshFilter", "mesh": {"primitive": "cube"}})", "/mesh/primitive", "unknown primitive 'cube' (expected one of box,"},
        {R"({"$type": "MeshFilter", "mesh": {"primitive": "box", "radius": 1}})", "/mesh/radius", "'radius' does not apply to a box"},
        {R"({"$type": "MeshFilter", "mesh": {"primitive": "box", "colour": "#FFFFFF"}})", "/mesh/colour", "unknown key 'colour' of a solid"},
        {R"({"$type": "MeshFilter", "mesh": {"primitive": "box", "size": [1, -2, 1]}})", "/mesh/size", "sizes must not be negative"},
        {R"({"$type": "MeshFilter", "mesh": {"primitive": "plane", "size": [1, 2, 3]}})", "/mesh/size", "a plane's size [x, z]"},
        {R"({"$type": "MeshFilter", "mesh": {"primitive": "sphere", "segments": 2}})", "/mesh/segments", "integer out of range"},
        {R"({"$type": "MeshFilter", "mesh": {"primitive": "cylinder", "height": "tall"}})", "/mesh/height", "expected a number"},
        {R"({"$type": "MeshFilter", "mesh": {"parts": [{"primitive": "box"}, {"size": [1, 1, 1]}]}})", "/mesh/parts/1",
         "a solid needs \"primitive\""},
        {R"({"$type": "MeshFilter", "mesh": {"parts": [{"primitive": "box", "name": "Lid"}]}})", "/mesh/parts/0/name",
         "unknown key 'name' of a solid"},
        {R"({"$type": "MeshFilter", "mesh": {"parts": []}})", "/mesh/parts", "at least one part"},
        {R"({"$type": "MeshFilter", "mesh": {"parts": [{"primitive": "box"}], "scale": 2}})", "/mesh/scale",
         "unknown key 'scale' of a composed mesh"},
        {R"({"$type": "MeshFilter", "mesh": {"primitive": "plane", "size": [100, 100], "checker": {"tile": 0.1, "color": "#000000"}}})",
         "/mesh/checker", "a checker of 1000000 tiles is too many"},
        {R"({"$type": "MeshFilter", "mesh": {"primitive": "plane", "checker": {"tile": 0, "color": "#000000"}}})", "/mesh/checker/tile",
         "larger than 0"},
        {R"({"$type": "MeshFilter", "mesh": "crate"})", "/mesh", "expected a mesh"},
        {R"({"$type": "MeshRenderer", "material": {"shading": "Glossy"}})", "/material/shading", "expected one of Lit, Unlit"},
        {R"({"$type": "MeshRenderer", "material": {"colour": "#FFFFFF"}})", "/material/colour", "unknown field 'colour' of Material"},
        {R"({"$type": "ParticleSystem", "material": {"texture": "Brick"}})", "/material/texture", "unknown texture 'Brick'"},
        {R"({"$type": "Camera", "cullingMask": ["Default", "Nowhere"]})", "/cullingMask/1", "unknown layer 'Nowhere'"},
        {R"({"$type": "Camera", "cullingMask": "Default"})", "/cullingMask", "expected a list of layer names or \"Everything\""},
        {R"({"$type": "Camera", "clearFlags": "Skybox"})", "/clearFlags", "expected one of SolidColor, DepthOnly, Nothing"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Every case gets its own path, bad0.json onwards, so no load can be answered from an
        // earlier one.
        const std::string path = "templates/bad" + std::to_string(i++) + ".json";
        files->Set(path, std::string(R"({"name": "Bad", "components": [)") + c.component + "]}");
        try {
            // Loading alone must fail; nothing is instantiated, so a mistake is found before any
            // object exists.
            assets.LoadTemplate(path);
            ADD_FAILURE() << c.component << " loaded";
        } catch (const ContentError& e) {
            // This has to hold before element 0 is read. It also demands that one mistake is
            // reported once, without follow-up problems, and a failure here ends the whole test
            // rather than just this case.
            ASSERT_EQ(e.Problems().size(), 1u) << e.what();
            EXPECT_EQ(e.Problems()[0].pointer, std::string("/components/0") + c.where) << c.component;
            EXPECT_THAT(e.Problems()[0].message, HasSubstr(c.message)) << c.component;
            EXPECT_GT(e.Problems()[0].line, 0) << c.component;
        }
    }
}

TEST(CheckerPlane, AlternatesTilesAndCutsTheLastOnesAtTheEdge) {
    Primitive plane;
    plane.type = PrimitiveType::Plane;
    // Tiles are laid from the edge at x = -1.25: two whole ones end at -0.25 and 0.75, and the
    // third is cut at 1.25. The depth of 1 takes a single row, so there are 3 tiles of 2
    // triangles.
    plane.size = {2.5f, 0.0f, 1.0f};
    plane.color = {1, 1, 1, 1};
    plane.checkerTile = 1.0f;
    plane.checkerColor = {0, 0, 0, 1};
    const auto mesh = MeshBuilder::Compose({plane}, "Checker");
    ASSERT_EQ(mesh->TriangleCount(), 6u) << "three tiles along x, the last half as wide";
    EXPECT_NEAR(mesh->LocalBounds().extents.x, 1.25f, 1e-6f);
    EXPECT_NEAR(mesh->LocalBounds().extents.z, 0.5f, 1e-6f);
    // Each tile is two triangles of three vertices, facing up; the middle tile is the dark one.
    const auto& vs = mesh->Vertices();
    std::vector<float> shades;
    for (std::size_t t = 0; t < 3; ++t) {
        float x = 0.0f;
        // The mean of the six corners is the tile's centre although two corners occur twice,
        // because those two lie opposite each other. For the last tile, x is 0.75 three times and
        // 1.25 three times, which averages 1.0.
        for (std::size_t k = 0; k < 6; ++k) {
            EXPECT_EQ(vs[t * 6 + k].normal, math::Vector3(0, 1, 0));
            EXPECT_EQ(vs[t * 6 + k].color, vs[t * 6].color) << "one colour per tile";
            x += vs[t * 6 + k].position.x / 6.0f;
        }
        // Centre and red value alternate in one list, so a single comparison checks place, colour
        // and order together.
        shades.push_back(x);
        shades.push_back(vs[t * 6].color.r);
    }
    // Tile centres and colours along x: the last tile ends at the plane's edge, 0.5 wide.
    EXPECT_THAT(shades, ::testing::Pointwise(::testing::FloatNear(1e-5f), std::vector<float>{-0.75f, 1, 0.25f, 0, 1.0f, 1}));

    // About 2500 by 1000 tiles, or 2.5 million. The builder refuses this itself when called
    // directly, without relying on the content reader's check.
    plane.checkerTile = 0.001f;
    EXPECT_THROW(MeshBuilder::Compose({plane}, "TooFine"), std::invalid_argument);
}

}  // namespace
