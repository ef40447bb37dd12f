/*
 * Builds a demo room wholly in code: coloured primitives are composed into meshes, the meshes are
 * placed as objects in the given world, and small components animate some of them. Most motion is
 * worked out afresh from the running clock, so those components keep no state that could drift;
 * the look control and the particle timer do carry state between updates. Components are
 * configured through public fields straight after they are added, so their setup must be finished
 * before the first update. A layer splits the view between two cameras, one for the room and one
 * for the first-person leg and gun.
 */
#include "engine/render/DevGallery.h"

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Rotation.h"
#include "engine/math/Scalar.h"
#include "engine/render/Camera.h"
#include "engine/render/LegMesh.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"

#include <glm/geometric.hpp>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace engine::render {
namespace {

using math::Color;
using math::Quaternion;
using math::Vector3;

// --- Building blocks ---------------------------------------------------------------------------

Primitive Box(const Vector3& size, const Vector3& at, const Color& color, const Quaternion& r = math::Identity()) {
    Primitive p;
    p.type = PrimitiveType::Box;
    p.size = size;
    p.position = at;
    p.rotation = r;
    p.color = color;
    return p;
}

// The radius at the top comes after the rotation, so a caller that wants a taper must also pass
// segments and a rotation, as the lamp shade does with Identity and 0.12.
Primitive Cylinder(float radius, float height, const Vector3& at, const Color& color, int segments = 14,
                   const Quaternion& r = math::Identity(), float top = -1.0f) {
    Primitive p;
    p.type = PrimitiveType::Cylinder;
    p.radius = radius;
    p.topRadius = top;
    p.height = height;
    p.position = at;
    p.rotation = r;
    p.color = color;
    p.segments = segments;
    return p;
}

Primitive Ball(float radius, const Vector3& at, const Color& color, int segments = 12, int rings = 8) {
    Primitive p;
    p.type = PrimitiveType::Sphere;
    p.radius = radius;
    p.position = at;
    p.color = color;
    p.segments = segments;
    p.rings = rings;
    return p;
}

// Scales the colour channels and leaves alpha alone, so a shaded part stays as opaque as its
// source. Nothing is clamped: k below 1 darkens, and k above 1 could push a channel past 1.
Color Shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// The pose is local to the parent, or the world pose when the parent is null. Mesh and material
// are shared pointers, so one crate or wall mesh can serve several objects, and changing a shared
// material changes all its users.
Object* Place(World& w, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
              const Vector3& at, const Quaternion& r = math::Identity(), Transform* parent = nullptr, int layer = 0) {
    Object* o = w.CreateObject(name, parent);
    o->GetTransform().SetLocalPose(at, r);
    o->SetLayer(layer);
    o->AddComponent<MeshFilter>(std::move(mesh));
    o->AddComponent<MeshRenderer>()->material = std::move(material);
    return o;
}

// A key-framed curve, eased between keys (phase in [0, 1]).
float Curve(const std::vector<std::array<float, 2>>& keys, float phase) {
    // Finds the first segment whose end key reaches the phase and blends with smoothstep, which is
    // flat at both ends, so the motion eases through the keys. For the hip at phase 0.35, between
    // 28 at 0.25 and -105 at 0.45, t is 0.5 and the result is -38.5. Keys must be in ascending
    // order and start at or before the smallest phase passed in.
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        const auto& a = keys[i];
        const auto& b = keys[i + 1];
        if (phase <= b[0]) {
            float t = (phase - a[0]) / (b[0] - a[0]);
            t = t * t * (3.0f - 2.0f * t);
            return a[1] + (b[1] - a[1]) * t;
        }
    }
    // Reached when the phase lies past the last key, which holds its value. The list must not be
    // empty.
    return keys.back()[1];
}

// --- Little behaviours of the gallery ----------------------------------------------------------

// Drives a three-bone leg rig through a kick, over and over.
class GalleryKick final : public Component {
public:
    // Thigh, shin and foot, in that order. All three must be set before the first update, which
    // uses them unchecked.
    std::array<Transform*, 3> bones{};
    float period = 1.6f;
    float offset = 0.0f;
    float amplitude = 1.0f;

    void OnUpdate() override {
        // The offset shifts where in the cycle a leg starts, so two legs need not kick in step.
        // With period 1.6 and offset -0.2, the time 1.0 gives 0.8 / 1.6 = 0.5. The period must not
        // be zero.
        const float phase = math::Repeat(Time::Now() + offset, period) / period;
        // Pairs of phase and degrees. In all three tables the first and last values match (10, 6
        // and 0), so the cycle wraps without a jump; keep that when editing. The leg is swung out
        // and nearly straight from 0.45 to 0.62, where the hip is near -100 and the knee stays at
        // 4.
        static const std::vector<std::array<float, 2>> hip{{0.0f, 10.0f}, {0.25f, 28.0f}, {0.45f, -105.0f},
                                                           {0.62f, -100.0f}, {1.0f, 10.0f}};
        static const std::vector<std::array<float, 2>> knee{{0.0f, 6.0f}, {0.25f, 85.0f}, {0.45f, 4.0f},
                                                            {0.62f, 4.0f}, {0.82f, 45.0f}, {1.0f, 6.0f}};
        static const std::vector<std::array<float, 2>> ankle{{0.0f, 0.0f}, {0.25f, 30.0f}, {0.45f, 55.0f},
                                                             {0.62f, 50.0f}, {1.0f, 0.0f}};
        // Amplitude scales the whole angle, resting pose included: at 0.7 the hip runs from 7 at
        // the start of the cycle to -73.5 at the peak.
        bones[0]->SetLocalRotation(math::Euler(Curve(hip, phase) * amplitude, 0.0f, 0.0f));
        bones[1]->SetLocalRotation(math::Euler(Curve(knee, phase) * amplitude, 0.0f, 0.0f));
        bones[2]->SetLocalRotation(math::Euler(Curve(ankle, phase) * amplitude, 0.0f, 0.0f));
    }
};

