/*
 * Starting and hiding are separate: Run starts the game, and the run event hides the object,
 * whoever caused it. The subscription lasts until destruction.
 */
#include "game/ui/TapToStart.h"

#include "engine/core/Object.h"
#include "game/flow/GameManager.h"

namespace game::ui {

void TapToStart::Run() { flow::GameManager::Run(); }

void TapToStart::OnCreate() { flow::GameManager::OnRun().Add<&TapToStart::Hide>(this); }

void TapToStart::OnDestroy() { flow::GameManager::OnRun().Remove<&TapToStart::Hide>(this); }

void TapToStart::Hide() { GetObject().SetActive(false); }

}  // namespace game::ui
