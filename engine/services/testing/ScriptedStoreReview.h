#pragma once
// Test implementation of the store review service: requests complete on the queue's next pump,
// with a fresh ticket or, while `refuseWith` is not 0, with that error code; launches complete on
// the next pump too. Every request and launch is counted.
#include "engine/services/MainThreadQueue.h"
#include "engine/services/StoreReviewService.h"

#include <cstdint>
#include <vector>

namespace engine::services::testing {

class ScriptedStoreReview final : public StoreReviewService {
public:
    explicit ScriptedStoreReview(MainThreadQueue& queue = MainThreadQueue::Main()) : _queue(queue) {}

    int refuseWith = 0;

    ReviewFlowRequest RequestReviewFlow() override;
    ServiceCall LaunchReviewFlow(const ReviewInfo& info) override;

    int Requests() const { return _requests; }
    // Tickets launched, in order.
    const std::vector<std::uint64_t>& Launched() const { return _launched; }

private:
    MainThreadQueue& _queue;
    int _requests = 0;
    std::uint64_t _lastTicket = 0;
    std::vector<std::uint64_t> _launched;
};

}  // namespace engine::services::testing