// Plays a particle system every period seconds, the first time at `first`.
class GalleryPulse final : public Component {
public:
    // Set by the builder after the component is added; it must be valid by the time the first
    // pulse is due.
    ParticleSystem* system = nullptr;
    float first = 0.9f;
    float period = 1.2f;

    void OnUpdate() override {
        // The start time is picked up here rather than at construction, so that a value assigned
        // to first after AddComponent still counts.
        if (_next < 0.0f) _next = first;
        if (Time::Now() < _next) return;
        system->Play();
        // Steps from the planned time, not from now, so late frames do not stretch the rhythm:
        // 0.55 and 1.5 give 0.55, 2.05, 3.55. After a long stall it plays once per update until
        // the plan has caught up.
        _next += period;
    }

private:
    // Negative means that no pulse has been planned yet.
    float _next = -1.0f;
};

// Flies round a circle, bobbing; with a trail it draws a streak.
class GalleryOrbit final : public Component {
public:
    // In world space, because the update writes the world position and ignores where the object
    // was placed.
    Vector3 centre{0.0f};
    float radius = 1.0f;
    float speed = 2.0f;  // radians per second

    void OnUpdate() override {
        const float a = Time::Now() * speed;
        // The bob runs at twice the angle, so the object rises and falls twice per lap. At speed
        // 2.4 a lap takes about 2.6 seconds.
        GetTransform().SetPosition(centre + Vector3(std::cos(a) * radius, 0.35f * std::sin(a * 2.0f), std::sin(a) * radius));
    }
};

// Turns an object about the vertical with a fixed 20 degree tilt while it bobs 0.06 either way. At
// 60 degrees per second a full turn takes 6 seconds.
class GallerySpin final : public Component {
public:
    float degreesPerSecond = 60.0f;
    // The local resting position. Each update overwrites the position the object was placed at, so
    // this must repeat it or the object jumps to the origin.
    Vector3 base{0.0f};

    void OnUpdate() override {
        const float t = Time::Now();
        GetTransform().SetLocalPose(base + Vector3(0.0f, 0.06f * std::sin(t * 2.0f), 0.0f),
                                    math::Euler(0.0f, t * degreesPerSecond, -20.0f));
    }
};

// Look around by dragging or with the arrow keys, walk with W, A, S, D; drifts gently when idle.
class GalleryLook final : public Component {
public:
    // Both angles are in degrees. They are the source of the view: the update writes the rotation
    // from them and never reads it back from the transform.
    float yaw = 8.0f;
    float pitch = 6.0f;

    void OnUpdate() override {
        // Unscaled time keeps looking and walking at the same pace when game time is slowed or
        // stopped.
        const float dt = Time::UnscaledDelta();
        _idle += dt;
        Vector3 position = GetTransform().Position();
        // Without an input system the controls are skipped, but the clamp, the idle drift and the
        // final pose still run.
        if (const input::InputSystem* in = input::InputSystem::Current()) {
            // Takes the first active pointer and stops, so two fingers do not turn the view twice
            // as fast. A pointer released this frame still counts, which keeps the last bit of a
            // drag.
            for (const input::Pointer& p : in->Tracker().Pointers())
                if (p.pressed || p.releasedThisFrame) {
                    yaw += p.delta.x * 0.15f;
                    pitch -= p.delta.y * 0.15f;
                    _idle = 0.0f;
                    break;
                }
            const input::Keyboard& k = in->Keys();
            const float turn = 90.0f * dt;
            if (k.Held(input::Key::Left)) yaw -= turn;
            if (k.Held(input::Key::Right)) yaw += turn;
            if (k.Held(input::Key::Up)) pitch -= turn;
            if (k.Held(input::Key::Down)) pitch += turn;
            Vector3 walk(0.0f);
            if (k.Held(input::Key::W)) walk.z += 1.0f;
            if (k.Held(input::Key::S)) walk.z -= 1.0f;
            if (k.Held(input::Key::D)) walk.x += 1.0f;
            if (k.Held(input::Key::A)) walk.x -= 1.0f;
            if (k.AnyHeld()) _idle = 0.0f;
            // Opposite keys cancel to a zero vector, which normalize would turn into NaN and so
            // spoil the position for good.
            if (walk != Vector3(0.0f)) {
                // Uses yaw without pitch, so walking stays level when looking up or down.
                // Normalizing keeps diagonal steps at the same 3 units per second as straight
                // ones.
                position += math::Euler(0.0f, yaw, 0.0f) * glm::normalize(walk) * (3.0f * dt);
                // The inner walls are at 6 and 8, so this stops the viewer 0.6 short of them and
                // also keeps them out of the doorway. Props do not block the way.
                position.x = math::Clamp(position.x, -5.4f, 5.4f);
                position.z = math::Clamp(position.z, -7.4f, 7.4f);
            }
        }
        // Stops short of straight up and down, where the view would tip over.
        pitch = math::Clamp(pitch, -70.0f, 70.0f);
        // The sine starts from zero at 3 seconds, so the drift begins without a jump, then swings
        // 10 degrees either way in about 21 seconds. It is added to the output and not to yaw, so
        // it leaves no lasting turn behind.
        const float drift = _idle > 3.0f ? 10.0f * std::sin((_idle - 3.0f) * 0.3f) : 0.0f;
        GetTransform().SetPositionAndRotation(position, math::Euler(pitch, yaw + drift, 0.0f));
    }

private:
    // Starts at the drift threshold, so the view begins to sway as soon as the scene opens instead
    // of after 3 seconds.
    float _idle = 3.0f;
};

