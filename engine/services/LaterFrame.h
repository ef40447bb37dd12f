#pragma once
// Posts work to a MainThreadQueue so that it runs on a frame after the current one. A plain Post
// made during the physics phase would run in the same frame's pump; services whose callbacks the
// game must never see in the frame that asked for them (advertising) post through this instead.
// Without a current world (a plain queue pumped by hand) it is an ordinary Post. If pumps come
// without frames advancing, the work waits for one pump only, so it is never held forever.
#include "engine/services/MainThreadQueue.h"

#include <functional>

namespace engine::services {

void PostOnLaterFrame(MainThreadQueue& queue, std::function<void()> work);
// answer(value) the same way; the answer is posted as it came, with no new function made around it.
void PostOnLaterFrame(MainThreadQueue& queue, std::function<void(bool)> answer, bool value);

}  // namespace engine::services
