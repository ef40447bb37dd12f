// The GL ES renderer drawing known scenes: colours land at the pixels the CPU camera predicts, +x
// to the right, light and fog shade as the formulas say, an overlay camera that clears only depth
// draws over nearer world geometry, the GPU skins a vertex where the CPU reference puts it, and a
// screenshot file is the right way up, and a render scale below 1 draws the cameras smaller and
// scales them up while overlays stay at full resolution. Needs a display (Xvfb or SDL's offscreen driver); skips
// with the reason when none can be opened.
#include "engine/core/Object.h"
#include "engine/math/Rotation.h"
#include "engine/render/Camera.h"
#include "engine/render/GlesBackend.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderResolution.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Skinning.h"
#include "engine/render/Window.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <glm/gtc/matrix_transform.hpp>
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using engine::Object;
using engine::math::Color;
using engine::math::Euler;
using engine::math::Vector3;
using namespace engine::render;

struct Rgb {
    int r, g, b;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

Rgb Expected(const Color& c) {
    const auto q = [](float v) { return static_cast<int>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    return {q(c.r), q(c.g), q(c.b)};
}

class GlesRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WindowSettings settings;
        settings.title = "render test";
        settings.width = 640;
        settings.height = 360;
        settings.vsync = false;
        // As the game runs; every pixel checked lies well inside a face, where samples agree.
        // (Mesa's single-sample X11 path also keeps a small allocation LeakSanitizer reports.)
        settings.msaaSamples = 4;
        settings.allowOffscreen = true;
        window = Window::Open(settings, whyNot).release();
        if (window) backend = new GlesBackend(*window);
    }
    static void TearDownTestSuite() {
        delete backend;
        delete window;
        backend = nullptr;
        window = nullptr;
    }
    void SetUp() override {
        if (!window) GTEST_SKIP() << "no display can be opened for the GL ES test: " << whyNot;
        renderer = std::make_unique<RenderSystem>(world, *backend);
        world.AddSystem(renderer.get());
    }
    void TearDown() override {
        if (renderer) world.RemoveSystem(renderer.get());
    }

    Camera* Eye(const Color& background = {0.1f, 0.2f, 0.4f, 1.0f}) {
        Object* o = world.CreateObject("Eye");
        auto* c = o->AddComponent<Camera>();
        c->backgroundColor = background;
        c->farClipPlane = 200.0f;
        return c;
    }
    Object* Cube(const Vector3& at, std::shared_ptr<Material> m, int layer = 0, const Vector3& size = Vector3(1.0f)) {
        Primitive p;
        p.size = size;
        Object* o = world.CreateObject("Cube");
        o->GetTransform().SetPosition(at);
        o->SetLayer(layer);
        o->AddComponent<MeshFilter>(MeshBuilder::Compose({p}, "Cube"));
        o->AddComponent<MeshRenderer>()->material = std::move(m);
        return o;
    }
    const Image& Frame() {
        renderer->RequestCapture();
        world.Step();
        EXPECT_TRUE(renderer->CaptureReady());
        return renderer->Capture();
    }
    static Rgb At(const Image& image, float x, float y) {
        const std::uint8_t* p = image.At(static_cast<int>(x), static_cast<int>(y));
        return {p[0], p[1], p[2]};
    }
    static void ExpectColor(const Image& image, const Vector3& screen, const Rgb& want, int tolerance = 2) {
        const Rgb got = At(image, screen.x, screen.y);
        EXPECT_LE(std::abs(got.r - want.r), tolerance) << "at " << screen.x << "," << screen.y << ": " << got << " wanted " << want;
        EXPECT_LE(std::abs(got.g - want.g), tolerance) << "at " << screen.x << "," << screen.y << ": " << got << " wanted " << want;
        EXPECT_LE(std::abs(got.b - want.b), tolerance) << "at " << screen.x << "," << screen.y << ": " << got << " wanted " << want;
    }

    static inline Window* window = nullptr;
    static inline GlesBackend* backend = nullptr;
    static inline std::string whyNot;
    test::TestWorld world;
    std::unique_ptr<RenderSystem> renderer;
};

