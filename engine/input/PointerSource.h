#pragma once
// Whatever samples the platform's mouse and touches: the UI event system reads it once per frame,
// in the input slot, after the source has polled. A press shorter than a frame must still be
// reported down for one frame so that it is not lost.
#include "engine/input/Pointer.h"

#include <span>

namespace engine::input {

class PointerSource {
public:
    virtual ~PointerSource() = default;
    // The pointers of this frame; the span stays valid until the next poll.
    virtual std::span<const Pointer> Pointers() const = 0;
};

}  // namespace engine::input
