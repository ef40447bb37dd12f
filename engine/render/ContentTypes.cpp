/*
 * Turns JSON content into render values, writes such values back out as dumps, and declares which
 * fields of the render types content can set. Meshes take the longest path: ReadMesh picks one of
 * three forms, ReadSolid checks and fills each Primitive, and MeshBuilder or LegMesh builds the
 * result. Errors are reported through ctx.Fail at the node that caused them, and the code after
 * such a call counts on it not returning. The Describe functions feed the field sets that
 * ReadMaterial, DumpMaterial and ReadMesh use, and RegisterRenderTypes makes the components known
 * by name.
 */
#include "engine/render/ContentTypes.h"

#include "engine/data/Fields.h"
#include "engine/math/Rotation.h"
#include "engine/render/Camera.h"
#include "engine/render/LegMesh.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderCodecs.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"

#include <cmath>
#include <stdexcept>
#include <string_view>

namespace engine::render {
namespace {

using data::JsonNode;
using data::ReadContext;
namespace codec = data::codec;

struct KindName {
    const char* name;
    PrimitiveType type;
};
// Used both ways: ReadSolid looks up the kind by name and NameOf the name by kind. A new kind also
// needs a place in kKindList, Takes and DumpPrimitive.
constexpr KindName kKinds[] = {{"box", PrimitiveType::Box},         {"cylinder", PrimitiveType::Cylinder},
                               {"capsule", PrimitiveType::Capsule}, {"sphere", PrimitiveType::Sphere},
                               {"plane", PrimitiveType::Plane},     {"wedge", PrimitiveType::Wedge}};
// Only for error messages, and kept in step with kKinds by hand.
constexpr const char* kKindList = "box, cylinder, capsule, sphere, plane, wedge";

const char* NameOf(PrimitiveType type) {
    for (const KindName& k : kKinds)
        if (k.type == type) return k.name;
    // Reached only by a value that has no row in kKinds.
    return "?";
}

// The keys a solid takes beyond "primitive", "position", "rotation" and "color".
constexpr std::string_view kShapeKeys[] = {"size", "checker", "radius", "topRadius", "height", "segments", "rings"};

// The shape keys that mean something for each kind, so that a radius on a box is an error instead
// of being silently ignored. DumpPrimitive writes keys by the same division.
bool Takes(PrimitiveType type, std::string_view key) {
    switch (type) {
        case PrimitiveType::Box:
        case PrimitiveType::Wedge: return key == "size";
        case PrimitiveType::Plane: return key == "size" || key == "checker";
        case PrimitiveType::Cylinder: return key == "radius" || key == "topRadius" || key == "height" || key == "segments";
        case PrimitiveType::Capsule: return key == "radius" || key == "height" || key == "segments" || key == "rings";
        case PrimitiveType::Sphere: return key == "radius" || key == "segments" || key == "rings";
    }
    return false;
}

// Lets ReadSolid tell a misspelt key from a real one on the wrong kind: "radius" on a box "does
// not apply", while "radios" is "unknown".
bool IsShapeKey(std::string_view key) {
    for (std::string_view k : kShapeKeys)
        if (k == key) return true;
    return false;
}

float ReadLength(const JsonNode& n, ReadContext& ctx) {
    const float v = codec::ReadFloat(n, ctx);
    // Zero passes. A negative topRadius, which DumpPrimitive takes to mean "same as radius",
    // cannot be written in content; leaving the key out is the way to keep the default.
    if (v < 0.0f) ctx.Fail(n, "expected a length of 0 or more");
    return v;
}

int ReadCount(const JsonNode& n, ReadContext& ctx, int min, int max) {
    return static_cast<int>(codec::ReadInteger(n, ctx, min, max));
}

// p.type must be set before this call, because it decides how many numbers are expected.
void ReadSize(const JsonNode& n, ReadContext& ctx, Primitive& p) {
    if (p.type == PrimitiveType::Plane) {
        float xz[2];
        codec::ReadFloats(n, ctx, xz, 2, "a plane's size [x, z]");
        // A plane is flat, so [10, 4] becomes (10, 0, 4).
        p.size = math::Vector3(xz[0], 0.0f, xz[1]);
    } else {
        // Fills x, y and z through a pointer to x, which relies on the three floats lying next to
        // each other.
        codec::ReadFloats(n, ctx, &p.size.x, 3, "a size [x, y, z]");
    }
    if (p.size.x < 0.0f || p.size.y < 0.0f || p.size.z < 0.0f) ctx.Fail(n, "sizes must not be negative");
}

void ReadChecker(const JsonNode& n, ReadContext& ctx, Primitive& p) {
    ctx.Expect(n, JsonNode::Kind::Object, "a checker {\"tile\": size, \"color\": colour}");
    const JsonNode* tile = n.Find("tile");
    const JsonNode* color = n.Find("color");
    // Members are told apart by node address, so Find and the index operator have to hand out the
    // same node. A missing key leaves a null pointer, which matches no member and is reported
    // after the loop.
    for (std::size_t i = 0; i < n.Size(); ++i)
        if (&n[i] != tile && &n[i] != color) ctx.Fail(n[i], "unknown key '" + n.KeyAt(i) + "' of a checker (it takes \"tile\" and \"color\")");
    if (!tile || !color) ctx.Fail(n, "a checker needs \"tile\" and \"color\"");
    p.checkerTile = codec::ReadFloat(*tile, ctx);
    // Written as a negation so that NaN fails too. Zero must not pass: ReadSolid divides by the
    // tile, and a value above 0 is also what marks a checker as present.
    if (!(p.checkerTile > 0.0f)) ctx.Fail(*tile, "a checker tile must be larger than 0");
    p.checkerColor = codec::ReadColor(*color, ctx);
}

// A solid's keys; allowName lets a lone solid name its mesh.
Primitive ReadSolid(const JsonNode& n, ReadContext& ctx, bool allowName) {
    ctx.Expect(n, JsonNode::Kind::Object, "a solid {\"primitive\": kind, ...}");
    // The kind is looked up ahead of the other keys, so "size" may stand before "primitive" in the
    // content and still be read by the right rules.
    const JsonNode* kind = n.Find("primitive");
    if (!kind) ctx.Fail(n, std::string("a solid needs \"primitive\": one of ") + kKindList);
    Primitive p;
    const std::string& kindName = codec::ReadString(*kind, ctx);
    bool known = false;
    for (const KindName& k : kKinds)
        if (kindName == k.name) {
            p.type = k.type;
            known = true;
        }
    if (!known) ctx.Fail(*kind, "unknown primitive '" + kindName + "' (expected one of " + kKindList + ")");
    // A plane without a "size" key never reaches ReadSize, so its height is set to 0 here, with
    // one unit along x and z.
    if (p.type == PrimitiveType::Plane) p.size = math::Vector3(1.0f, 0.0f, 1.0f);

    for (std::size_t i = 0; i < n.Size(); ++i) {
        const std::string& key = n.KeyAt(i);
        const JsonNode& v = n[i];
        // Where allowName is false, as for a part of a composed mesh, "name" falls through to the
        // unknown key error.
        if (key == "primitive" || (allowName && key == "name")) continue;
        if (key == "position") {
            codec::ReadFloats(v, ctx, &p.position.x, 3, "a position [x, y, z]");
        } else if (key == "rotation") {
            p.rotation = codec::ReadRotation(v, ctx);
        } else if (key == "color") {
            p.color = codec::ReadColor(v, ctx);
        } else if (!IsShapeKey(key)) {
            // The order of these two tests matters: Takes also returns false for a key that no
            // kind has, and would give the less helpful message.
            ctx.Fail(v, "unknown key '" + key + "' of a solid");
        } else if (!Takes(p.type, key)) {
            ctx.Fail(v, "'" + key + "' does not apply to a " + NameOf(p.type));
        } else if (key == "size") {
            ReadSize(v, ctx, p);
        } else if (key == "checker") {
            ReadChecker(v, ctx, p);
        } else if (key == "radius") {
            p.radius = ReadLength(v, ctx);
        } else if (key == "topRadius") {
            p.topRadius = ReadLength(v, ctx);
        } else if (key == "height") {
            p.height = ReadLength(v, ctx);
        } else if (key == "segments") {
            // Fewer than 3 segments cannot close a ring around an axis; the upper bounds here and
            // on rings limit how much geometry one solid can ask for.
            p.segments = ReadCount(v, ctx, 3, 128);
        } else if (key == "rings") {
            p.rings = ReadCount(v, ctx, 2, 64);
        }
    }
    // Checked after the loop because "size" and "checker" may come in either order, and the count
    // needs both.
    if (p.checkerTile > 0.0f) {
        // Part tiles count as whole ones: a 10 by 4 plane with tile 3 gives 4 * 2 = 8. The product
        // stays in double, so a tiny tile on a huge plane gives a large number to reject instead
        // of overflowing an integer.
        const double tiles = std::ceil(static_cast<double>(p.size.x / p.checkerTile)) * std::ceil(static_cast<double>(p.size.z / p.checkerTile));
        if (tiles > MeshBuilder::kMaxCheckerTiles)
            ctx.Fail(*n.Find("checker"), "a checker of " + std::to_string(static_cast<long long>(tiles)) + " tiles is too many (at most " +
                                             std::to_string(MeshBuilder::kMaxCheckerTiles) + ")");
    }
    return p;
}

void DumpVector(const math::Vector3& v, data::DumpWriter& out) { data::Codec<math::Vector3>::Dump(v, out); }

}  // namespace

// --- Value readers ------------------------------------------------------------------------------

CullingMask ReadCullingMask(const JsonNode& n, ReadContext& ctx) {
    // Any other string fails on the next line, even a valid layer name: a single layer still has
    // to be written as a list.
    if (n.IsString() && n.String() == "Everything") return CullingMask(kEverything);
    if (!n.IsArray()) ctx.Fail(n, "expected a list of layer names or \"Everything\"");
    return CullingMask(codec::ReadLayerMask(n, ctx).bits);
}

// Null means no texture; otherwise the name must be that of a built-in one. There is no return
// after Fail.
std::shared_ptr<Texture> ReadTexture(const JsonNode& n, ReadContext& ctx) {
    if (n.IsNull()) return nullptr;
    const std::string& name = codec::ReadString(n, ctx);
    if (name == "SoftDot") return Texture::SoftDot();
    ctx.Fail(n, "unknown texture '" + name + "' (the built-in textures are SoftDot)");
}

std::shared_ptr<Material> ReadMaterial(const JsonNode& n, ReadContext& ctx) {
    if (n.IsNull()) return nullptr;
    // Each call makes a new Material, so two nodes with equal content do not share one, and
    // changing one leaves the other as it was.
    auto m = std::make_shared<Material>();
    data::FieldSet::Of<Material>().ReadObject(n, m.get(), ctx, &data::TypeOf<Material>(), "Material");
    return m;
}

void DumpMaterial(const Material* m, data::DumpWriter& out) {
    if (m)
        data::FieldSet::Of<Material>().Dump(m, out);
    else
        out.Null();
}

Primitive ReadPrimitive(const JsonNode& n, ReadContext& ctx) { return ReadSolid(n, ctx, false); }

// Writes the common keys first and then just those that Takes allows for the kind, so fields that
// have no meaning for it do not show up in the dump.
void DumpPrimitive(const Primitive& p, data::DumpWriter& out) {
    out.BeginObject();
    out.Key("primitive");
    out.String(NameOf(p.type));
    out.Key("position");
    DumpVector(p.position, out);
    out.Key("rotation");
    codec::DumpRotation(p.rotation, out);
    out.Key("color");
    data::Codec<math::Color>::Dump(p.color, out);
    switch (p.type) {
        case PrimitiveType::Plane:
            out.Key("size");
            out.BeginArray();
            // Two numbers, the form ReadSize expects for a plane.
            out.Float(p.size.x);
            out.Float(p.size.z);
            out.EndArray();
            if (p.checkerTile > 0.0f) {
                out.Key("checker");
                out.BeginObject();
                out.Key("tile");
                out.Float(p.checkerTile);
                out.Key("color");
                data::Codec<math::Color>::Dump(p.checkerColor, out);
                out.EndObject();
            }
            break;
        case PrimitiveType::Box:
        case PrimitiveType::Wedge:
            out.Key("size");
            DumpVector(p.size, out);
            break;
        case PrimitiveType::Cylinder:
        case PrimitiveType::Capsule:
        case PrimitiveType::Sphere:
            out.Key("radius");
            out.Float(p.radius);
            if (p.type == PrimitiveType::Cylinder) {
                out.Key("topRadius");
                // Dumps the radius in effect: with radius 0.5, a topRadius of -1 comes out as 0.5,
                // while 0 stays 0, a cone.
                out.Float(p.topRadius < 0.0f ? p.radius : p.topRadius);
            }
            if (p.type != PrimitiveType::Sphere) {
                out.Key("height");
                out.Float(p.height);
            }
            out.Key("segments");
            out.Int(p.segments);
            if (p.type != PrimitiveType::Cylinder) {
                out.Key("rings");
                out.Int(p.rings);
            }
            break;
    }
    out.EndObject();
}

// Null gives no mesh. Otherwise "leg" is tried first, then "parts", and anything else is read as a
// lone solid.
std::shared_ptr<Mesh> ReadMesh(const JsonNode& n, ReadContext& ctx) {
    if (n.IsNull()) return nullptr;
    ctx.Expect(n, JsonNode::Kind::Object, "a mesh: a solid {\"primitive\": kind, ...}, {\"parts\": [solids]} or {\"leg\": {shape}}");
    // The generated leg over the three-bone rig (LegMesh.h); its bones sit at the rig's rest pose.
    if (const JsonNode* leg = n.Find("leg")) {
        // No "name" is accepted here, unlike in the other two forms.
        for (std::size_t i = 0; i < n.Size(); ++i)
            if (&n[i] != leg) ctx.Fail(n[i], "unknown key '" + n.KeyAt(i) + "' of a leg mesh (it takes only \"leg\")");
        LegShape shape;
        data::FieldSet::Of<LegShape>().ReadObject(*leg, &shape, ctx, &data::TypeOf<LegShape>(), "LegShape");
        // Negated like the checker test, so that a NaN length is refused as well.
        if (!(shape.thighLength > 0.0f && shape.shinLength > 0.0f)) ctx.Fail(*leg, "a leg needs a thigh and a shin longer than 0");
        if (shape.segments < 3 || shape.segments > 64) ctx.Fail(*leg, "a leg's segments must be 3 to 64");
        try {
            // LegMesh reports a shape it cannot build by throwing; the catch turns that into a
            // content error at the "leg" node. Other exception types pass through.
            return LegMesh::Build(shape).mesh;
        } catch (const std::invalid_argument& e) {
            ctx.Fail(*leg, e.what());
        }
    }
    const JsonNode* nameNode = n.Find("name");
    // An unnamed mesh is called after its file and its place in it, so two unnamed meshes in one
    // file can be told apart.
    const std::string name = nameNode ? codec::ReadString(*nameNode, ctx) : ctx.File() + "#" + n.Pointer();
    std::vector<Primitive> parts;
    if (const JsonNode* list = n.Find("parts")) {
        // A "primitive" beside "parts" is an error too, since the two forms do not mix.
        for (std::size_t i = 0; i < n.Size(); ++i)
            if (&n[i] != list && &n[i] != nameNode)
                ctx.Fail(n[i], "unknown key '" + n.KeyAt(i) + "' of a composed mesh (it takes \"name\" and \"parts\")");
        ctx.Expect(*list, JsonNode::Kind::Array, "a list of solids");
        if (list->Size() == 0) ctx.Fail(*list, "a composed mesh needs at least one part");
        parts.reserve(list->Size());
        for (const JsonNode& part : list->Items()) parts.push_back(ReadSolid(part, ctx, false));
    } else {
        // A lone solid becomes a list of one, so both forms go through the same Compose call. Only
        // here may a solid carry the mesh's name.
        parts.push_back(ReadSolid(n, ctx, true));
    }
    try {
        return MeshBuilder::Compose(parts, name);
    } catch (const std::invalid_argument& e) {
        ctx.Fail(n, e.what());
    }
}

// A summary for reading, not the geometry: it has the name and the counts, and ReadMesh would
// refuse it for lack of a "primitive".
void DumpMesh(const Mesh* m, data::DumpWriter& out) {
    if (!m) {
        out.Null();
        return;
    }
    out.BeginObject();
    out.Key("name");
    out.String(m->Name());
    out.Key("vertices");
    out.Int(static_cast<std::int64_t>(m->Vertices().size()));
    out.Key("triangles");
    out.Int(static_cast<std::int64_t>(m->TriangleCount()));
    out.EndObject();
}

// --- Declarations ------------------------------------------------------------------------------

void ViewportRect::Describe(data::Fields<ViewportRect>& f) {
    // Each call in the chain ties a content key to a member. The strings are what content files
    // use, so changing one breaks the files that have it, while a member can be renamed freely.
    f("x", &ViewportRect::x)("y", &ViewportRect::y)("width", &ViewportRect::width)("height", &ViewportRect::height);
}

void Camera::Describe(data::Fields<Camera>& f) {
    // The target size and the sequence are left out: they are running state, set by SetTargetSize
    // and OnEnable.
    f("fieldOfView", &Camera::fieldOfView)("nearClipPlane", &Camera::nearClipPlane)("farClipPlane", &Camera::farClipPlane)(
        "cullingMask", &Camera::cullingMask)("depth", &Camera::depth)("clearFlags", &Camera::clearFlags)(
        "backgroundColor", &Camera::backgroundColor)("rect", &Camera::rect)("afterInterface", &Camera::afterInterface);
}

void Light::Describe(data::Fields<Light>& f) { f("color", &Light::color)("intensity", &Light::intensity); }

void RenderSettings::Describe(data::Fields<RenderSettings>& f) {
    f("ambientLight", &RenderSettings::ambientLight)("fog", &RenderSettings::fog)("fogColor", &RenderSettings::fogColor)(
        "fogStartDistance", &RenderSettings::fogStartDistance)("fogEndDistance", &RenderSettings::fogEndDistance);
}

void Material::Describe(data::Fields<Material>& f) {
    // ReadMaterial and DumpMaterial both work from this list, so a field added here is read and
    // dumped without further code.
    f("name", &Material::_name)("baseColor", &Material::baseColor)("vertexColors", &Material::vertexColors)(
        "shading", &Material::shading)("blend", &Material::blend)("fog", &Material::fog)("texture", &Material::texture);
}

void MeshFilter::Describe(data::Fields<MeshFilter>& f) { f("mesh", &MeshFilter::mesh); }

void Renderer::Describe(data::Fields<Renderer>& f) {
    // Shared by the renderers below, which take these in through Base<Renderer>.
    f("material", &Renderer::material)("castShadows", &Renderer::castShadows);
    f.Method("SetEnabled", &Component::SetEnabled);
}

// Adds no fields of its own.
void MeshRenderer::Describe(data::Fields<MeshRenderer>& f) { f.Base<Renderer>(); }

void ParticleSystem::Describe(data::Fields<ParticleSystem>& f) {
    using P = ParticleSystem;
    // The base fields come first, then the particle settings. Nothing here compares a minimum with
    // its maximum.
    f.Base<Renderer>()("burstCount", &P::burstCount)("maxParticles", &P::maxParticles)("startSpeedMin", &P::startSpeedMin)(
        "startSpeedMax", &P::startSpeedMax)("lifetimeMin", &P::lifetimeMin)("lifetimeMax", &P::lifetimeMax)("sizeMin", &P::sizeMin)(
        "sizeMax", &P::sizeMax)("endSizeFactor", &P::endSizeFactor)("startColor", &P::startColor)("endColor", &P::endColor)(
        "gravityModifier", &P::gravityModifier)("coneAngle", &P::coneAngle)("drag", &P::drag)("playOnAwake", &P::playOnAwake);
    // Methods declared by name next to the fields, as SetEnabled is for Renderer.
    f.Method("Play", &P::Play).Method("Emit", &P::Emit).Method("Clear", &P::Clear);
}

void TrailRenderer::Describe(data::Fields<TrailRenderer>& f) {
    using T = TrailRenderer;
    f.Base<Renderer>()("time", &T::time)("startWidth", &T::startWidth)("endWidth", &T::endWidth)("startColor", &T::startColor)(
        "endColor", &T::endColor)("minVertexDistance", &T::minVertexDistance)("emitting", &T::emitting);
    f.Method("Clear", &T::Clear);
}

void Bounds::Describe(data::Fields<Bounds>& f) { f("center", &Bounds::center)("extents", &Bounds::extents); }

void LegShape::Describe(data::Fields<LegShape>& f) {
    using L = LegShape;
    // Only names the fields; the limits on lengths and segments are checked in ReadMesh once the
    // whole shape has been read.
    f("thighLength", &L::thighLength)("shinLength", &L::shinLength)("hipRadius", &L::hipRadius)("kneeRadius", &L::kneeRadius)(
        "ankleRadius", &L::ankleRadius)("footLength", &L::footLength)("footWidth", &L::footWidth)("footHeight", &L::footHeight)(
        "segments", &L::segments)("trousers", &L::trousers)("sock", &L::sock)("shoe", &L::shoe)("accent", &L::accent)("sole", &L::sole)(
        "hem", &L::hem)("drawTrousers", &L::drawTrousers)("drawSock", &L::drawSock)("drawShoe", &L::drawShoe)(
        "thighParts", &L::thighParts)("shinParts", &L::shinParts)("footParts", &L::footParts);
}

void SkinnedMeshRenderer::Describe(data::Fields<SkinnedMeshRenderer>& f) {
    using S = SkinnedMeshRenderer;
    // "bones" and "rootBone" are bound straight to the members, so reading them runs no setter.
    f.Base<Renderer>()("sharedMesh", &S::sharedMesh)("bones", &S::_bones)("rootBone", &S::_root)("localBounds", &S::localBounds);
}

// Must run before these names are looked up in the registry. Material and LegShape are not in it,
// because ReadMaterial and ReadMesh go to their field sets directly.
void RegisterRenderTypes(data::TypeRegistry& registry) {
    registry.Register<Camera>("Camera");
    registry.Register<Light>("Light");
    registry.Register<RenderSettings>("RenderSettings");
    registry.Register<MeshFilter>("MeshFilter");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<ParticleSystem>("ParticleSystem");
    registry.Register<TrailRenderer>("TrailRenderer");
    registry.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
}

}  // namespace engine::render
