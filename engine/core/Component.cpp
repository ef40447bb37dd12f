/*
 * Passes a component's requests on to its object's world: going live or leaving when enabled or
 * disabled, and running routines. Apart from AboutToGoLive, which checks, these calls need _object
 * to be set when they reach for it.
 */
#include "engine/core/Component.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return _object->GetTransform(); }

World& Component::GetWorld() const { return _object->GetWorld(); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // The new flag is kept even when the world is not told, as for a component not yet created or
    // in an inactive hierarchy.
    if (_removed || !_created || _object->_hooksHeld || !_object->_activeInHierarchy) return;
    if (enabled)
        _object->GetWorld().GoLive(*this);
    else
        _object->GetWorld().LeaveLive(*this);
}

bool Component::AboutToGoLive() const {
    return !_live && _enabled && !_removed && _object && _object->ActiveInHierarchy() && !_object->Removed();
}

RoutineId Component::StartRoutine(Routine routine) {
    return _object->GetWorld().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    // Ids without a record, or hosted by another component, are ignored.
    if (id.record && id.record->host == this) _object->GetWorld().Routines().Stop(id);
}

void Component::StopAllRoutines() {
    if (_routines) _object->GetWorld().Routines().StopAll(*this);
}

}  // namespace engine
