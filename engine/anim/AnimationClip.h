#pragma once
// AnimationClip: an asset record ("$type": "AnimationClip") holding keyframed local poses of the
// bones below an animator's object and the events that call component methods at set moments.
// Loaded once per file and shared read-only by every animator whose controller names it.
//
//   {"$type": "AnimationClip", "length": 0.5,
//    "tracks": [{"path": "thigh/shin",
//                "rotation": [[0, 0, 0, 0], [0.2, -70, 0, 0]],     // [time, x°, y°, z°]
//                "position": [[0, 0, -0.45, 0]]}],                // [time, x, y, z]
//    "events": [{"time": 0.2, "method": "OnKickCallback"},
//               {"time": 0.5, "method": "PlayAudio", "arg": "whoosh"}]}
//
// Times are seconds of clip time, within [0, length]. A track's path is relative to the
// animator's object ("a/b/c"; "" or "." is the object itself); its keys are in time order, and
// a pose is held flat before the first and after the last key. Rotations are authored as Euler
// degrees (engine::math::Euler) and interpolated by slerp; positions linearly. An event's
// optional constant is an int, float, string or bool; events are kept sorted by time (authors
// may list them in any order). Breaking any of these is a load error naming file and place.
#include "engine/data/Argument.h"
#include "engine/data/Fields.h"
#include "engine/math/Types.h"

#include <string>
#include <vector>

namespace engine::anim {

struct RotationKey {
    float time = 0.0f;
    math::Quaternion value{1.0f, 0.0f, 0.0f, 0.0f};
};

struct PositionKey {
    float time = 0.0f;
    math::Vector3 value{0.0f};
};

struct BoneTrack {
    std::string path;
    std::vector<RotationKey> rotation;
    std::vector<PositionKey> position;

    // The pose at clip time t; each needs a non-empty key list.
    math::Quaternion RotationAt(float t) const;
    math::Vector3 PositionAt(float t) const;

    static void Describe(data::Fields<BoneTrack>& f);
};

struct AnimationEvent {
    float time = 0.0f;
    std::string method;
    data::Argument arg;  // std::monostate when the event passes nothing
};

struct AnimationClip {
    float length = 0.0f;
    std::vector<BoneTrack> tracks;
    std::vector<AnimationEvent> events;  // ascending time

    static void Describe(data::Fields<AnimationClip>& f);
};

}  // namespace engine::anim

namespace engine::data {

// Keys are compact arrays, [time, x, y, z].
template <>
struct Codec<anim::RotationKey> {
    static std::string Name() { return "rotation key"; }
    static void Read(const JsonNode& n, anim::RotationKey& v, ReadContext& ctx);
    static void Dump(const anim::RotationKey& v, DumpWriter& out);
};

template <>
struct Codec<anim::PositionKey> {
    static std::string Name() { return "position key"; }
    static void Read(const JsonNode& n, anim::PositionKey& v, ReadContext& ctx);
    static void Dump(const anim::PositionKey& v, DumpWriter& out);
};

template <>
struct Codec<anim::AnimationEvent> {
    static std::string Name() { return "animation event"; }
    static void Read(const JsonNode& n, anim::AnimationEvent& v, ReadContext& ctx);
    static void Dump(const anim::AnimationEvent& v, DumpWriter& out);
};

// The clip's lists are read as plain lists, then checked against the clip's "length" (a sibling
// member of the list in the same file) and, for events, sorted by time. Records have no
// whole-record check after loading, so the checks sit on the lists.
template <>
struct Codec<std::vector<anim::BoneTrack>> {
    static std::string Name() { return "list of bone tracks"; }
    static void Read(const JsonNode& n, std::vector<anim::BoneTrack>& v, ReadContext& ctx);
    static void Dump(const std::vector<anim::BoneTrack>& v, DumpWriter& out);
};

template <>
struct Codec<std::vector<anim::AnimationEvent>> {
    static std::string Name() { return "list of animation events"; }
    static void Read(const JsonNode& n, std::vector<anim::AnimationEvent>& v, ReadContext& ctx);
    static void Dump(const std::vector<anim::AnimationEvent>& v, DumpWriter& out);
};

}  // namespace engine::data
