#pragma once
// Continuations posted by background work (or by a service that wants to answer later), run on
// the main thread when the queue is pumped. The game sees every service callback from a pump, at
// one defined point of the frame: the Input slot, through ServicePump.
//
// - Post/PostAfter may be called from any thread; Pump only from the main thread.
// - A pump runs what was due when it began, in posting order; work posted while it runs waits
//   for the next pump, so a callback that posts again cannot stall the frame.
// - An exception escaping a continuation is caught and logged; the other continuations still run.
//
// Main() is the process-wide queue used by default by every service and by ServicePump. Tests may
// make their own queue to keep their deliveries apart.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace engine::services {

class MainThreadQueue {
public:
    using Clock = std::chrono::steady_clock;

    MainThreadQueue();
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    static MainThreadQueue& Main();

    void Post(std::function<void()> work);
    // Due once `delay` of real time has passed (measured on the steady clock).
    void PostAfter(Clock::duration delay, std::function<void()> work);

    // Held back by the first pump that finds hold(holdArg) true, then run by the next one
    // (LaterFrame.h). An answer is called with its value; it is kept as it came, so posting one
    // allocates nothing where wrapping it with its value in a new function would.
    using Hold = bool (*)(std::uint64_t);
    void PostHeld(Hold hold, std::uint64_t holdArg, std::function<void()> work);
    void PostHeld(Hold hold, std::uint64_t holdArg, std::function<void(bool)> answer, bool value);

    // Runs the due continuations; returns how many ran. A pump from inside a continuation does nothing.
    std::size_t Pump();

    std::size_t Pending() const;  // posted and not yet run, due or not
    void Clear();                 // drops everything posted and not yet run

private:
    struct Item {
        Clock::time_point due;
        std::function<void()> work;
        std::function<void(bool)> answer;  // run with value instead of work
        bool value = false;
        Hold hold = nullptr;
        std::uint64_t holdArg = 0;
    };
    void Add(Item item);
    mutable std::mutex _mutex;
    std::vector<Item> _items;   // posting order
    std::vector<Item> _running;  // reused by Pump
    bool _pumping = false;       // main thread only
};

}  // namespace engine::services
