#pragma once
// NullEventSource: no devices at all, for headless runs.
#include "engine/input/EventSource.h"

namespace engine::input {

class NullEventSource final : public EventSource {
public:
    void Poll(std::vector<InputEvent>&) override {}
};

}  // namespace engine::input
