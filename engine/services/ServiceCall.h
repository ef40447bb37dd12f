#pragma once
// The handle of one asynchronous service operation (initialise, sign in, fetch). The service
// completes it on the main thread, through its MainThreadQueue; the caller polls it or awaits it
// from a time routine:
//
//   ServiceCall call = config.InitializeCore();
//   co_await call.Wait();
//   if (!call.Succeeded()) { ...call.Error()... }
//
// Copies share one state. A failure is a message, never an exception.
#include "engine/core/Routine.h"

#include <memory>
#include <string>

namespace engine::services {

class ServiceCall {
public:
    // A pending call; the service keeps a copy and completes it later.
    static ServiceCall Pending();
    // Calls that are over before they are returned.
    static ServiceCall Completed();
    static ServiceCall Failed(std::string error);

    bool Done() const { return _state->done; }
    bool Succeeded() const { return _state->done && _state->error.empty(); }
    // Empty while pending and on success.
    const std::string& Error() const { return _state->error; }

    // For the service, on the main thread. Only the first completion counts.
    void Succeed();
    void Fail(std::string error);

    // Resumes the awaiting routine on the first frame that sees the call done (at once if it is).
    engine::Until Wait() const;

private:
    struct State {
        bool done = false;
        std::string error;
    };
    ServiceCall() : _state(std::make_shared<State>()) {}
    std::shared_ptr<State> _state;
};

}  // namespace engine::services
