#pragma once
// A job done away from the frames, in steps: on a thread of its own where the platform has
// threads (the desktop), or in a browser page, which has none, a step at a time after each frame
// (the page's loop calls RunSteps). Either way the job's steps run one after another, never two at
// once, and the owner's destructor stops the job between two steps.
//
//   _work.Start([this, i = std::size_t{0}]() mutable { Prepare(i); return ++i < count; });
#include <functional>
#include <memory>

namespace engine {

class BackgroundWork {
public:
    // Does one piece of the job; false once the job is done.
    using Step = std::function<bool()>;

    BackgroundWork();
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Waits for a job still running (it finishes), then starts this one.
    void Start(Step step);
    // Stops the job after the step it is in; its remaining steps never run.
    void Stop();

    // Where the platform has no threads: runs steps of the pending jobs, in the order they were
    // started, until one has run and `seconds` have passed or none is left. Elsewhere it does
    // nothing (threads do the work).
    static void RunSteps(double seconds);

private:
    struct Job;
    std::shared_ptr<Job> _job;
};

}  // namespace engine