// --- Meshes ------------------------------------------------------------------------------------

const Color kFloorA{0.86f, 0.84f, 0.79f, 1.0f};
const Color kFloorB{0.80f, 0.78f, 0.73f, 1.0f};
const Color kTeal{0.27f, 0.60f, 0.64f, 1.0f};
const Color kCoral{0.93f, 0.50f, 0.38f, 1.0f};
const Color kCeiling{0.80f, 0.81f, 0.84f, 1.0f};
const Color kTrim{0.24f, 0.26f, 0.30f, 1.0f};
const Color kWood{0.80f, 0.60f, 0.37f, 1.0f};
const Color kWoodDark{0.56f, 0.39f, 0.22f, 1.0f};

// A flat checkerboard at height 0, centred on the origin. The counts are truncated, so a size that
// is not a whole multiple of tile leaves a bare strip on the positive sides. The 12 by 16 floor
// with tile 1 gives 192 quads.
std::shared_ptr<Mesh> Tiles(float width, float depth, float tile) {
    MeshBuilder b;
    const int nx = static_cast<int>(width / tile), nz = static_cast<int>(depth / tile);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nz; ++j) {
            b.SetColor((i + j) % 2 ? kFloorA : kFloorB);
            const float x0 = -width * 0.5f + static_cast<float>(i) * tile, z0 = -depth * 0.5f + static_cast<float>(j) * tile;
            // The corners run so that the right-hand rule gives a normal along +y; reversing them
            // would turn the floor over.
            b.AddQuad({x0, 0, z0}, {x0, 0, z0 + tile}, {x0 + tile, 0, z0 + tile}, {x0 + tile, 0, z0});
        }
    return b.Build("Tiles");
}

std::shared_ptr<Mesh> Crate() {
    std::vector<Primitive> parts{Box({0.92f, 0.92f, 0.92f}, {0, 0, 0}, kWood)};
    const float e = 0.47f, t = 0.09f;
    // Four sign pairs with one beam along each axis make the twelve edges. A beam reaches 0.47 +
    // 0.045 = 0.515 from the centre, past the body's 0.46, so it stands out from the faces.
    for (float a : {-e, e})
        for (float b : {-e, e}) {
            parts.push_back(Box({1.0f, t, t}, {0, a, b}, kWoodDark));
            parts.push_back(Box({t, 1.0f, t}, {a, 0, b}, kWoodDark));
            parts.push_back(Box({t, t, 1.0f}, {a, b, 0}, kWoodDark));
        }
    // The braces on the two faces turn opposite ways, so they lean the same way when each is seen
    // from outside.
    parts.push_back(Box({0.08f, 1.15f, 0.04f}, {0, 0, -0.47f}, kWoodDark, math::Euler(0, 0, 45)));
    parts.push_back(Box({0.08f, 1.15f, 0.04f}, {0, 0, 0.47f}, kWoodDark, math::Euler(0, 0, -45)));
    return MeshBuilder::Compose(parts, "Crate");
}

// The origin is at floor level, so it is placed at height 0. The runners fill 0 to 0.1 and the
// slats rest on them from 0.1 to 0.13, with gaps of 0.05.
std::shared_ptr<Mesh> Pallet() {
    std::vector<Primitive> parts;
    for (float z : {-0.5f, 0.0f, 0.5f}) parts.push_back(Box({1.2f, 0.1f, 0.12f}, {0, 0.05f, z}, kWoodDark));
    for (int i = 0; i < 6; ++i)
        parts.push_back(Box({0.15f, 0.03f, 1.2f}, {-0.5f + 0.2f * static_cast<float>(i), 0.115f, 0}, kWood));
    return MeshBuilder::Compose(parts, "Pallet");
}

