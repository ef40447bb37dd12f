#pragma once
// AnimatorController: an asset record ("$type": "AnimatorController") with the float parameters
// and the layers of state machines an Animator plays. Shared read-only by every animator that
// names it; each animator keeps its own current states, times and parameter values.
//
//   {"$type": "AnimatorController",
//    "parameters": {"PlanarSpeed": 0, "RotationSpeed": 0},
//    "layers": [{"name": "Base", "defaultState": "Idle", "states": [
//        {"name": "Idle", "clip": "anim/leg_idle.json", "loop": true},
//        {"name": "Walk", "clip": "anim/walk.json", "loop": true, "speedParameter": "PlanarSpeed"},
//        {"name": "Attack", "clip": "anim/leg_kick.json", "speed": 1.5, "next": "Idle"}]}]}
//
// A state plays its clip (none: a state without motion or events) at `speed`, multiplied by
// the value of the float parameter `speedParameter` when one is named. A looping state repeats;
// a non-looping one ends at the clip's end and hands over to `next`, a state of the same layer,
// or stays on its last pose when `next` is empty. Each layer starts in `defaultState` (its first
// state when empty). Layers are evaluated in order; a later layer's tracks override an earlier
// layer's on the same bone. Unknown or duplicate state names, an unknown speed parameter and a
// negative speed are load errors.
#include "engine/anim/AnimationClip.h"
#include "engine/data/Fields.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine::anim {

struct AnimatorState {
    std::string name;
    data::AssetRef<AnimationClip> clip;
    float speed = 1.0f;
    std::string speedParameter;
    bool loop = false;
    std::string next;

    static void Describe(data::Fields<AnimatorState>& f);
};

struct AnimatorLayer {
    std::string name;
    std::string defaultState;
    std::vector<AnimatorState> states;

    // Index of the state of that name in this layer, or -1.
    int FindState(std::string_view stateName) const;
    // defaultState's index, the first state when it is empty or unknown; -1 without states.
    int DefaultIndex() const;

    static void Describe(data::Fields<AnimatorLayer>& f);
};

struct AnimatorController {
    std::map<std::string, float> parameters;  // name → default value
    std::vector<AnimatorLayer> layers;

    static void Describe(data::Fields<AnimatorController>& f);
};

}  // namespace engine::anim

namespace engine::data {

// Layers are read as a plain list, then checked as a whole: state names, follow-on and default
// states, speeds, and speed parameters against the controller's "parameters" beside the list.
template <>
struct Codec<std::vector<anim::AnimatorLayer>> {
    static std::string Name() { return "list of animator layers"; }
    static void Read(const JsonNode& n, std::vector<anim::AnimatorLayer>& v, ReadContext& ctx);
    static void Dump(const std::vector<anim::AnimatorLayer>& v, DumpWriter& out);
};

}  // namespace engine::data
