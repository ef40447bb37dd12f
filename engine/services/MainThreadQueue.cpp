#include "engine/services/MainThreadQueue.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <exception>
#include <iterator>

namespace engine::services {

MainThreadQueue& MainThreadQueue::Main() {
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::Post(std::function<void()> work) { PostAfter(Clock::duration::zero(), std::move(work)); }

void MainThreadQueue::PostAfter(Clock::duration delay, std::function<void()> work) {
    if (!work) return;
    const Clock::time_point due = delay > Clock::duration::zero() ? Clock::now() + delay : Clock::time_point::min();
    std::lock_guard lock(_mutex);
    _items.push_back(Item{due, std::move(work)});
}

std::size_t MainThreadQueue::Pump() {
    if (_pumping) return 0;
    {
        std::lock_guard lock(_mutex);
        if (_items.empty()) return 0;
        const Clock::time_point now = Clock::now();
        // Keeps posting order among the due items and among those left waiting.
        auto split = std::stable_partition(_items.begin(), _items.end(), [now](const Item& i) { return i.due <= now; });
        std::move(_items.begin(), split, std::back_inserter(_running));
        _items.erase(_items.begin(), split);
    }
    _pumping = true;
    const std::size_t count = _running.size();
    for (Item& item : _running) {
        try {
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
