/*
 * Turns primitive descriptions into flat-shaded triangle lists and bakes them into a Mesh. Compose
 * checks a part, then hands it to AddPrimitive, which sets placement and tint and picks a solid;
 * the solids pass corner lists to AddFaceOutward, which settles the winding, and AddTriangle
 * computes the normal and has Emit store three fresh vertices. The current transform, colour and
 * skin rule are shared state read at the moment a face is added, so they must be set before the
 * geometry they apply to. Build copies the accumulated arrays into a new mesh.
 */
#include "engine/render/MeshBuilder.h"

#include "engine/math/Scalar.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine::render {
namespace {

using math::Vector2;
using math::Vector3;

Vector3 Apply(const glm::mat4& m, const Vector3& p) { return Vector3(m * glm::vec4(p, 1.0f)); }

// Newell's normal: robust for quads with a collapsed edge (the poles of a sphere).
Vector3 PolygonNormal(const Vector3* p, int n) {
    Vector3 sum(0.0f);
    // Two equal neighbouring corners add zero to the sum, so a collapsed edge leaves the direction
    // intact. The result is not normalised; AddFaceOutward uses only the sign of a dot product
    // with it.
    for (int i = 0; i < n; ++i) {
        const Vector3& a = p[i];
        const Vector3& b = p[(i + 1) % n];
        sum.x += (a.y - b.y) * (a.z + b.z);
        sum.y += (a.z - b.z) * (a.x + b.x);
        sum.z += (a.x - b.x) * (a.y + b.y);
    }
    // Same orientation as cross(b − a, c − a), which is the front normal of a clockwise face.
    return sum;
}

bool Finite(float v) { return std::isfinite(v); }

// Tiles along one side of a checkered plane, the last one possibly cut short.
int CheckerTiles(float length, float tile) { return std::max(1, static_cast<int>(std::ceil(length / tile - 1e-4f))); }

// The index is the part's zero-based place in the list, so the third part reports as "primitive 2:
// ...".
void Check(bool ok, std::size_t part, const char* what) {
    if (!ok) throw std::invalid_argument("primitive " + std::to_string(part) + ": " + what);
}

}  // namespace

// Expects p and n already in mesh space. A weight is stored only while a skin rule is set, so the
// rule must be in place before the first vertex, or the weight count falls short of the vertex
// count and SetBoneWeights throws in Build.
void MeshBuilder::Emit(const Vector3& p, const Vector3& n, const Vector2& uv) {
    Vertex v;
    v.position = p;
    v.normal = n;
    v.color = _color;
    v.uv = uv;
    _indices.push_back(static_cast<std::uint32_t>(_vertices.size()));
    _vertices.push_back(v);
    if (_skin) _weights.push_back(_skin(p));
}

void MeshBuilder::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector2& uvA,
                              const Vector2& uvB, const Vector2& uvC) {
    const Vector3 pa = Apply(_transform, a), pb = Apply(_transform, b), pc = Apply(_transform, c);
    const Vector3 cross = glm::cross(pb - pa, pc - pa);
    const float area2 = glm::length(cross);
    // Written as a negated comparison so that a NaN length is dropped too, before the division
    // below.
    if (!(area2 > 1e-10f)) return;
    const Vector3 n = cross / area2;
    Emit(pa, n, uvA);
    Emit(pb, n, uvB);
    Emit(pc, n, uvC);
}

// Splits along the a–c diagonal. When two neighbouring corners coincide, one half has no area and
// is dropped, leaving a single triangle.
void MeshBuilder::AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
    AddTriangle(a, b, c, {0, 0}, {0, 1}, {1, 1});
    AddTriangle(a, c, d, {0, 0}, {1, 1}, {1, 0});
}

// Count must be 3 or 4. Orientation is judged after the corners are transformed, so a mirroring
// transform still ends up with outward faces.
void MeshBuilder::AddFaceOutward(const Vector3* corners, int count, const Vector3& inside) {
    Vector3 p[4];
    Vector3 centre(0.0f);
    for (int i = 0; i < count; ++i) {
        p[i] = Apply(_transform, corners[i]);
        centre += p[i];
    }
    centre /= static_cast<float>(count);
    const Vector3 normal = PolygonNormal(p, count);
    const bool inward = glm::dot(normal, centre - Apply(_transform, inside)) < 0.0f;
    const glm::mat4 keep = _transform;
    // The corners are already in mesh space, and AddTriangle would apply the placement a second
    // time without this identity.
    _transform = glm::mat4(1.0f);
    if (count == 3) {
        if (inward)
            AddTriangle(p[0], p[2], p[1]);
        else
            AddTriangle(p[0], p[1], p[2]);
    } else if (inward) {
        // Reversing the order while keeping the first corner flips the winding and leaves the a–c
        // split on the same diagonal.
        AddQuad(p[0], p[3], p[2], p[1]);
    } else {
        AddQuad(p[0], p[1], p[2], p[3]);
    }
    _transform = keep;
}

