/*
 * Forwards the public physics calls to one implementation object that holds the simulation, and
 * adds translation on the way. Queries have their layer mask and trigger choice folded into a
 * single filter before they reach the implementation's query object. World events such as a step,
 * a scene change or the world's end become calls on the same object, so state lives there and not
 * here. The debug view is the exception: it walks the live records itself and turns them into
 * coloured lines.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"

namespace engine::physics {

using internal::QueryFilter;

namespace {

// An explicit Collide or Ignore wins over the setting; only UseGlobal asks this world's
// implementation. With the setting false, UseGlobal gives hitTriggers false while Collide still
// gives true.
QueryFilter Filter(const internal::PhysicsWorldImpl& impl, std::uint32_t mask, QueryTriggerInteraction triggers) {
    QueryFilter f;
    f.layerMask = mask;
    f.hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                    (triggers == QueryTriggerInteraction::UseGlobal && impl.QueriesHitTriggers());
    return f;
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : PhysicsWorld(world, Physics::Settings()) {}

// The implementation is built before AddSystem, so a world event arriving through the system
// interface finds _impl set. The shorter constructor delegates here, which keeps registration to
// one place.
PhysicsWorld::PhysicsWorld(World& world, const PhysicsSettings& settings)
    : _impl(std::make_unique<internal::PhysicsWorldImpl>(*this, world, settings)) {
    world.AddSystem(this);
}

// Leaving happens in the destructor body, while _impl still exists; members are destroyed only
// after it.
PhysicsWorld::~PhysicsWorld() { LeaveWorld(); }

void PhysicsWorld::WorldDestroyed() { _impl->ForgetWorld(); }

void PhysicsWorld::Prepare(Object& root) { _impl->Prepare(root); }
void PhysicsWorld::Flush() { _impl->Flush(); }

PhysicsWorld* PhysicsWorld::Find(const World& world) {
    internal::PhysicsWorldImpl* impl = internal::PhysicsWorldImpl::For(world);
    return impl ? &impl->Owner() : nullptr;
}

World& PhysicsWorld::GetWorld() const { return _impl->GetWorld(); }
const PhysicsSettings& PhysicsWorld::Settings() const { return _impl->Settings(); }
void PhysicsWorld::ApplySettings(const PhysicsSettings& settings) { _impl->ApplySettings(settings); }
glm::vec3 PhysicsWorld::Gravity() const { return _impl->Settings().gravity; }
void PhysicsWorld::SetGravity(const glm::vec3& gravity) { _impl->SetGravity(gravity); }

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    return _impl->Queries().Raycast(origin, direction, maxDistance, Filter(*_impl, layerMask, triggers), hit);
}

int PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::span<RaycastHit> hits,
                             float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    return _impl->Queries().RaycastAll(origin, direction, maxDistance, Filter(*_impl, layerMask, triggers), hits);
}

bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                              float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    return _impl->Queries().SphereCast(origin, radius, direction, maxDistance, Filter(*_impl, layerMask, triggers), hit);
}

int PhysicsWorld::SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                std::span<RaycastHit> hits, float maxDistance, std::uint32_t layerMask,
                                QueryTriggerInteraction triggers) {
    return _impl->Queries().SphereCastAll(origin, radius, direction, maxDistance, Filter(*_impl, layerMask, triggers),
                                          hits);
}

int PhysicsWorld::OverlapSphere(const glm::vec3& centre, float radius, std::span<Collider*> results,
                                std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    return _impl->Queries().OverlapSphere(centre, radius, Filter(*_impl, layerMask, triggers), results);
}

// Colliders come first and body axes use what room is left. An empty span returns 0, and a full
// one cuts the drawing short without an error.
std::size_t PhysicsWorld::DebugLines(std::span<DebugLine> out, std::uint32_t what) const {
    std::size_t count = 0;
    for (const internal::ColliderRecord* c : _impl->LiveColliders()) {
        if (count >= out.size()) break;
        // A solid collider on a body counts as present through that body; a trigger or a collider
        // without a body needs its own object in the world.
        const bool inWorld = c->objectInWorld || (c->body && c->body->inBullet && !c->IsTrigger());
        if (!inWorld) continue;
        math::Color colour = debug_colours::kStatic;
        std::uint32_t kind = kDrawStaticColliders;
        // Trigger is tested before body, so each collider has exactly one kind. A trigger on a
        // body is drawn under kDrawTriggers, and asking for kDrawBodyColliders alone (2 & 4 = 0)
        // skips it.
        if (c->IsTrigger()) {
            colour = debug_colours::kTrigger;
            kind = kDrawTriggers;
        } else if (c->body) {
            kind = kDrawBodyColliders;
            if (c->body->Kinematic())
                colour = debug_colours::kKinematic;
            else
                colour = c->body->body->isActive() ? debug_colours::kDynamic : debug_colours::kSleeping;
        }
        if (!(what & kind)) continue;
        count = AppendWireframe(_impl->SimulatedShape(*c), colour, out, count);
    }
    if (what & kDrawBodyAxes) {
        for (const internal::BodyRecord* b : _impl->LiveBodies()) {
            if (!b->inBullet) continue;
            // Bullet keeps a body's transform at its centre of mass, which may differ from the
            // object's origin.
            const btTransform& t = b->body->getWorldTransform();
            const glm::vec3 o = internal::ToGlm(t.getOrigin());
            const glm::quat r = internal::ToGlm(t.getRotation());
            const math::Color axes[3] = {{1, 0.2f, 0.2f, 1}, {0.2f, 1, 0.2f, 1}, {0.2f, 0.4f, 1, 1}};
            for (int i = 0; i < 3 && count < out.size(); ++i) {
                glm::vec3 axis(0.0f);
                axis[i] = 0.25f;
                // The axis is turned by the body's rotation. Unrotated at (1, 2, 3), the green
                // line for i = 1 ends at (1, 2.25, 3).
                out[count++] = DebugLine{o, o + r * axis, axes[i]};
            }
        }
    }
    return count;
}

std::size_t PhysicsWorld::BodyCount() const { return _impl->BodyCount(); }
std::size_t PhysicsWorld::ColliderCount() const { return _impl->ColliderCount(); }

void PhysicsWorld::SimulateStep(float step) { _impl->Step(step); }

void PhysicsWorld::SceneUnloading(Scene&) { _impl->ForgetContacts(); }

// Contacts are forgotten after the flush, so anything recorded while the new components join is
// dropped too.
void PhysicsWorld::SceneLoaded(Scene&) {
    _impl->Flush();
    _impl->ForgetContacts();
}

}  // namespace engine::physics
