/*
 * Spawns particles in world space and ages them until they expire. Emit fills storage up to
 * maxParticles, and Simulate moves the particles and removes the dead. Enabling joins the render
 * registry; disabling leaves it and clears the particles, so none reappear later.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/math/Scalar.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine::render {
namespace {

// Consecutive seeds give systems different sequences that repeat from run to run when construction
// order is the same.
std::uint64_t NextSeed() {
    static std::uint64_t seed = 0x5eed;
    return seed++;
}

}  // namespace

ParticleSystem::ParticleSystem() : _random(NextSeed()) {}

void ParticleSystem::OnEnable() { RenderRegistry::Join(&RenderRegistry::particles, *this, GetWorld()); }
void ParticleSystem::OnStart() {
    if (playOnAwake) Play();
}
void ParticleSystem::OnDisable() {
    RenderRegistry::Leave(&RenderRegistry::particles, *this);
    Clear();
}
ParticleSystem::~ParticleSystem() { RenderRegistry::Leave(&RenderRegistry::particles, *this); }

void ParticleSystem::Reserve() {
    const auto capacity = static_cast<std::size_t>(std::max(maxParticles, 0));
    if (_particles.capacity() < capacity) _particles.reserve(capacity);
}

void ParticleSystem::Emit(int count) {
    // A system that is off drops the burst (it would otherwise appear, stale, when switched on);
    // one asked during a scene load, before its hooks ran, keeps it.
    if (!IsLive() && !AboutToGoLive()) return;
    Reserve();
    const auto capacity = static_cast<std::size_t>(std::max(maxParticles, 0));
    const Transform& t = GetTransform();
    const math::Vector3 origin = t.Position();
    const math::Quaternion rotation = t.Rotation();
    const float cone = std::clamp(coneAngle, 0.0f, 180.0f) * math::kDeg2Rad;
    // A burst is cut short at the limit: with 60 alive and a maximum of 64, a burst of 16 adds 4.
    for (int i = 0; i < count && _particles.size() < capacity; ++i) {
        // Uniform over the spherical cap of half-angle cone around +z.
        const float cosTheta = 1.0f - _random.Value() * (1.0f - std::cos(cone));
        // Rounding can push the squared cosine just past 1, so the clamp keeps the square root
        // from giving NaN.
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = _random.Range(0.0f, 2.0f * math::kPi);
        const math::Vector3 local(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
        Particle p;
        p.position = origin;
        p.velocity = rotation * local * _random.Range(startSpeedMin, startSpeedMax);
        p.age = 0.0f;
        // The floor of one millisecond keeps the lifetime above zero.
        p.lifetime = std::max(_random.Range(lifetimeMin, lifetimeMax), 1e-3f);
        p.size = _random.Range(sizeMin, sizeMax);
        _particles.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f || _particles.empty()) return;
    const math::Vector3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
    // Exponential decay makes drag independent of the frame rate: two half steps multiply to the
    // same factor as one whole step. A drag of 1 over 0.5 s keeps about 0.61 of the velocity.
    const float keep = drag > 0.0f ? std::exp(-drag * dt) : 1.0f;
    for (Particle& p : _particles) {
        p.age += dt;
        // Velocity is updated before position, so this step's gravity already affects the move.
        p.velocity = p.velocity * keep + gravity * dt;
        p.position += p.velocity * dt;
    }
    // Survivors keep their order, and erasing leaves the vector's capacity in place for later
    // bursts.
    _particles.erase(std::remove_if(_particles.begin(), _particles.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     _particles.end());
}

}  // namespace engine::render
