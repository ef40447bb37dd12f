/*
 * Runs coroutines on behalf of components. Start links a record to its host and resumes the frame
 * at once; a wait then files an entry in the list for frames, physics steps or ends of frame, and
 * the matching Resume call continues it later. Nested routines share the outermost one's record,
 * so one record stands for the whole chain. Ending a routine bumps the record's generation, which
 * makes entries still in the lists stale without searching for them. The pool and the lists take
 * no lock, so keep routines on one thread.
 */
#include "engine/core/Routine.h"

#include "engine/core/Component.h"
#include "engine/core/HookFailures.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"

#include <array>
#include <cstdlib>
#include <exception>
#include <new>

namespace engine {
namespace {

// Coroutine frames by size class; freed frames are kept for the next routine of their class. A
// level's worth of each class is made with the pool, so that routines started in play (a trail
// reset, a hit flash, a fade) do not allocate when more of them run at once than ever before.
class FramePool {
public:
    static constexpr std::size_t kClasses = 7;  // 64 .. 4096 bytes
    FramePool() {
        // Classes 0 to 4 (64 to 1024 bytes) get 64 blocks each, the two largest 8 each: 336 blocks
        // in all.
        for (std::size_t cls = 0; cls < kClasses; ++cls)
            for (std::size_t i = 0, ahead = cls < 5 ? 64 : 8; i < ahead; ++i) Free(::operator new(kBase << cls), kBase << cls);
    }
    void* Allocate(std::size_t size) {
        const std::size_t cls = ClassOf(size);
        if (cls >= kClasses) return ::operator new(size);
        if (Node* n = _free[cls]) {
            _free[cls] = n->next;
            return n;
        }
        return ::operator new(kBase << cls);
    }
    void Free(void* p, std::size_t size) {
        const std::size_t cls = ClassOf(size);
        if (cls >= kClasses) {
            ::operator delete(p);
            return;
        }
        auto* n = static_cast<Node*>(p);
        n->next = _free[cls];
        _free[cls] = n;
    }

private:
    struct Node {
        Node* next;
    };
    static constexpr std::size_t kBase = 64;
    // Rounds up to the next class: 100 bytes gives class 1 (128), while 4097 gives 7, which equals
    // kClasses and bypasses the pool.
    static std::size_t ClassOf(std::size_t size) {
        std::size_t cls = 0;
        while ((kBase << cls) < size) ++cls;
        return cls;
    }
    std::array<Node*, kClasses> _free{};
};

FramePool& Pool() {
    static FramePool* pool = new FramePool();  // never destroyed: frames may outlive statics
    return *pool;
}

RoutineScheduler& Scheduler() { return World::Require().Routines(); }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return Pool().Allocate(size); }
void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept { Pool().Free(p, size); }

Routine Routine::promise_type::get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }

Routine::FinalAwaiter Routine::promise_type::final_suspend() noexcept { return {}; }

void Routine::promise_type::unhandled_exception() noexcept {
    // The routine ends here; its host and the host's other routines go on.
    HookFailures::ReportCurrent(record ? record->host : nullptr, "routine");
    if (record) record->failed = true;
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    // A finished nested routine hands control straight to its awaiter. After a failure the awaiter
    // is not resumed: control returns to Run, which sees the flag and releases the whole chain.
    if (p.continuation && !(p.record && p.record->failed)) return p.continuation;
    if (p.record) p.record->done = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle outer) noexcept {
    promise_type& inner = _h.promise();
    // Sharing the record makes waits in the nested body count as the outer routine's; returning
    // the handle starts that body right away.
    inner.record = outer.promise().record;
    inner.continuation = outer;
    return _h;
}

void NextFrame::await_suspend(Routine::Handle h) const { Scheduler().WaitNextFrame(h); }
void Seconds::await_suspend(Routine::Handle h) const { Scheduler().WaitSeconds(h, seconds); }
void EndOfFrame::await_suspend(Routine::Handle h) const { Scheduler().WaitEndOfFrame(h); }
void PhysicsStep::await_suspend(Routine::Handle h) const { Scheduler().WaitPhysicsStep(h); }
// The awaiter sits in the suspended coroutine's frame, so the pointer holds as long as the wait is
// live.
void Until::await_suspend(Routine::Handle h) const { Scheduler().WaitUntil(h, this); }

// ---------------------------------------------------------------------------------------------

// Records and wait lists for a level's worth of routines at once are made with the world, so that
// a routine started in play (a trail reset, a hit flash) allocates only its frame, from the pool.
RoutineScheduler::RoutineScheduler(const TimeState& time) : _time(time) {
    constexpr std::size_t kAhead = 256;
    for (auto* list : {&_frame, &_frameScratch, &_endOfFrame, &_endScratch, &_physics, &_physicsScratch}) list->reserve(kAhead);
    _freeRecords.reserve(kAhead);
    _allRecords.reserve(kAhead);
    for (std::size_t i = 0; i < kAhead / 2; ++i) {
        _allRecords.push_back(new RoutineRecord());
        _freeRecords.push_back(_allRecords.back());
    }
}

RoutineScheduler::~RoutineScheduler() {
    for (RoutineRecord* r : _allRecords) {
        if (r->top) r->top.destroy();
        delete r;
    }
}

