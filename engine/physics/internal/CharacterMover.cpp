/*
 * Moves a character's capsule by one requested motion using shape sweeps, without letting the
 * solver push it. Move splits the motion into horizontal and vertical parts, lifts the capsule by
 * the step height, slides it, brings it down and resolves what still overlaps. Slide and
 * Depenetrate take a capsule centre and return a new one, so the position flows through them as a
 * value, while Classify gathers contact flags on the way. Only at the end are the Bullet body, the
 * transform and the stored versions brought into line.
 */
#include "engine/physics/internal/CharacterMover.h"

#include "engine/core/Object.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"

#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine::physics::internal {
namespace {

QueryFilter FilterFor(const ColliderRecord& capsule) {
    QueryFilter f;
    f.layerMask = capsule.collideMask;
    f.hitTriggers = false;
    f.ignoreBody = capsule.body;
    return f;
}

// The deepest penetration of the capsule into static or kinematic geometry, as a push out of it.
class PenetrationCallback final : public btCollisionWorld::ContactResultCallback {
public:
    PenetrationCallback(const PhysicsWorldImpl& impl, const btCollisionObject& self, const QueryFilter& filter)
        : _impl(impl), _self(self), _filter(filter) {}

    // Rejects whole objects before the costly contact tests. Collider-level rules are checked
    // again in addSingleResult, where the child that was hit is known.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == &_self) return false;
        const FilterInfo* f = _impl.InfoOf(object);
        // Simulated bodies get out of the capsule's way themselves: the capsule is never pushed.
        if (!f || f->trigger || f->dynamic || (f->layerBits & _filter.layerMask) == 0) return false;
        return !(_filter.ignoreBody && f->bodyId == _filter.ignoreBody->id);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet may report the capsule as either side, so the other object, its child index and
        // the sign of the normal all depend on this.
        const bool selfIsA = w0->getCollisionObject() == &_self;
        const btCollisionObject* other = selfIsA ? w1->getCollisionObject() : w0->getCollisionObject();
        ColliderRecord* c = _impl.ColliderOf(other, selfIsA ? index1 : index0);
        if (!c || !QueryEngine::Accepts(*c, _filter)) return 0;
        const float d = cp.getDistance();
        if (d < deepest) {
            deepest = d;
            // The normal on B points from B towards A.
            push = ToGlm(cp.m_normalWorldOnB) * (selfIsA ? 1.0f : -1.0f);
        }
        return 0;
    }

    // Starts at zero, so only negative distances, real overlaps, are recorded. push means
    // something only once deepest is below zero.
    float deepest = 0.0f;
    glm::vec3 push{0.0f};

private:
    const PhysicsWorldImpl& _impl;
    const btCollisionObject& _self;
    const QueryFilter& _filter;
};

}  // namespace

CharacterMover::CharacterMover(PhysicsWorldImpl& impl, ColliderRecord& capsule) : _impl(impl), _capsule(capsule) {
    const CharacterBody& body = *capsule.character;
    _up = body.Up();
    // A surface can be stood on when its normal's dot with up reaches this cosine. At a limit of
    // 45 degrees that is 0.707, so a 60 degree slope, with 0.5, is too steep.
    _cosSlope = std::cos(glm::radians(std::clamp(body.slopeLimit, 0.0f, 90.0f)));
    _skin = std::max(body.skinWidth, 1e-3f);
}

// Flags are added, never cleared, so one move can report several sides. The 0.3 threshold is
// independent of the slope limit: a slope too steep to stand on can still count as below.
void CharacterMover::Classify(const glm::vec3& normal, std::uint32_t& flags) const {
    const float d = glm::dot(normal, _up);
    if (d > 0.3f)
        flags |= kCollidedBelow;
    else if (d < -0.3f)
        flags |= kCollidedAbove;
    else
        flags |= kCollidedSides;
}

// Each round moves to the next obstacle and redirects the remainder along it. After four rounds
// whatever motion is left is dropped, which bounds the work in tight corners.
glm::vec3 CharacterMover::Slide(glm::vec3 centre, glm::vec3 move, bool wallsBlock, std::uint32_t& flags) {
    const auto& shape = static_cast<const btConvexShape&>(*_capsule.shape);
    const glm::quat rotation = _capsule.character->GetTransform().Rotation();
    const QueryFilter filter = FilterFor(_capsule);
    for (int i = 0; i < 4; ++i) {
        const float length = glm::length(move);
        if (length < 1e-6f) break;
        const SweepHit hit = _impl.Queries().SweepConvex(shape, centre, centre + move, rotation, filter);
        if (!hit.hit) {
            centre += move;
            break;
        }
        // Stops short by the skin so the next sweep does not start in contact. A length of 1 hit
        // at 0.5 with skin 0.02 travels 0.48 and leaves 0.52; the clamp prevents moving backwards.
        const float travelled = std::max(0.0f, hit.fraction * length - _skin);
        centre += move * (travelled / length);
        Classify(hit.normal, flags);
        glm::vec3 n = hit.normal;
        if (wallsBlock && glm::dot(n, _up) < _cosSlope) {
            // Too steep to stand on: it blocks like a wall, so the slide stays level.
            n -= _up * glm::dot(n, _up);
            const float nl = glm::length(n);
            // A nearly vertical normal leaves no horizontal direction to slide along, and dividing
            // by its length would blow up.
            if (nl < 1e-4f) break;
            n /= nl;
        }
        glm::vec3 rest = move * (1.0f - travelled / length);
        // Removes the part heading into the surface. A rest of (0.52, 0, 0) against a wall with
        // normal (-0.707, 0, 0.707) becomes (0.26, 0, 0.26).
        rest -= n * glm::dot(rest, n);
        move = rest;
    }
    return centre;
}

