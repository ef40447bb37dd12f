#pragma once
// Time routines: C++20 coroutines hosted by a component.
//
//   Routine Blink() { while (true) { Toggle(); co_await Seconds{0.5f}; } }
//   StartRoutine(Blink());
//
// Starting runs the body synchronously up to its first wait. Waits:
//   NextFrame{}     resumes after the per-frame hooks of the next frame
//   Seconds{t}      the first frame whose scaled clock reaches now + t (frozen at time scale 0;
//                   t <= 0 behaves as NextFrame)
//   Until{pred}     tested after the per-frame hooks of each later frame, never at once
//   EndOfFrame{}    end of this frame (or of the next one when asked at the end of a frame)
//   PhysicsStep{}   after the next simulation step
//   co_await Other() runs a nested routine; the outer one carries on in the frame it ends
//                   (straight away if the nested one never waits).
// A routine lives as long as its host: stopping, destroying the host or deactivating its object
// ends it for good; disabling the host does not. Coroutine frames come from a recycling pool.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class Component;
struct RoutineRecord;

class Routine {
public:
    struct FinalAwaiter;
    struct promise_type {
        RoutineRecord* record = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() noexcept;
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept;
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_h) _h.destroy();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    ~Routine() {
        if (_h) _h.destroy();
    }

    // Awaiting a routine from another one runs it nested.
    bool await_ready() const noexcept { return !_h; }
    std::coroutine_handle<> await_suspend(Handle outer) noexcept;
    void await_resume() const noexcept {}

    Handle Release() { return std::exchange(_h, {}); }
    bool Valid() const { return static_cast<bool>(_h); }

private:
    Handle _h;
};

// Identifies one started routine for StopRoutine; reads as stale once the routine ended.
struct RoutineId {
    RoutineRecord* record = nullptr;
    std::uint32_t generation = 0;
    explicit operator bool() const { return record != nullptr; }
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct Seconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct PhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Never tested at the co_await itself: the first test is in the next frame's routine slot.
struct Until {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
