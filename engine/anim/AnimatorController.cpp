/*
 * Maps controller assets to and from content and answers state lookups by name. The layer list has
 * its own reader, which decodes every layer first and then checks names, speeds and references,
 * since a state may name one that comes later in the list. Animators use the same lookups when
 * they bind.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/data/DumpWriter.h"

#include <cmath>

namespace engine::anim {

void AnimatorState::Describe(data::Fields<AnimatorState>& f) {
    f("name", &AnimatorState::name)("clip", &AnimatorState::clip)("speed", &AnimatorState::speed)(
        "speedParameter", &AnimatorState::speedParameter)("loop", &AnimatorState::loop)("next", &AnimatorState::next);
}

// Returns the first match, which the duplicate check in CheckLayer relies on.
int AnimatorLayer::FindState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// An unknown default falls back to state 0 here, although the reader reports it, so a controller
// built in code still starts somewhere.
int AnimatorLayer::DefaultIndex() const {
    if (states.empty()) return -1;
    const int i = defaultState.empty() ? 0 : FindState(defaultState);
    return i < 0 ? 0 : i;
}

void AnimatorLayer::Describe(data::Fields<AnimatorLayer>& f) {
    f("name", &AnimatorLayer::name)("defaultState", &AnimatorLayer::defaultState)("states", &AnimatorLayer::states);
}

void AnimatorController::Describe(data::Fields<AnimatorController>& f) {
    f("parameters", &AnimatorController::parameters)("layers", &AnimatorController::layers);
}

}  // namespace engine::anim

namespace engine::data {

namespace {

using anim::AnimatorLayer;
using anim::AnimatorState;

// The member of an object node, or the node itself when the member is absent (for locating).
const JsonNode& MemberOr(const JsonNode& object, const char* key) {
    const JsonNode* m = object.Find(key);
    return m ? *m : object;
}

void CheckLayer(const JsonNode& n, const AnimatorLayer& layer, const JsonNode* parameters, ReadContext& ctx) {
    if (layer.states.empty()) ctx.Fail(n, "a layer needs at least one state");
    const JsonNode& states = *n.Find("states");
    for (std::size_t i = 0; i < layer.states.size(); ++i) {
        const AnimatorState& s = layer.states[i];
        const JsonNode& at = states[i];
        if (s.name.empty()) ctx.Fail(MemberOr(at, "name"), "a state needs a name");
        // With the names Idle, Walk, Idle, the lookup for index 2 returns 0, so the error lands on
        // the repeated entry and not on the first.
        if (layer.FindState(s.name) != static_cast<int>(i))
            ctx.Fail(MemberOr(at, "name"), "state '" + s.name + "' appears twice in this layer");
        // Written as a negated comparison so that NaN is rejected too; a plain test for less than
        // zero would let it through.
        if (!(s.speed >= 0.0f)) ctx.Fail(MemberOr(at, "speed"), "a state's speed cannot be negative");
        if (!s.next.empty() && layer.FindState(s.next) < 0)
            ctx.Fail(MemberOr(at, "next"), "no state '" + s.next + "' in this layer");
        if (!s.speedParameter.empty()) {
            const bool declared = parameters && parameters->IsObject() && parameters->Find(s.speedParameter);
            // A malformed "parameters" member reports itself; only a missing name is this list's problem.
            if (!declared && (!parameters || parameters->IsObject()))
                ctx.Fail(MemberOr(at, "speedParameter"), "no float parameter '" + s.speedParameter + "' in the controller");
        }
    }
    // An empty default is valid and means the first state.
    if (!layer.defaultState.empty() && layer.FindState(layer.defaultState) < 0)
        ctx.Fail(MemberOr(n, "defaultState"), "no state '" + layer.defaultState + "' in this layer");
}

}  // namespace

void Codec<std::vector<AnimatorLayer>>::Read(const JsonNode& n, std::vector<AnimatorLayer>& v, ReadContext& ctx) {
    ctx.Expect(n, JsonNode::Kind::Array, "a list of layers");
    // Clearing before resizing makes each layer start from its default values, with nothing kept
    // from an earlier read.
    v.clear();
    v.resize(n.Size());
    for (std::size_t i = 0; i < n.Size(); ++i) {
        StepScope step(ctx, &TypeOf<std::vector<AnimatorLayer>>(), i);
        Codec<AnimatorLayer>::Read(n[i], v[i], ctx);
    }
    // This codec is handed only the list, so the parameters are reached through the parent node.
    // They are looked up in the JSON itself, which makes the check independent of the order in
    // which the controller's members are decoded.
    const JsonNode* controller = n.Parent();
    const JsonNode* parameters = controller && controller->IsObject() ? controller->Find("parameters") : nullptr;
    for (std::size_t i = 0; i < v.size(); ++i) CheckLayer(n[i], v[i], parameters, ctx);
}

// Layers are written in list order, which must be kept: Play addresses layers by index and later
// ones override earlier ones.
void Codec<std::vector<AnimatorLayer>>::Dump(const std::vector<AnimatorLayer>& v, DumpWriter& out) {
    out.BeginArray();
    for (const AnimatorLayer& l : v) Codec<AnimatorLayer>::Dump(l, out);
    out.EndArray();
}

}  // namespace engine::data