void MeshBuilder::AddLathe(const std::vector<Vector2>& profile, int segments, const Vector3& inside) {
    const float step = 2.0f * math::kPi / static_cast<float>(segments);
    for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
        const Vector2 lo = profile[k], hi = profile[k + 1];
        // Side bands face away from the axis at their own height; flat bands (caps) away from inside.
        const Vector3 ref = lo.y == hi.y ? inside : Vector3(0.0f, (lo.y + hi.y) * 0.5f, 0.0f);
        // With 4 segments the step is 90°, so the first face spans 45° to 135° and is centred on
        // +z.
        for (int i = 0; i < segments; ++i) {
            // Start half a step round so a square or octagonal solid shows a flat face to the front.
            const float a0 = (static_cast<float>(i) + 0.5f) * step, a1 = a0 + step;
            const Vector3 q[4] = {
                {lo.x * std::cos(a0), lo.y, lo.x * std::sin(a0)},
                {hi.x * std::cos(a0), hi.y, hi.x * std::sin(a0)},
                {hi.x * std::cos(a1), hi.y, hi.x * std::sin(a1)},
                {lo.x * std::cos(a1), lo.y, lo.x * std::sin(a1)},
            };
            AddFaceOutward(q, 4, ref);
        }
    }
}

// Does no checks of its own, so values should have passed CheckPart. The part's placement and
// colour combine with the current ones and are put back at the end, so they don't carry over to
// the next part.
void MeshBuilder::AddPrimitive(const Primitive& s) {
    const glm::mat4 keep = _transform;
    _transform = keep * glm::translate(glm::mat4(1.0f), s.position) * glm::mat4_cast(s.rotation);
    const math::Color keepColor = _color;
    _color = math::Color{keepColor.r * s.color.r, keepColor.g * s.color.g, keepColor.b * s.color.b,
                         keepColor.a * s.color.a};
    const Vector3 h = s.size * 0.5f;
    switch (s.type) {
        case PrimitiveType::Box: AddBox(h); break;
        case PrimitiveType::Plane:
            if (s.checkerTile <= 0.0f) {
                const Vector3 q[4] = {{-h.x, 0, -h.z}, {-h.x, 0, h.z}, {h.x, 0, h.z}, {h.x, 0, -h.z}};
                AddFaceOutward(q, 4, Vector3(0, -1, 0));
            } else {
                // The second tint starts from keepColor because _color has already been multiplied
                // by the part's first colour.
                AddCheckerPlane(s, math::Color{keepColor.r * s.checkerColor.r, keepColor.g * s.checkerColor.g,
                                               keepColor.b * s.checkerColor.b, keepColor.a * s.checkerColor.a});
            }
            break;
        case PrimitiveType::Wedge: AddWedge(h); break;
        case PrimitiveType::Cylinder: {
            const float top = s.topRadius < 0.0f ? s.radius : s.topRadius;
            const float y = s.height * 0.5f;
            // The profile runs bottom centre, bottom rim, top rim, top centre, giving two caps and
            // a side. With a top radius of 0 the top cap has no area and vanishes, leaving a cone.
            AddLathe({{0.0f, -y}, {s.radius, -y}, {top, y}, {0.0f, y}}, s.segments, Vector3(0.0f));
            break;
        }
        case PrimitiveType::Sphere: AddLathe(SphereProfile(s), s.segments, Vector3(0.0f)); break;
        case PrimitiveType::Capsule: AddLathe(CapsuleProfile(s), s.segments, Vector3(0.0f)); break;
    }
    _transform = keep;
    _color = keepColor;
}

void MeshBuilder::AddBox(const Vector3& h) {
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (float sign : {-1.0f, 1.0f}) {
            Vector3 q[4];
            // The signs walk round the face's edge, not across it. Both faces of an axis use the
            // same walk, and AddFaceOutward reverses whichever comes out inward.
            const float us[4] = {-1, -1, 1, 1}, vs[4] = {-1, 1, 1, -1};
            for (int i = 0; i < 4; ++i) {
                q[i][axis] = sign * h[axis];
                q[i][u] = us[i] * h[u];
                q[i][v] = vs[i] * h[v];
            }
            AddFaceOutward(q, 4, Vector3(0.0f));
        }
    }
}

void MeshBuilder::AddCheckerPlane(const Primitive& s, const math::Color& second) {
    const Vector3 h = s.size * 0.5f;
    const math::Color first = _color;
    const int nx = CheckerTiles(s.size.x, s.checkerTile), nz = CheckerTiles(s.size.z, s.checkerTile);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nz; ++j) {
            const float x0 = -h.x + static_cast<float>(i) * s.checkerTile, z0 = -h.z + static_cast<float>(j) * s.checkerTile;
            const float x1 = std::fmin(x0 + s.checkerTile, h.x), z1 = std::fmin(z0 + s.checkerTile, h.z);
            // Leaves _color at the last tile's colour; AddPrimitive restores it.
            _color = (i + j) % 2 ? second : first;
            const Vector3 q[4] = {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}};
            AddFaceOutward(q, 4, Vector3(0, -1, 0));
        }
}