glm::vec3 CharacterMover::Depenetrate(glm::vec3 centre) {
    btRigidBody& self = *_capsule.body->body;
    const btQuaternion rotation = self.getWorldTransform().getRotation();
    const QueryFilter filter = FilterFor(_capsule);
    for (int i = 0; i < 4; ++i) {
        // contactTest works from the body's own transform, so the candidate centre must be written
        // there each round. Move sets the final pose afterwards.
        self.setWorldTransform(btTransform(rotation, ToBt(centre)));
        PenetrationCallback cb(_impl, self, filter);
        _impl.Bullet().contactTest(&self, cb);
        if (cb.deepest > -1e-4f) break;
        // Resolves only the deepest contact, with a small margin, then tests again because the
        // push may cause or clear others.
        centre += cb.push * (-cb.deepest + 1e-4f);
    }
    return centre;
}

CharacterMover::Result CharacterMover::Move(const glm::vec3& motion, bool wasGrounded) {
    Result result;
    BodyRecord& b = *_capsule.body;
    CharacterBody& body = *_capsule.character;
    Transform& t = body.GetTransform();
    const glm::quat rotation = t.Rotation();
    // Sweeps work on the capsule's centre, which differs from the transform's position by this
    // rotated offset; it is subtracted again before the position is stored.
    const glm::vec3 offset = rotation * b.comOffset;
    const glm::vec3 start = t.Position() + offset;
    glm::vec3 c = start;
    const auto& shape = static_cast<const btConvexShape&>(*_capsule.shape);
    const QueryFilter filter = FilterFor(_capsule);

    const float vertical = glm::dot(motion, _up);
    const glm::vec3 horizontal = motion - _up * vertical;
    std::uint32_t flags = kCollidedNone;

    // Up by the step height first, so low ledges are walked over rather than into.
    float stepped = 0.0f;
    if (wasGrounded && body.stepOffset > 0.0f && glm::length(horizontal) > 1e-6f) {
        const SweepHit up = _impl.Queries().SweepConvex(shape, c, c + _up * body.stepOffset, rotation, filter);
        stepped = up.hit ? std::max(0.0f, up.fraction * body.stepOffset - _skin) : body.stepOffset;
        c += _up * stepped;
    }
    c = Slide(c, horizontal, true, flags);
    if (vertical > 0.0f) c = Slide(c, _up * vertical, false, flags);

    // Down: undo the step, fall, and while on the ground follow it down slopes and small drops.
    const float fall = std::max(0.0f, -vertical);
    // Reaches further down only when grounded and not rising, so a jump is not pulled back to the
    // floor. With 0.3 stepped, 0.1 of fall and a 0.3 step offset, the sweep covers 0.7.
    const float snap = (wasGrounded && vertical <= 0.0f) ? body.stepOffset : 0.0f;
    const float down = stepped + fall + snap;
    if (down > 1e-6f) {
        const SweepHit hit = _impl.Queries().SweepConvex(shape, c, c - _up * down, rotation, filter);
        if (hit.hit) {
            const float dist = std::max(0.0f, hit.fraction * down - _skin);
            if (glm::dot(hit.normal, _up) >= _cosSlope) {
                c -= _up * dist;
                result.grounded = true;
                flags |= kCollidedBelow;
            } else {
                // Too steep: slide down along it with what is left of the fall.
                const float moved = std::min(dist, stepped + fall);
                c -= _up * moved;
                Classify(hit.normal, flags);
                const float rest = stepped + fall - moved;
                if (rest > 0.0f) c = Slide(c, -_up * rest, false, flags);
            }
        } else {
            // Nothing within reach, so the snap is not applied and the capsule falls at its own
            // pace.
            c -= _up * (stepped + fall);
        }
    }
    c = Depenetrate(c);

    btRigidBody& self = *b.body;
    self.setWorldTransform(btTransform(ToBt(rotation), ToBt(c)));
    // Setting the transform does not refresh the broadphase bounds, which later queries depend on.
    _impl.Bullet().updateSingleAabb(&self);
    t.SetPosition(c - offset);
    t.LocalToWorld();
    // Read after the position is written, so both records hold the version that goes with this
    // pose.
    b.version = t.Version();
    _capsule.version = t.Version();
    result.flags = flags;
    result.displacement = c - start;
    return result;
}

}  // namespace engine::physics::internal
