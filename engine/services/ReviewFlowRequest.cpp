/*
 * Settles a review request through the state its copies share: whichever of Complete and Fail runs
 * first sets done, and later calls leave the result alone.
 */
#include "engine/services/ReviewFlowRequest.h"

namespace engine::services {

ReviewFlowRequest ReviewFlowRequest::Pending() { return ReviewFlowRequest(); }

void ReviewFlowRequest::Complete(ReviewInfo info) {
    if (_state->done) return;
    _state->done = true;
    _state->info = info;
}

void ReviewFlowRequest::Fail(int errorCode) {
    if (_state->done) return;
    _state->done = true;
    _state->errorCode = errorCode == kNoError ? -1 : errorCode;
}

engine::Until ReviewFlowRequest::Wait() const {
    // The condition holds its own reference to the state, so it stays valid after the handles are
    // gone.
    return engine::Until{[state = _state] { return state->done; }};
}

}  // namespace engine::services
