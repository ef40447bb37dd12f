#pragma once
// How content spells the renderer's own value types (any module may declare fields of them):
//
//   CullingMask   a list of layer names, ["Default", "Level"], or "Everything"
//   ClearFlags, Shading, Blend   by name: "SolidColor", "Unlit", "Alpha"...
//   Texture       a built-in texture by name: "SoftDot"; null for none
//   Material      {"name", "baseColor", "vertexColors", "shading", "blend", "fog", "texture"},
//                 every key optional (a white, lit, opaque, fogged material)
//   Primitive     one solid, {"primitive": "box", ...}, with "position" [x, y, z], "rotation"
//                 (Euler degrees), "color" and the keys of its kind (sizes are full sizes in
//                 metres, centred on the position):
//                   box, wedge  "size": [x, y, z]                 (a wedge rises towards +z)
//                   plane       "size": [x, z], facing +y; "checker": {"tile": 1, "color": c}
//                               alternates tiles of that size between color and c
//                   cylinder    "radius", "topRadius" (0 makes a cone), "height", "segments"
//                   capsule     "radius", "height" (caps included), "segments", "rings"
//                   sphere      "radius", "segments", "rings"
//   Mesh          a solid as above (plus "name"), or a composition baked into one flat-shaded
//                 mesh: {"name": "Crate", "parts": [solids]}, or the skinned leg over the
//                 three-bone rig: {"leg": {LegShape's keys, all optional}} (thigh bone at the
//                 hip, shin [0, -thighLength, 0] below it, foot [0, -shinLength, 0] below
//                 that); null for none
//   Bounds        {"center": [x, y, z], "extents": [half sizes]}
//
// A mesh or material is made once, when its template or scene is read: every instance shares
// it, as code-built ones are shared. Copy one before changing it for a single object.
#include "engine/data/Codec.h"
#include "engine/data/EnumNames.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitive.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace engine::render {

FOOTFALL_ENUM_NAMES(ClearFlags, SolidColor, DepthOnly, Nothing)
FOOTFALL_ENUM_NAMES(Shading, Lit, Unlit)
FOOTFALL_ENUM_NAMES(Blend, Opaque, Alpha, Additive)

// The readers and dumpers behind the codecs below (ContentTypes.cpp); they fail through ctx at
// the node that is wrong.
CullingMask ReadCullingMask(const data::JsonNode& n, data::ReadContext& ctx);
std::shared_ptr<Texture> ReadTexture(const data::JsonNode& n, data::ReadContext& ctx);
std::shared_ptr<Material> ReadMaterial(const data::JsonNode& n, data::ReadContext& ctx);
void DumpMaterial(const Material* m, data::DumpWriter& out);
Primitive ReadPrimitive(const data::JsonNode& n, data::ReadContext& ctx);
void DumpPrimitive(const Primitive& p, data::DumpWriter& out);
std::shared_ptr<Mesh> ReadMesh(const data::JsonNode& n, data::ReadContext& ctx);
void DumpMesh(const Mesh* m, data::DumpWriter& out);

}  // namespace engine::render

namespace engine::data {

template <>
struct Codec<render::CullingMask> {
    static std::string Name() { return "culling mask"; }
    static void Read(const JsonNode& n, render::CullingMask& v, ReadContext& ctx) { v = render::ReadCullingMask(n, ctx); }
    static void Dump(const render::CullingMask& v, DumpWriter& out) { codec::DumpLayerMask(LayerMask{v.bits}, out); }
};

template <>
struct Codec<std::shared_ptr<render::Texture>> {
    static std::string Name() { return "texture"; }
    static void Read(const JsonNode& n, std::shared_ptr<render::Texture>& v, ReadContext& ctx) { v = render::ReadTexture(n, ctx); }
    static void Dump(const std::shared_ptr<render::Texture>& v, DumpWriter& out) {
        if (v)
            out.String(v->Name());
        else
            out.Null();
    }
};

template <>
struct Codec<std::shared_ptr<render::Material>> {
    static std::string Name() { return "material"; }
    static void Read(const JsonNode& n, std::shared_ptr<render::Material>& v, ReadContext& ctx) { v = render::ReadMaterial(n, ctx); }
    static void Dump(const std::shared_ptr<render::Material>& v, DumpWriter& out) { render::DumpMaterial(v.get(), out); }
};

template <>
struct Codec<render::Primitive> {
    static std::string Name() { return "primitive"; }
    static void Read(const JsonNode& n, render::Primitive& v, ReadContext& ctx) { v = render::ReadPrimitive(n, ctx); }
    static void Dump(const render::Primitive& v, DumpWriter& out) { render::DumpPrimitive(v, out); }
};

template <>
struct Codec<std::shared_ptr<render::Mesh>> {
    static std::string Name() { return "mesh"; }
    static void Read(const JsonNode& n, std::shared_ptr<render::Mesh>& v, ReadContext& ctx) { v = render::ReadMesh(n, ctx); }
    static void Dump(const std::shared_ptr<render::Mesh>& v, DumpWriter& out) { render::DumpMesh(v.get(), out); }
};

}  // namespace engine::data
