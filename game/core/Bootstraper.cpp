/*
 * Runs the start-up steps in the first instance created in a run and destroys the object of any
 * later one, with the run-wide IsInit telling them apart.
 */
#include "game/core/Bootstraper.h"

#include "engine/core/World.h"
#include "game/core/AppManager.h"

namespace game::core {

void (*Bootstraper::_eventManagerInit)() = nullptr;

Bootstraper::EventManagerInit Bootstraper::SetEventManagerInit(EventManagerInit init) {
    const EventManagerInit previous = _eventManagerInit;
    _eventManagerInit = init;
    return previous;
}

void Bootstraper::OnCreate() {
    if (IsInit) {
        GetWorld().Destroy(&GetObject());
        return;
    }
    for (auto& step : bootstraps)
        if (Bootstrap* b = step.Get()) b->Init();
    // Set after the steps, so IsInitialized() still reads false inside their Init().
    IsInit = true;
    if (!AppManager::FirstLaunchDate()) AppManager::SetFirstLaunchDate(engine::LocalDateTime::Now());
    if (_eventManagerInit) _eventManagerInit();
    GetWorld().MarkSurvivor(GetObject());
}

}  // namespace game::core
