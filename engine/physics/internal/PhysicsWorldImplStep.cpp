// The step: engine changes into the simulation, the simulation, and poses written back.
#include "engine/physics/internal/PhysicsWorldImpl.h"

#include "engine/core/Object.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletConvert.h"

#include <algorithm>
#include <cmath>

namespace engine::physics::internal {
namespace {

// Equal within about 1e-5 units and 0.16 degrees. The absolute value is needed because q and -q
// are the same rotation, and the limit on the dot product applies to the cosine of half the angle.
bool SameTransform(const btTransform& a, const btTransform& b) {
    const float dq = std::fabs(a.getRotation().dot(b.getRotation()));
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f && dq > 1.0f - 1e-6f;
}

}  // namespace

// Finds what changed on live colliders since the last step by comparing transform version and
// fields with those recorded, then does the cheapest update that covers it. Changes of filter or
// of owning body are queued for the next Flush.
void PhysicsWorldImpl::SyncColliders() {
    for (std::size_t i = 0; i < _liveColliders.size(); ++i) {
        ColliderRecord& c = *_liveColliders[i];
        // A pending collider is about to be placed by Flush anyway.
        if (c.pending || c.refused) continue;
        Collider& comp = *c.component;
        const Transform& t = comp.GetTransform();
        const ShapeFields f = c.CurrentFields();
        const std::uint32_t v = t.Version();
        if (v == c.version && f == c.fields) continue;
        if (f.trigger != c.fields.trigger || f.layer != c.fields.layer) {
            // The recorded version and fields stay as they were, so the difference is not lost
            // before the flush deals with it.
            MarkPending(c);  // a different filter or a different place in its body
            continue;
        }
        if (v != c.version && !c.character && HomeOf(c) != c.body) {
            MarkPending(c);  // moved under (or out from under) a body
            continue;
        }
        const WorldShape ws = comp.GetWorldShape();
        // Read again after GetWorldShape, so that if working out the world pose moved the version
        // on, the next step does not take that for a change.
        c.version = t.Version();
        c.fields = f;
        if (!SameDims(ws, c.dims)) {
            BuildShape(c, ws);
            if (!c.body) RefreshStandalone(c);
            continue;
        }
        if (c.character) continue;  // its body follows the transform
        if (c.body) {
            BodyRecord& b = *c.body;
            const btTransform local = LocalToBody(b, c, BodyFrameFromObject(b).inverse());
            // A collider carried along by its body gets a new version but keeps its place within
            // the body: both move 3 units, the local pose is unchanged, and there is nothing to
            // do.
            if (SameTransform(local, c.localToBody)) continue;
            if (c.IsTrigger()) {
                // Storing the pose is enough, since PlaceAttachedTriggers turns it into a world
                // pose later in the step.
                c.localToBody = local;
            } else if (b.usesCompound && c.childIndex >= 0) {
                // A child of a compound can be moved in place, which spares a rebuild. The
                // compound's own bounds are recalculated too, and the broadphase then needs the
                // new box.
                c.localToBody = local;
                b.compound->updateChildTransform(c.childIndex, local, true);
                if (b.inBullet) _dynamics->updateSingleAabb(b.body.get());
            } else if (!b.shapeDirty) {
                // Without a compound child to move, the body is rebuilt by the Flush that follows
                // in Step.
                b.shapeDirty = true;
                _dirtyBodies.push_back(&b);
            }
        } else if (c.objectInWorld) {
            c.object->setWorldTransform(ToBt(ws.position, ws.rotation));
            // Both transforms are set alike, so the jump does not look like motion between two
            // poses.
            c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
            _dynamics->updateSingleAabb(c.object.get());
        }
    }
}

// Brings component settings, transform changes, requested moves and gathered forces into each
// Bullet body, in that order, so that moves and forces act on a body that is already up to date.
void PhysicsWorldImpl::SyncBodies(float dt) {
    for (std::size_t i = 0; i < _liveBodies.size(); ++i) {
        BodyRecord& b = *_liveBodies[i];
        if (!b.inBullet) continue;
        Transform& t = b.object->GetTransform();
        if (b.character) {
            if (t.Version() != b.version) {
                TeleportBody(b, t.Position(), t.Rotation());
                b.version = t.Version();
            }
            continue;
        }
        Rigidbody& rb = *b.component;
        // The limits must match those of the recorded values: a mass of 0 compares as 1e-7, and
        // without the clamp it would differ at every step and force a rebuild each time.
        if (rb.isKinematic != b.kinematic || std::max(rb.mass, 1e-7f) != b.mass || rb.useGravity != b.useGravity ||
            (rb.collisionDetection == CollisionDetectionMode::Continuous) != b.continuous || rb.drag != b.drag ||
            rb.angularDrag != b.angularDrag || rb.constraints != b.constraints || std::max(rb.sleepSpeed, 0.0f) != b.sleepSpeed ||
            std::max(rb.sleepAngularSpeed, 0.0f) != b.sleepAngularSpeed || std::max(rb.sleepDelay, 0.0f) != b.sleepDelay) {
            RebuildBody(b);
        }
        // Taken after the possible rebuild, so the reference cannot be left on a body that was
        // replaced.
        btRigidBody& body = *b.body;
        if (t.Version() != b.version) {
            if (b.Untouchable() && !b.movePending && !b.rotatePending) {
                // Following the animation would cost a world pose and a Bullet update per bone and
                // step for nothing: the body catches up when something needs its pose.
                b.poseBehind = true;
            } else {
                TeleportBody(b, t.Position(), t.Rotation());
                b.version = t.Version();
            }
        }
        if (b.poseBehind && !b.movePending && !b.rotatePending && !b.hasForces) continue;  // nothing more to do for it
        if (b.movePending || b.rotatePending) {
            glm::vec3 p;
            glm::quat r;
            // Starts from the current pose, so a move alone keeps the rotation and a rotation
            // alone keeps the position.
            ObjectPoseFromBody(b, p, r);
            if (b.movePending) p = b.movePosition;
            if (b.rotatePending) r = b.moveRotation;
            b.movePending = b.rotatePending = false;
            if (b.Kinematic()) {
                // A kinematic move: Bullet derives the push velocity from the step's displacement.
                body.setWorldTransform(ToBt(p + r * b.comOffset, r));
                b.movedThisStep = true;
            } else {
                TeleportBody(b, p, r);
            }
        }
        if (b.hasForces) {
            if (!b.Kinematic()) {
                const float inv = 1.0f / b.mass;
                // Force and acceleration act over the step, impulse and velocity change at once,
                // and mass divides just force and impulse. With mass 2 and dt 0.02, a force of 10
                // adds 0.1 and an impulse of 4 adds 2.
                glm::vec3 dv = b.force * (dt * inv) + b.acceleration * dt + b.impulse * inv + b.velocityChange;
                const btMatrix3x3& invI = body.getInvInertiaTensorWorld();
                btVector3 dw = invI * ToBt(b.torque * dt + b.angularImpulse) +
                               ToBt(b.angularAcceleration * dt + b.angularVelocityChange);
                // The factors cancel the change along frozen axes.
                dv *= ToGlm(body.getLinearFactor());
                dw *= body.getAngularFactor();
                body.setLinearVelocity(body.getLinearVelocity() + ToBt(dv));
                body.setAngularVelocity(body.getAngularVelocity() + dw);
                // A sleeping body would otherwise not be simulated with its new velocity.
                body.activate(true);
            }
            // Cleared for kinematic bodies too, so forces given to one are dropped and do not
            // burst out when it turns dynamic.
            b.force = b.acceleration = b.impulse = b.velocityChange = glm::vec3(0.0f);
            b.torque = b.angularAcceleration = b.angularImpulse = b.angularVelocityChange = glm::vec3(0.0f);
            b.hasForces = false;
        }
        if (!b.Kinematic()) {
            const btVector3 w = body.getAngularVelocity();
            const float limit = rb.maxAngularVelocity;
            // A negative limit means none. A spin of 14 against a limit of 7 is halved and keeps
            // its axis; the strict comparison also rules out a division by zero.
            if (limit >= 0.0f && w.length2() > limit * limit) body.setAngularVelocity(w * (limit / w.length()));
        }
        // Kept from before the solver runs, because collisions will change the body's velocity
        // during the step.
        b.preStepVelocity = ToGlm(body.getLinearVelocity());
    }
}

void PhysicsWorldImpl::MoveCharacters(float dt) {
    for (std::size_t i = 0; i < _liveBodies.size(); ++i) {
        BodyRecord& b = *_liveBodies[i];
        if (!b.character || !b.inBullet) continue;
        b.character->character->Step(dt);
        b.preStepVelocity = b.character->character->Velocity();
    }
}

// Attached triggers are collision objects of their own that Bullet does not move with the body, so
// their world pose is the body's frame times the stored local pose. Step calls this on both sides
// of the simulation: before it for overlaps, after it for the final poses.
void PhysicsWorldImpl::PlaceAttachedTriggers() {
    for (BodyRecord* b : _liveBodies) {
        if (!b->inBullet || b->triggers.empty()) continue;
        const btTransform& frame = b->body->getWorldTransform();
        for (ColliderRecord* t : b->triggers) {
            if (!t->objectInWorld) continue;
            t->object->setWorldTransform(frame * t->localToBody);
            _dynamics->updateSingleAabb(t->object.get());
        }
    }
}

void PhysicsWorldImpl::WriteBack() {
    for (std::size_t i = 0; i < _liveBodies.size(); ++i) {
        BodyRecord& b = *_liveBodies[i];
        if (!b.inBullet || b.character) continue;
        if (b.Kinematic()) {
            // A kinematic body goes where it is told, so there is a pose to write back just when
            // SyncBodies moved it.
            if (!b.movedThisStep) continue;
            b.movedThisStep = false;
        } else if (!b.body->isActive()) {
            continue;
        } else if (b.body->getActivationState() == ACTIVE_TAG && b.body->getDeactivationTime() > b.sleepDelay) {
            // Bullet's own wait (2 s) is one for the whole process: a shorter one is ours to keep.
            // The island sleeps at the next step once all its bodies agree.
            b.body->setActivationState(WANTS_DEACTIVATION);
        }
        glm::vec3 p;
        glm::quat r;
        ObjectPoseFromBody(b, p, r);
        Transform& t = b.object->GetTransform();
        // Writing reads the parent's pose, which leaves the chain above clean: a later change up
        // there still reaches this transform's version, so its matrix can wait until someone
        // reads it.
        t.SetPositionAndRotation(p, r);
        // Recording the version after our own write keeps SyncBodies from taking it for a move by
        // the game and teleporting the body.
        b.version = t.Version();
        // The same for the colliders, whose versions change along with the body's transform.
        auto note = [&b](ColliderRecord* s) {
            Transform& st = s->component->GetTransform();
            if (&s->component->GetObject() != b.object) st.LocalToWorld();  // below the body: settle the chain
            s->version = st.Version();
        };
        for (ColliderRecord* s : b.solids) note(s);
        for (ColliderRecord* s : b.triggers) note(s);
    }
}

// The order matters: each sync can queue records or dirty bodies, so a Flush follows before the
// next stage relies on them. Characters move before the simulation, and contacts are processed
// once poses are written back.
void PhysicsWorldImpl::Step(float dt) {
    Flush();
    SyncColliders();
    Flush();
    SyncBodies(dt);
    Flush();
    MoveCharacters(dt);
    PlaceAttachedTriggers();
    // With no substeps allowed, Bullet advances once by exactly dt and does not interpolate.
    _dynamics->stepSimulation(dt, 0, dt);
    WriteBack();
    PlaceAttachedTriggers();
    _contacts.Process();
}

void PhysicsWorldImpl::ForgetContacts() { _contacts.Clear(); }

CharacterMover::Result PhysicsWorldImpl::MoveCharacter(ColliderRecord& c, const glm::vec3& motion, bool wasGrounded) {
    // Settles pending changes first, so the mover meets the current colliders. A character that is
    // not in Bullet gets an empty result.
    Flush();
    if (!c.character || !c.body || !c.body->inBullet) return {};
    return CharacterMover(*this, c).Move(motion, wasGrounded);
}
}  // namespace engine::physics::internal
