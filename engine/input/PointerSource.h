#pragma once
// Whatever samples the platform's mouse and touches, as the UI event system reads it: once per
// frame, in the input slot, after the source has polled.
#include "engine/input/PointerState.h"

#include <span>

namespace engine::input {

class PointerSource {
public:
    virtual ~PointerSource() = default;
    // The pointers of this frame; the span stays valid until the next poll.
    virtual std::span<const PointerState> Pointers() const = 0;
};

}  // namespace engine::input
