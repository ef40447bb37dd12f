#include "engine/services/MainThreadQueue.h"

#include "engine/core/Log.h"

#include <exception>
#include <utility>

namespace engine::services {

MainThreadQueue& MainThreadQueue::Main() {
    static MainThreadQueue queue;
    return queue;
}

// Room for the continuations of a frame, so that posting in play does not grow the lists.
MainThreadQueue::MainThreadQueue() {
    _items.reserve(16);
    _running.reserve(16);
}

void MainThreadQueue::Post(std::function<void()> work) { PostAfter(Clock::duration::zero(), std::move(work)); }

void MainThreadQueue::PostAfter(Clock::duration delay, std::function<void()> work) {
    if (!work) return;
    const Clock::time_point due = delay > Clock::duration::zero() ? Clock::now() + delay : Clock::time_point::min();
    Add(Item{due, std::move(work)});
}

void MainThreadQueue::PostHeld(Hold hold, std::uint64_t holdArg, std::function<void()> work) {
    if (!work) return;
    Add(Item{Clock::time_point::min(), std::move(work), {}, false, hold, holdArg});
}

void MainThreadQueue::PostHeld(Hold hold, std::uint64_t holdArg, std::function<void(bool)> answer, bool value) {
    if (!answer) return;
    Add(Item{Clock::time_point::min(), {}, std::move(answer), value, hold, holdArg});
}

void MainThreadQueue::Add(Item item) {
    std::lock_guard lock(_mutex);
    _items.push_back(std::move(item));
}

std::size_t MainThreadQueue::Pump() {
    if (_pumping) return 0;
    {
        std::lock_guard lock(_mutex);
        if (_items.empty()) return 0;
        const Clock::time_point now = Clock::now();
        // Keeps posting order among the due items and among those left waiting. By hand, not with
        // std::stable_partition: that takes a temporary buffer from the heap on every pump, and a
        // continuation waiting for a later time is pumped every frame.
        auto kept = _items.begin();
        for (auto it = _items.begin(); it != _items.end(); ++it) {
            const bool held = it->due <= now && it->hold && std::exchange(it->hold, nullptr)(it->holdArg);
            if (it->due <= now && !held)
                _running.push_back(std::move(*it));
            else if (kept != it)
                *kept++ = std::move(*it);
            else
                ++kept;
        }
        _items.erase(kept, _items.end());
    }
    _pumping = true;
    const std::size_t count = _running.size();
    for (Item& item : _running) {
        try {
            if (item.answer)
                item.answer(item.value);
            else
                item.work();
        } catch (const std::exception& e) {
            Log().error("Service callback failed: {}", e.what());
        } catch (...) {
            Log().error("Service callback failed with an unknown exception");
        }
    }
    _running.clear();
    _pumping = false;
    return count;
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(_mutex);
    return _items.size();
}

void MainThreadQueue::Clear() {
    std::vector<Item> dropped;
    {
        std::lock_guard lock(_mutex);
        dropped.swap(_items);
    }
}

}  // namespace engine::services
