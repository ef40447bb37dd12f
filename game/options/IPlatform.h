#pragma once
// What the game asks of the device it runs on: a haptic pulse of time milliseconds at force, on
// the operating system's scale of 1 (weakest) to 255 (strongest).
#include <cstdint>

namespace game::options {

class IPlatform {
public:
    virtual ~IPlatform() = default;
    virtual void Vibrate(std::int64_t time, int force) = 0;
};

}  // namespace game::options