void MeshBuilder::AddWedge(const Vector3& h) {
    const Vector3 b0(-h.x, -h.y, -h.z), b1(h.x, -h.y, -h.z), b2(h.x, -h.y, h.z), b3(-h.x, -h.y, h.z);
    const Vector3 t2(h.x, h.y, h.z), t3(-h.x, h.y, h.z);
    // This is the centroid of the triangular cross-section. The origin would not do, since it lies
    // on the slope itself and could not tell that face's two sides apart.
    const Vector3 inside(0.0f, -h.y / 3.0f, h.z / 3.0f);
    const Vector3 bottom[4] = {b0, b1, b2, b3}, back[4] = {b3, b2, t2, t3}, slope[4] = {b0, t3, t2, b1};
    const Vector3 left[3] = {b0, b3, t3}, right[3] = {b1, t2, b2};
    AddFaceOutward(bottom, 4, inside);
    AddFaceOutward(back, 4, inside);
    AddFaceOutward(slope, 4, inside);
    AddFaceOutward(left, 3, inside);
    AddFaceOutward(right, 3, inside);
}

std::vector<Vector2> MeshBuilder::SphereProfile(const Primitive& s) {
    std::vector<Vector2> profile;
    for (int k = 0; k <= s.rings; ++k) {
        const float lat = -0.5f * math::kPi + math::kPi * static_cast<float>(k) / static_cast<float>(s.rings);
        profile.push_back({s.radius * std::cos(lat), s.radius * std::sin(lat)});
    }
    // Cosine at ±90° is not exactly 0 in floats; forcing it makes the pole corners coincide, so
    // the spare triangle there is dropped.
    profile.front().x = profile.back().x = 0.0f;
    return profile;
}

std::vector<Vector2> MeshBuilder::CapsuleProfile(const Primitive& s) {
    // Half the length of the straight part: height 2 and radius 0.5 give 0.5. A height below twice
    // the radius clamps to 0 and yields a plain sphere of that radius.
    const float half = std::fmax(s.height * 0.5f - s.radius, 0.0f);
    const int cap = std::max(s.rings / 2, 1);
    std::vector<Vector2> profile;
    for (int k = 0; k <= cap; ++k) {
        const float lat = -0.5f * math::kPi + 0.5f * math::kPi * static_cast<float>(k) / static_cast<float>(cap);
        profile.push_back({s.radius * std::cos(lat), -half + s.radius * std::sin(lat)});
    }
    // The upper cap repeats the equator ring at +half, so the band joining the two caps forms the
    // straight side. When half is 0 that band has no area and disappears.
    for (int k = 0; k <= cap; ++k) {
        const float lat = 0.5f * math::kPi * static_cast<float>(k) / static_cast<float>(cap);
        profile.push_back({s.radius * std::cos(lat), half + s.radius * std::sin(lat)});
    }
    profile.front().x = profile.back().x = 0.0f;
    return profile;
}

// The builder keeps its data, so more can be added and built again. Bind poses are not set here.
std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) const {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    mesh->SetGeometry(_vertices, _indices);
    if (_skin) mesh->SetBoneWeights(_weights);
    return mesh;
}

void MeshBuilder::CheckPart(const Primitive& p, std::size_t index) {
    Check(Finite(p.size.x) && Finite(p.size.y) && Finite(p.size.z) && p.size.x >= 0 && p.size.y >= 0 && p.size.z >= 0,
          index, "size must be finite and not negative");
    // topRadius may be negative, which stands for the same as radius, so it only has to be finite.
    Check(Finite(p.radius) && p.radius >= 0 && Finite(p.height) && p.height >= 0 && Finite(p.topRadius), index,
          "radius and height must be finite and not negative");
    Check(p.segments >= 3, index, "needs at least 3 segments");
    Check(p.rings >= 2, index, "needs at least 2 rings");
    Check(Finite(p.checkerTile) && p.checkerTile >= 0, index, "checker tile must be finite and not negative");
    // Counts in doubles so a huge quotient cannot overflow an int. A 64 × 64 plane with 0.5 tiles
    // makes 128 × 128 = 16384, exactly the limit, and passes.
    Check(p.type != PrimitiveType::Plane || p.checkerTile <= 0 ||
              std::ceil(static_cast<double>(p.size.x / p.checkerTile)) * std::ceil(static_cast<double>(p.size.z / p.checkerTile)) <=
                  kMaxCheckerTiles,
          index, "checker has too many tiles");
}

std::shared_ptr<Mesh> MeshBuilder::Compose(const std::vector<Primitive>& parts, std::string name) {
    MeshBuilder b;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // A refused part throws before its geometry is added, and the local builder goes with it,
        // so no partial mesh is returned.
        CheckPart(parts[i], i);
        b.AddPrimitive(parts[i]);
    }
    return b.Build(std::move(name));
}

}  // namespace engine::render
