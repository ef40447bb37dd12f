#pragma once
// A platform without a vibrator that only writes "Vibrate" to the log for each pulse.
#include "game/options/IPlatform.h"

namespace game::options {

class NullPlatform final : public IPlatform {
public:
    void Vibrate(std::int64_t time, int force) override;
};

}  // namespace game::options