TEST_F(GlesRender, ColoursLandWhereTheCameraPutsThem) {
    Camera* eye = Eye();
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    Cube({-2.0f, 0.0f, 8.0f}, Material::Unlit(red));
    Cube({2.0f, 1.0f, 8.0f}, Material::Unlit(green));
    const Image& image = Frame();
    ASSERT_EQ(image.width, window->DrawableSize().x);
    ASSERT_EQ(image.height, window->DrawableSize().y);
    // The first frame sizes the camera; the CPU projection then says where each cube's front face is.
    const Vector3 left = eye->WorldToScreenPoint({-2.0f, 0.0f, 7.5f});
    const Vector3 right = eye->WorldToScreenPoint({2.0f, 1.0f, 7.5f});
    EXPECT_LT(left.x, image.width * 0.5f);
    EXPECT_GT(right.x, image.width * 0.5f);
    EXPECT_GT(right.y, image.height * 0.5f);
    ExpectColor(image, left, Expected(red), 0);
    ExpectColor(image, right, Expected(green), 0);
    ExpectColor(image, {image.width * 0.5f, image.height * 0.5f, 0}, Expected(eye->backgroundColor), 1);

    // Just outside the red cube's face (half a metre out at that depth is many pixels).
    ExpectColor(image, eye->WorldToScreenPoint({-2.0f, 0.8f, 7.5f}), Expected(eye->backgroundColor), 1);
}

TEST_F(GlesRender, SurfaceColourIsBaseTimesVertexColourTimesTexture) {
    Eye();
    auto tinted = Material::Unlit({1.0f, 0.5f, 1.0f, 1.0f});
    tinted->texture = std::make_shared<Texture>(1, 1, std::vector<std::uint8_t>{255, 255, 0, 255});
    auto plain = Material::Unlit({1.0f, 0.5f, 1.0f, 1.0f});
    plain->vertexColors = false;
    Object* textured = Cube({-1.5f, 0, 6}, tinted);
    Object* ignoringVertexColour = Cube({1.5f, 0, 6}, plain);
    for (Object* o : {textured, ignoringVertexColour}) {
        auto mesh = std::make_shared<Mesh>(*o->GetComponent<MeshFilter>()->mesh);
        std::vector<Vertex> v = mesh->Vertices();
        for (Vertex& x : v) x.color = {0.0f, 1.0f, 1.0f, 1.0f};
        mesh->SetGeometry(v, mesh->Indices());
        o->GetComponent<MeshFilter>()->mesh = mesh;
    }
    const Image& image = Frame();
    Camera* eye = RenderRegistry::Of(world).cameras.Items().front();
    // (1, 0.5, 1) · (0, 1, 1) · (1, 1, 0) and (1, 0.5, 1) with vertex colours off.
    ExpectColor(image, eye->WorldToScreenPoint({-1.5f, 0, 5.5f}), {0, 128, 0}, 1);
    ExpectColor(image, eye->WorldToScreenPoint({1.5f, 0, 5.5f}), {255, 128, 255}, 1);
}

