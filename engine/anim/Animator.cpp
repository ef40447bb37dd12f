/*
 * Turns a controller asset into flat tables, runs a clock per layer through them, calls event
 * methods and writes bone poses. Requests, evaluation and the layer and parameter queries go
 * through Bound, which rebuilds the tables when the assigned controller differs from the bound
 * one. Play only records a request; Evaluate applies it, moves time on, fires the events crossed
 * and writes poses once the layers have advanced. Event methods can swap the controller or destroy
 * the animator midway, so the generation is compared after each call and the walk stops if the
 * tables changed.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/ObjectMethodCall.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine::anim {

namespace {

// Static, so that CurrentStateName can return a reference that outlives the call when there is no
// state to name.
const std::string& NoName() {
    static const std::string empty;
    return empty;
}

// A tiny looping clip under a long step would loop very many times in one evaluation; past this
// many loops the rest is skipped without events.
constexpr int kMaxLoopsPerEvaluation = 64;

}  // namespace

void Animator::Describe(data::Fields<Animator>& f) {
    f("controller", &Animator::controller)("updateMode", &Animator::updateMode);
}

// --- Binding ------------------------------------------------------------------------------------

bool Animator::Bound() {
    if (controller != _bound) Bind();
    return _bound != nullptr;
}

// Rebuilds every table from the controller, which drops layer times, pending plays and values
// given by SetFloat. The tables hold pointers into the controller and its clips, so _bound must
// keep that asset alive for as long as they are used.
void Animator::Bind() {
    _bound = controller;
    ++_generation;
    _layers.clear();
    _states.clear();
    _trackBones.clear();
    _bones.clear();
    _params.clear();
    _bonesResolved = false;
    if (!_bound) return;
    const AnimatorController& c = *_bound;
    // Parameters come before the layers because ParamIndex searches _params while the states below
    // are being bound.
    for (const auto& [name, value] : c.parameters) _params.push_back(Param{&name, value});
    for (const AnimatorLayer& layer : c.layers) {
        LayerRun run;
        run.stateBase = static_cast<std::uint32_t>(_states.size());
        run.stateCount = static_cast<std::uint32_t>(layer.states.size());
        run.current = layer.DefaultIndex();
        for (const AnimatorState& s : layer.states) {
            StateRun st;
            st.def = &s;
            st.clip = s.clip.get();
            st.length = st.clip ? std::max(st.clip->length, 0.0f) : 0.0f;
            st.next = s.next.empty() ? -1 : layer.FindState(s.next);
            if (!s.next.empty() && st.next < 0)
                Log().warn("Animator on '{}': state '{}' names a follow-on state '{}' that its layer lacks", GetObject().Name(), s.name, s.next);
            st.speedParam = s.speedParameter.empty() ? -1 : ParamIndex(s.speedParameter);
            if (!s.speedParameter.empty() && st.speedParam < 0)
                Log().warn("Animator on '{}': state '{}' names an unknown speed parameter '{}'", GetObject().Name(), s.name, s.speedParameter);
            // Tracks of all states lie end to end in _trackBones. If the first state has 3 tracks
            // and the second has 2, the second starts at 3 and its last track is entry 4.
            st.trackBase = static_cast<std::uint32_t>(_trackBones.size());
            if (st.clip)
                for (const BoneTrack& t : st.clip->tracks) _trackBones.push_back(BoneFor(t.path));
            _states.push_back(st);
        }
        _layers.push_back(run);
    }
}

// Tracks with the same path share one bone, across clips and layers, so each path is looked up and
// reported once per resolution. Callers keep the index, since _bones may reallocate as it grows.
int Animator::BoneFor(const std::string& path) {
    for (std::size_t i = 0; i < _bones.size(); ++i)
        if (*_bones[i].path == path) return static_cast<int>(i);
    _bones.push_back(Bone{&path, {}});
    return static_cast<int>(_bones.size() - 1);
}

// An empty path or "." means the animator's own object. A failed lookup stores a null reference,
// which WritePose skips, so the warning does not repeat every frame.
void Animator::Resolve(Bone& bone) {
    const std::string& path = *bone.path;
    Object* target = nullptr;
    if (path.empty() || path == ".") {
        target = &GetObject();
    } else if (Transform* t = GetTransform().Find(path)) {
        target = &t->GetObject();
    } else {
        Log().warn("Animator on '{}': no object at '{}' for an animated bone", GetObject().Name(), path);
    }
    bone.object = Ref<Object>(target);
}

// Only clears the flag. Evaluate tests it after the layers have advanced, so a call from an event
// method already takes effect in that same evaluation.
void Animator::Rebind() {
    if (Bound()) _bonesResolved = false;
}

int Animator::ParamIndex(std::string_view name) const {
    for (std::size_t i = 0; i < _params.size(); ++i)
        if (*_params[i].name == name) return static_cast<int>(i);
    return -1;
}

// --- Requests and queries -----------------------------------------------------------------------

void Animator::Play(std::string_view state, int layer, std::optional<float> normalizedTime) {
    if (!Bound()) {
        Log().warn("Animator on '{}': cannot play '{}' without a controller", GetObject().Name(), state);
        return;
    }
    const int count = static_cast<int>(_layers.size());
    if (layer < -1 || layer >= count) {
        Log().warn("Animator on '{}': cannot play '{}': no layer {}", GetObject().Name(), state, layer);
        return;
    }
    int li = layer;
    int si = -1;
    if (layer == -1) {
        // The increment still runs after a match, so li ends one past the layer found and is
        // stepped back below. A match on layer 0 leaves the loop with li at 1.
        for (li = 0; li < count && si < 0; ++li) si = _bound->layers[static_cast<std::size_t>(li)].FindState(state);
        --li;
    } else {
        si = _bound->layers[static_cast<std::size_t>(layer)].FindState(state);
    }
    if (si < 0) {
        if (layer == -1)
            Log().warn("Animator on '{}': no state '{}' on any layer", GetObject().Name(), state);
        else
            Log().warn("Animator on '{}': no state '{}' on layer {}", GetObject().Name(), state, layer);
        return;
    }
    LayerRun& run = _layers[static_cast<std::size_t>(li)];
    // There is one pending slot per layer, so a later Play before the layer's next evaluation
    // replaces an earlier one. An event that plays a state on a later layer is served in the same
    // evaluation; for its own or an earlier layer it waits for the next.
    run.pendingState = si;
    run.pendingHasStart = normalizedTime.has_value();
    run.pendingStart = normalizedTime.value_or(0.0f);
}

int Animator::LayerCount() const {
    auto& self = const_cast<Animator&>(*this);
    return self.Bound() ? static_cast<int>(_layers.size()) : 0;
}

// Gives null for a layer out of range and also for one without states, so callers may use Current
// on the result without checking the index again.
const Animator::LayerRun* Animator::LayerAt(int layer) const {
    auto& self = const_cast<Animator&>(*this);
    if (!self.Bound() || layer < 0 || layer >= static_cast<int>(_layers.size())) return nullptr;
    const LayerRun& run = _layers[static_cast<std::size_t>(layer)];
    return run.current < 0 ? nullptr : &run;
}

const std::string& Animator::CurrentStateName(int layer) const {
    const LayerRun* run = LayerAt(layer);
    return run ? Current(*run).def->name : NoName();
}

bool Animator::IsInState(int layer, std::string_view state) const {
    const LayerRun* run = LayerAt(layer);
    return run && Current(*run).def->name == state;
}

// Does not bind, as it reads only what Fire sets around a call. The layer must be the real index;
// -1 matches nothing here, unlike in Play.
bool Animator::IsFiring(int layer, std::string_view state) const {
    return _firing && _firingLayer == layer && _firing->name == state;
}

float Animator::NormalizedTime(int layer) const {
    const LayerRun* run = LayerAt(layer);
    if (!run) return 0.0f;
    const StateRun& s = Current(*run);
    // A state of zero length has no fraction to compute, so it reads 0 until it has finished and 1
    // afterwards.
    const float fraction = s.length > 0.0f ? run->time / s.length : (run->finished ? 1.0f : 0.0f);
    return static_cast<float>(run->cycles) + fraction;
}

void Animator::SetFloat(std::string_view name, float value) {
    const int i = Bound() ? ParamIndex(name) : -1;
    if (i < 0) {
        Log().warn("Animator on '{}': parameter '{}' does not exist", GetObject().Name(), name);
        return;
    }
    _params[static_cast<std::size_t>(i)].value = value;
}

float Animator::GetFloat(std::string_view name) const {
    auto& self = const_cast<Animator&>(*this);
    const int i = self.Bound() ? ParamIndex(name) : -1;
    if (i < 0) {
        Log().warn("Animator on '{}': parameter '{}' does not exist", GetObject().Name(), name);
        return 0.0f;
    }
    return _params[static_cast<std::size_t>(i)].value;
}

// --- Registration with the world's system -------------------------------------------------------

void Animator::OnEnable() {
    if (AnimationSystem* system = AnimationSystem::Of(GetWorld())) system->Add(*this);
}

// The slot is reset even when the world has no system. Layer times and pending plays are left
// alone, so the animator resumes where it stopped.
void Animator::OnDisable() {
    if (AnimationSystem* system = AnimationSystem::Of(GetWorld())) system->Remove(*this);
    _slot = -1;
}

// --- Evaluation ---------------------------------------------------------------------------------

void Animator::Evaluate(float delta, const data::TypeRegistry& types) {
    if (!Bound()) return;
    // Event methods may rebind (a new controller) or destroy this animator; keep the controller
    // alive and stop as soon as the tables are no longer the ones being walked.
    const data::AssetRef<AnimatorController> keep = _bound;
    const std::uint32_t generation = _generation;
    for (std::size_t i = 0; i < _layers.size(); ++i) {
        _advancingLayer = static_cast<int>(i);
        const bool going = Advance(_layers[i], delta, types);
        _advancingLayer = -1;
        if (!going || !StillRunning(generation)) return;
    }
    if (!_bonesResolved) {
        for (Bone& b : _bones) Resolve(b);
        _bonesResolved = true;
    }
    // Poses are written in layer order after all time has advanced, so a later layer wins on a
    // shared bone. If an event stopped the walk above, no pose is written this time.
    for (const LayerRun& layer : _layers) WritePose(layer);
}

// Comparing the controller catches one assigned but not yet bound; the generation catches one that
// a query inside the event method has already bound.
bool Animator::StillRunning(std::uint32_t generation) const {
    return Handle().index != 0 && IsLive() && _generation == generation && controller == _bound;
}

void Animator::Enter(LayerRun& layer, int state, float time) {
    layer.current = state;
    layer.time = time;
    layer.cycles = 0;
    layer.entered = true;
    layer.finished = false;
}

// The request is cleared first, so it is applied once. Without a start, a request for the current
// state changes nothing, even if that state has finished.
void Animator::ApplyPending(LayerRun& layer) {
    if (layer.pendingState < 0) return;
    const int state = layer.pendingState;
    layer.pendingState = -1;
    if (!layer.pendingHasStart) {
        if (state != layer.current) Enter(layer, state, 0.0f);
        return;
    }
    const StateRun& s = _states[layer.stateBase + static_cast<std::uint32_t>(state)];
    const float start = std::max(layer.pendingStart, 0.0f);
    if (s.def->loop && s.length > 0.0f) {
        // The whole part of the start counts as loops already done. A start of 2.25 on a 2 second
        // clip gives 2 cycles and a time of 0.5, and NormalizedTime reads 2.25. The cycles are set
        // after Enter because Enter zeroes them.
        const float whole = std::floor(start);
        Enter(layer, state, (start - whole) * s.length);
        layer.cycles = static_cast<int>(whole);
    } else {
        Enter(layer, state, std::min(start, 1.0f) * s.length);
    }
}

// A negative product is held at 0, so time never runs backwards: speed 1.5 with a parameter of -2
// freezes the state.
float Animator::SpeedOf(const StateRun& state) const {
    float speed = state.def->speed;
    if (state.speedParam >= 0) speed *= _params[static_cast<std::size_t>(state.speedParam)].value;
    return std::max(0.0f, speed);  // also sends NaN to 0
}

// Returns false only when an event made the tables unusable; the caller must then not touch the
// layer again.
bool Animator::Advance(LayerRun& layer, float delta, const data::TypeRegistry& types) {
    if (layer.current < 0) return true;
    ApplyPending(layer);
    float remaining = delta;  // seconds of this evaluation not yet spent
    // Each hop to a follow-on state spends some of the step; the bound stops a ring of empty states.
    for (std::uint32_t hop = 0; hop <= layer.stateCount; ++hop) {
        if (layer.finished) return true;
        const StateRun& s = Current(layer);
        const float speed = SpeedOf(s);
        const bool inclusive = layer.entered;
        layer.entered = false;
        float t = layer.time;
        float advance = remaining * speed;

        if (s.def->loop) {
            // A looping state of zero length fires its events at 0 once on entry, then stays
            // still; dividing by its length or looping over it must be avoided.
            if (s.length <= 0.0f) return !inclusive || Fire(s, 0.0f, 0.0f, true, types);
            bool from0 = inclusive;
            for (int loops = 0;; ++loops) {
                if (t + advance < s.length) {
                    if (!Fire(s, t, t + advance, from0, types)) return false;
                    layer.time = t + advance;
                    return true;
                }
                if (!Fire(s, t, s.length, from0, types)) return false;
                // With length 0.5, time 0.4 and advance 0.7, the first pass spends 0.1, the second
                // 0.5, and the third stops at 0.1 with two cycles added. Landing exactly on the
                // end wraps to 0 and fires events there at once.
                advance = std::max(0.0f, advance - (s.length - t));
                t = 0.0f;
                from0 = true;
                ++layer.cycles;
                // By now 65 loops have fired. With length 0.25 and an advance of 20.125 from 0,
                // 3.875 is left: 15 more cycles are counted without events, and time ends at
                // 0.125.
                if (loops == kMaxLoopsPerEvaluation) {
                    layer.cycles += static_cast<int>(advance / s.length);
                    advance = std::fmod(advance, s.length);
                }
            }
        }

        const float end = t + advance;
        if (end < s.length) {
            if (!Fire(s, t, end, inclusive, types)) return false;
            layer.time = end;
            return true;
        }
        if (!Fire(s, t, s.length, inclusive, types)) return false;
        if (s.next < 0) {
            layer.time = s.length;
            layer.finished = true;
            return true;
        }
        // Clip time left over is turned back into seconds, as the next state has its own speed. At
        // time 0.9 of 1, speed 2 and delta 0.2, the overshoot of 0.3 becomes 0.15 seconds.
        remaining = speed > 0.0f ? std::max(0.0f, end - s.length) / speed : 0.0f;
        Enter(layer, s.next, 0.0f);
    }
    return true;
}

// Covers from < time <= to, or includes from when inclusive, so an event on the border of two
// evaluations fires once. The binary searches need the events sorted by time.
bool Animator::Fire(const StateRun& state, float from, float to, bool inclusive, const data::TypeRegistry& types) {
    if (!state.clip) return true;
    const std::vector<AnimationEvent>& events = state.clip->events;
    if (events.empty()) return true;
    const std::uint32_t generation = _generation;
    auto it = inclusive ? std::lower_bound(events.begin(), events.end(), from,
                                           [](const AnimationEvent& e, float t) { return e.time < t; })
                        : std::upper_bound(events.begin(), events.end(), from,
                                           [](float t, const AnimationEvent& e) { return t < e.time; });
    for (; it != events.end() && it->time <= to; ++it) {
        // The previous values are put back rather than cleared, so a nested call would not disturb
        // what IsFiring reports to the outer one.
        const AnimatorState* outerState = _firing;
        const int outerLayer = _firingLayer;
        _firing = state.def;
        _firingLayer = _advancingLayer;
        const int receivers = CallObjectMethod(types, GetObject(), it->method, it->arg);
        _firing = outerState;
        _firingLayer = outerLayer;
        if (receivers == 0)
            Log().error("Animator on '{}': animation event '{}' of state '{}' has no receiver (no component of the object "
                        "registered that method for its argument)",
                        GetObject().Name(), it->method, state.def->name);
        if (!StillRunning(generation)) return false;
    }
    return true;
}

// A finished state has its time at the clip's end and so holds the last pose. Only channels with
// keys are written: a later layer that just rotates a bone leaves the position from an earlier
// layer.
void Animator::WritePose(const LayerRun& layer) {
    if (layer.current < 0) return;
    const StateRun& s = Current(layer);
    if (!s.clip) return;
    const float t = layer.time;
    const std::vector<BoneTrack>& tracks = s.clip->tracks;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        Object* o = _bones[static_cast<std::size_t>(_trackBones[s.trackBase + i])].object.Get();
        if (!o) continue;
        const BoneTrack& track = tracks[i];
        Transform& tr = o->GetTransform();
        const bool rotates = !track.rotation.empty();
        const bool moves = !track.position.empty();
        if (rotates && moves)
            tr.SetLocalPose(track.PositionAt(t), track.RotationAt(t));
        else if (rotates)
            tr.SetLocalRotation(track.RotationAt(t));
        else if (moves)
            tr.SetLocalPosition(track.PositionAt(t));
    }
}

}  // namespace engine::anim
