#pragma once
// The store review service on a desktop, where there is no store: a request always gets a fresh
// ticket and a launch logs what a store would show ("review flow for <app>") and completes on
// the next frame. A launch with a ticket that was never handed out, or one already used, fails.
#include "engine/services/MainThreadQueue.h"
#include "engine/services/StoreReviewService.h"

#include <cstdint>
#include <string>

namespace engine::services {

class DesktopStoreReview final : public StoreReviewService {
public:
    explicit DesktopStoreReview(std::string appName = "Footfall", MainThreadQueue& queue = MainThreadQueue::Main());

    ReviewFlowRequest RequestReviewFlow() override;
    ServiceCall LaunchReviewFlow(const ReviewInfo& info) override;

    int Launches() const { return _launches; }

private:
    std::string _appName;
    MainThreadQueue& _queue;
    std::uint64_t _lastTicket = 0;
    std::uint64_t _usedUpTo = 0;  // tickets up to this one have been launched or passed over
    int _launches = 0;
};

}  // namespace engine::services