TEST_F(GlesRender, LightAndFogShadeAsTheFormulasSay) {
    Eye();
    Object* sunObject = world.CreateObject("Sun");
    auto* sun = sunObject->AddComponent<Light>();
    sun->color = Color::White();
    sun->intensity = 0.6f;
    auto* settings = world.CreateObject("Settings")->AddComponent<RenderSettings>();
    settings->ambientLight = {0.2f, 0.2f, 0.2f, 1.0f};
    settings->fog = false;
    Cube({0.0f, 0.0f, 6.0f}, Material::Lit(Color::White()));
    const Vector3 centre{320, 180, 0};
    struct Case {
        const char* what;
        Vector3 sunEuler;
        float expected;  // ambient · (0.85 + 0.15 · n.y) + light · max(n · −L, 0), n = (0, 0, −1)
    };
    const Case cases[] = {
        {"light travelling +z hits the face head on", {0, 0, 0}, 0.2f * 0.85f + 0.6f},
        {"light from behind leaves ambient only", {0, 180, 0}, 0.2f * 0.85f},
        {"light at 60° off the face normal", {0, 60, 0}, 0.2f * 0.85f + 0.6f * 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sunObject->GetTransform().SetRotation(Euler(c.sunEuler));
        const int v = static_cast<int>(std::lround(c.expected * 255.0f));
        ExpectColor(Frame(), centre, {v, v, v}, 2);
    }

    // Fog: linear from start to end distance, measured to the fragment.
    settings->fog = true;
    settings->fogColor = {0.5f, 0.6f, 0.7f, 1.0f};
    settings->fogStartDistance = 10.0f;
    settings->fogEndDistance = 30.0f;
    world.DestroyImmediate(sunObject);
    for (MeshRenderer* r : RenderRegistry::Of(world).meshRenderers.Items()) r->material = Material::Unlit(Color::White());
    struct FogCase {
        float faceDistance;
        float visible;  // (end − d) / (end − start), clamped
    };
    for (const FogCase& f : {FogCase{20.0f, 0.5f}, FogCase{40.0f, 0.0f}, FogCase{5.0f, 1.0f}}) {
        RenderRegistry::Of(world).meshRenderers.Items().front()->GetTransform().SetPosition({0, 0, f.faceDistance + 0.5f});
        const Color want{0.5f + 0.5f * f.visible, 0.6f + 0.4f * f.visible, 0.7f + 0.3f * f.visible, 1.0f};
        ExpectColor(Frame(), centre, Expected(want), 2);
    }
}

TEST_F(GlesRender, DepthOnlyOverlayDrawsOverNearerWorldGeometry) {
    Camera* worldCamera = Eye();
    worldCamera->cullingMask = kEverything & ~LayerBit(8);
    Camera* overlay = world.CreateObject("Overlay")->AddComponent<Camera>();
    overlay->depth = 1.0f;
    overlay->clearFlags = ClearFlags::DepthOnly;
    overlay->cullingMask = LayerBit(8);
    const Color grey{0.5f, 0.5f, 0.5f, 1.0f}, yellow{1, 1, 0, 1}, blue{0, 0, 1, 1};
    Cube({0, 0, 3}, Material::Unlit(grey), 0, {30, 30, 0.2f});  // a wall filling the view
    Cube({0, 0, 6}, Material::Unlit(yellow), 8);  // the leg, "inside" the wall
    Cube({-1.6f, 0, 9}, Material::Unlit(blue), 0);  // world geometry behind the wall
    const Image& image = Frame();
    ExpectColor(image, {320, 180, 0}, Expected(yellow), 0);
    // Grey is 127.5 in bytes: either neighbour will do.
    ExpectColor(image, overlay->WorldToScreenPoint({-1.6f, 0, 8.5f}), Expected(grey), 1);
    ExpectColor(image, {20, 20, 0}, Expected(grey), 1);

    // Clearing colour as well would wipe the world: the overlay must be depth-only to sit on top.
    overlay->clearFlags = ClearFlags::SolidColor;
    overlay->backgroundColor = Color::Black();
    ExpectColor(Frame(), {20, 20, 0}, {0, 0, 0}, 0);
}

TEST_F(GlesRender, GpuSkinningPutsVerticesWhereTheCpuReferenceDoes) {
    Camera* eye = Eye();
    Object* rootBone = world.CreateObject("RootBone");
    Object* tipBone = world.CreateObject("TipBone");
    tipBone->GetTransform().SetPosition({0, 0, 8});
    // A small tile at (0, 0, 8) weighted half to each bone; both bones bound where they stand.
    MeshBuilder b;
    b.SetSkinRule([](const Vector3&) {
        BoneWeight w;
        w.bone = {0, 1, 0, 0};
        w.weight = {0.5f, 0.5f, 0, 0};
        return w;
    });
    Primitive tile;
    tile.size = {0.6f, 0.6f, 0.1f};
    tile.position = {0, 0, 8};
    tile.color = {1, 0.5f, 0, 1};
    b.AddPrimitive(tile);
    auto mesh = b.Build("Tile");
    mesh->SetBindPoses({glm::mat4(1.0f), glm::translate(glm::mat4(1.0f), Vector3(0, 0, -8))});
    Object* holder = world.CreateObject("Skin");
    auto* skin = holder->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = mesh;
    skin->material = Material::Unlit(Color::White());
    skin->SetBones({&rootBone->GetTransform(), &tipBone->GetTransform()});
    skin->SetRootBone(&rootBone->GetTransform());
    skin->localBounds = {Vector3(0, 0, 8), Vector3(5)};

    tipBone->GetTransform().SetPositionAndRotation({3.0f, 1.6f, 8.0f}, Euler(0, 0, 90));
    glm::mat4 palette[kMaxBones];
    ASSERT_TRUE(skin->ComputePalette(palette));
    const Vector3 bent = SkinPoint(palette, mesh->BoneWeights()[0], {0, 0, 7.95f});  // the tile's front face centre
    EXPECT_NEAR(bent.x, 1.5f, 1e-4f);
    EXPECT_NEAR(bent.y, 0.8f, 1e-4f);
    const Image& image = Frame();
    ExpectColor(image, eye->WorldToScreenPoint(bent), Expected(tile.color), 0);
    ExpectColor(image, eye->WorldToScreenPoint({0, 0, 7.95f}), Expected(eye->backgroundColor), 1);
}

TEST_F(GlesRender, ScreenshotFilesAreTheRightWayUp) {
    Camera* eye = Eye();
    eye->fieldOfView = 60.0f;
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    Cube({-3.0f, 1.5f, 6.0f}, Material::Unlit(red));    // upper left
    Cube({3.0f, -1.5f, 6.0f}, Material::Unlit(green));  // lower right
    const test::TempDir scratch("footfall-render");
    const std::filesystem::path file = scratch / "screenshot.png";
    renderer->RequestScreenshot(file);
    world.Step();
    ASSERT_TRUE(renderer->ScreenshotWritten()) << renderer->ScreenshotError();
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, window->DrawableSize().x);
    const auto pixel = [&](const Vector3& screen) {
        // Files store the top row first; screen points count from the bottom.
        const int x = static_cast<int>(screen.x), y = h - 1 - static_cast<int>(screen.y);
        const unsigned char* p = data + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
        return Rgb{p[0], p[1], p[2]};
    };
    const Vector3 upperLeft = eye->WorldToScreenPoint({-3.0f, 1.5f, 5.5f});
    const Vector3 lowerRight = eye->WorldToScreenPoint({3.0f, -1.5f, 5.5f});
    EXPECT_LT(upperLeft.x, w * 0.5f);
    EXPECT_GT(upperLeft.y, h * 0.5f);
    const Rgb a = pixel(upperLeft), b = pixel(lowerRight);
    EXPECT_TRUE(a.r == 255 && a.g == 0 && a.b == 0) << a;
    EXPECT_TRUE(b.r == 0 && b.g == 255 && b.b == 0) << b;
    stbi_image_free(data);
    std::filesystem::remove(file);

    // A folder that does not exist is reported, not crashed on.
    renderer->RequestScreenshot(std::filesystem::path("/nonexistent-folder/x.png"));
    world.Step();
    EXPECT_FALSE(renderer->ScreenshotWritten());
    EXPECT_NE(renderer->ScreenshotError().find("/nonexistent-folder/x.png: cannot be written"), std::string::npos)
        << renderer->ScreenshotError();
}

