/*
 * Gives animation tests a small stage on which the events a clip fires can be read back as a list
 * of strings. A test adds JSON files to the in-memory source, the first request for content builds
 * the loader over them, and MakeRig puts an Animator and a Recorder on a new object. As the world
 * steps, the animation system calls event methods by the names registered in each Describe, and
 * the Recorder writes them to the fixture's shared journal. The loader and the system use the same
 * type registry, so content and receivers are known under one set of names.
 */
#pragma once
// A world with an animation system, content in memory, and components that note every
// animation event they receive as "<label>:<method>[ <argument>]@<frame>".
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ContentTypes.h"
#include "engine/data/Assets.h"
#include "engine/data/MemoryFileSource.h"
#include "engine/data/TypeRegistry.h"
#include "tests/support/TestWorld.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace animtest {

using namespace engine;
using namespace engine::anim;

class Recorder : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    std::string label = "rec";
    std::string stateSeen;      // layer 0's state at the last call
    bool inPhysicsStep = false;  // whether the last call came from a physics step

    // Reads the world at the moment of the call, so a hit in the second frame becomes "rec:Hit@2"
    // and stateSeen is the state as the receiver finds it. Without an Animator on the same object
    // stateSeen keeps its old value, and without a journal only the two fields are updated.
    void Note(const std::string& what) {
        if (auto* a = GetObject().GetComponent<Animator>()) stateSeen = a->CurrentStateName(0);
        inPhysicsStep = GetWorld().TimeData().inPhysicsStep;
        if (journal) journal->push_back(label + ":" + what + "@" + std::to_string(GetWorld().TimeData().frameCount));
    }
    void Hit() { Note("Hit"); }
    void Finish() { Note("Finish"); }
    void Begin() { Note("Begin"); }
    void Tick() { Note("Tick"); }
    void TakeInt(int v) { Note("TakeInt " + std::to_string(v)); }
    // std::to_string writes six decimals, so 2.5 is noted as "2.500000".
    void TakeFloat(float v) { Note("TakeFloat " + std::to_string(v)); }
    void TakeText(const std::string& v) { Note("TakeText " + v); }
    void TakeFlag(bool v) { Note(std::string("TakeFlag ") + (v ? "true" : "false")); }

    // The strings are what a clip's "method" entry is matched against; a new event method has to
    // be listed here as well as written above.
    static void Describe(data::Fields<Recorder>& f) {
        f.Method("Hit", &Recorder::Hit)
            .Method("Finish", &Recorder::Finish)
            .Method("Begin", &Recorder::Begin)
            .Method("Tick", &Recorder::Tick)
            .Method("TakeInt", &Recorder::TakeInt)
            .Method("TakeFloat", &Recorder::TakeFloat)
            .Method("TakeText", &Recorder::TakeText)
            .Method("TakeFlag", &Recorder::TakeFlag);
    }
};

// Another type that also has "Hit".
class Echo : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    // The journal is used without a null check, so it must be set before the first event arrives.
    void Hit() { journal->push_back("echo:Hit@" + std::to_string(GetWorld().TimeData().frameCount)); }
    static void Describe(data::Fields<Echo>& f) { f.Method("Hit", &Echo::Hit); }
};

// Destroys its own object, at once, when hit.
class Breaker : public Component {
public:
    // This component goes down with its object while its own Hit is still running, so nothing may
    // touch a member after the call.
    void Hit() { GetWorld().DestroyImmediate(&GetObject()); }
    static void Describe(data::Fields<Breaker>& f) { f.Method("Hit", &Breaker::Hit); }
};

// Its "Hit" fails.
class Failing : public Component {
public:
    void Hit() { throw std::runtime_error("hit broke"); }
    static void Describe(data::Fields<Failing>& f) { f.Method("Hit", &Failing::Hit); }
};

// The methods the shipped clips call, as the game's components declare them.
class ContractReceiver : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    void Note(const char* what) { journal->push_back(what); }
    void OnKickCallback() { Note("OnKickCallback"); }
    void OnFinishCallback() { Note("OnFinishCallback"); }
    static void Describe(data::Fields<ContractReceiver>& f) {
        f.Method("OnKickCallback", &ContractReceiver::OnKickCallback).Method("OnFinishCallback", &ContractReceiver::OnFinishCallback);
    }
};

// Built on first use and shared by all tests in the process. The registry is allocated and never
// freed, so it outlives every fixture and takes no part in the order in which statics are
// destroyed.
inline data::TypeRegistry& Types() {
    static data::TypeRegistry* r = [] {
        auto* t = new data::TypeRegistry;
        RegisterContentTypes(*t);
        t->Register<Recorder>("Recorder");
        t->Register<Echo>("Echo");
        t->Register<Breaker>("Breaker");
        t->Register<Failing>("Failing");
        t->Register<ContractReceiver>("ContractReceiver");
        return t;
    }();
    return *r;
}

// Frames of 1/8 s, so clip times add up exactly.
class AnimFixture {
public:
    // A power of two has an exact float value: four frames make exactly 0.5, so an event at the
    // end of a half-second clip falls in frame 4 and not, through rounding, in frame 5.
    static constexpr float kFrame = 0.125f;

    // The clip is one second long with no tracks or events, so a state playing it at normal speed
    // leaves the journal alone and its normalized time equals the seconds spent in it.
    AnimFixture() { files->Set("anim/idle.json", R"({"$type": "AnimationClip", "length": 1})"); }

    AnimFixture& Add(const std::string& path, std::string text) {
        files->Set(path, std::move(text));
        return *this;
    }
    data::Assets& Content() {
        if (!assets) assets = std::make_shared<data::Assets>(files, Types());
        return *assets;
    }
    data::AssetRef<AnimatorController> Controller(const std::string& path) { return Content().Load<AnimatorController>(path); }

    // "Rig" with the chain thigh/shin/foot below it, an Animator and a Recorder on the rig.
    Animator* MakeRig(const std::string& controllerPath, const std::string& name = "Rig") {
        return MakeRig(Controller(controllerPath), name);
    }
    // Each call points recorder at the newest rig, while all rigs write to the same journal under
    // the label "rec". A test with two rigs can't tell their entries apart unless it changes a
    // label.
    Animator* MakeRig(data::AssetRef<AnimatorController> controller, const std::string& name) {
        Object* rig = world.CreateObject(name);
        Object* thigh = world.CreateObject("thigh", &rig->GetTransform());
        Object* shin = world.CreateObject("shin", &thigh->GetTransform());
        world.CreateObject("foot", &shin->GetTransform());
        auto* animator = rig->AddComponent<Animator>();
        animator->controller = std::move(controller);
        recorder = rig->AddComponent<Recorder>();
        recorder->journal = &journal;
        return animator;
    }
    // The path must lead to an existing child, as the result of Find is dereferenced directly.
    Transform& Bone(Animator* a, const char* path) { return *a->GetTransform().Find(path); }

    std::shared_ptr<data::MemoryFileSource> files = std::make_shared<data::MemoryFileSource>();
    std::shared_ptr<data::Assets> assets;
    test::TestWorld world{kFrame};
    // Constructed from world, so it has to be declared after it; it is then also destroyed first.
    AnimationSystem system{world, Types()};
    std::vector<std::string> journal;
    // Not owned here: the component belongs to its object in the world and the pointer is dead
    // once that object is destroyed.
    Recorder* recorder = nullptr;
};

}  // namespace animtest
