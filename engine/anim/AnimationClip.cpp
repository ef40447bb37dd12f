/*
 * Samples bone tracks at a clip time and converts clips between JSON and records. Sampling is a
 * binary search for the surrounding keys followed by interpolation, and it relies on non-empty
 * lists in strictly ascending time. The codecs establish that order while loading: a list is read
 * element by element, then checked against the "length" found beside it in the JSON. Code
 * following a ctx.Fail counts on control not coming back, as later steps use what the failed check
 * required.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/data/DumpWriter.h"
#include "engine/math/Rotation.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

namespace engine::anim {

namespace {

// Index of the key that ends the segment holding t: keys[i-1].time <= t < keys[i].time.
template <class Key>
std::size_t SegmentEnd(const std::vector<Key>& keys, float t) {
    // Finds the first key later than t. With keys at 0, 0.2 and 0.5, t = 0.2 gives 2, t = -1 gives
    // 0 and t = 0.5 gives 3, the list's size. The list must be sorted.
    return static_cast<std::size_t>(
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; }) - keys.begin());
}

}  // namespace

math::Quaternion BoneTrack::RotationAt(float t) const {
    // Index 0 means t is before the first key, and size means it is at or past the last; both hold
    // the end pose. A single key therefore never reaches the interpolation. An empty list also
    // yields 0, and front() would then have nothing to return, hence the non-empty precondition.
    const std::size_t i = SegmentEnd(rotation, t);
    if (i == 0) return rotation.front().value;
    if (i == rotation.size()) return rotation.back().value;
    const RotationKey& a = rotation[i - 1];
    const RotationKey& b = rotation[i];
    // Here a.time <= t < b.time, so the divisor is positive and the fraction lies in [0, 1). Keys
    // at 0.2 and 0.6 with t = 0.3 give 0.25.
    return math::Slerp(a.value, b.value, (t - a.time) / (b.time - a.time));
}

math::Vector3 BoneTrack::PositionAt(float t) const {
    const std::size_t i = SegmentEnd(position, t);
    if (i == 0) return position.front().value;
    if (i == position.size()) return position.back().value;
    const PositionKey& a = position[i - 1];
    const PositionKey& b = position[i];
    const float u = (t - a.time) / (b.time - a.time);
    // Going from z = -0.45 to -0.25 at u = 0.5 gives -0.35.
    return a.value + (b.value - a.value) * u;
}

// The list codec looks up "rotation" and "position" again by literal name to place its errors, so
// a rename here must be made there too.
void BoneTrack::Describe(data::Fields<BoneTrack>& f) {
    f("path", &BoneTrack::path)("rotation", &BoneTrack::rotation)("position", &BoneTrack::position);
}

// LengthBeside searches the JSON for "length" by the same literal name.
void AnimationClip::Describe(data::Fields<AnimationClip>& f) {
    f("length", &AnimationClip::length)("tracks", &AnimationClip::tracks)("events", &AnimationClip::events);
}

}  // namespace engine::anim

namespace engine::data {

namespace {

using anim::AnimationEvent;
using anim::BoneTrack;

// Checks only the lower bound of the time. The upper bound needs the clip's length and is left to
// CheckTime, once the whole list is read.
void ReadKey(const JsonNode& n, ReadContext& ctx, float (&out)[4], const char* what) {
    codec::ReadFloats(n, ctx, out, 4, what);
    if (out[0] < 0.0f) ctx.Fail(n[0], "a key's time cannot be negative");
}

void DumpKey(DumpWriter& out, float t, const math::Vector3& v) {
    out.BeginArray();
    out.Float(t);
    out.Float(v.x);
    out.Float(v.y);
    out.Float(v.z);
    out.EndArray();
}

// The clip's authored length, read from the "length" member beside the list; unknown when the
// list is not inside an object or the length is not a number (its own reader reports that).
struct ClipLength {
    bool known = false;
    float value = 0.0f;
};
// Reads the JSON rather than the record, so the result does not depend on whether "length" stands
// before or after the list in the file.
ClipLength LengthBeside(const JsonNode& list) {
    const JsonNode* clip = list.Parent();
    if (!clip || !clip->IsObject()) return {};
    const JsonNode* length = clip->Find("length");
    // A missing length counts as a known 0, matching the record's default, so any time above 0 is
    // then rejected.
    if (!length) return {true, 0.0f};
    if (!length->IsNumber()) return {};
    return {true, static_cast<float>(length->Number())};
}

// %g drops trailing zeros, so 0.5 appears as 0.5 and not 0.500000; 32 bytes are ample for its six
// significant digits.
std::string Seconds(float t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(t));
    return buf;
}

void CheckTime(const JsonNode& at, float t, const ClipLength& length, ReadContext& ctx) {
    // A time equal to the length is accepted. An unknown length skips the check.
    if (length.known && t > length.value)
        ctx.Fail(at, "time " + Seconds(t) + " lies beyond the clip's length (" + Seconds(length.value) + " s)");
}

template <class Key>
void CheckKeys(const JsonNode* keysNode, const std::vector<Key>& keys, const ClipLength& length, ReadContext& ctx) {
    // keys[k] was read from element k of the node, so the two are walked in step. Callers pass
    // only non-empty lists, for which the member was present in the JSON.
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const JsonNode& at = (*keysNode)[k];
        // Equal times are refused as well: 0, 0.2, 0.2 fails at the third key. This keeps the
        // divisor in RotationAt and PositionAt above zero.
        if (k > 0 && keys[k].time <= keys[k - 1].time) ctx.Fail(at[0], "keys must be in ascending time order");
        CheckTime(at[0], keys[k].time, length, ctx);
    }
}

}  // namespace

void Codec<anim::RotationKey>::Read(const JsonNode& n, anim::RotationKey& v, ReadContext& ctx) {
    float f[4];
    ReadKey(n, ctx, f, "a rotation key [time, x, y, z] (Euler degrees)");
    v.time = f[0];
    // The angles become a quaternion once, at load, so sampling does no Euler conversion.
    v.value = math::Euler(f[1], f[2], f[3]);
}

// The angles are recovered from the quaternion, so they may differ from the authored ones while
// describing the same rotation.
void Codec<anim::RotationKey>::Dump(const anim::RotationKey& v, DumpWriter& out) { DumpKey(out, v.time, math::EulerAngles(v.value)); }

void Codec<anim::PositionKey>::Read(const JsonNode& n, anim::PositionKey& v, ReadContext& ctx) {
    float f[4];
    ReadKey(n, ctx, f, "a position key [time, x, y, z]");
    v.time = f[0];
    v.value = math::Vector3(f[1], f[2], f[3]);
}

void Codec<anim::PositionKey>::Dump(const anim::PositionKey& v, DumpWriter& out) { DumpKey(out, v.time, v.value); }

void Codec<AnimationEvent>::Read(const JsonNode& n, AnimationEvent& v, ReadContext& ctx) {
    ctx.Expect(n, JsonNode::Kind::Object, "an event {\"time\", \"method\", \"arg\"}");
    const JsonNode* time = nullptr;
    const JsonNode* method = nullptr;
    // Clears any argument left in a reused record, since "arg" is optional and may not be met
    // below.
    v.arg = Argument{};
    for (std::size_t i = 0; i < n.Size(); ++i) {
        const std::string& key = n.KeyAt(i);
        const JsonNode& value = n[i];
        if (key == "time") {
            time = &value;
            v.time = codec::ReadFloat(value, ctx);
            if (v.time < 0.0f) ctx.Fail(value, "an event's time cannot be negative");
        } else if (key == "method") {
            method = &value;
            v.method = codec::ReadString(value, ctx);
            if (v.method.empty()) ctx.Fail(value, "an event needs a method name");
        } else if (key == "arg") {
            // Tested before IsNumber, so 3 is stored as an int and 3.5 as a float.
            if (value.IsInteger()) {
                // The range is checked on the wide value, before the cast to int could change it.
                if (value.Integer() < INT_MIN || value.Integer() > INT_MAX) ctx.Fail(value, "integer out of range");
                v.arg = Argument(std::in_place_type<int>, static_cast<int>(value.Integer()));
            } else if (value.IsNumber()) {
                v.arg = Argument(std::in_place_type<float>, codec::ReadFloat(value, ctx));
            } else if (value.IsString()) {
                v.arg = Argument(std::in_place_type<std::string>, value.String());
            } else if (value.IsBool()) {
                v.arg = Argument(std::in_place_type<bool>, value.Bool());
            } else {
                ctx.Fail(value, "expected an int, float, string or bool constant");
            }
        } else {
            // Refusing unknown keys turns a misspelt "arg" into a load error instead of an event
            // that silently passes nothing.
            ctx.Fail(value, "unknown key '" + key + "' of an animation event");
        }
    }
    // Checked after the loop because the members may come in any order.
    if (!time) ctx.Fail(n, "an event needs \"time\"");
    if (!method) ctx.Fail(n, "an event needs \"method\"");
}

void Codec<AnimationEvent>::Dump(const AnimationEvent& v, DumpWriter& out) {
    out.BeginObject();
    out.Key("time");
    out.Float(v.time);
    out.Key("method");
    out.String(v.method);
    // Index 0 is the empty alternative. Leaving "arg" out makes the dump read back as an event
    // without an argument.
    if (v.arg.index() != 0) {
        out.Key("arg");
        if (const int* i = std::get_if<int>(&v.arg)) out.Int(*i);
        else if (const float* f = std::get_if<float>(&v.arg)) out.Float(*f);
        else if (const std::string* s = std::get_if<std::string>(&v.arg)) out.String(*s);
        else if (const bool* b = std::get_if<bool>(&v.arg)) out.Bool(*b);
        else out.Null();
    }
    out.EndObject();
}

void Codec<std::vector<BoneTrack>>::Read(const JsonNode& n, std::vector<BoneTrack>& v, ReadContext& ctx) {
    ctx.Expect(n, JsonNode::Kind::Array, "a list of bone tracks");
    // Clearing before resizing gives default-constructed tracks, so nothing of an earlier list
    // survives.
    v.clear();
    v.resize(n.Size());
    for (std::size_t i = 0; i < n.Size(); ++i) {
        StepScope step(ctx, &TypeOf<std::vector<BoneTrack>>(), i);
        Codec<BoneTrack>::Read(n[i], v[i], ctx);
    }
    const ClipLength length = LengthBeside(n);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const BoneTrack& t = v[i];
        // Either list alone is enough, so code that samples a track must test which one it has
        // before calling RotationAt or PositionAt.
        if (t.rotation.empty() && t.position.empty()) ctx.Fail(n[i], "a track needs \"rotation\" or \"position\" keys");
        if (!t.rotation.empty()) CheckKeys(n[i].Find("rotation"), t.rotation, length, ctx);
        if (!t.position.empty()) CheckKeys(n[i].Find("position"), t.position, length, ctx);
    }
}

void Codec<std::vector<BoneTrack>>::Dump(const std::vector<BoneTrack>& v, DumpWriter& out) {
    out.BeginArray();
    for (const BoneTrack& t : v) Codec<BoneTrack>::Dump(t, out);
    out.EndArray();
}

void Codec<std::vector<AnimationEvent>>::Read(const JsonNode& n, std::vector<AnimationEvent>& v, ReadContext& ctx) {
    ctx.Expect(n, JsonNode::Kind::Array, "a list of animation events");
    v.clear();
    v.resize(n.Size());
    const ClipLength length = LengthBeside(n);
    for (std::size_t i = 0; i < n.Size(); ++i) {
        StepScope step(ctx, &TypeOf<std::vector<AnimationEvent>>(), i);
        Codec<AnimationEvent>::Read(n[i], v[i], ctx);
        // The lookup cannot miss, as the element's reader has already failed on an event without
        // "time".
        CheckTime(*n[i].Find("time"), v[i].time, length, ctx);
    }
    // Sorting waits until the loop is done because v[i] matches n[i] only in file order. Being
    // stable, it keeps the authored order for equal times: A at 0.5, B at 0.2, C at 0.5 become B,
    // A, C.
    std::stable_sort(v.begin(), v.end(), [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

void Codec<std::vector<AnimationEvent>>::Dump(const std::vector<AnimationEvent>& v, DumpWriter& out) {
    out.BeginArray();
    for (const AnimationEvent& e : v) Codec<AnimationEvent>::Dump(e, out);
    out.EndArray();
}

}  // namespace engine::data
