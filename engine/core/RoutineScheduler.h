/*
 * Ties each routine to a record and a generation number, so that an id or a wait counts as current
 * only while its stored generation equals the record's. Waits sit in three lists, for the frame,
 * the physics step and the end of the frame, matching the three Resume functions that World::Frame
 * calls.
 */
#pragma once
// Owns every running routine of a world and resumes them at their slots of the frame.
// World calls the Resume* functions; game code uses Component::StartRoutine and the awaitables.
#include "engine/core/Routine.h"

#include <cstdint>
#include <vector>

namespace engine {

struct TimeState;

struct RoutineRecord {
    Routine::Handle top;
    Component* host = nullptr;
    RoutineRecord* prevInHost = nullptr;
    RoutineRecord* nextInHost = nullptr;
    std::uint32_t generation = 1;
    bool running = false;
    bool stopRequested = false;
    bool done = false;
    bool failed = false;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(const TimeState& time);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineId Start(Component& host, Routine routine);
    void Stop(RoutineId id);
    void StopAll(Component& host);
    // An id without a record reads as not running. The record is read even for a stale id, so its
    // memory has to outlive the ids that point to it. An id holding generation 1 stops matching
    // once the record moves to 2.
    bool IsRunning(RoutineId id) const { return id.record && id.record->generation == id.generation; }

    void WaitNextFrame(Routine::Handle h);
    void WaitSeconds(Routine::Handle h, float seconds);
    void WaitEndOfFrame(Routine::Handle h);
    void WaitPhysicsStep(Routine::Handle h);
    void WaitUntil(Routine::Handle h, const Until* until);

    void ResumeFrame();        // after the per-frame hooks
    void ResumePhysicsStep();  // after each simulation step
    void ResumeEndOfFrame();   // after rendering

    std::size_t RunningCount() const { return _running; }

private:
    enum class Kind : std::uint8_t { Frame, Seconds, Until };
    struct Wait {
        RoutineRecord* record;
        std::uint32_t generation;
        Routine::Handle handle;
        std::uint64_t frame;
        double deadline;
        const Until* until;
        Kind kind;
    };

    Wait MakeWait(Routine::Handle h, Kind kind) const;
    void Run(RoutineRecord* r, Routine::Handle h);
    void Release(RoutineRecord* r);
    // Has no null check, unlike IsRunning, so a wait must carry a record.
    static bool Live(const Wait& w) { return w.record->generation == w.generation; }

    // Held by reference, so the time state must outlive the scheduler.
    const TimeState& _time;
    std::vector<Wait> _frame, _frameScratch;
    std::vector<Wait> _endOfFrame, _endScratch;
    std::vector<Wait> _physics, _physicsScratch;
    std::vector<RoutineRecord*> _freeRecords;
    std::vector<RoutineRecord*> _allRecords;
    std::size_t _running = 0;
};

}  // namespace engine
