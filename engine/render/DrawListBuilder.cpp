/*
 * Fills a DrawList for one camera, either from the live components in a RenderRegistry (Build) or
 * from a given set of renderers for warm-up (BuildPreparation). Build first derives the camera's
 * view, because the frustum, the sort distances and the sprite geometry all read it back from the
 * list. Meshes and skinned meshes pass a layer and a frustum test and become DrawItems; trails and
 * particles pass only layer and playing tests and append world-space triangles to one shared
 * vertex array. Sorting comes last, once everything has been appended. The list holds raw pointers
 * to renderers, meshes and materials, so those and this builder must stay alive while the list is
 * in use.
 */
#include "engine/render/DrawListBuilder.h"

#include "engine/core/Object.h"
#include "engine/math/Scalar.h"
#include "engine/render/Culling.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Skinning.h"
#include "engine/render/TrailRenderer.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/matrix.hpp>

#include <algorithm>

namespace engine::render {
namespace {

// Does not clamp t; both callers pass a value already clamped to 0..1.
math::Color Mix(const math::Color& a, const math::Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Packs the sort key as 1 bit skinned, 23 bits material, 40 bits mesh, from high to low. An
// unskinned item with material 3 and mesh 5 gets 0x0000030000000005. Sorting by it puts unskinned
// items first, then keeps equal materials together and equal meshes together within them, so the
// backend changes program and uniforms less often. Ids are cut to their low bits; a clash would
// affect only the grouping, as the item carries its real pointers.
std::uint64_t OpaqueKey(bool skinned, const Material& m, const Mesh& mesh) {
    return (static_cast<std::uint64_t>(skinned) << 63) | ((m.Id() & 0x7fffffu) << 40) | (mesh.Id() & 0xffffffffffu);
}

// A negative determinant means an odd number of axes is flipped: scale (−1, 1, 1) gives −1 and is
// mirrored, (−1, −1, 1) gives +1 and is just a rotation.
bool Mirrored(const glm::mat4& m) { return glm::determinant(glm::mat3(m)) < 0.0f; }

}  // namespace

DrawListBuilder::DrawListBuilder()
    : _lit(Material::Lit(math::Color::White(), "Default")),
      _trail(Material::Unlit(math::Color::White(), "DefaultTrail")),
      _particle(Material::Unlit(math::Color::White(), "DefaultParticle")) {
    // Alpha blending lets a trail fade out through the alpha of its end colour.
    _trail->blend = Blend::Alpha;
    // Additive blending gives the same sum in whatever order the particles are drawn, which suits
    // AddParticles, as it does not sort them within a system.
    _particle->blend = Blend::Additive;
    _particle->texture = Texture::SoftDot();
}

// Without a live light, hasLight stays false and the backend then scales the light colour to zero,
// leaving ambient alone. Without settings, the defaults of Environment hold: its own ambient and
// no fog.
Environment DrawListBuilder::EnvironmentOf(const RenderRegistry& registry) {
    Environment env;
    if (!registry.lights.Empty()) {
        const Light& light = *registry.lights.Items().front();
        env.hasLight = true;
        env.lightDirection = light.Direction();
        env.lightColor = light.color;
        env.lightIntensity = light.intensity;
    }
    if (!registry.settings.Empty()) {
        const RenderSettings& s = *registry.settings.Items().front();
        env.ambient = s.ambientLight;
        env.fog = s.fog;
        env.fogColor = s.fogColor;
        env.fogStart = s.fogStartDistance;
        env.fogEnd = s.fogEndDistance;
    }
    return env;
}

CameraView DrawListBuilder::ViewOf(const Camera& camera) {
    CameraView v;
    v.view = camera.WorldToCameraMatrix();
    v.projection = camera.ProjectionMatrix();
    v.viewProjection = v.projection * v.view;
    v.position = camera.GetTransform().Position();
    v.forward = camera.GetTransform().Forward();
    v.x = camera.PixelX();
    v.y = camera.PixelY();
    v.width = camera.PixelWidth();
    v.height = camera.PixelHeight();
    v.clear = camera.clearFlags;
    v.background = camera.backgroundColor;
    return v;
}

void DrawListBuilder::Build(const Camera& camera, const RenderRegistry& registry, const Environment& environment,
                            DrawList& out) {
    // Drops the contents but keeps the vectors' capacity, which is what lets a steady frame go
    // without allocating.
    out.Clear();
    out.camera = ViewOf(camera);
    out.environment = environment;
    const Frustum frustum(out.camera.viewProjection);
    const std::uint32_t mask = camera.cullingMask;
    const math::Vector3 eye = out.camera.position;
    const math::Vector3 forward = out.camera.forward;

    for (const MeshRenderer* r : registry.meshRenderers.Items()) {
        if (!(mask & LayerBit(r->Layer()))) continue;
        const Mesh* mesh = r->CurrentMesh();
        if (!mesh || mesh->Indices().empty()) continue;
        const glm::mat4& model = r->GetTransform().LocalToWorld();
        // The world box serves twice: for the frustum test and, through its centre, for the sort
        // distance. An object whose origin lies far from its geometry is therefore still sorted by
        // where it is seen.
        const Bounds bounds = TransformBounds(model, mesh->LocalBounds());
        if (!frustum.Intersects(bounds)) continue;
        // The item stores this address, not a shared pointer, so swapping the renderer's material
        // before the list has been drawn could leave it dangling.
        const Material& material = r->material ? *r->material : *_lit;
        DrawItem item;
        item.renderer = r;
        item.mesh = mesh;
        item.material = &material;
        item.model = model;
        item.distance = glm::dot(bounds.center - eye, forward);
        item.mirrored = Mirrored(model);
        item.key = OpaqueKey(false, material, *mesh);
        (material.blend == Blend::Opaque ? out.opaque : out.transparent).push_back(item);
        out.triangles += mesh->TriangleCount();
    }

    for (const SkinnedMeshRenderer* r : registry.skinnedRenderers.Items()) {
        if (!(mask & LayerBit(r->Layer()))) continue;
        const Mesh* mesh = r->sharedMesh.get();
        if (!mesh || mesh->Indices().empty()) continue;
        const Bounds bounds = r->WorldBounds();
        if (!frustum.Intersects(bounds)) continue;
        const std::size_t offset = out.palettes.size();
        // Makes room for the largest palette before ComputePalette writes through a raw pointer,
        // then trims to the real bone count below. Palettes end up packed: after a first renderer
        // with 20 bones, the next one starts at offset 20. Items keep offsets rather than pointers
        // because a later resize may move the array.
        out.palettes.resize(offset + kMaxBones);
        if (!r->ComputePalette(&out.palettes[offset])) {
            // Gives the reserved room back, so a renderer without a palette leaves neither a gap
            // nor an item.
            out.palettes.resize(offset);
            continue;
        }
        out.palettes.resize(offset + r->BoneCount());
        const Material& material = r->material ? *r->material : *_lit;
        DrawItem item;
        item.renderer = r;
        item.mesh = mesh;
        item.material = &material;
        item.distance = glm::dot(bounds.center - eye, forward);
        item.paletteOffset = static_cast<std::int32_t>(offset);
        item.paletteCount = static_cast<std::int32_t>(r->BoneCount());
        item.key = OpaqueKey(true, material, *mesh);
        (material.blend == Blend::Opaque ? out.opaque : out.transparent).push_back(item);
        out.triangles += mesh->TriangleCount();
    }

    // Trails and particle systems skip the frustum test; their triangles are built even when they
    // lie out of view.
    for (const TrailRenderer* t : registry.trails.Items())
        if (mask & LayerBit(t->Layer())) AddTrail(*t, out);
    for (const ParticleSystem* p : registry.particles.Items())
        if ((mask & LayerBit(p->Layer())) && p->IsPlaying()) AddParticles(*p, out);

    // The order of opaque items does not change the picture in general, since the depth test
    // settles visibility, so they are sorted for few state changes instead of by distance.
    std::sort(out.opaque.begin(), out.opaque.end(), [](const DrawItem& a, const DrawItem& b) { return a.key < b.key; });
    // Blending needs what lies behind to be in the frame already, so the farthest comes first.
    std::sort(out.transparent.begin(), out.transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    // Only the batches move. Each one finds its vertices through firstVertex, so the vertex array
    // can stay in the order it was built.
    std::sort(out.sprites.begin(), out.sprites.end(),
              [](const SpriteBatch& a, const SpriteBatch& b) { return a.distance > b.distance; });
}

// Applies the same material fallbacks and keys as Build, so that the draws use the same programs,
// blend modes and resources as the real frames will.
void DrawListBuilder::BuildPreparation(const Camera& camera, const Environment& environment,
                                       std::span<const Renderer* const> renderers, DrawList& out) {
    out.Clear();
    out.camera = ViewOf(camera);
    out.environment = environment;
    const auto add = [&](const Renderer& r, const Mesh& mesh, bool skinned) {
        const Material& material = r.material ? *r.material : *_lit;
        DrawItem item;
        item.renderer = &r;
        item.mesh = &mesh;
        item.material = &material;
        item.key = OpaqueKey(skinned, material, mesh);
        if (skinned) {
            item.paletteOffset = static_cast<std::int32_t>(out.palettes.size());
            item.paletteCount = static_cast<std::int32_t>(kMaxBones);
            // The item must point at a full set of valid matrices even though nothing is posed;
            // identity leaves the vertices where the mesh has them.
            out.palettes.resize(out.palettes.size() + kMaxBones, glm::mat4(1.0f));
        }
        (material.blend == Blend::Opaque ? out.opaque : out.transparent).push_back(item);
        out.triangles += mesh.TriangleCount();
    };
    const auto addSprite = [&](const Renderer& r, const Material& fallback) {
        SpriteBatch batch;
        batch.renderer = &r;
        batch.material = r.material ? r.material.get() : &fallback;
        batch.firstVertex = static_cast<std::uint32_t>(out.spriteVertices.size());
        batch.vertexCount = 3;
        // All three corners are the same point, one unit ahead of the camera, so the triangle has
        // no area and colours no pixel, yet the draw call and its material still reach the driver.
        for (int i = 0; i < 3; ++i) out.spriteVertices.push_back({out.camera.position + out.camera.forward, 0xffffffffu, {0, 0}});
        out.sprites.push_back(batch);
        out.triangles += 1;
    };
    // The concrete type decides the kind of item. A null pointer or a renderer of another type
    // fails every cast and adds nothing.
    for (const Renderer* r : renderers) {
        if (const auto* m = dynamic_cast<const MeshRenderer*>(r)) {
            if (const Mesh* mesh = m->CurrentMesh(); mesh && !mesh->Indices().empty()) add(*m, *mesh, false);
        } else if (const auto* k = dynamic_cast<const SkinnedMeshRenderer*>(r)) {
            if (k->sharedMesh && !k->sharedMesh->Indices().empty()) add(*k, *k->sharedMesh, true);
        } else if (dynamic_cast<const TrailRenderer*>(r)) {
            addSprite(*r, *_trail);
        } else if (dynamic_cast<const ParticleSystem*>(r)) {
            addSprite(*r, *_particle);
        }
    }
    // Blended items and sprites all keep distance 0 here, so sorting them would achieve nothing.
    std::sort(out.opaque.begin(), out.opaque.end(), [](const DrawItem& a, const DrawItem& b) { return a.key < b.key; });
}

// Builds a ribbon through the trail's points that turns its flat side to the camera. It returns
// early for a time of zero or less, which also keeps the division in ageAt valid.
void DrawListBuilder::AddTrail(const TrailRenderer& trail, DrawList& out) {
    const std::size_t n = trail.PointCount();
    if (n == 0 || trail.time <= 0.0f) return;
    const math::Vector3 head = trail.GetTransform().Position();
    const float now = trail.LastSampleTime();
    // The object may have moved since its last sample. Its present position then becomes an extra
    // last point, so the ribbon reaches the object; within 1e-4 units the point is left out, as it
    // would make a segment of almost no length.
    const bool withHead = glm::distance(trail.PointAt(n - 1).position, head) > 1e-4f;
    const std::size_t count = n + (withHead ? 1 : 0);
    if (count < 2) return;
    const auto pointAt = [&](std::size_t i) { return i < n ? trail.PointAt(i).position : head; };
    const auto ageAt = [&](std::size_t i) {
        const float t = i < n ? trail.PointAt(i).time : now;
        // With a trail time of 0.5 s, a point sampled 0.1 s before the last sample has age 0.2.
        // The added head always has age 0.
        return math::Clamp01((now - t) / trail.time);
    };
    const math::Vector3 eye = out.camera.position;
    // Finds the two border points at point i. The direction runs from the previous to the next
    // point, clamped at both ends, and its cross product with the line to the eye gives the
    // sideways axis. With widths 0.2 at the start and 0 at the end, age 0.25 gives width 0.15, so
    // each border lies 0.075 from the middle.
    const auto edge = [&](std::size_t i, math::Vector3& left, math::Vector3& right, std::uint32_t& rgba) {
        const math::Vector3 p = pointAt(i);
        const math::Vector3 along = pointAt(std::min(i + 1, count - 1)) - pointAt(i > 0 ? i - 1 : 0);
        math::Vector3 side = glm::cross(along, eye - p);
        const float len = glm::length(side);
        // The cross product vanishes when neighbouring points coincide or the trail runs straight
        // at the eye; a fixed axis then avoids dividing by zero.
        side = len > 1e-6f ? side / len : math::Vector3(0.0f, 1.0f, 0.0f);
        const float age = ageAt(i);
        const float half = 0.5f * math::LerpUnclamped(trail.startWidth, trail.endWidth, age);
        left = p - side * half;
        right = p + side * half;
        rgba = PackColor(Mix(trail.startColor, trail.endColor, age));
    };
    SpriteBatch batch;
    batch.renderer = &trail;
    batch.material = trail.material ? trail.material.get() : _trail.get();
    batch.firstVertex = static_cast<std::uint32_t>(out.spriteVertices.size());
    batch.distance = glm::dot(head - eye, out.camera.forward);
    math::Vector3 l0, r0, l1, r1;
    std::uint32_t c0 = 0, c1 = 0;
    edge(0, l0, r0, c0);
    // Each segment starts from the border its predecessor ended on, so the ribbon has no cracks.
    // Three points give two segments, 12 vertices and 4 triangles, with u running 0, 0.5, 1 from
    // the first point to the last.
    for (std::size_t i = 1; i < count; ++i) {
        edge(i, l1, r1, c1);
        const float u0 = static_cast<float>(i - 1) / static_cast<float>(count - 1);
        const float u1 = static_cast<float>(i) / static_cast<float>(count - 1);
        out.spriteVertices.push_back({l0, c0, {u0, 0.0f}});
        out.spriteVertices.push_back({r0, c0, {u0, 1.0f}});
        out.spriteVertices.push_back({r1, c1, {u1, 1.0f}});
        out.spriteVertices.push_back({l0, c0, {u0, 0.0f}});
        out.spriteVertices.push_back({r1, c1, {u1, 1.0f}});
        out.spriteVertices.push_back({l1, c1, {u1, 0.0f}});
        l0 = l1;
        r0 = r1;
        c0 = c1;
    }
    batch.vertexCount = static_cast<std::uint32_t>(out.spriteVertices.size()) - batch.firstVertex;
    out.sprites.push_back(batch);
    out.triangles += batch.vertexCount / 3;
}

void DrawListBuilder::AddParticles(const ParticleSystem& system, DrawList& out) {
    // Camera-aligned quads: the camera's right and up, read from the view matrix rows.
    const glm::mat4& v = out.camera.view;
    const math::Vector3 right(v[0][0], v[1][0], v[2][0]);
    const math::Vector3 up(v[0][1], v[1][1], v[2][1]);
    SpriteBatch batch;
    batch.renderer = &system;
    batch.material = system.material ? system.material.get() : _particle.get();
    batch.firstVertex = static_cast<std::uint32_t>(out.spriteVertices.size());
    // A whole system is sorted by its object's position; particles inside it keep the order of
    // Particles().
    batch.distance = glm::dot(system.GetTransform().Position() - out.camera.position, out.camera.forward);
    for (const ParticleSystem::Particle& p : system.Particles()) {
        const float t = math::Clamp01(p.age / p.lifetime);
        // Size 0.2 with an endSizeFactor of 0.5 is scaled by 0.75 at half its life, which gives a
        // half extent of 0.075.
        const float half = 0.5f * p.size * math::LerpUnclamped(1.0f, system.endSizeFactor, t);
        const std::uint32_t rgba = PackColor(Mix(system.startColor, system.endColor, t));
        // The corners run bottom left, top left, top right, bottom right as the camera sees them;
        // the triangles are a-b-c and a-c-d.
        const math::Vector3 a = p.position - (right + up) * half, b = p.position + (up - right) * half;
        const math::Vector3 c = p.position + (right + up) * half, d = p.position + (right - up) * half;
        out.spriteVertices.push_back({a, rgba, {0, 0}});
        out.spriteVertices.push_back({b, rgba, {0, 1}});
        out.spriteVertices.push_back({c, rgba, {1, 1}});
        out.spriteVertices.push_back({a, rgba, {0, 0}});
        out.spriteVertices.push_back({c, rgba, {1, 1}});
        out.spriteVertices.push_back({d, rgba, {1, 0}});
    }
    batch.vertexCount = static_cast<std::uint32_t>(out.spriteVertices.size()) - batch.firstVertex;
    out.sprites.push_back(batch);
    out.triangles += batch.vertexCount / 3;
}

}  // namespace engine::render
