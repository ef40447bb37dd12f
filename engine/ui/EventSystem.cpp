/*
 * Turns per-frame pointer states into down, drag, up and click calls on scene components, keeping
 * one track per held pointer. Dispatch matches each pointer to its track by id and runs Press,
 * Move or Release on it; Press picks the press and drag targets, and the later steps work from
 * those. Targets are found by climbing from the hit object through its parents to the nearest live
 * handler. They are held as weak refs because a handler may destroy objects, so they are read
 * again after a call out.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/HookFailures.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"

#include <glm/geometric.hpp>

namespace engine::ui {
namespace {

// The first live component of o implementing H.
template <class H>
H* HandlerOn(Object& o) {
    if (!o.ActiveInHierarchy()) return nullptr;
    for (const auto& c : o.Components())
        if (c->IsLive())
            if (auto* h = dynamic_cast<H*>(c.get())) return h;
    return nullptr;
}

// Hands e to o's first live H, as one guarded call.
template <class H>
void Send(Object& o, void (H::*handler)(const PointerEventData&), const char* hook, const PointerEventData& e) {
    // Does nothing when o has no live H, so a drag target need not implement begin-drag or
    // end-drag.
    if (H* h = HandlerOn<H>(o)) HookFailures::Guard(dynamic_cast<const Handled*>(h), hook, [&] { (h->*handler)(e); });
}

// The nearest object from o upward with a live H.
template <class H>
Object* HandlerObject(Object* o) {
    for (Transform* t = o ? &o->GetTransform() : nullptr; t; t = t->Parent())
        if (HandlerOn<H>(t->GetObject())) return &t->GetObject();
    return nullptr;
}

}  // namespace

EventSystem::EventSystem() { _tracks.reserve(16); }

Object* EventSystem::Raycast(glm::vec2 screenPoint, std::span<const Ref<Graphic>> targets) {
    for (const Ref<Graphic>& ref : targets) {
        Graphic* g = ref.Get();
        // Checked at every raycast, since a handler run earlier in the dispatch may have destroyed
        // or switched off a graphic in the list.
        if (!g || !g->IsLive() || !g->RaycastTarget()) continue;
        const RectTransform& r = g->GetRectTransform();
        if (g->HitTest(screenPoint, r.PassResult())) return &g->GetObject();
    }
    return nullptr;
}

PointerEventData EventSystem::Data(const Track& t, glm::vec2 position, glm::vec2 delta) const {
    PointerEventData e;
    e.pointerId = t.id;
    e.position = position;
    e.delta = delta;
    e.pressPosition = t.pressPosition;
    e.dragging = t.dragging;
    e.pressObject = t.press.Get();
    return e;
}

void EventSystem::Dispatch(std::span<const input::PointerState> pointers, std::span<const Ref<Graphic>> targets) {
    // Tracks still unseen after the pointer loop belong to pointers missing from the list.
    for (Track& t : _tracks) t.seen = false;
    for (std::size_t i = 0; i < pointers.size(); ++i) {
        const input::PointerState& p = pointers[i];
        bool duplicate = false;
        // The first entry for an id wins; a second one would move or release the same track again
        // in one frame.
        for (std::size_t j = 0; j < i; ++j) duplicate = duplicate || pointers[j].id == p.id;
        if (duplicate) continue;
        std::size_t at = _tracks.size();
        for (std::size_t k = 0; k < _tracks.size(); ++k)
            if (_tracks[k].id == p.id) at = k;
        if (at == _tracks.size()) {
            if (!p.down && !p.pressedThisFrame) continue;  // hovering: nothing to do
            Track fresh;
            fresh.id = p.id;
            fresh.seen = true;
            _tracks.push_back(fresh);
            Press(_tracks.back(), p.position, targets);
            if (!p.down) {  // a tap shorter than the frame
                Release(_tracks.back(), targets);
                _tracks.pop_back();
            }
            continue;
        }
        // Handlers may add pointers' tracks only here, so indices stay valid across the calls.
        _tracks[at].seen = true;
        // Move also stores the position that Release reads from lastPosition, so it must come
        // first.
        Move(_tracks[at], p.position);
        if (!p.down) {
            Release(_tracks[at], targets);
            _tracks.erase(_tracks.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    // Pointers that vanished are released where they were last seen.
    for (std::size_t k = 0; k < _tracks.size();) {
        if (_tracks[k].seen) {
            ++k;
            continue;
        }
        Release(_tracks[k], targets);
        // k stays put, as erase shifts the next track into its place.
        _tracks.erase(_tracks.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

void EventSystem::Press(Track& t, glm::vec2 position, std::span<const Ref<Graphic>> targets) {
    t.pressPosition = t.lastPosition = position;
    Object* hit = Raycast(position, targets);
    Object* down = HandlerObject<PointerDownHandler>(hit);
    // A click handler is only the fallback: with just a down handler on a child and a click
    // handler on its parent, the child becomes the press target and the release sends the parent
    // no click.
    t.press = down ? down : HandlerObject<PointerClickHandler>(hit);
    t.drag = HandlerObject<DragHandler>(hit);
    t.dragging = false;
    t.eligibleForClick = true;
    if (down) {
        PointerEventData e = Data(t, position, glm::vec2(0.0f));
        e.hitObject = hit;
        Send(*down, &PointerDownHandler::OnPointerDown, "OnPointerDown", e);
    }
}

void EventSystem::Move(Track& t, glm::vec2 position) {
    const glm::vec2 delta = position - t.lastPosition;
    // Updated even below the threshold, so the delta sent with begin-drag is this dispatch's
    // movement, not the whole way from the press point.
    t.lastPosition = position;
    if (delta == glm::vec2(0.0f)) return;
    Object* drag = t.drag.Get();
    if (!drag) return;
    if (!t.dragging) {
        const glm::vec2 moved = position - t.pressPosition;
        // Compares squared lengths: with a threshold of 10, a move of (6, 8) gives 100 and starts
        // the drag, while (6, 7) gives 85 and waits.
        if (glm::dot(moved, moved) < _threshold * _threshold) return;
        // Set before Data is built, so begin-drag already reports dragging as true.
        t.dragging = true;
        t.eligibleForClick = false;
        Send(*drag, &BeginDragHandler::OnBeginDrag, "OnBeginDrag", Data(t, position, delta));
    }
    // OnBeginDrag may have destroyed the target.
    if (Object* still = t.drag.Get())
        Send(*still, &DragHandler::OnDrag, "OnDrag", Data(t, position, delta));
}

void EventSystem::Release(Track& t, std::span<const Ref<Graphic>> targets) {
    const glm::vec2 position = t.lastPosition;
    Object* hit = Raycast(position, targets);
    const Ref<Object> hitRef(hit);
    PointerEventData e = Data(t, position, glm::vec2(0.0f));
    e.hitObject = hit;
    if (Object* press = t.press.Get()) {
        Send(*press, &PointerUpHandler::OnPointerUp, "OnPointerUp", e);
        // The up handler may have changed the scene: the hit is held weakly and its handlers
        // looked up afresh.
        Object* stillHit = hitRef.Get();
        Object* pressNow = t.press.Get();
        if (t.eligibleForClick && pressNow && stillHit && HandlerObject<PointerClickHandler>(stillHit) == pressNow) {
            e.hitObject = stillHit;
            Send(*pressNow, &PointerClickHandler::OnPointerClick, "OnPointerClick", e);
        }
    }
    // Kept apart from the press block, so the drag target gets its end-drag even when the press
    // target is gone.
    if (t.dragging)
        if (Object* drag = t.drag.Get()) {
            e.hitObject = hitRef.Get();
            Send(*drag, &EndDragHandler::OnEndDrag, "OnEndDrag", e);
        }
}

const EventSystem::Track* EventSystem::Find(int id) const {
    for (const Track& t : _tracks)
        if (t.id == id) return &t;
    return nullptr;
}

Object* EventSystem::PressTarget(int id) const {
    const Track* t = Find(id);
    return t ? t->press.Get() : nullptr;
}

Object* EventSystem::DragTarget(int id) const {
    const Track* t = Find(id);
    return t ? t->drag.Get() : nullptr;
}

bool EventSystem::IsDragging(int id) const {
    const Track* t = Find(id);
    return t && t->dragging;
}

}  // namespace engine::ui