RoutineId RoutineScheduler::Start(Component& host, Routine routine) {
    if (!routine.Valid()) return {};
    if (!host.GetObject().ActiveInHierarchy() || host._removed) {
        Log().error("Routine not started: object '{}' is inactive", host.GetObject().Name());
        return {};
    }
    RoutineRecord* r;
    if (!_freeRecords.empty()) {
        r = _freeRecords.back();
        _freeRecords.pop_back();
    } else {
        r = new RoutineRecord();
        _allRecords.push_back(r);
    }
    r->top = routine.Release();
    r->host = &host;
    r->running = r->stopRequested = r->done = r->failed = false;
    r->prevInHost = nullptr;
    r->nextInHost = host._routines;
    if (host._routines) host._routines->prevInHost = r;
    host._routines = r;
    r->top.promise().record = r;
    ++_running;
    // The id is taken before Run, because a routine that ends without waiting is released there;
    // its id then comes back already stale.
    const RoutineId id{r, r->generation};
    Run(r, r->top);
    return id;
}

void RoutineScheduler::Run(RoutineRecord* r, Routine::Handle h) {
    r->running = true;
    h.resume();
    r->running = false;
    // resume returns once the chain suspends or ends. A stop requested from inside the body is
    // carried out only now, as a running frame must not be destroyed.
    if (r->done || r->failed || r->stopRequested) Release(r);
}

void RoutineScheduler::Release(RoutineRecord* r) {
    if (r->running) {
        r->stopRequested = true;  // destroyed once it suspends
        return;
    }
    ++r->generation;  // every pending wait of it is now stale
    if (r->prevInHost)
        r->prevInHost->nextInHost = r->nextInHost;
    else if (r->host)
        r->host->_routines = r->nextInHost;
    if (r->nextInHost) r->nextInHost->prevInHost = r->prevInHost;
    r->prevInHost = r->nextInHost = nullptr;
    r->host = nullptr;
    // The record joins the free list only after destroy, so a routine started by a destructor in
    // the frame cannot take it too early.
    Routine::Handle top = std::exchange(r->top, {});
    if (top) top.destroy();  // destroys nested frames through the routines they hold
    --_running;
    _freeRecords.push_back(r);
}

void RoutineScheduler::Stop(RoutineId id) {
    if (IsRunning(id)) Release(id.record);
}

void RoutineScheduler::StopAll(Component& host) {
    RoutineRecord* r = host._routines;
    while (r) {
        // Release clears nextInHost, so it is read first.
        RoutineRecord* next = r->nextInHost;
        Release(r);
        r = next;
    }
}

RoutineScheduler::Wait RoutineScheduler::MakeWait(Routine::Handle h, Kind kind) const {
    RoutineRecord* r = h.promise().record;
    return Wait{r, r->generation, h, _time.frameCount, 0.0, nullptr, kind};
}

void RoutineScheduler::WaitNextFrame(Routine::Handle h) { _frame.push_back(MakeWait(h, Kind::Frame)); }

void RoutineScheduler::WaitSeconds(Routine::Handle h, float seconds) {
    if (seconds <= 0.0f) return WaitNextFrame(h);
    Wait w = MakeWait(h, Kind::Seconds);
    // With the clock at 2.0, a wait of 0.5 is due in the first frame where the clock reads 2.5 or
    // more.
    w.deadline = _time.clock + static_cast<double>(seconds);
    _frame.push_back(w);
}

void RoutineScheduler::WaitUntil(Routine::Handle h, const Until* until) {
    Wait w = MakeWait(h, Kind::Until);
    w.until = until;
    _frame.push_back(w);
}

void RoutineScheduler::WaitEndOfFrame(Routine::Handle h) { _endOfFrame.push_back(MakeWait(h, Kind::Frame)); }

void RoutineScheduler::WaitPhysicsStep(Routine::Handle h) { _physics.push_back(MakeWait(h, Kind::Frame)); }

void RoutineScheduler::ResumeFrame() {
    // Walking the swapped-out list lets resumed routines file new waits in _frame without
    // disturbing the loop.
    _frameScratch.swap(_frame);
    for (const Wait& w : _frameScratch) {
        if (!Live(w)) continue;
        // A wait filed in frame 10 is due from frame 11 on, so one filed earlier in this same
        // frame is kept back.
        bool due = w.frame < _time.frameCount;
        if (due && w.kind == Kind::Seconds) due = _time.clock >= w.deadline;
        if (due && w.kind == Kind::Until) due = w.until->predicate();
        if (!due) {
            _frame.push_back(w);
            continue;
        }
        // The predicate may have stopped this routine, so it is checked again.
        if (Live(w)) Run(w.record, w.handle);
    }
    _frameScratch.clear();
}

void RoutineScheduler::ResumePhysicsStep() {
    // No frame check here: live waits filed before the step resume, and a routine that waits again
    // lands in the next step's list.
    _physicsScratch.swap(_physics);
    for (const Wait& w : _physicsScratch)
        if (Live(w)) Run(w.record, w.handle);
    _physicsScratch.clear();
}

void RoutineScheduler::ResumeEndOfFrame() {
    // A wait filed during this walk goes to the emptied list and so resumes at the next call.
    _endScratch.swap(_endOfFrame);
    for (const Wait& w : _endScratch)
        if (Live(w)) Run(w.record, w.handle);
    _endScratch.clear();
}

}  // namespace engine
