#pragma once
// Analytics: connects the game's process-wide notifications to named events once per process
// and sends the events other code reports directly. Names and keys feed dashboards: exact texts.
#include "engine/services/ServiceValue.h"

#include <string_view>

namespace game::services {

class EventManager {
public:
    static void Init();
    static void Send(std::string_view eventName);
    static void Send(std::string_view eventName, const engine::services::NamedValues& keys);
    static void ResetForTests();

private:
    static void OnLevelFinish();
    static void OnPlayerDead();
    static void OnPlayerResurrect();
    static inline bool isInit = false;
};

}  // namespace game::services
