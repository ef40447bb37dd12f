#pragma once
// Collision-begin and trigger-begin from the contact pairs of one step against those of the
// step before. A pair is two colliders; it begins when it touches now and did not touch last
// step. Deliveries go through weak references, so a callback that destroys or deactivates
// things never leaves the rest of the delivery looking at freed memory. Internal.
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"

#include <cstdint>
#include <vector>

class btPersistentManifold;

namespace engine {
class Component;
class Object;
}  // namespace engine

namespace engine::physics::internal {

class PhysicsWorldImpl;
struct ColliderRecord;

class ContactTracker {
public:
    explicit ContactTracker(PhysicsWorldImpl& impl) : _impl(impl) {
        _current.reserve(512);
        _previous.reserve(512);
        _deliveries.reserve(64);
        _collisions.reserve(32);
        _contacts.reserve(128);
        _receivers.reserve(16);
        _forgotten.reserve(64);
    }

    // Room for what a world of `bodies` bodies touches in a step, so that a step with more contacts
    // than any before (a crowd of fallen enemies under fire) finds it made.
    void Reserve(std::size_t bodies);
    // After a step: find the pairs that began and call their receivers.
    void Process();
    // A collider left the simulation: its pairs end now, so coming back begins them again. They
    // are taken out of the last step's pairs all at once when the next step's are compared.
    void Forget(const ColliderRecord& c);
    void Clear();

private:
    struct Pair {
        std::uint64_t a = 0, b = 0;  // record ids, a < b
        ColliderRecord* first = nullptr;   // the manifold's body 0 side
        ColliderRecord* second = nullptr;
        const btPersistentManifold* manifold = nullptr;
        bool trigger = false;
        bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool SameKey(const Pair& o) const { return a == o.a && b == o.b; }
    };
    struct Delivery {
        Ref<Object> target;
        Ref<Collider> other;
        int collision = -1;  // index into _collisions, -1 for a trigger entry
    };
    struct PendingCollision {
        Collision record;
        std::size_t firstContact = 0, contactCount = 0;
    };

    void DropForgotten();
    void Scan(const btPersistentManifold& m);
    bool WasTouching(std::uint64_t a, std::uint64_t b) const;
    void Begin(const Pair& p);
    void BeginTrigger(ColliderRecord& self, ColliderRecord& other);
    void BeginCollision(const Pair& p, bool firstSide);
    void Deliver();

    PhysicsWorldImpl& _impl;
    std::vector<Pair> _current, _previous;
    std::vector<Delivery> _deliveries;
    std::vector<PendingCollision> _collisions;
    std::vector<ContactPoint> _contacts;
    std::vector<Ref<Component>> _receivers;
    std::vector<std::uint64_t> _forgotten;  // record ids since the last step
};

}  // namespace engine::physics::internal
