#pragma once
// Analytics: connects the run's notifications to named events once per run (one game process:
// the start-up object's steps run once) and sends the events other code reports directly. Names and keys feed dashboards: exact texts.
//
// Handlers run inside the raises of game notifications (the finish among them, whose later
// subscribers show the interstitial and the finish screen), so nothing a report does may escape:
// every handler and Send catch and log what fails and carry on.
#include "engine/services/ServiceValue.h"
#include "game/core/RunField.h"

#include <string_view>

namespace game::services {

struct EventManagerRun {
    bool isInit = false;
};

class EventManager {
public:
    static void Init();
    static void Send(std::string_view eventName) noexcept;
    static void Send(std::string_view eventName, const engine::services::NamedValues& keys) noexcept;

private:
    static void OnLevelFinish() noexcept;
    static void OnPlayerDead() noexcept;
    static void OnPlayerResurrect() noexcept;
    static void OnShopViewOpen() noexcept;
    static void OnAdRandom() noexcept;
    static void OnAdGetBonus() noexcept;
    static inline core::RunField<EventManagerRun, bool, &EventManagerRun::isInit> isInit;
};

}  // namespace game::services
