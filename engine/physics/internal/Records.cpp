/*
 * Compares shapes, reads the fields a collider's shape would be built from now, and places a
 * collider in its body's frame. CurrentFields gives a snapshot that can be compared with the
 * stored ShapeFields to tell whether a rebuild is due.
 */
#include "engine/physics/internal/Records.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/internal/BulletConvert.h"

namespace engine::physics::internal {

bool SameDims(const WorldShape& a, const WorldShape& b) {
    // Sizes compare exactly, without a tolerance, and the pose is left out.
    return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius && a.halfSegment == b.halfSegment &&
           a.axis == b.axis && a.mesh == b.mesh && a.meshScale == b.meshScale;
}

ShapeFields ColliderRecord::CurrentFields() const {
    const Collider& c = *component;
    ShapeFields f;
    f.dims = c.ShapeDims();
    f.mesh = c.ShapeData();
    f.center = c.center;
    f.trigger = c.isTrigger;
    f.layer = c.GetObject().Layer();
    return f;
}

Collider* BodyRecord::DirectCollider() const { return solids.empty() ? nullptr : solids.front()->component; }

// On the body's own object it is exact in local space (no round trip through world coordinates
// far from the origin).
btTransform LocalToBody(const BodyRecord& b, const ColliderRecord& c, const btTransform& frameInverse) {
    const Transform& st = c.component->GetTransform();
    // With centre x 1, scale 2 and comOffset x 0.5, the local x is 1 * 2 - 0.5 = 1.5; frameInverse
    // is not used here.
    if (&c.component->GetObject() == b.object)
        return btTransform(btQuaternion::getIdentity(), ToBt(c.component->center * st.LossyScale() - b.comOffset));
    return frameInverse * ToBt(st.TransformPoint(c.component->center), st.Rotation());
}

}  // namespace engine::physics::internal
