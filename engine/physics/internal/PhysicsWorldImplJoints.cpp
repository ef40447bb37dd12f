// Joints: their records and the Bullet constraints between two bodies in the simulation.
#include "engine/physics/internal/PhysicsWorldImpl.h"

#include "engine/core/Object.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletConvert.h"

#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::physics::internal {
namespace {

// Orthonormal basis whose x is `x` and whose z leans towards `zHint`.
btMatrix3x3 Basis(const glm::vec3& x, const glm::vec3& zHint) {
    glm::vec3 xa = glm::normalize(x);
    glm::vec3 z = zHint - xa * glm::dot(zHint, xa);
    if (glm::dot(z, z) < 1e-8f) {
        z = std::fabs(xa.y) < 0.9f ? glm::cross(xa, glm::vec3(0, 1, 0)) : glm::cross(xa, glm::vec3(1, 0, 0));
    }
    z = glm::normalize(z);
    const glm::vec3 y = glm::cross(z, xa);
    return btMatrix3x3(xa.x, y.x, z.x, xa.y, y.y, z.y, xa.z, y.z, z.z);
}

}  // namespace

void PhysicsWorldImpl::JointEnabled(Joint& j) {
    if (!j._record) {
        auto rec = std::make_unique<JointRecord>();
        rec->component = &j;
        j._record = rec.get();
        _joints.push_back(std::move(rec));
        MakeRoomForRecords();
    }
    j._record->live = true;
    _jointsPending = true;
}

void PhysicsWorldImpl::JointDisabled(Joint& j) {
    if (!j._record) return;
    j._record->live = false;
    Disconnect(*j._record);
}

void PhysicsWorldImpl::JointDestroyed(Joint& j) {
    if (!j._record) return;
    JointDisabled(j);
    JointRecord* rec = j._record;
    j._record = nullptr;
    _joints.erase(std::remove_if(_joints.begin(), _joints.end(), [rec](const auto& p) { return p.get() == rec; }),
                  _joints.end());
}

void PhysicsWorldImpl::Disconnect(JointRecord& j) {
    if (j.constraint) {
        _dynamics->removeConstraint(j.constraint);
        --j.a->connectedJoints;
        if (j.b) --j.b->connectedJoints;
    }
    j.constraint = nullptr;
    j.storage.emplace<std::monostate>();
    j.a = j.b = nullptr;
}

void PhysicsWorldImpl::DisconnectJoints(BodyRecord& b) {
    if (!b.hasJoints) return;
    for (auto& j : _joints)
        if (j->constraint && (j->a == &b || j->b == &b)) {
            Disconnect(*j);
            _jointsPending = true;
        }
}

void PhysicsWorldImpl::ForgetJointsOf(BodyRecord& b) {
    for (auto& j : _joints) {
        if (j->a == &b || j->b == &b) Disconnect(*j);
        if (j->own == &b) {
            j->own = nullptr;
            _jointsPending = true;
        }
    }
}

void PhysicsWorldImpl::UpdateJoints() {
    _jointsPending = false;
    bool rehearsals = false;
    _unresolvedJoints = 0;
    for (auto& j : _joints)
        if (j->live && !j->constraint) {
            Connect(*j);
            rehearsals = rehearsals || j->rehearsal;
            _unresolvedJoints += j->unresolved ? 1 : 0;
        }
    if (!rehearsals) return;
    for (auto& j : _joints)
        if (j->rehearsal) {
            j->rehearsal = false;
            Disconnect(*j);
        }
}

void PhysicsWorldImpl::Connect(JointRecord& j) {
    Joint& joint = *j.component;
    j.unresolved = true;
    if (!j.own) {
        auto* own = joint.GetObject().GetComponent<Rigidbody>();
        if (!own || !own->_record) return;
        j.own = own->_record;
    }
    BodyRecord* a = j.own;
    BodyRecord* b = nullptr;
    if (Rigidbody* other = joint.connectedBody.Get()) {
        if (!other->_record) return;
        b = other->_record;
    }
    j.unresolved = false;
    a->hasJoints = true;
    if (b) b->hasJoints = true;
    if (!a->inBullet || (b && !b->inBullet)) return;
    CatchUp(*a);
    if (b) CatchUp(*b);
    // Between two bodies the simulation does not move (a living enemy's bones, carried by its
    // animation) a joint holds nothing: it is made when one of them is simulated. It is still
    // made once, the first time its bodies are there, and undone at the end of the update: the
    // lists Bullet keeps per body and per world then have room for it before it is needed (at a
    // death).
    const bool holds = !a->Kinematic() || (b && !b->Kinematic());
    if (!holds && j.rehearsed) return;
    const Transform& t = joint.GetTransform();
    const glm::vec3 anchor = t.TransformPoint(joint.anchor);
    const glm::vec3 axis = t.TransformDirection(glm::length(joint.axis) > 1e-6f ? joint.axis : glm::vec3(1, 0, 0));

    if (auto* hinge = dynamic_cast<HingeJoint*>(&joint)) {
        // Bullet turns hinges about the frame's z.
        btTransform world(Basis(axis, glm::vec3(0, 0, 1)), ToBt(anchor));
        const btMatrix3x3 m = world.getBasis();
        world.setBasis(btMatrix3x3(m[0][1], m[0][2], m[0][0], m[1][1], m[1][2], m[1][0], m[2][1], m[2][2], m[2][0]));
        const btTransform inA = a->body->getWorldTransform().inverse() * world;
        btHingeConstraint& h = b ? j.storage.emplace<btHingeConstraint>(*a->body, *b->body, inA,
                                                                        b->body->getWorldTransform().inverse() * world)
                                 : j.storage.emplace<btHingeConstraint>(*a->body, inA);
        if (hinge->useLimits) h.setLimit(glm::radians(hinge->minAngle), glm::radians(hinge->maxAngle));
        j.constraint = &h;
    } else if (auto* cone = dynamic_cast<ConeTwistJoint*>(&joint)) {
        // Bullet twists about the frame's x and swings first about its z.
        const glm::vec3 swing = t.TransformDirection(cone->swingAxis);
        const btTransform world(Basis(axis, swing), ToBt(anchor));
        const btTransform inA = a->body->getWorldTransform().inverse() * world;
        btConeTwistConstraint& c = b ? j.storage.emplace<btConeTwistConstraint>(
                                           *a->body, *b->body, inA, b->body->getWorldTransform().inverse() * world)
                                     : j.storage.emplace<btConeTwistConstraint>(*a->body, inA);
        c.setLimit(glm::radians(cone->swing1Limit), glm::radians(cone->swing2Limit), glm::radians(cone->twistLimit));
        j.constraint = &c;
    } else {
        return;
    }
    _dynamics->addConstraint(j.constraint, !joint.enableCollision);
    j.a = a;
    j.b = b;
    ++a->connectedJoints;
    if (b) ++b->connectedJoints;
    j.rehearsal = !holds;
    j.rehearsed = true;
}

}  // namespace engine::physics::internal
