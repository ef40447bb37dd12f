#pragma once
// The device's vibrator through the engine's vibrator service: nothing without a vibrator; a
// one-shot of time ms at force where the vibrator takes a strength; otherwise a plain 25 ms pulse,
// whatever was asked. The service's refusals (a force outside 1…255) come out as exceptions.
#include "game/options/IPlatform.h"

namespace game::options {

class AndroidPlatform final : public IPlatform {
public:
    void Vibrate(std::int64_t time, int force) override;
};

}  // namespace game::options