// The origin is at mid-height, so an upright barrel is placed at 0.45. The hoops are 0.015 wider
// than the body and the lid rises 0.015 above it, which keeps their surfaces from coinciding.
std::shared_ptr<Mesh> Barrel(const Color& c) {
    return MeshBuilder::Compose({Cylinder(0.3f, 0.9f, {0, 0, 0}, c, 14),
                                 Cylinder(0.315f, 0.05f, {0, -0.28f, 0}, Shade(c, 0.7f), 14),
                                 Cylinder(0.315f, 0.05f, {0, 0.28f, 0}, Shade(c, 0.7f), 14),
                                 Cylinder(0.26f, 0.02f, {0, 0.455f, 0}, Shade(c, 0.8f), 14)},
                                "Barrel");
}

// An enemy made of boxes, one strong colour per kind, facing +z.
std::shared_ptr<Mesh> Enemy(const Color& c) {
    // The origin is at the feet, so enemies are placed at height 0 and can be scaled without
    // leaving the floor. The eyes reach z = 0.161, just proud of the head's front at 0.15.
    const Color dark = Shade(c, 0.62f), skin{0.96f, 0.80f, 0.66f, 1.0f};
    const Color eye{0.08f, 0.08f, 0.1f, 1.0f};
    return MeshBuilder::Compose(
        {Box({0.2f, 0.8f, 0.22f}, {-0.13f, 0.42f, 0}, dark), Box({0.2f, 0.8f, 0.22f}, {0.13f, 0.42f, 0}, dark),
         Box({0.56f, 0.62f, 0.32f}, {0, 1.14f, 0}, c), Box({0.16f, 0.6f, 0.18f}, {-0.38f, 1.12f, 0.02f}, c),
         Box({0.16f, 0.6f, 0.18f}, {0.38f, 1.12f, 0.02f}, c), Box({0.15f, 0.15f, 0.17f}, {-0.38f, 0.75f, 0.02f}, skin),
         Box({0.15f, 0.15f, 0.17f}, {0.38f, 0.75f, 0.02f}, skin), Box({0.3f, 0.3f, 0.3f}, {0, 1.62f, 0}, skin),
         Box({0.06f, 0.06f, 0.02f}, {-0.07f, 1.65f, 0.151f}, eye), Box({0.06f, 0.06f, 0.02f}, {0.07f, 1.65f, 0.151f}, eye),
         Box({0.32f, 0.08f, 0.32f}, {0, 1.80f, 0}, dark)},
        "Enemy");
}

std::shared_ptr<Mesh> Gun() {
    const Color body{0.30f, 0.30f, 0.34f, 1.0f}, warm{0.95f, 0.55f, 0.15f, 1.0f}, grip{0.45f, 0.28f, 0.16f, 1.0f};
    // Turns a cylinder's upright axis to lie along z, the way the gun points.
    const Quaternion along = math::Euler(90, 0, 0);
    return MeshBuilder::Compose({Box({0.07f, 0.09f, 0.30f}, {0, 0, 0}, body),
                                 Cylinder(0.022f, 0.2f, {0, 0.015f, 0.24f}, Shade(body, 0.8f), 10, along),
                                 Box({0.072f, 0.025f, 0.22f}, {0, 0.055f, 0.0f}, warm),
                                 Box({0.06f, 0.15f, 0.075f}, {0, -0.1f, -0.09f}, grip, math::Euler(-15, 0, 0)),
                                 Box({0.04f, 0.05f, 0.06f}, {0, -0.05f, 0.03f}, Shade(body, 0.7f))},
                                "Gun");
}

// Builds root, thigh, shin and foot as a chain, with the skinned model beside the thigh under the
// root. The pose is local to the parent, and the returned root carries the kick, so moving or
// scaling it takes the whole leg along.
Object* Leg(World& w, const char* name, const Vector3& at, const Quaternion& r, Transform* parent, int layer,
            std::shared_ptr<Material> material, float period, float offset, float amplitude) {
    const LegRig rig = LegMesh::Build();
    Object* root = w.CreateObject(name, parent);
    root->GetTransform().SetLocalPose(at, r);
    root->SetLayer(layer);
    Object* thigh = w.CreateObject("Thigh", &root->GetTransform());
    Object* shin = w.CreateObject("Shin", &thigh->GetTransform());
    Object* foot = w.CreateObject("Foot", &shin->GetTransform());
    // Each offset is relative to the bone above, so the parent chain must exist in this order for
    // the joints to land in place.
    thigh->GetTransform().SetLocalPosition(rig.boneLocalPositions[0]);
    shin->GetTransform().SetLocalPosition(rig.boneLocalPositions[1]);
    foot->GetTransform().SetLocalPosition(rig.boneLocalPositions[2]);
    Object* model = w.CreateObject("LegModel", &root->GetTransform());
    // The layer goes on the object that draws; the bones carry no renderer and keep their default
    // layer.
    model->SetLayer(layer);
    auto* skin = model->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = rig.mesh;
    skin->material = std::move(material);
    // The same thigh, shin, foot order as the rig's position list. Swapping entries would bend the
    // wrong part of the mesh.
    skin->SetBones({&thigh->GetTransform(), &shin->GetTransform(), &foot->GetTransform()});
    skin->SetRootBone(&thigh->GetTransform());
    // A fixed box written by hand. If the leg shape or the kick curves grow, it has to grow with
    // them.
    skin->localBounds = {Vector3(0.0f, -0.5f, 0.1f), Vector3(0.6f, 0.7f, 0.6f)};
    auto* kick = root->AddComponent<GalleryKick>();
    kick->bones = {&thigh->GetTransform(), &shin->GetTransform(), &foot->GetTransform()};
    kick->period = period;
    kick->offset = offset;
    kick->amplitude = amplitude;
    return root;
}

}  // namespace

