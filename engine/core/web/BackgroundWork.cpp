// BackgroundWork in a browser page, which has no threads: the jobs wait in a list and the page's
// loop runs their steps after each frame (RunSteps).
#include "engine/core/BackgroundWork.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace engine {
namespace {

// Jobs in the order they were started; a stopped or finished one is dropped at its turn.
std::vector<std::weak_ptr<void>>& Pending() {
    static std::vector<std::weak_ptr<void>> pending;
    return pending;
}

}  // namespace

struct BackgroundWork::Job {
    Step step;
    bool done = false;
};

BackgroundWork::BackgroundWork() = default;

BackgroundWork::~BackgroundWork() { Stop(); }

void BackgroundWork::Start(Step step) {
    // The job still running finishes first, as a thread would be waited for.
    if (_job)
        while (!_job->done) _job->done = !_job->step();
    _job = std::make_shared<Job>();
    _job->step = std::move(step);
    Pending().push_back(_job);
}

void BackgroundWork::Stop() { _job.reset(); }

void BackgroundWork::RunSteps(double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto& pending = Pending();
    bool ranOne = false;
    while (!pending.empty() && (!ranOne || Clock::now() < until)) {
        const std::shared_ptr<Job> job = std::static_pointer_cast<Job>(pending.front().lock());
        if (!job || job->done) {
            pending.erase(pending.begin());
            continue;
        }
        job->done = !job->step();
        ranOne = true;
    }
}

}  // namespace engine
