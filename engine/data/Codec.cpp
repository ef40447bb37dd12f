/*
 * Turns parsed JSON nodes into plain values, and writes some of those values back out as a dump,
 * on behalf of the Codec specialisations in Codec.h. The readers check a node's shape before they
 * take a value from it, and report a mismatch through ctx.Expect or ctx.Fail together with the
 * offending node. FailEnum is declared as never returning and ends in ctx.Fail, so code after a
 * failed check counts on not being reached. A dump need not match the authored form: layers come
 * out as numbers and rotations as recomputed angles.
 */
#include "engine/data/Codec.h"

#include "engine/data/LayerNames.h"
#include "engine/data/Template.h"
#include "engine/math/Rotation.h"

#include <cfloat>
#include <cmath>

namespace engine::data::codec {

bool ReadBool(const JsonNode& n, ReadContext& ctx) {
    ctx.Expect(n, JsonNode::Kind::Bool, "true or false");
    return n.Bool();
}

// Both bounds are inclusive. They are compared at 64 bits, so a caller that narrows the result
// afterwards does so only once the value is known to fit.
std::int64_t ReadInteger(const JsonNode& n, ReadContext& ctx, std::int64_t min, std::int64_t max) {
    if (!n.IsInteger()) ctx.Fail(n, "expected an integer");
    if (n.Integer() < min || n.Integer() > max) ctx.Fail(n, "integer out of range");
    return n.Integer();
}

float ReadFloat(const JsonNode& n, ReadContext& ctx) {
    if (!n.IsNumber()) ctx.Fail(n, "expected a number");
    const double d = n.Number();
    // The test is written as a negated "<=" so that NaN, for which every comparison is false,
    // fails too. A value such as 1e39 is stopped here, before the cast to float, whose range it
    // exceeds.
    if (!(std::fabs(d) <= static_cast<double>(FLT_MAX))) ctx.Fail(n, "number out of range");
    return static_cast<float>(d);
}

// Hands back a reference, not a copy, so the result must not be used after the node is gone.
const std::string& ReadString(const JsonNode& n, ReadContext& ctx) {
    ctx.Expect(n, JsonNode::Kind::String, "a string");
    return n.String();
}

// The array must hold exactly count elements, and out must have room for as many. Elements are
// stored as they are read, so a bad third number leaves the first two already written.
void ReadFloats(const JsonNode& n, ReadContext& ctx, float* out, int count, const char* what) {
    if (!n.IsArray() || n.Size() != static_cast<std::size_t>(count)) ctx.Fail(n, std::string("expected ") + what);
    for (int i = 0; i < count; ++i) out[i] = ReadFloat(n[static_cast<std::size_t>(i)], ctx);
}

math::Quaternion ReadRotation(const JsonNode& n, ReadContext& ctx) {
    float e[3];
    ReadFloats(n, ctx, e, 3, "Euler angles in degrees [x, y, z]");
    return math::Euler(e[0], e[1], e[2]);
}

namespace {
// Returns -1 for anything that is not a hex digit, which cannot be confused with the valid results
// 0 to 15.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

math::Color ReadColor(const JsonNode& n, ReadContext& ctx) {
    const char* what = "a colour: [r, g, b], [r, g, b, a] or \"#RRGGBB\"";
    math::Color c;
    if (n.IsString()) {
        const std::string& s = n.String();
        // Length 7 is "#" with three pairs of digits, 9 adds a fourth pair for alpha. This check
        // also keeps s[i + 1] inside the string in the loop below.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') ctx.Fail(n, std::string("expected ") + what);
        // Alpha starts at 1 and keeps that value when only three pairs follow.
        float channels[4] = {0, 0, 0, 1};
        // i steps over the digit pairs while k counts channels. For "#FF8000" the pairs at 1, 3
        // and 5 give 255, 128 and 0, hence about (1, 0.502, 0) with alpha 1.
        for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
            const int hi = HexDigit(s[i]);
            const int lo = HexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) ctx.Fail(n, std::string("expected ") + what);
            channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return math::Color{channels[0], channels[1], channels[2], channels[3]};
    }
    // Numbers in the array form are taken as they are, without clamping, so channels above 1 or
    // below 0 get through.
    if (!n.IsArray() || (n.Size() != 3 && n.Size() != 4)) ctx.Fail(n, std::string("expected ") + what);
    c.r = ReadFloat(n[0], ctx);
    c.g = ReadFloat(n[1], ctx);
    c.b = ReadFloat(n[2], ctx);
    c.a = n.Size() == 4 ? ReadFloat(n[3], ctx) : 1.0f;
    return c;
}

LayerMask ReadLayerMask(const JsonNode& n, ReadContext& ctx) {
    ctx.Expect(n, JsonNode::Kind::Array, "a list of layer names");
    LayerMask m;
    for (std::size_t i = 0; i < n.Size(); ++i) {
        const std::string& name = ReadString(n[i], ctx);
        const int layer = ctx.Layers().IndexOf(name);
        if (layer < 0) ctx.Fail(n[i], "unknown layer '" + name + "'");
        // Layers are combined by OR, so a repeated name changes nothing: layer 4 sets bit 4, the
        // value 16, however often it is listed. The shift needs layer to be below 32.
        m.bits |= 1u << layer;
    }
    return m;
}

AnimationCurve ReadCurve(const JsonNode& n, ReadContext& ctx) {
    ctx.Expect(n, JsonNode::Kind::Array, "a list of curve keys");
    std::vector<Keyframe> keys;
    keys.reserve(n.Size());
    for (std::size_t i = 0; i < n.Size(); ++i) {
        const JsonNode& k = n[i];
        ctx.Expect(k, JsonNode::Kind::Object, "a key {\"time\", \"value\", \"inTangent\", \"outTangent\"}");
        Keyframe key;
        // Zero is a legitimate time or value, so these flags, not the numbers, tell whether the
        // key supplied them. The tangents are optional and keep Keyframe's defaults.
        bool haveTime = false;
        bool haveValue = false;
        for (std::size_t m = 0; m < k.Size(); ++m) {
            const std::string& name = k.KeyAt(m);
            if (name == "time") {
                key.time = ReadFloat(k[m], ctx);
                haveTime = true;
            } else if (name == "value") {
                key.value = ReadFloat(k[m], ctx);
                haveValue = true;
            } else if (name == "inTangent") {
                key.inTangent = ReadFloat(k[m], ctx);
            } else if (name == "outTangent") {
                key.outTangent = ReadFloat(k[m], ctx);
            } else {
                ctx.Fail(k[m], "unknown key '" + name + "' of a curve key");
            }
        }
        if (!haveTime || !haveValue) ctx.Fail(k, "a curve key needs \"time\" and \"value\"");
        // Only a step backwards is refused. Two keys at the same time are accepted and stay in
        // authored order.
        if (!keys.empty() && key.time < keys.back().time) ctx.Fail(k, "curve keys must be in ascending time order");
        keys.push_back(key);
    }
    return AnimationCurve(std::move(keys));
}

// The angles are derived from the quaternion, which does not remember how it was authored: a turn
// of 370 degrees and one of 10 are the same rotation, so the dump may show other numbers than the
// content.
void DumpRotation(const math::Quaternion& q, DumpWriter& out) {
    const math::Vector3 e = math::EulerAngles(q);
    out.BeginArray();
    out.Float(e.x);
    out.Float(e.y);
    out.Float(e.z);
    out.EndArray();
}

// Writes the indices of the set bits in ascending order, since no layer names are at hand here. A
// mask of layers 0 and 4 becomes [0, 4].
void DumpLayerMask(const LayerMask& m, DumpWriter& out) {
    out.BeginArray();
    for (int i = 0; i < 32; ++i)
        if (m.Contains(i)) out.Int(i);
    out.EndArray();
}

void DumpCurve(const AnimationCurve& c, DumpWriter& out) {
    out.BeginArray();
    for (const Keyframe& k : c.Keys()) {
        out.BeginObject();
        out.Key("time");
        out.Float(k.time);
        out.Key("value");
        out.Float(k.value);
        out.Key("inTangent");
        out.Float(k.inTangent);
        out.Key("outTangent");
        out.Float(k.outTangent);
        out.EndObject();
    }
    out.EndArray();
}

// Writes the object's own name alone, so two objects with the same name look alike in a dump.
void DumpObjectRef(const Object* o, DumpWriter& out) {
    if (o)
        out.String(o->Name());
    else
        out.Null();
}

// Defined here because Codec.h only forward-declares Template and so cannot call Path() itself.
const std::string& TemplatePath(const Template& t) { return t.Path(); }

// Joins the names for the message, as in "expected one of Common, Rare".
void FailEnum(const JsonNode& n, ReadContext& ctx, const std::vector<std::string>& names) {
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) list += ", ";
        list += names[i];
    }
    ctx.Fail(n, "expected one of " + list);
}

}  // namespace engine::data::codec

namespace engine::data {

// The phrases carry their own article so they can be put straight into a message. The return after
// the switch covers a value outside the enumerators.
const char* ArgKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "an int";
        case ArgKind::Float: return "a float";
        case ArgKind::String: return "a string";
        case ArgKind::Bool: return "a bool";
        case ArgKind::Object: return "an object";
    }
    return "an argument";
}

}  // namespace engine::data
