// Colliders: which body each belongs to, building their shapes, and placing standalone ones.
#include "engine/physics/internal/PhysicsWorldImpl.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletConvert.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <utility>

namespace engine::physics::internal {

// The nearest live Rigidbody wins, starting with the collider's own object and going up through
// its parents. One that is not live is passed over, so its colliders go to a body higher up. Null
// means the collider stands alone.
BodyRecord* PhysicsWorldImpl::HomeOf(const ColliderRecord& c) const {
    if (c.character) return c.body;
    for (Transform* t = &c.component->GetTransform(); t; t = t->Parent()) {
        for (const auto& comp : t->GetObject().Components()) {
            auto* rb = dynamic_cast<Rigidbody*>(comp.get());
            if (rb && rb->_record && rb->_record->live) return rb->_record;
        }
    }
    return nullptr;
}

void PhysicsWorldImpl::AdoptSubtree(BodyRecord& b) {
    // Colliders of the object and of descendants down to the next object with a body.
    struct Walk {
        PhysicsWorldImpl& self;
        const BodyRecord& body;
        void Visit(Object& o) {
            // The whole object is checked before any collider is marked, so the order of its
            // components does not matter. The body's own object is exempt, or the walk would end
            // where it starts.
            for (const auto& comp : o.Components()) {
                if (&o != body.object)
                    if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->_record && rb->_record->live) return;
            }
            for (const auto& comp : o.Components())
                if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->_record && c->_record->live)
                    self.MarkPending(*c->_record);
            for (Transform* child : o.GetTransform().Children()) Visit(child->GetObject());
        }
    };
    Walk{*this, b}.Visit(*b.object);
}

// Detach takes each collider out of the lists, which is what ends the loop. It leaves a
// character's capsule in place, so without the early return this would never finish.
void PhysicsWorldImpl::ReleaseColliders(BodyRecord& b) {
    if (b.character) return;
    while (!b.solids.empty() || !b.triggers.empty()) {
        ColliderRecord& c = b.solids.empty() ? *b.triggers.back() : *b.solids.back();
        Detach(c);
        if (c.live) MarkPending(c);
    }
}

// Leaves the collider without body or world object but keeps its shape for reuse. A character's
// capsule stays with its body. The former body is queued for a rebuild only if it is live.
void PhysicsWorldImpl::Detach(ColliderRecord& c) {
    if (c.objectInWorld) {
        _dynamics->removeCollisionObject(c.object.get());
        c.objectInWorld = false;
    }
    if (c.body && !c.character) {
        BodyRecord& b = *c.body;
        b.solids.erase(std::remove(b.solids.begin(), b.solids.end(), &c), b.solids.end());
        b.triggers.erase(std::remove(b.triggers.begin(), b.triggers.end(), &c), b.triggers.end());
        if (b.live && !b.shapeDirty) {
            b.shapeDirty = true;
            _dirtyBodies.push_back(&b);
        }
        c.body = nullptr;
        c.childIndex = -1;
    }
    _contacts.Forget(c);
}

void PhysicsWorldImpl::PlaceCollider(ColliderRecord& c) {
    Collider& comp = *c.component;
    if (!c.live) {
        if (c.character) return;
        Detach(c);
        // Made now, while the scene is being set up, rather than when the collider is first
        // switched on in play (a ragdoll's bones at a death).
        if (!c.shape) BuildShape(c, comp.GetWorldShape());
        return;
    }
    const WorldShape ws = comp.GetWorldShape();
    // Shapes are rebuilt only when the dimensions differ, so a collider that merely moved keeps
    // the one it has.
    if (!c.shape || !SameDims(ws, c.dims)) BuildShape(c, ws);
    c.fields = c.CurrentFields();
    c.lossyScale = comp.GetTransform().LossyScale();
    c.version = comp.GetTransform().Version();
    // The clamp keeps both the shift and the table index in range. Layer 3 gives the bit 8.
    c.layer = std::clamp(c.fields.layer, 0, kLayerCount - 1);
    c.layerBit = 1u << c.layer;
    c.collideMask = _settings.collisionMasks[static_cast<std::size_t>(c.layer)];

    if (c.character) {
        // The capsule is its own body's only shape.
        BodyRecord& b = *c.body;
        if (b.solids.empty()) b.solids.push_back(&c);
        if (!b.shapeDirty) {
            b.shapeDirty = true;
            _dirtyBodies.push_back(&b);
        }
        return;
    }

    BodyRecord* home = HomeOf(c);
    if (home && ws.kind == ShapeKind::Mesh) {
        // The flag limits the error to one message until the collider is accepted again.
        if (!c.refused)
            Log().error("MeshCollider on '{}' is part of a body; mesh colliders are static level geometry only",
                        comp.GetObject().Name());
        c.refused = true;
        Detach(c);
        return;
    }
    c.refused = false;
    // Detaching first clears the collider from both lists, so it is never entered twice and can
    // change between solid and trigger. A body it leaves is rebuilt as well as the one it joins.
    Detach(c);
    if (home) {
        c.body = home;
        (c.IsTrigger() ? home->triggers : home->solids).push_back(&c);
        if (!home->shapeDirty) {
            home->shapeDirty = true;
            _dirtyBodies.push_back(home);
        }
    } else {
        // A collider without a body can be placed at once. A body's trigger has to wait for
        // RebuildBody, which works out its localToBody.
        RefreshStandalone(c);
    }
}

