/*
 * Hands out review tickets and completes both steps through the queue. The posted work captures
 * copies and not the object, so it does not depend on the service's lifetime.
 */
#include "engine/services/testing/ScriptedStoreReview.h"

namespace engine::services::testing {

ReviewFlowRequest ScriptedStoreReview::RequestReviewFlow() {
    ++_requests;
    ReviewFlowRequest request = ReviewFlowRequest::Pending();
    // Read now, so changing `refuseWith` before the pump does not affect this request. A refused
    // request still uses up a ticket number.
    const int refuse = refuseWith;
    const std::uint64_t ticket = ++_lastTicket;
    _queue.Post([request, refuse, ticket]() mutable {
        if (refuse != 0)
            request.Fail(refuse);
        else
            request.Complete(ReviewInfo{ticket});
    });
    return request;
}

ServiceCall ScriptedStoreReview::LaunchReviewFlow(const ReviewInfo& info) {
    _launched.push_back(info.ticket);
    ServiceCall call = ServiceCall::Pending();
    _queue.Post([call]() mutable { call.Succeed(); });
    return call;
}

}  // namespace engine::services::testing
