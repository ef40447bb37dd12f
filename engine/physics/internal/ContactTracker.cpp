#include "engine/physics/internal/ContactTracker.h"

#include "engine/core/Component.h"
#include "engine/core/HookFailures.h"
#include "engine/core/Object.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>

namespace engine::physics::internal {
namespace {

// A new solid pair counts once its shapes are this close; an existing one lasts while Bullet
// keeps any contact point for it, so resting contacts that jitter do not begin again.
constexpr float kTouchDistance = 0.01f;

bool IsDynamic(const ColliderRecord& c) { return c.body && !c.body->Kinematic(); }

glm::vec3 VelocityOf(const ColliderRecord& c) { return c.body ? c.body->preStepVelocity : glm::vec3(0.0f); }

}  // namespace

void ContactTracker::Clear() {
    _current.clear();
    _previous.clear();
    _forgotten.clear();
}

void ContactTracker::Forget(const ColliderRecord& c) {
    // Dropped at once when as many as the pairs wait, so a world not stepping keeps few.
    if (_forgotten.size() >= std::max<std::size_t>(_previous.size(), 64)) DropForgotten();
    _forgotten.push_back(c.id);
}

void ContactTracker::DropForgotten() {
    if (_forgotten.empty()) return;
    // One pass however many left: a bullet parked at every hit would otherwise walk every pair.
    std::sort(_forgotten.begin(), _forgotten.end());
    auto gone = [this](std::uint64_t id) { return std::binary_search(_forgotten.begin(), _forgotten.end(), id); };
    _previous.erase(std::remove_if(_previous.begin(), _previous.end(), [&gone](const Pair& p) { return gone(p.a) || gone(p.b); }),
                    _previous.end());
    _forgotten.clear();
}

bool ContactTracker::WasTouching(std::uint64_t a, std::uint64_t b) const {
    Pair key;
    key.a = a;
    key.b = b;
    return std::binary_search(_previous.begin(), _previous.end(), key);
}

void ContactTracker::Scan(const btPersistentManifold& m) {
    const int n = m.getNumContacts();
    if (n == 0) return;
    // A point counts as touching when it is close enough, or when the solver pushed on it this
    // step: a fast body stopped or deflected by a predictive contact never gets closer than that.
    auto gap = [](const btManifoldPoint& pt) { return pt.getAppliedImpulse() > 0.0f ? -1.0f : pt.getDistance(); };
    auto add = [this, &m](ColliderRecord* c0, ColliderRecord* c1, float distance) {
        if (!c0 || !c1 || c0 == c1) return;
        Pair p;
        p.a = std::min(c0->id, c1->id);
        p.b = std::max(c0->id, c1->id);
        p.first = c0;
        p.second = c1;
        p.manifold = &m;
        p.trigger = c0->IsTrigger() || c1->IsTrigger();
        const float limit = p.trigger ? 0.0f : kTouchDistance;
        if (distance > limit && !WasTouching(p.a, p.b)) return;
        if (!_current.empty() && _current.back().SameKey(p)) return;
        _current.push_back(p);
    };
    const btCollisionObject* b0 = m.getBody0();
    const btCollisionObject* b1 = m.getBody1();
    if (!_impl.IsCompound(b0) && !_impl.IsCompound(b1)) {
        // One collider on each side: the pair is the manifold's, at its closest point.
        float closest = gap(m.getContactPoint(0));
        for (int i = 1; i < n; ++i) closest = std::min(closest, gap(m.getContactPoint(i)));
        add(_impl.ColliderOf(b0, -1), _impl.ColliderOf(b1, -1), closest);
        return;
    }
    for (int i = 0; i < n; ++i) {
        const btManifoldPoint& pt = m.getContactPoint(i);
        add(_impl.ColliderOf(b0, pt.m_index0), _impl.ColliderOf(b1, pt.m_index1), gap(pt));
    }
}

void ContactTracker::Reserve(std::size_t bodies) {
    // A body touches a few others; a pair that begins is delivered to both sides, with up to the
    // four points of its manifold.
    Room(_current, bodies * 4);
    Room(_previous, bodies * 4);
    Room(_collisions, bodies * 2);
    Room(_deliveries, bodies * 4);
    Room(_contacts, bodies * 8);
    Room(_forgotten, bodies);
}

void ContactTracker::Process() {
    DropForgotten();
    _current.clear();
    btCollisionDispatcher& dispatcher = _impl.Dispatcher();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) Scan(*dispatcher.getManifoldByIndexInternal(i));
    std::sort(_current.begin(), _current.end());
    _current.erase(std::unique(_current.begin(), _current.end(), [](const Pair& x, const Pair& y) { return x.SameKey(y); }),
                   _current.end());

