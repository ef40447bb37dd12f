#pragma once
// ParticleSystem: bursts of camera-facing coloured quads (muzzle flashes, sparks, dust). Play()
// emits burstCount particles at the object's position, heading within coneAngle degrees of the
// object's forward (180 for every direction) at a random speed; each lives a random lifetime,
// falls with gravityModifier × 9.81 m/s², shrinks from its start size to endSizeFactor of it and
// fades from startColor to endColor. Particles live in world space, so moving the emitter does
// not drag the ones already out. The renderer simulates live systems once per frame in scaled
// time: a paused game freezes them.
//
// A system that is not live (disabled, or its object inactive) drops what it is asked to emit;
// one that is about to go live (asked during a scene load) keeps the burst.
// Storage for maxParticles is made once; playing never allocates.
#include "engine/core/Random.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace engine::render {

class ParticleSystem final : public Renderer {
public:
    struct Particle {
        math::Vector3 position;
        math::Vector3 velocity;
        float age;
        float lifetime;
        float size;
    };

    int burstCount = 16;
    int maxParticles = 64;
    float startSpeedMin = 2.0f, startSpeedMax = 5.0f;
    float lifetimeMin = 0.2f, lifetimeMax = 0.45f;
    float sizeMin = 0.05f, sizeMax = 0.12f;
    float endSizeFactor = 0.3f;
    math::Color startColor{1.0f, 0.9f, 0.5f, 1.0f};
    math::Color endColor{1.0f, 0.35f, 0.1f, 0.0f};
    float gravityModifier = 0.0f;
    float coneAngle = 25.0f;
    float drag = 0.0f;  // fraction of speed lost per second
    bool playOnAwake = false;

    ParticleSystem();
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
    ~ParticleSystem() override;

    void Play() { Emit(burstCount); }
    // Makes the storage for maxParticles now (else the first burst does), as a pool does for the
    // effects it makes ahead.
    void Reserve();
    void Emit(int count);
    void Clear() { _particles.clear(); }
    // True while any particle is alive.
    bool IsPlaying() const { return !_particles.empty(); }
    // Advances every particle by dt seconds and removes the expired ones.
    void Simulate(float dt);

    const std::vector<Particle>& Particles() const { return _particles; }
    // The seed of this system's own generator (particles never draw from the game's).
    void Seed(std::uint64_t seed) { _random.Seed(seed); }

    static void Describe(data::Fields<ParticleSystem>& f);

private:
    friend class RenderRegistry;
    RegistryLink _link;
    std::vector<Particle> _particles;
    Random _random;
};

}  // namespace engine::render
