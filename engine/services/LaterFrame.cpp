#include "engine/services/LaterFrame.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <cstdint>
#include <memory>

namespace engine::services {
namespace {

struct Deferred {
    MainThreadQueue* queue;
    std::uint64_t frame;
    bool waited = false;
    std::function<void()> work;

    void operator()() {
        if (!waited && World::Current() && Time::FrameCount() == frame) {
            waited = true;
            queue->Post(std::move(*this));
            return;
        }
        work();
    }
};

}  // namespace

void PostOnLaterFrame(MainThreadQueue& queue, std::function<void()> work) {
    if (!work) return;
    if (!World::Current()) {
        queue.Post(std::move(work));
        return;
    }
    queue.Post(Deferred{&queue, Time::FrameCount(), false, std::move(work)});
}

}  // namespace engine::services
