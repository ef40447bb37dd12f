#pragma once
// DrawListBuilder: turns the live render components of a world into one camera's DrawList —
// layer test against the culling mask, frustum test against world bounds, bone palettes for
// skinned meshes, camera-facing ribbons and quads for trails and particles, then sorting.
// Needs no GPU: the null backend's frames and the benchmarks build the same lists.
#include "engine/render/DrawList.h"
#include "engine/render/RenderRegistry.h"

#include <memory>
#include <span>

namespace engine::render {

class TrailRenderer;
class ParticleSystem;

class DrawListBuilder {
public:
    DrawListBuilder();

    // The scene's light, ambient and fog, from the first live Light and RenderSettings.
    static Environment EnvironmentOf(const RenderRegistry& registry);
    static CameraView ViewOf(const Camera& camera);

    // Replaces out's contents.
    void Build(const Camera& camera, const RenderRegistry& registry, const Environment& environment, DrawList& out);
    // Everything the renderers can draw, each once, neither culled nor posed (skinned items get
    // identity palettes, trails and particles one triangle of their material), for a backend's
    // Prepare. Whether a renderer is live does not matter. Replaces out's contents.
    void BuildPreparation(const Camera& camera, const Environment& environment, std::span<const Renderer* const> renderers,
                          DrawList& out);

    const Material& DefaultMaterial() const { return *_lit; }
    const Material& DefaultTrailMaterial() const { return *_trail; }
    const Material& DefaultParticleMaterial() const { return *_particle; }

private:
    void AddTrail(const TrailRenderer& trail, DrawList& out);
    void AddParticles(const ParticleSystem& system, DrawList& out);

    std::shared_ptr<Material> _lit;
    std::shared_ptr<Material> _trail;
    std::shared_ptr<Material> _particle;
};

}  // namespace engine::render
