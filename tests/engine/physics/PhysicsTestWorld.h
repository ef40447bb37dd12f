#pragma once
// A test world stepping one physics step per frame, with a PhysicsWorld and builders for the
// shapes the physics suites use.
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestWorld.h"

#include <string>
#include <vector>

namespace phys_test {

using namespace engine;
using namespace engine::physics;

class PhysicsTestWorld : public test::TestWorld {
public:
    PhysicsTestWorld() : test::TestWorld(0.02f), physics(*this) {}
    explicit PhysicsTestWorld(const PhysicsSettings& s) : test::TestWorld(0.02f), physics(*this, s) {}

    Object* Box(const std::string& name, const glm::vec3& position, const glm::vec3& size, int layer = 0) {
        Object* o = CreateObject(name);
        o->GetTransform().SetPosition(position);
        o->SetLayer(layer);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    Object* Sphere(const std::string& name, const glm::vec3& position, float radius, int layer = 0) {
        Object* o = CreateObject(name);
        o->GetTransform().SetPosition(position);
        o->SetLayer(layer);
        o->AddComponent<SphereCollider>()->radius = radius;
        return o;
    }
    // A simulated sphere without gravity, so that motion along x is the only motion.
    Rigidbody* Ball(const std::string& name, const glm::vec3& position, float radius = 0.5f, float mass = 1.0f) {
        Object* o = Sphere(name, position, radius);
        auto* rb = o->AddComponent<Rigidbody>();
        rb->mass = mass;
        rb->useGravity = false;
        return rb;
    }

    PhysicsWorld physics;
};

// Counts and keeps what contact callbacks a component receives.
struct ContactRecorder : Component {
    int collisions = 0;
    int triggers = 0;
    std::vector<Collision> records;  // contacts are dropped: they live only in the callback
    std::vector<std::vector<ContactPoint>> points;
    std::vector<Collider*> triggerOthers;
    std::vector<glm::vec3> bodyVelocityInCallback;
    Rigidbody* watch = nullptr;

    void OnCollisionBegin(const Collision& c) override {
        ++collisions;
        points.emplace_back(c.contacts.begin(), c.contacts.end());
        Collision copy = c;
        copy.contacts = {};
        records.push_back(copy);
        if (watch) bodyVelocityInCallback.push_back(watch->Velocity());
    }
    void OnTriggerBegin(Collider& other) override {
        ++triggers;
        triggerOthers.push_back(&other);
    }
};

}  // namespace phys_test
