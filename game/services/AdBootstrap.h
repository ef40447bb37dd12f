#pragma once
// Caps the frame rate at 90 and initialises advertising, once per process.
#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "game/core/Bootstrap.h"

namespace game::services {

class AdBootstrap final : public core::Bootstrap {
public:
    void Init() override {
        engine::Time::SetTargetFrameRate(90);
        engine::services::Services::Ads().Initialize();
    }
};

}  // namespace game::services