// Replaces the shape and leaves the collider's object out of the world. Putting it back is up to
// RefreshStandalone, called later by PlaceCollider or by the body's rebuild.
void PhysicsWorldImpl::BuildShape(ColliderRecord& c, const WorldShape& ws) {
    if (c.objectInWorld) {
        _dynamics->removeCollisionObject(c.object.get());
        c.objectInWorld = false;
    }
    if (c.body && !c.body->shapeDirty) {
        c.body->shapeDirty = true;
        _dirtyBodies.push_back(c.body);
    }
    // The body may still point at the old shape until it is rebuilt at the end of the flush.
    if (c.shape) _retiredShapes.push_back(std::move(c.shape));
    // A scaled mesh shape points at its base, and the base at the vertex data, so all three are
    // retired together.
    if (c.meshBase) _retiredShapes.push_back(std::move(c.meshBase));
    if (c.meshData) _retiredMeshes.push_back(std::move(c.meshData));
    c.meshBase.reset();
    std::unique_ptr<btCollisionShape> shape;
    switch (ws.kind) {
        case ShapeKind::Box: {
            const btVector3 half = ToBt(glm::max(ws.halfExtents, glm::vec3(1e-4f)));
            auto box = std::make_unique<btBoxShape>(half);
            const float minHalf = std::min({half.x(), half.y(), half.z()});
            // The margin is capped at 0.04 and shrinks for thin boxes: a smallest half of 0.1
            // gives 0.02, while 0.5 gives 0.04.
            box->setMargin(std::min(0.04f, 0.2f * minHalf));
            shape = std::move(box);
            break;
        }
        case ShapeKind::Sphere: shape = std::make_unique<btSphereShape>(std::max(ws.radius, 1e-4f)); break;
        case ShapeKind::Capsule: {
            // Bullet's capsule height is the straight part only, without the round caps, hence
            // twice halfSegment. Any axis other than 0 or 2 means y.
            const float r = std::max(ws.radius, 1e-4f), h = 2.0f * ws.halfSegment;
            if (ws.axis == 0)
                shape = std::make_unique<btCapsuleShapeX>(r, h);
            else if (ws.axis == 2)
                shape = std::make_unique<btCapsuleShapeZ>(r, h);
            else
                shape = std::make_unique<btCapsuleShape>(r, h);
            break;
        }
        case ShapeKind::Mesh: {
            const TriangleMesh* mesh = ws.mesh;
            // An empty mesh has nothing to build a tree from. It still gets a shape, so the code
            // after the switch can rely on one.
            if (!mesh || mesh->TriangleCount() == 0 || mesh->vertices.empty()) {
                shape = std::make_unique<btEmptyShape>();
                break;
            }
            // Bullet reads these arrays in place and copies nothing, so the mesh's data must stay
            // put for as long as the shape is used. The casts only satisfy Bullet's non-const
            // parameters.
            auto* indices = const_cast<int*>(reinterpret_cast<const int*>(mesh->indices.data()));
            auto* vertices = const_cast<btScalar*>(reinterpret_cast<const btScalar*>(mesh->vertices.data()));
            c.meshData = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(mesh->TriangleCount()), indices, static_cast<int>(3 * sizeof(int)),
                static_cast<int>(mesh->vertices.size()), vertices, static_cast<int>(sizeof(glm::vec3)));
            auto bvh = std::make_unique<btBvhTriangleMeshShape>(c.meshData.get(), true);
            // The scaled shape is a thin wrapper that does not own the tree, so meshBase keeps it
            // alive. At unit scale the tree is the shape itself and meshBase stays null.
            if (ws.meshScale != glm::vec3(1.0f)) {
                shape = std::make_unique<btScaledBvhTriangleMeshShape>(bvh.get(), ToBt(ws.meshScale));
                c.meshBase = std::move(bvh);
            } else {
                shape = std::move(bvh);
            }
            break;
        }
    }
    shape->setUserPointer(&c);
    c.shape = std::move(shape);
    c.dims = ws;
    // The object is pointed at the new shape straight away, so it does not keep a pointer to a
    // retired one.
    if (c.object) c.object->setCollisionShape(c.shape.get());
}

// Serves colliders without a body and the triggers of bodies. The shape must exist, and for a
// trigger the body's pose and localToBody must be current. Removing and adding the object again
// gives its proxy the new box and filter.
void PhysicsWorldImpl::RefreshStandalone(ColliderRecord& c) {
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserPointer(&c);
        c.object->setUserIndex(kStandaloneIndex);
    }
    btCollisionObject& o = *c.object;
    if (c.objectInWorld) {
        _dynamics->removeCollisionObject(&o);
        c.objectInWorld = false;
    }
    o.setCollisionShape(c.shape.get());
    int flags = o.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // A body's trigger moves with it and so is kinematic; level geometry is static.
    flags |= c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Overlaps are still found, but the solver pushes nothing apart.
    if (c.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    c.info.kind = FilterInfo::kStandalone;
    c.info.dynamic = false;
    c.info.trigger = c.IsTrigger();
    c.info.hasBody = c.body != nullptr;
    c.info.layerBits = c.layerBit;
    c.info.collideMask = c.collideMask;
    c.info.bodyId = c.body ? c.body->id : 0;
    if (c.body) {
        // localToBody is relative to the centre of mass, so it is applied after the body's own
        // world transform.
        o.setWorldTransform(c.body->body->getWorldTransform() * c.localToBody);
        o.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        const Transform& t = c.component->GetTransform();
        o.setWorldTransform(ToBt(t.TransformPoint(c.component->center), t.Rotation()));
        // Static geometry sleeps: pairs with resting bodies cost nothing.
        o.forceActivationState(ISLAND_SLEEPING);
    }
    // Matching poses keep this placement from being read as movement.
    o.setInterpolationWorldTransform(o.getWorldTransform());
    _dynamics->addCollisionObject(&o, static_cast<int>(c.layerBit), static_cast<int>(c.collideMask));
    c.objectInWorld = true;
}
}  // namespace engine::physics::internal
