/*
 * Settles a service operation through the state its copies share, so the service's copy completes
 * the one the caller is waiting on.
 */
#include "engine/services/ServiceCall.h"

namespace engine::services {

ServiceCall ServiceCall::Pending() { return ServiceCall(); }

ServiceCall ServiceCall::Completed() {
    ServiceCall call;
    call.Succeed();
    return call;
}

ServiceCall ServiceCall::Failed(std::string error) {
    ServiceCall call;
    call.Fail(std::move(error));
    return call;
}

// Needs no check for an earlier completion: after a failure the error text remains, so Succeeded
// stays false.
void ServiceCall::Succeed() { _state->done = true; }

void ServiceCall::Fail(std::string error) {
    if (_state->done) return;
    _state->done = true;
    // Succeeded reads an empty error as success, so a failure without a message is given one.
    _state->error = error.empty() ? std::string("unknown failure") : std::move(error);
}

engine::Until ServiceCall::Wait() const {
    return engine::Until{[state = _state] { return state->done; }};
}

}  // namespace engine::services