TEST_F(GlesRender, ChangedMeshesAreReuploadedAndDestroyedOnesReleased) {
    Eye();
    Object* o = Cube({0, 0, 6}, Material::Unlit({1, 0, 1, 1}));
    ExpectColor(Frame(), {320, 180, 0}, {255, 0, 255}, 0);
    const std::size_t held = backend->MeshesOnGpu();
    // Move the geometry itself out of the centre: the GPU copy must follow the new version.
    auto mesh = o->GetComponent<MeshFilter>()->mesh;
    std::vector<Vertex> moved = mesh->Vertices();
    for (Vertex& v : moved) v.position.x += 3.0f;
    mesh->SetGeometry(moved, mesh->Indices());
    ExpectColor(Frame(), {320, 180, 0}, Expected({0.1f, 0.2f, 0.4f, 1.0f}), 1);
    EXPECT_EQ(backend->MeshesOnGpu(), held);
    mesh.reset();
    world.DestroyImmediate(o);
    Frame();
    EXPECT_EQ(backend->MeshesOnGpu(), held - 1);
}

// The frame after a scene load uploads what is off screen or waits inactive too, and the picture
// and the counts stay those of a frame without it, at full and at half render scale.
TEST_F(GlesRender, AfterASceneLoadEveryRendererIsUploadedAheadAndThePictureIsUnchanged) {
    Eye();
    Cube({0, 0, 6}, Material::Unlit({1, 0, 1, 1}));
    Cube({0, 0, -6}, Material::Unlit({0, 1, 0, 1}));                   // behind the camera
    Cube({2, 0, 6}, Material::Unlit({0, 0, 1, 1}))->SetActive(false);  // waiting to be shown
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        RenderResolution::ResizeBuffers(scale, scale);
        const Image plain = Frame();
        const FrameStats counted = renderer->LastFrame();
        const std::size_t held = backend->MeshesOnGpu();
        renderer->SceneLoaded(world.ActiveScene());
        const Image prepared = Frame();
        EXPECT_TRUE(prepared.rgba == plain.rgba) << "the prepared frame's picture differs";
        EXPECT_EQ(renderer->LastFrame().drawCalls, counted.drawCalls);
        if (scale == 1.0f) {
            EXPECT_EQ(backend->MeshesOnGpu(), held + 2);
        }
    }
    RenderResolution::ResizeBuffers(1.0f, 1.0f);
}

