/*
 * Hands out rising ticket numbers and lets each be launched at most once. Accepted requests and
 * launches answer through PostOnLaterFrame, while a refused launch returns an already failed call.
 */
#include "engine/services/DesktopStoreReview.h"

#include "engine/core/Log.h"
#include "engine/services/LaterFrame.h"

namespace engine::services {

DesktopStoreReview::DesktopStoreReview(std::string appName, MainThreadQueue& queue)
    : _appName(std::move(appName)), _queue(queue) {}

ReviewFlowRequest DesktopStoreReview::RequestReviewFlow() {
    ReviewFlowRequest request = ReviewFlowRequest::Pending();
    const std::uint64_t ticket = ++_lastTicket;
    Log().info("Store review: review flow for {} requested", _appName);
    PostOnLaterFrame(_queue, [request, ticket]() mutable { request.Complete(ReviewInfo{ticket}); });
    return request;
}

ServiceCall DesktopStoreReview::LaunchReviewFlow(const ReviewInfo& info) {
    // Launching ticket 3 moves _usedUpTo to 3, so tickets 1 and 2 are refused from then on as
    // well. Ticket 0 is never issued, because the counter is raised before it is read.
    if (info.ticket == 0 || info.ticket > _lastTicket || info.ticket <= _usedUpTo) {
        Log().warn("Store review: review flow for {} not launched: ticket {} is not valid", _appName, info.ticket);
        return ServiceCall::Failed("review ticket not valid");
    }
    _usedUpTo = info.ticket;
    ++_launches;
    Log().info("Store review: showing the review flow for {} (the store's own rating screen)", _appName);
    ServiceCall call = ServiceCall::Pending();
    PostOnLaterFrame(_queue, [call]() mutable { call.Succeed(); });
    return call;
}

}  // namespace engine::services
