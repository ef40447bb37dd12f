#pragma once
// Animator: plays an AnimatorController on the bones below its object, and calls the methods
// its clips' events name on the components of its own object.
//
// When things happen:
//   Play, SetFloat   any time. A play request waits for the layer's next evaluation; until
//                    then the current-state queries still report the old state.
//   evaluation       by the world's AnimationSystem: once per frame after the routines (Normal,
//                    scaled time) or once per physics step after the physics-step hooks
//                    (AnimatePhysics). Each layer in turn applies its pending play, advances its
//                    time and fires the events it crosses; then the layers write their poses.
//   disabled         an animator that is not live (disabled, or its object inactive) is not
//                    evaluated: no motion, no state change, no events. State, time and pending
//                    plays are kept for when it is live again.
//
// Play(state, layer, start): layer -1 means the first layer that has a state of that name.
// Without a start, a state already current carries on from its time and any other starts from
// its beginning; with a start (normalised: 0 is the beginning, 1 the end) the state is entered
// there, so a start of 0 always restarts it. No blending: the switch is immediate.
//
// Events fire when an evaluation crosses their time, in time order: an event at the moment a
// state is entered fires too, looping states fire theirs on every loop, and a state left before
// an event's time never fires it. Each event calls its method on every component of this object
// whose type registered it (Fields::Method); when none has it an error is logged. When a
// non-looping state reaches its end, its end events fire first and then the layer moves to the
// state's follow-on state within the same evaluation, carrying on with the time left over.
//
// Bones: each track's path is resolved to an object once, at the first evaluation after the
// controller is bound; Rebind() has them resolved again at the next evaluation, after the
// hierarchy below changed. A path naming nothing is reported at resolution and its track is
// skipped. Bones the current state does not animate keep the pose they were last given.
//
// Content: {"$type": "Animator", "controller": "anim/leg.json", "updateMode": "Normal"}.
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/EnumNames.h"
#include "engine/data/Fields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::data {
class TypeRegistry;
}

namespace engine::anim {

enum class AnimatorUpdateMode { Normal, AnimatePhysics };
FOOTFALL_ENUM_NAMES(AnimatorUpdateMode, Normal, AnimatePhysics)

class AnimationSystem;

class Animator : public Component {
public:
    data::AssetRef<AnimatorController> controller;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    // --- Playing ------------------------------------------------------------------------------
    // An unknown state or layer logs a warning and changes nothing.
    void Play(std::string_view state, int layer = -1, std::optional<float> normalizedTime = std::nullopt);

    // Binds the controller now rather than at the first evaluation or query, so that an animator
    // made ahead and inactive allocates nothing when it first plays.
    void Prepare() { Bound(); }

    // --- State of the layers (as of the last evaluation) ----------------------------------------
    int LayerCount() const;
    // The state playing on layer; "" for a layer that does not exist.
    const std::string& CurrentStateName(int layer) const;
    bool IsInState(int layer, std::string_view state) const;
    // Loops completed plus the fraction of the current one; a non-looping state reads 1 at its end.
    float NormalizedTime(int layer) const;
    // While an event's method runs: whether the event belongs to `state` on `layer`, so that one of
    // several receivers on the object can tell its own animation's events from another's. False
    // outside an event.
    bool IsFiring(int layer, std::string_view state) const;

    // --- Float parameters: an unknown name logs a warning; GetFloat then reads 0 ---------------
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;

    // Resolves the bone paths of every clip again, at the next evaluation.
    void Rebind();

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(data::Fields<Animator>& f);

private:
    friend class AnimationSystem;

    struct StateRun {
        const AnimatorState* def = nullptr;
        const AnimationClip* clip = nullptr;
        float length = 0.0f;
        int next = -1;        // within the layer
        int speedParam = -1;  // into _params
        std::uint32_t trackBase = 0;
    };
    struct LayerRun {
        std::uint32_t stateBase = 0;
        std::uint32_t stateCount = 0;
        int current = -1;  // within the layer; -1 for a layer without states
        float time = 0.0f;
        int cycles = 0;
        bool entered = true;  // events at the current time still due
        bool finished = false;
        int pendingState = -1;
        bool pendingHasStart = false;
        float pendingStart = 0.0f;
    };
    struct Bone {
        const std::string* path = nullptr;
        Ref<Object> object;
    };
    struct Param {
        const std::string* name = nullptr;
        float value = 0.0f;
    };

    // Called by AnimationSystem.
    void Evaluate(float delta, const data::TypeRegistry& types);

    // Binds the controller when it changed since the last binding; false without one. Queries
    // bind too (hence the const_cast in them): binding only caches what the controller implies.
    bool Bound();
    void Bind();
    int BoneFor(const std::string& path);
    void Resolve(Bone& bone);
    int ParamIndex(std::string_view name) const;

    void Enter(LayerRun& layer, int state, float time);
    void ApplyPending(LayerRun& layer);
    float SpeedOf(const StateRun& state) const;
    bool Advance(LayerRun& layer, float delta, const data::TypeRegistry& types);
    bool Fire(const StateRun& state, float from, float to, bool inclusive, const data::TypeRegistry& types);
    bool StillRunning(std::uint32_t generation) const;
    void WritePose(const LayerRun& layer);

    const LayerRun* LayerAt(int layer) const;
    const StateRun& Current(const LayerRun& layer) const { return _states[layer.stateBase + static_cast<std::uint32_t>(layer.current)]; }

    data::AssetRef<AnimatorController> _bound;
    int _advancingLayer = -1;                   // during Evaluate
    const AnimatorState* _firing = nullptr;     // during an event's call
    int _firingLayer = -1;
    std::uint32_t _generation = 0;  // bumped by every binding
    std::vector<LayerRun> _layers;
    std::vector<StateRun> _states;
    std::vector<int> _trackBones;  // per track of each state's clip: index into _bones
    std::vector<Bone> _bones;
    bool _bonesResolved = false;
    std::vector<Param> _params;
    std::ptrdiff_t _slot = -1;  // place in the AnimationSystem's list
};

}  // namespace engine::anim
