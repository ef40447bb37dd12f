/*
 * Runs the start-up sequence behind a static flag that outlives any single object, so a later
 * instance removes itself before touching the steps.
 */
#include "game/core/Bootstraper.h"

#include "engine/core/World.h"
#include "game/core/AppManager.h"
#include "game/services/EventManager.h"

namespace game::core {

void (*Bootstraper::_eventManagerInit)() = &services::EventManager::Init;

// Passing null restores the default, so a replacement can be undone without naming it.
void Bootstraper::SetEventManagerInit(void (*init)()) { _eventManagerInit = init ? init : &services::EventManager::Init; }

void Bootstraper::OnCreate() {
    if (IsInit) {
        GetWorld().Destroy(&GetObject());
        return;
    }
    for (auto& step : bootstraps)
        if (Bootstrap* b = step.Get()) b->Init();
    IsInit = true;
    // Written only when no date can be read, so later launches keep the first one.
    if (!AppManager::FirstLaunchDate()) AppManager::SetFirstLaunchDate(engine::LocalDateTime::Now());
    if (_eventManagerInit) _eventManagerInit();
    GetWorld().MarkSurvivor(GetObject());
}

}  // namespace game::core
