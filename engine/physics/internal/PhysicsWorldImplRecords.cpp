// Records of components, the live and pending lists, component events, and the flush that
// settles what they asked for.
#include "engine/physics/internal/PhysicsWorldImpl.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <utility>

namespace engine::physics::internal {
// --- Records and lists ---------------------------------------------------------------------------

// Every list of records has room for all of them, made when a record is: switching components on
// and off in play (a ragdoll's bones coming live at a death) then never grows one.
void PhysicsWorldImpl::MakeRoomForRecords() {
    // Growth happens here, when a record is made, so a later push_back or insert on these lists
    // stays within capacity.
    Room(_liveColliders, _colliders.size());
    Room(_pendingColliders, _colliders.size());
    Room(_liveBodies, _bodies.size());
    Room(_pendingBodies, _bodies.size());
    Room(_dirtyBodies, _bodies.size());
    const int bodies = static_cast<int>(_bodies.size()), joints = static_cast<int>(_joints.size());
    // Colliders and bodies may each stand in Bullet as an object, so the sum is the bound: 10
    // colliders and 3 bodies reserve room for 13.
    const int objects = static_cast<int>(_colliders.size()) + bodies;
    _dynamics->ReserveObjects(objects);
    _dispatcher.Reserve(objects * kManifoldsPerBody);
    _dynamics->ReserveConstraints(joints);
    _solver.Reserve(bodies, joints);
    _contacts.Reserve(_bodies.size());
}

// A record is numbered when its component first joins, not when it is made: pairs are reported
// in the order of their ids, whether or not the record was made ahead by Prepare.
ColliderRecord& PhysicsWorldImpl::RecordFor(Collider& c) {
    ColliderRecord& rec = UnnumberedRecordFor(c);
    // An id of 0 means not yet numbered. Once given, the number stays with the record when its
    // component is disabled and enabled again.
    if (rec.id == 0) {
        rec.id = _nextId++;
        // A character takes two numbers in a row, collider first: with _nextId at 7 the collider
        // gets 7 and its body 8.
        if (rec.character) rec.body->id = _nextId++;
    }
    return rec;
}

BodyRecord& PhysicsWorldImpl::RecordFor(Rigidbody& b) {
    BodyRecord& rec = UnnumberedRecordFor(b);
    if (rec.id == 0) rec.id = _nextId++;
    return rec;
}

ColliderRecord& PhysicsWorldImpl::UnnumberedRecordFor(Collider& c) {
    // The component keeps a plain pointer to a record owned through unique_ptr, so the address
    // holds when the vector grows or other records are erased.
    if (c._record) return *c._record;
    auto rec = std::make_unique<ColliderRecord>();
    rec->component = &c;
    rec->character = dynamic_cast<CharacterBody*>(&c);
    c._record = rec.get();
    // A character's body record is made here, with no Rigidbody behind it, and tied to the
    // collider both ways. Its component is not set, so code that walks the bodies must test
    // character before it uses component.
    if (rec->character) {
        auto body = std::make_unique<BodyRecord>();
        body->character = rec.get();
        body->object = &c.GetObject();
        body->solids.reserve(1);
        rec->body = body.get();
        _bodies.push_back(std::move(body));
    }
    _colliders.push_back(std::move(rec));
    // Comes after both pushes, so that the room made counts the new records.
    MakeRoomForRecords();
    return *c._record;
}

BodyRecord& PhysicsWorldImpl::UnnumberedRecordFor(Rigidbody& b) {
    if (b._record) return *b._record;
    auto rec = std::make_unique<BodyRecord>();
    rec->component = &b;
    rec->object = &b.GetObject();
    rec->solids.reserve(1);  // a ragdoll's bone gets its collider at the death
    b._record = rec.get();
    _bodies.push_back(std::move(rec));
    MakeRoomForRecords();
    return *b._record;
}

// Builds records, shapes and Bullet bodies for a whole object tree ahead of use, recursing through
// the children. Nothing is numbered, queued or made live, and a shape or body that already exists
// is left alone, so the call can be repeated.
void PhysicsWorldImpl::Prepare(Object& root) {
    for (const auto& comp : root.Components()) {
        if (auto* c = dynamic_cast<Collider*>(comp.get())) {
            ColliderRecord& rec = UnnumberedRecordFor(*c);
            if (!rec.shape && !rec.character) BuildShape(rec, c->GetWorldShape());
        } else if (auto* b = dynamic_cast<Rigidbody*>(comp.get())) {
            BodyRecord& rec = UnnumberedRecordFor(*b);
            if (!rec.body) MakeBulletBody(rec);
        }
    }
    for (Transform* child : root.GetTransform().Children()) Prepare(child->GetObject());
}

void PhysicsWorldImpl::MarkPending(ColliderRecord& c) {
    // The flag mirrors membership of the list, so a record is queued at most once however many
    // changes ask for it. Flush clears it.
    if (c.pending) return;
    c.pending = true;
    _pendingColliders.push_back(&c);
}

void PhysicsWorldImpl::MarkPending(BodyRecord& b) {
    if (b.pending) return;
    b.pending = true;
    _pendingBodies.push_back(&b);
}

void PhysicsWorldImpl::AddLive(ColliderRecord& c) {
    c.liveIndex = _liveColliders.size();
    _liveColliders.push_back(&c);
}

// Constant-time removal: the last record moves into the gap and learns its new index. Removing A
// from [A, B, C] leaves [C, B] with C at 0, so the order of live colliders means nothing.
void PhysicsWorldImpl::RemoveLive(ColliderRecord& c) {
    // A record that has already left may still hold an old index that now belongs to another, so
    // the slot itself is checked as well as the range.
    if (c.liveIndex >= _liveColliders.size() || _liveColliders[c.liveIndex] != &c) return;
    ColliderRecord* last = _liveColliders.back();
    _liveColliders[c.liveIndex] = last;
    last->liveIndex = c.liveIndex;
    _liveColliders.pop_back();
}

// Keeps live bodies sorted by depth in the hierarchy, parents before children, which WriteBack
// relies on: writing a parent after its child would carry the child away from its simulated pose.
void PhysicsWorldImpl::AddLive(BodyRecord& b) {
    int depth = 0;
    for (Transform* t = b.object->GetTransform().Parent(); t; t = t->Parent()) ++depth;
    b.depth = depth;
    // Goes in after the bodies of equal depth: a body of depth 1 joining depths 0, 1, 1, 2 lands
    // at index 3.
    auto at = std::upper_bound(_liveBodies.begin(), _liveBodies.end(), depth,
                               [](int d, const BodyRecord* r) { return d < r->depth; });
    _liveBodies.insert(at, &b);
}

void PhysicsWorldImpl::RemoveLive(BodyRecord& b) {
    // Erased in place, not swapped with the last as colliders are, because the depth order must
    // survive.
    auto it = std::find(_liveBodies.begin(), _liveBodies.end(), &b);
    if (it != _liveBodies.end()) _liveBodies.erase(it);
}

// --- Component events ----------------------------------------------------------------------------

void PhysicsWorldImpl::ColliderCreated(Collider& c) {
    ColliderRecord& rec = RecordFor(c);
    if (!rec.live) MarkPending(rec);  // the flush builds its shape
}

void PhysicsWorldImpl::LeaveBullet(BodyRecord& b) {
    b.live = false;
    RemoveLive(b);
    RemoveFromBullet(b);
}

void PhysicsWorldImpl::ColliderEnabled(Collider& c) {
    ColliderRecord& rec = RecordFor(c);
    if (rec.live) return;
    GoLive(rec);
    if (rec.character) GoLive(*rec.body);
}

void PhysicsWorldImpl::ColliderDisabled(Collider& c) {
    if (!c._record || !c._record->live) return;
    ColliderRecord& rec = *c._record;
    rec.live = false;
    RemoveLive(rec);
    if (rec.character) {
        // The character's body goes out together with its collider, since no Rigidbody event will
        // ever do it.
        LeaveBullet(*rec.body);
        _contacts.Forget(rec);
        return;
    }
    Detach(rec);
}

void PhysicsWorldImpl::ColliderDestroyed(Collider& c) {
    if (!c._record) return;
    // Leaves the live list and Bullet first, while the record and its body still exist.
    ColliderDisabled(c);
    ColliderRecord* rec = c._record;
    // The lists hold raw pointers, so the record must be out of them before it is freed at the
    // end. The same goes for a character's body below.
    _pendingColliders.erase(std::remove(_pendingColliders.begin(), _pendingColliders.end(), rec), _pendingColliders.end());
    if (rec->character) {
        BodyRecord* b = rec->body;
        _pendingBodies.erase(std::remove(_pendingBodies.begin(), _pendingBodies.end(), b), _pendingBodies.end());
        _dirtyBodies.erase(std::remove(_dirtyBodies.begin(), _dirtyBodies.end(), b), _dirtyBodies.end());
        _bodies.erase(std::remove_if(_bodies.begin(), _bodies.end(), [b](const auto& p) { return p.get() == b; }),
                      _bodies.end());
    }
    // A body may point at the shape until its rebuild at the next flush.
    if (rec->shape) _retiredShapes.push_back(std::move(rec->shape));
    if (rec->meshBase) _retiredShapes.push_back(std::move(rec->meshBase));
    if (rec->meshData) _retiredMeshes.push_back(std::move(rec->meshData));
    c._record = nullptr;
    _colliders.erase(std::remove_if(_colliders.begin(), _colliders.end(), [rec](const auto& p) { return p.get() == rec; }),
                     _colliders.end());
}

void PhysicsWorldImpl::BodyEnabled(Rigidbody& b) {
    BodyRecord& rec = RecordFor(b);
    if (rec.live) return;
    GoLive(rec);
}

void PhysicsWorldImpl::BodyDisabled(Rigidbody& b) {
    if (!b._record || !b._record->live) return;
    BodyRecord& rec = *b._record;
    LeaveBullet(rec);
    ReleaseColliders(rec);
}

void PhysicsWorldImpl::BodyDestroyed(Rigidbody& b) {
    if (!b._record) return;
    BodyDisabled(b);
    BodyRecord* rec = b._record;
    // A parked body is not live, so BodyDisabled passes it by, yet Bullet still holds it. It has
    // to come out before its record frees it.
    if (rec->parked) {
        _dynamics->removeRigidBody(rec->body.get());
        rec->parked = false;
    }
    ForgetJointsOf(*rec);
    _pendingBodies.erase(std::remove(_pendingBodies.begin(), _pendingBodies.end(), rec), _pendingBodies.end());
    _dirtyBodies.erase(std::remove(_dirtyBodies.begin(), _dirtyBodies.end(), rec), _dirtyBodies.end());
    b._record = nullptr;
    b._inWorld = false;
    _bodies.erase(std::remove_if(_bodies.begin(), _bodies.end(), [rec](const auto& p) { return p.get() == rec; }),
                  _bodies.end());
}

// --- Settling ------------------------------------------------------------------------------------

void PhysicsWorldImpl::Flush() {
    // Settling one record can queue others, so the passes repeat until both lists are empty.
    // Bodies go first in each pass, then the colliders are placed.
    while (!_pendingBodies.empty() || !_pendingColliders.empty()) {
        for (std::size_t i = 0; i < _pendingBodies.size(); ++i) {
            BodyRecord& b = *_pendingBodies[i];
            // Cleared before the work, so the record can be queued again meanwhile. The loop
            // rereads size() and meets such a late entry in the same pass.
            b.pending = false;
            if (b.live) {
                if (!b.inBullet && !b.character) AdoptSubtree(b);
                // shapeDirty keeps the body from being listed twice, here and in SyncColliders.
                if (!b.shapeDirty) {
                    b.shapeDirty = true;
                    _dirtyBodies.push_back(&b);
                }
            }
        }
        _pendingBodies.clear();
        for (std::size_t i = 0; i < _pendingColliders.size(); ++i) {
            ColliderRecord& c = *_pendingColliders[i];
            c.pending = false;
            PlaceCollider(c);
        }
        _pendingColliders.clear();
    }
    // Rebuilding waits until placement is over: a body that gains five colliders in one flush is
    // rebuilt once, not five times.
    for (std::size_t i = 0; i < _dirtyBodies.size(); ++i) {
        BodyRecord& b = *_dirtyBodies[i];
        if (!b.shapeDirty) continue;
        b.shapeDirty = false;
        if (b.live) RebuildBody(b);
    }
    _dirtyBodies.clear();
    // Joints are updated after the rebuilds, so they see the bodies as this flush leaves them.
    if (_jointsPending) UpdateJoints();
    // The rebuilds are done, so retired shapes and mesh data can now be freed. Freed earlier, they
    // could leave a body pointing at a dead shape.
    _retiredShapes.clear();
    _retiredMeshes.clear();
}
}  // namespace engine::physics::internal
