#pragma once
// The handle of one request for the store's in-app review flow. The store completes it on the
// main thread with a review info (the ticket that launching the flow needs) or with an error code
// (0 means no error, so a completed request with code 0 always carries an info). Copies share one
// state; a routine awaits it:
//
//   ReviewFlowRequest request = store.RequestReviewFlow();
//   co_await request.Wait();
//   if (request.ErrorCode() != 0) ...;
#include "engine/core/Routine.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace engine::services {

// One launch ticket from the store; it serves a single launch.
struct ReviewInfo {
    std::uint64_t ticket = 0;
};

class ReviewFlowRequest {
public:
    static constexpr int kNoError = 0;

    static ReviewFlowRequest Pending();

    bool Done() const { return _state->done; }
    // kNoError while pending and on success.
    int ErrorCode() const { return _state->errorCode; }
    const std::optional<ReviewInfo>& Info() const { return _state->info; }

    // For the store, on the main thread. Only the first completion counts; a failure with code 0
    // is recorded as -1 so that it never reads as success.
    void Complete(ReviewInfo info);
    void Fail(int errorCode);

    // Resumes the awaiting routine on the first frame that sees the request done.
    engine::Until Wait() const;

private:
    struct State {
        bool done = false;
        int errorCode = kNoError;
        std::optional<ReviewInfo> info;
    };
    ReviewFlowRequest() : _state(std::make_shared<State>()) {}
    std::shared_ptr<State> _state;
};

}  // namespace engine::services