// The 3D view at half resolution: the picture is still there, but its edges are smeared over the
// upscaled pixels; an overlay drawn afterwards keeps single-pixel detail.
TEST_F(GlesRender, RenderScaleBlursTheCamerasButNotTheOverlays) {
    // A one-pixel white column, as sharp as the interface's finest line.
    struct Column final : RenderOverlay {
        int x = 0;
        void DrawOverlay(RenderBackend&, glm::ivec2 size) override {
            glEnable(GL_SCISSOR_TEST);
            glScissor(x, 0, 1, size.y);
            glClearColor(1, 1, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
        }
    } column;
    const Color background{0.1f, 0.2f, 0.4f, 1.0f}, red{1, 0, 0, 1};
    Camera* eye = Eye(background);
    Cube({0.0f, 0.0f, 8.0f}, Material::Unlit(red), 0, {2.3f, 2.3f, 1.0f});
    renderer->AddOverlay(&column);

    // Pixels along the middle row that are neither the cube's red nor the background: the edges.
    const auto smeared = [&](const Image& image) {
        int n = 0;
        const int y = image.height / 2;
        for (int x = 0; x < image.width; ++x) {
            if (x >= column.x - 1 && x <= column.x + 1) continue;
            const Rgb c = At(image, static_cast<float>(x), static_cast<float>(y));
            const Rgb b = Expected(background), r = Expected(red);
            const auto near = [&](const Rgb& w) { return std::abs(c.r - w.r) + std::abs(c.g - w.g) + std::abs(c.b - w.b) <= 12; };
            if (!near(b) && !near(r)) ++n;
        }
        return n;
    };
    struct Result {
        int edges;
        glm::ivec2 buffer;
    };
    std::vector<Result> results;
    const glm::ivec2 full = window->DrawableSize();
    column.x = full.x / 8;
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        RenderResolution::ResizeBuffers(scale, scale);
        const Image& image = Frame();
        results.push_back({smeared(image), backend->CameraBufferSize()});
        // Not blank: the cube and the sky are where the full-size camera puts them.
        ExpectColor(image, eye->WorldToScreenPoint({0.0f, 0.0f, 7.5f}), Expected(red), 2);
        ExpectColor(image, {full.x * 0.9f, full.y * 0.5f, 0}, Expected(background), 2);
        // The overlay's column is exactly one pixel wide, at full strength.
        const float y = full.y * 0.25f;
        ExpectColor(image, {static_cast<float>(column.x), y, 0}, {255, 255, 255}, 0);
        ExpectColor(image, {static_cast<float>(column.x - 1), y, 0}, Expected(background), 2);
        ExpectColor(image, {static_cast<float>(column.x + 1), y, 0}, Expected(background), 2);
    }
    renderer->RemoveOverlay(&column);
    EXPECT_EQ(results[0].buffer, full);
    EXPECT_EQ(results[1].buffer, (glm::ivec2{(full.x + 1) / 2, (full.y + 1) / 2}));
    EXPECT_LE(results[0].edges, 2);  // multisampling: at most one blended pixel per edge
    EXPECT_GE(results[1].edges, 4);  // bilinear upscaling: two per edge at least
}

}  // namespace