void BuildDevGallery(World& w) {
    // White, because the colours are in the primitives. One material therefore covers nearly the
    // whole room, and a change to it shows everywhere.
    auto lit = Material::Lit(Color::White(), "GalleryLit");
    auto glow = Material::Unlit(Color::White(), "GalleryGlow");
    // A separate material so that fog can be switched off for the held gun and leg without
    // clearing it from the room.
    auto overlay = Material::Lit(Color::White(), "GalleryOverlay");
    overlay->fog = false;
    auto glass = Material::Lit({0.70f, 0.88f, 1.0f, 0.32f}, "GalleryGlass");
    glass->blend = Blend::Alpha;

    // Scene look: one sun through the ceiling lights, soft ambient, hazy distance.
    Object* env = w.CreateObject("Environment");
    auto* settings = env->AddComponent<RenderSettings>();
    settings->ambientLight = {0.56f, 0.58f, 0.66f, 1.0f};
    settings->fog = true;
    settings->fogColor = {0.74f, 0.80f, 0.88f, 1.0f};
    settings->fogStartDistance = 9.0f;
    // From the starting point at z = -6, the corridor's far end at 32.2 is 38.2 away, just past
    // this distance, so its open end is lost in the haze.
    settings->fogEndDistance = 38.0f;
    Object* sun = w.CreateObject("Sun");
    sun->GetTransform().SetRotation(math::Euler(48.0f, 28.0f, 0.0f));
    auto* light = sun->AddComponent<Light>();
    light->color = {1.0f, 0.95f, 0.86f, 1.0f};
    light->intensity = 0.58f;

    // The room: 12 m × 16 m, 3.5 m high, a doorway in the far wall onto a long corridor.
    const float H = 3.5f;
    Place(w, "Floor", Tiles(12.0f, 16.0f, 1.0f), lit, {0, 0, 0});
    // The ceiling only ever faces away from the sun; unlit, it keeps the pale tone of a lit room.
    Place(w, "Ceiling", MeshBuilder::Compose({Box({12.0f, 0.1f, 16.0f}, {0, 0, 0}, kCeiling)}, "Ceiling"), glow,
          {0, H + 0.05f, 0});
    // Heights are written from the floor as -H / 2 plus the height, since the mesh is centred.
    // Each layer has its own thickness (0.2, 0.23, 0.24, 0.25), so no two faces share a plane and
    // flicker. It is symmetrical, so both sides can use it.
    auto sideWall = MeshBuilder::Compose({Box({0.2f, H, 16.0f}, {0, 0, 0}, kTeal),
                                          Box({0.24f, 0.16f, 16.0f}, {0, -H * 0.5f + 0.08f, 0}, kTrim),
                                          Box({0.23f, 0.9f, 16.0f}, {0, -H * 0.5f + 0.16f + 0.45f, 0}, Shade(kTeal, 0.78f)),
                                          Box({0.25f, 0.06f, 16.0f}, {0, -H * 0.5f + 1.09f, 0}, kTrim)},
                                         "SideWall");
    Place(w, "WallLeft", sideWall, lit, {-6.1f, H * 0.5f, 0});
    Place(w, "WallRight", sideWall, lit, {6.1f, H * 0.5f, 0});
    Place(w, "WallNear", MeshBuilder::Compose({Box({12.4f, H, 0.2f}, {0, 0, 0}, kTeal)}, "NearWall"), lit,
          {0, H * 0.5f, -8.1f});
    // Far wall around a doorway 1.4 m wide and 2.4 m high at x = 1.5.
    const float doorX = 1.5f, doorW = 1.4f, doorH = 2.4f;
    // The widths come to 6.8 and 3.8, which with the 1.4 doorway fill the 12 unit wall and leave
    // the opening from x = 0.8 to 2.2. The piece above the door is 1.1 high.
    const float leftW = 6.0f + doorX - doorW * 0.5f, rightW = 6.0f - doorX - doorW * 0.5f;
    Place(w, "WallFar",
          MeshBuilder::Compose({Box({leftW, H, 0.2f}, {-6.0f + leftW * 0.5f, 0, 0}, kCoral),
                                Box({rightW, H, 0.2f}, {6.0f - rightW * 0.5f, 0, 0}, kCoral),
                                Box({doorW, H - doorH, 0.2f}, {doorX, doorH + (H - doorH) * 0.5f - H * 0.5f, 0}, kCoral),
                                Box({12.0f, 0.16f, 0.24f}, {0, -H * 0.5f + 0.08f, 0}, kTrim),
                                Box({doorW + 0.2f, 0.12f, 0.3f}, {doorX, doorH - H * 0.5f + 0.06f, 0}, kTrim)},
                               "FarWall"),
          lit, {0, H * 0.5f, 8.1f});
    // Corridor beyond the door, fading into the haze.
    const Color corridor{0.55f, 0.70f, 0.45f, 1.0f};
    // Centred at 20.2 and 24 long, it starts at 8.2, exactly on the outer face of the far wall,
    // and its floor is level with the room's.
    Place(w, "Corridor",
          MeshBuilder::Compose({Box({3.0f, 0.1f, 24.0f}, {0, -0.05f, 0}, kFloorB),
                                Box({0.2f, 2.6f, 24.0f}, {-1.6f, 1.3f, 0}, corridor),
                                Box({0.2f, 2.6f, 24.0f}, {1.6f, 1.3f, 0}, corridor),
                                Box({3.4f, 0.1f, 24.0f}, {0, 2.65f, 0}, kCeiling)},
                               "Corridor"),
          lit, {doorX, 0, 20.2f});
    // Ceiling light panels.
    auto panel = MeshBuilder::Compose({Box({1.6f, 0.04f, 0.5f}, {0, 0, 0}, {1.0f, 0.98f, 0.9f, 1.0f})}, "LightPanel");
    for (float x : {-3.0f, 3.0f})
        for (float z : {-4.0f, 0.0f, 4.0f}) Place(w, "LightPanel", panel, glow, {x, H - 0.02f, z});

    // Props.
    auto crate = Crate();
    Place(w, "Crate", crate, lit, {-4.2f, 0.5f, 3.2f}, math::Euler(0, 8, 0));
    Place(w, "Crate", crate, lit, {-4.4f, 0.5f, 4.4f}, math::Euler(0, -6, 0));
    // Rests on the two crates below, midway between them in z.
    Place(w, "Crate", crate, lit, {-4.3f, 1.5f, 3.8f}, math::Euler(0, 30, 0));
    Place(w, "Crate", crate, lit, {4.6f, 0.5f, -2.0f}, math::Euler(0, 20, 0));
    Place(w, "Pallet", Pallet(), lit, {-4.0f, 0.0f, 0.4f}, math::Euler(0, 12, 0));
    auto blue = Barrel({0.22f, 0.42f, 0.78f, 1.0f});
    Place(w, "Barrel", blue, lit, {4.4f, 0.45f, 5.2f});
    Place(w, "Barrel", blue, lit, {4.9f, 0.45f, 4.4f});
    // Rolled 90 degrees onto its side, so its height is the body radius instead of half its
    // length.
    Place(w, "Barrel", Barrel({0.85f, 0.72f, 0.2f, 1.0f}), lit, {3.6f, 0.3f, 3.2f}, math::Euler(0, 35, 90));
    Place(w, "Ramp", MeshBuilder::Compose({[] {
                                              Primitive p;
                                              p.type = PrimitiveType::Wedge;
                                              p.size = {1.8f, 0.8f, 2.4f};
                                              p.color = {0.96f, 0.76f, 0.26f, 1.0f};
                                              return p;
                                          }()},
                                          "Ramp"),
          lit, {3.0f, 0.4f, 6.7f}, math::Euler(0, 90, 0));
    auto pillar = MeshBuilder::Compose({Cylinder(0.2f, H, {0, 0, 0}, {0.93f, 0.92f, 0.9f, 1.0f}, 10),
                                        Box({0.56f, 0.2f, 0.56f}, {0, -H * 0.5f + 0.1f, 0}, kTrim)},
                                       "Pillar");
    Place(w, "Pillar", pillar, lit, {doorX - 1.35f, H * 0.5f, 7.55f});
    Place(w, "Pillar", pillar, lit, {doorX + 1.35f, H * 0.5f, 7.55f});
    // A lamp on a stand; an orb circles it trailing a streak.
    Place(w, "Lamp",
          MeshBuilder::Compose({Cylinder(0.25f, 0.06f, {0, 0.03f, 0}, kTrim, 12),
                                Cylinder(0.03f, 1.1f, {0, 0.6f, 0}, kTrim, 8),
                                Cylinder(0.26f, 0.3f, {0, 1.25f, 0}, {0.98f, 0.55f, 0.3f, 1.0f}, 12, math::Identity(), 0.12f)},
                               "Lamp"),
          lit, {0.6f, 0.0f, 6.2f});
    // A separate object because it needs the unlit material. It reaches down to 1.02 while the
    // shade ends at 1.10, so it shows below the rim.
    Place(w, "LampBulb", MeshBuilder::Compose({Ball(0.1f, {0, 0, 0}, {1.0f, 0.95f, 0.7f, 1.0f})}, "Bulb"), glow,
          {0.6f, 1.12f, 6.2f});
    // The position given here lasts until the first update, when the orbit takes over.
    Object* orb = Place(w, "Orb", MeshBuilder::Compose({Ball(0.07f, {0, 0, 0}, {0.4f, 1.0f, 0.9f, 1.0f}, 10, 6)}, "Orb"),
                        glow, {0, 1.3f, 6.2f});
    auto* orbit = orb->AddComponent<GalleryOrbit>();
    orbit->centre = {0.6f, 1.4f, 6.2f};
    orbit->radius = 1.1f;
    orbit->speed = 2.4f;
    auto* trail = orb->AddComponent<TrailRenderer>();
    trail->time = 0.6f;
    trail->startWidth = 0.09f;
    trail->startColor = {0.4f, 1.0f, 0.9f, 0.9f};
    trail->endColor = {0.2f, 0.6f, 1.0f, 0.0f};
    trail->minVertexDistance = 0.05f;

    // Glass pane in a frame.
    Place(w, "GlassFrame",
          MeshBuilder::Compose({Box({0.08f, 2.2f, 0.08f}, {-1.0f, 1.1f, 0}, kTrim), Box({0.08f, 2.2f, 0.08f}, {1.0f, 1.1f, 0}, kTrim),
                                Box({2.08f, 0.08f, 0.08f}, {0, 2.2f, 0}, kTrim), Box({2.08f, 0.12f, 0.12f}, {0, 0.06f, 0}, kTrim)},
                               "GlassFrame"),
          lit, {4.1f, 0.0f, 1.2f}, math::Euler(0, 25, 0));
    // The pane is 1.92 wide, exactly the gap between the posts. It is its own object for the sake
    // of the blended material, so its x, z and rotation must be kept equal to the frame's.
    Place(w, "Glass", MeshBuilder::Compose({Box({1.92f, 2.05f, 0.02f}, {0, 0, 0}, Color::White())}, "Glass"), glass,
          {4.1f, 1.15f, 1.2f}, math::Euler(0, 25, 0));

    // A hazard-striped panel on the left wall.
    {
        // The stripes are thicker than the board and shifted by 0.005, so they stand 0.01 proud on
        // the side facing the room and stay flush at the back.
        std::vector<Primitive> stripes{Box({0.04f, 1.0f, 1.8f}, {0, 0, 0}, kTrim)};
        for (int i = 0; i < 6; ++i)
            stripes.push_back(Box({0.05f, 0.16f, 1.3f}, {0.005f, -0.36f + 0.145f * static_cast<float>(i), 0},
                                  i % 2 ? Color{0.12f, 0.12f, 0.14f, 1.0f} : Color{0.98f, 0.80f, 0.15f, 1.0f},
                                  math::Euler(35, 0, 0)));
        Place(w, "HazardPanel", MeshBuilder::Compose(stripes, "HazardPanel"), lit, {-5.97f, 2.1f, 1.2f});
    }

    // Enemies: a red grunt and a green brute in the room, a purple gunner down the corridor.
    Place(w, "Grunt", Enemy({0.86f, 0.22f, 0.20f, 1.0f}), lit, {-1.0f, 0.0f, 4.6f}, math::Euler(0, 200, 0));
    Place(w, "Gunner", Enemy({0.56f, 0.30f, 0.82f, 1.0f}), lit, {doorX + 0.3f, 0.0f, 15.0f}, math::Euler(0, 170, 0));
    Object* brute = Place(w, "Brute", Enemy({0.30f, 0.66f, 0.28f, 1.0f}), lit, {-3.1f, 0.0f, 6.6f}, math::Euler(0, 150, 0));
    brute->GetTransform().SetLocalScale({1.25f, 1.1f, 1.25f});

    // The skinned leg hanging from a display hip, kicking across the view.
    const LegShape legShape;
    const Color trousers = legShape.trousers;
    Object* display = Leg(w, "DisplayLeg", {-2.7f, 1.8f, -0.6f}, math::Euler(0, 90, 0), nullptr, 0, lit, 2.4f, 0.3f, 0.7f);
    // Scaling the root also scales the bones and the stand parented to it. The stand's offset of
    // -1.2 becomes -1.8, which cancels the root's height and puts its base on the floor.
    display->GetTransform().SetLocalScale(Vector3(1.5f));
    Place(w, "LegStand",
          MeshBuilder::Compose({Box({0.6f, 0.06f, 0.6f}, {0, 0.03f, 0}, kTrim), Box({0.05f, 1.3f, 0.05f}, {0, 0.68f, -0.26f}, kTrim),
                                Box({0.3f, 0.05f, 0.05f}, {0, 1.3f, -0.26f}, kTrim),
                                Box({0.26f, 0.2f, 0.24f}, {0, 1.26f, 0}, trousers),
                                Box({0.28f, 0.05f, 0.26f}, {0, 1.385f, 0}, {0.25f, 0.18f, 0.12f, 1.0f})},
                               "LegStand"),
          lit, {0.0f, -1.2f, 0.0f}, math::Identity(), &display->GetTransform());

    // Sparks bursting off the crates now and then.
    Object* sparks = w.CreateObject("Sparks");
    sparks->GetTransform().SetPositionAndRotation({-3.5f, 1.0f, 2.4f}, math::Euler(-55, 140, 0));
    auto* spark = sparks->AddComponent<ParticleSystem>();
    // Particles live at most 0.9 seconds and bursts are 1.5 apart, so normally one burst of 40 is
    // alive, well under the cap of 120.
    spark->burstCount = 40;
    spark->maxParticles = 120;
    spark->coneAngle = 50.0f;
    spark->startSpeedMin = 2.0f;
    spark->startSpeedMax = 4.5f;
    spark->lifetimeMin = 0.5f;
    spark->lifetimeMax = 0.9f;
    spark->sizeMin = 0.08f;
    spark->sizeMax = 0.16f;
    spark->material = Material::Unlit(Color::White(), "Sparks");
    // Blending is needed for the soft dot's edges and for the fade to zero alpha in endColor.
    spark->material->blend = Blend::Alpha;
    spark->material->texture = Texture::SoftDot();
    spark->gravityModifier = 1.0f;
    spark->startColor = {1.0f, 0.85f, 0.35f, 1.0f};
    spark->endColor = {1.0f, 0.3f, 0.05f, 0.0f};
    auto* sparkPulse = sparks->AddComponent<GalleryPulse>();
    sparkPulse->system = spark;
    sparkPulse->first = 0.55f;
    sparkPulse->period = 1.5f;

    // The viewer: the world camera, and the overlay camera for the first-person leg and gun.
    Object* eye = w.CreateObject("Main Camera");
    eye->SetTag("MainCamera");
    eye->GetTransform().SetPosition({0.0f, 1.6f, -6.0f});
    auto* camera = eye->AddComponent<Camera>();
    camera->fieldOfView = 62.0f;
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = 80.0f;
    // Leaves out the weapon layer, which the second camera draws; without this the gun and leg
    // would appear in both passes.
    camera->cullingMask = kEverything & ~LayerBit(kGalleryWeaponLayer);
    // Matching the fog colour lets fully fogged surfaces merge with the empty background without a
    // visible edge.
    camera->backgroundColor = settings->fogColor;
    eye->AddComponent<GalleryLook>();

    // A child of the main camera with no offset, so it follows the look control and everything
    // under it stays fixed in view.
    Object* fp = w.CreateObject("FirstPersonCamera", &eye->GetTransform());
    auto* overlayCamera = fp->AddComponent<Camera>();
    overlayCamera->depth = 1.0f;
    // Keeps the room's picture but drops its depth, so nearby walls cannot cut into the gun or
    // leg. This relies on the camera drawing after the main one, hence the higher depth.
    overlayCamera->clearFlags = ClearFlags::DepthOnly;
    overlayCamera->cullingMask = LayerBit(kGalleryWeaponLayer);
    overlayCamera->fieldOfView = 62.0f;
    // The gun and leg sit within about half a unit of the eye, so this near plane is closer than
    // the main camera's 0.1.
    overlayCamera->nearClipPlane = 0.03f;
    overlayCamera->farClipPlane = 10.0f;

    // With this period and offset the kick first reaches full stretch at 0.45 * 1.6 + 0.2 = 0.92
    // seconds.
    Leg(w, "FirstPersonLeg", {0.42f, -0.44f, 0.34f}, math::Euler(0, -58, 0), &fp->GetTransform(), kGalleryWeaponLayer,
        overlay, 1.6f, -0.2f, 1.0f);
    Object* gun = Place(w, "FirstPersonGun", Gun(), overlay, {0.3f, -0.26f, 0.55f}, math::Euler(2, -4, 0),
                        &fp->GetTransform(), kGalleryWeaponLayer);
    Object* muzzle = w.CreateObject("Muzzle", &gun->GetTransform());
    muzzle->SetLayer(kGalleryWeaponLayer);
    // On the barrel's axis and just beyond its tip, which ends at z = 0.34.
    muzzle->GetTransform().SetLocalPosition({0.0f, 0.015f, 0.36f});
    auto* flash = muzzle->AddComponent<ParticleSystem>();
    flash->burstCount = 14;
    flash->coneAngle = 18.0f;
    flash->startSpeedMin = 0.6f;
    flash->startSpeedMax = 1.6f;
    // Even the longest-lived particle is gone after 0.14 seconds, far less than the 0.9 between
    // flashes, so bursts do not overlap.
    flash->lifetimeMin = 0.06f;
    flash->lifetimeMax = 0.14f;
    flash->sizeMin = 0.05f;
    flash->sizeMax = 0.11f;
    flash->startColor = {1.0f, 0.92f, 0.55f, 1.0f};
    flash->endColor = {1.0f, 0.45f, 0.1f, 0.0f};
    auto* flashPulse = muzzle->AddComponent<GalleryPulse>();
    flashPulse->system = flash;
    flashPulse->first = 0.95f;
    flashPulse->period = 0.9f;

    // The spinning gun pickup on a pedestal.
    Place(w, "Pedestal",
          MeshBuilder::Compose({Cylinder(0.4f, 0.9f, {0, 0.45f, 0}, {0.42f, 0.46f, 0.52f, 1.0f}, 8),
                                Cylinder(0.45f, 0.06f, {0, 0.93f, 0}, kTrim, 8)},
                               "Pedestal"),
          lit, {2.0f, 0.0f, 2.2f});
    Object* pickup = Place(w, "GunPickup", Gun(), lit, {2.0f, 1.25f, 2.2f});
    // The scale survives the spin, which writes position and rotation alone.
    pickup->GetTransform().SetLocalScale(Vector3(1.8f));
    pickup->AddComponent<GallerySpin>()->base = {2.0f, 1.25f, 2.2f};
}

// Hands over the builder function itself; no objects are created at registration.
void RegisterDevGallery(SceneManager& scenes) { scenes.Register(kDevGalleryScene, BuildDevGallery); }

}  // namespace engine::render
