/*
 * Holds posted work back while the frame that posted it is still current, by handing the queue a
 * predicate and the frame number to test.
 */
#include "engine/services/LaterFrame.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine::services {
namespace {

// With no current world this is false, so work held from a destroyed world is not kept waiting.
bool StillInFrame(std::uint64_t frame) { return World::Current() && Time::FrameCount() == frame; }

}  // namespace

void PostOnLaterFrame(MainThreadQueue& queue, std::function<void()> work) {
    if (!World::Current())
        queue.Post(std::move(work));
    else
        queue.PostHeld(&StillInFrame, Time::FrameCount(), std::move(work));
}

void PostOnLaterFrame(MainThreadQueue& queue, std::function<void(bool)> answer, bool value) {
    if (!World::Current())
        queue.PostHeld(nullptr, 0, std::move(answer), value);
    else
        queue.PostHeld(&StillInFrame, Time::FrameCount(), std::move(answer), value);
}

}  // namespace engine::services
