#pragma once
// The engine's rule for the game code it calls: every hook, routine resumption, collision and
// trigger callback, UI event, bound listener and animation event is one guarded call. A failure
// that escapes it is logged once, naming the object's path, the component type, the hook and
// the message, and the engine goes on with its next call; it never ends the process.
//
// Notifications raised by game code are not guarded: a failing subscriber stops that raise and
// the failure reaches the hook that raised it, which is where it is logged. So a failing
// start-up step or installer ends its own run (the caller's hook), and the rest of the scene
// starts and runs.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Handled;

class HookFailures {
public:
    struct Record {
        std::string objectPath;     // "Root/Child/Leaf"; empty when the target is no object's
        std::string componentType;  // "Object" for an object's own method
        std::string hook;
        std::string message;
    };
    using Observer = void (*)(const Record&);

    // Runs call(); returns false when a failure escaped it (then logged). target names the
    // component or object the call belongs to and may be null.
    template <class F>
    static bool Guard(const Handled* target, std::string_view hook, F&& call) noexcept {
        try {
            call();
            return true;
        } catch (...) {
            ReportCurrent(target, hook);
            return false;
        }
    }

    // Logs the exception being handled; only inside a catch block.
    static void ReportCurrent(const Handled* target, std::string_view hook) noexcept;

    // Sees every logged failure after it was logged (the test harness fails unexpected ones).
    // One observer; null removes it.
    static void SetObserver(Observer observer);
    // Failures logged since the process started.
    static std::uint64_t Count();

    static std::string PathOf(const class Object& object);
};

}  // namespace engine
