#pragma once
// Analytics: connects the game's process-wide notifications to named events once per process
// and sends the events other code reports directly. Names and keys feed dashboards: exact texts.
//
// Handlers run inside the raises of game notifications (the finish among them, whose later
// subscribers show the interstitial and the finish screen), so nothing a report does may escape:
// every handler and Send catch and log what fails and carry on.
#include "engine/services/ServiceValue.h"

#include <string_view>

namespace game::services {

class EventManager {
public:
    static void Init();
    static void Send(std::string_view eventName) noexcept;
    static void Send(std::string_view eventName, const engine::services::NamedValues& keys) noexcept;
    static void ResetForTests();

private:
    static void OnLevelFinish() noexcept;
    static void OnPlayerDead() noexcept;
    static void OnPlayerResurrect() noexcept;
    static void OnShopViewOpen() noexcept;
    static void OnAdRandom() noexcept;
    static void OnAdGetBonus() noexcept;
    static inline bool isInit = false;
};

}  // namespace game::services
