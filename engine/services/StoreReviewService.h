#pragma once
// The app store's in-app review service. RequestReviewFlow asks the store for a review ticket;
// LaunchReviewFlow shows the store's own review screen with it and completes when that screen is
// gone. The game never learns whether or how the player rated. Both complete on the main thread,
// on a frame after the one that asked.
#include "engine/services/ReviewFlowRequest.h"
#include "engine/services/ServiceCall.h"

namespace engine::services {

class StoreReviewService {
public:
    virtual ~StoreReviewService() = default;
    virtual ReviewFlowRequest RequestReviewFlow() = 0;
    virtual ServiceCall LaunchReviewFlow(const ReviewInfo& info) = 0;
};

}  // namespace engine::services
