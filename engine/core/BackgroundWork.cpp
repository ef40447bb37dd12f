// BackgroundWork on a platform with threads: each job has a thread of its own.
#include "engine/core/BackgroundWork.h"

#include <atomic>
#include <thread>

namespace engine {

struct BackgroundWork::Job {
    std::atomic<bool> stop{false};
    std::thread thread;
};

BackgroundWork::BackgroundWork() = default;

BackgroundWork::~BackgroundWork() { Stop(); }

void BackgroundWork::Start(Step step) {
    if (_job && _job->thread.joinable()) _job->thread.join();
    _job = std::make_shared<Job>();
    _job->thread = std::thread([job = _job.get(), step = std::move(step)] {
        while (!job->stop && step()) {
        }
    });
}

void BackgroundWork::Stop() {
    if (!_job) return;
    _job->stop = true;
    if (_job->thread.joinable()) _job->thread.join();
    _job.reset();
}

void BackgroundWork::RunSteps(double) {}

}  // namespace engine