    // Pairs in this step and not in the last one begin now.
    _deliveries.clear();
    _collisions.clear();
    _contacts.clear();
    auto prev = _previous.begin();
    for (const Pair& p : _current) {
        while (prev != _previous.end() && *prev < p) ++prev;
        if (prev != _previous.end() && prev->SameKey(p)) continue;
        Begin(p);
    }
    _previous.swap(_current);
    if (!_deliveries.empty()) Deliver();
}

void ContactTracker::Begin(const Pair& p) {
    ColliderRecord& x = *p.first;
    ColliderRecord& y = *p.second;
    if (p.trigger) {
        // A trigger needs a body on at least one side, kinematic or not.
        if (!x.body && !y.body) return;
        BeginTrigger(x, y);
        BeginTrigger(y, x);
        return;
    }
    if (!IsDynamic(x) && !IsDynamic(y)) return;
    BeginCollision(p, true);
    BeginCollision(p, false);
}

void ContactTracker::BeginTrigger(ColliderRecord& self, ColliderRecord& other) {
    Object& own = self.component->GetObject();
    _deliveries.push_back(Delivery{Ref<Object>(&own), Ref<Collider>(other.component), -1});
    if (self.body && self.body->object != &own)
        _deliveries.push_back(Delivery{Ref<Object>(self.body->object), Ref<Collider>(other.component), -1});
}

void ContactTracker::BeginCollision(const Pair& p, bool firstSide) {
    ColliderRecord& self = firstSide ? *p.first : *p.second;
    ColliderRecord& other = firstSide ? *p.second : *p.first;
    PendingCollision pc;
    Collision& c = pc.record;
    c.collider = Ref<Collider>(other.component);
    c.rigidbody = Ref<Rigidbody>(other.body ? other.body->component : nullptr);
    c.gameObject = Ref<Object>(&_impl.TargetObject(other));
    c.relativeVelocity = VelocityOf(other) - VelocityOf(self);

    // Points of the pair's manifold that belong to these two colliders. `first` is the manifold's
    // body 0, and Bullet's normal on B points from body 1 towards body 0.
    const btPersistentManifold& m = *p.manifold;
    const float sign = firstSide ? 1.0f : -1.0f;
    pc.firstContact = _contacts.size();
    for (int i = 0; i < m.getNumContacts(); ++i) {
        const btManifoldPoint& pt = m.getContactPoint(i);
        ColliderRecord* c0 = _impl.ColliderOf(m.getBody0(), pt.m_index0);
        ColliderRecord* c1 = _impl.ColliderOf(m.getBody1(), pt.m_index1);
        if (!((c0 == p.first && c1 == p.second) || (c0 == p.second && c1 == p.first))) continue;
        ContactPoint cp;
        cp.point = ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
        cp.normal = ToGlm(pt.m_normalWorldOnB) * sign;
        cp.separation = pt.getDistance();
        _contacts.push_back(cp);
        c.impulse += cp.normal * pt.getAppliedImpulse();
    }
    pc.contactCount = _contacts.size() - pc.firstContact;
    const int index = static_cast<int>(_collisions.size());
    _collisions.push_back(pc);
    _deliveries.push_back(Delivery{Ref<Object>(&_impl.TargetObject(self)), Ref<Collider>(other.component), index});
}

void ContactTracker::Deliver() {
    for (PendingCollision& pc : _collisions)
        pc.record.contacts = std::span<const ContactPoint>(_contacts.data() + pc.firstContact, pc.contactCount);
    // Triggers first, then collisions, each in the order found.
    for (int pass = 0; pass < 2; ++pass) {
        const bool triggers = pass == 0;
        for (std::size_t i = 0; i < _deliveries.size(); ++i) {
            const Delivery& d = _deliveries[i];
            if ((d.collision < 0) != triggers) continue;
            Object* target = d.target.Get();
            if (!target || target->Removed() || !target->ActiveInHierarchy() || !d.other) continue;
            const std::uint32_t hook = triggers ? kHookTrigger : kHookCollision;
            _receivers.clear();
            for (const auto& comp : target->Components())
                if (comp->HookMask() & hook) _receivers.emplace_back(comp.get());
            for (const Ref<Component>& r : _receivers) {
                Component* receiver = r.Get();
                Collider* other = d.other.Get();
                if (!receiver || !other) continue;
                if (triggers)
                    HookFailures::Guard(receiver, "OnTriggerBegin", [&] { receiver->OnTriggerBegin(*other); });
                else
                    HookFailures::Guard(receiver, "OnCollisionBegin", [&] {
                        receiver->OnCollisionBegin(_collisions[static_cast<std::size_t>(d.collision)].record);
                    });
            }
        }
    }
}

}  // namespace engine::physics::internal
