/*
 * Drives an engine world by explicit frame counts and deltas, and logs component hooks in the
 * order they arrive so a test can compare sequences.
 */
#pragma once
// A world for tests: runs frames with a fixed delta and no presentation.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/support/HookFailureCheck.h"

#include <string>
#include <vector>

namespace test {

class TestWorld : public engine::World {
public:
    explicit TestWorld(float frameDelta = 1.0f / 60.0f) : _delta(frameDelta) {}
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Frame(_delta);
    }
    // The delta applies to this call only; _delta is untouched, so a later Step(1) and
    // FrameDelta() still use the constructor's value.
    void Step(int frames, float delta) {
        for (int i = 0; i < frames; ++i) Frame(delta);
    }
    float FrameDelta() const { return _delta; }

private:
    float _delta;
};

// Writes "<label>:<hook>" for every hook it receives into a shared journal.
class HookRecorder : public engine::Component {
public:
    HookRecorder(std::vector<std::string>& journal, std::string label) : _journal(journal), _label(std::move(label)) {}
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnPhysicsStep() override { Note("physics"); }
    void OnUpdate() override { Note("update"); }
    void OnLateUpdate() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }

private:
    void Note(const char* hook) { _journal.push_back(_label + ":" + hook); }
    // Held by reference, so the journal must outlive the recorder, whose OnDestroy still appends.
    // Recorders sharing one interleave in call order: a:create, b:create.
    std::vector<std::string>& _journal;
    std::string _label;
};

}  // namespace test
