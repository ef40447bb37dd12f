/*
 * Answers geometric questions about one placed shape and turns it into triangles or debug lines,
 * switching on its kind in each function. Queries on boxes are done in the box's own frame,
 * capsules are reduced to a segment with a radius, and meshes are walked triangle by triangle with
 * vertices transformed on the fly. ClosestPoint is the base of OverlapsSphere, while ContainsPoint
 * has its own stricter tests. The two Append functions add to what the caller's buffers already
 * hold, so several shapes can be gathered by calling them in turn. No state is kept between calls.
 */
#include "engine/physics/WorldShape.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics {
namespace {

constexpr float kTwoPi = 6.28318530718f;

glm::vec3 AxisVector(int axis) {
    glm::vec3 v(0.0f);
    v[std::clamp(axis, 0, 2)] = 1.0f;
    return v;
}

// Projects p onto the line and clamps to the ends. With a = (0, -1, 0), b = (0, 1, 0) and p = (3,
// 0.5, 0), t is 3 / 4 and the result is (0, 0.5, 0).
glm::vec3 ClosestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A segment of almost no length would divide by zero below; a capsule without a straight part
    // ends up here and acts as a sphere.
    if (len2 <= 1e-12f) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// Scale comes first, along the mesh's own axes, then rotation, then translation. The index is not
// checked, so it must be below the vertex count.
glm::vec3 MeshVertex(const WorldShape& s, std::uint32_t i) {
    return s.position + s.rotation * (s.meshScale * s.mesh->vertices[i]);
}

glm::quat CapsuleFrame(const WorldShape& s) {
    // Rings are built around +y; turn them onto the capsule's axis.
    if (s.axis == 0) return s.rotation * glm::angleAxis(-kTwoPi / 4.0f, glm::vec3(0, 0, 1));
    // The extra turn sits on the right so that it acts in local space, before the shape's
    // rotation: here +y becomes +z, and in the case above +y becomes +x.
    if (s.axis == 2) return s.rotation * glm::angleAxis(kTwoPi / 4.0f, glm::vec3(1, 0, 0));
    return s.rotation;
}

}  // namespace

void WorldShape::CapsuleSegment(glm::vec3& a, glm::vec3& b) const {
    const glm::vec3 d = rotation * (AxisVector(axis) * halfSegment);
    a = position - d;
    b = position + d;
}

void WorldShape::Bounds(glm::vec3& min, glm::vec3& max) const {
    switch (kind) {
        case ShapeKind::Box: {
            const glm::mat3 m = glm::mat3_cast(rotation);
            glm::vec3 e(0.0f);
            // m[k] is the box's local axis k in world space, so each world extent sums the three
            // axes' absolute reach. Half extents (2, 1, 1) turned 45 degrees about z reach 0.707 *
            // 2 + 0.707 * 1 = 2.12 along both x and y, and 1 along z.
            for (int i = 0; i < 3; ++i)
                e[i] = std::fabs(m[0][i]) * halfExtents.x + std::fabs(m[1][i]) * halfExtents.y +
                       std::fabs(m[2][i]) * halfExtents.z;
            min = position - e;
            max = position + e;
            return;
        }
        case ShapeKind::Sphere:
            min = position - glm::vec3(radius);
            max = position + glm::vec3(radius);
            return;
        case ShapeKind::Capsule: {
            glm::vec3 a, b;
            CapsuleSegment(a, b);
            min = glm::min(a, b) - glm::vec3(radius);
            max = glm::max(a, b) + glm::vec3(radius);
            return;
        }
        case ShapeKind::Mesh: {
            min = glm::vec3(position);
            max = glm::vec3(position);
            // Without vertices the bounds stay a single point at the position.
            if (!mesh || mesh->vertices.empty()) return;
            // Starting from a real vertex keeps the mesh's origin out of the bounds when the
            // geometry lies away from it.
            min = max = MeshVertex(*this, 0);
            for (std::uint32_t i = 1; i < mesh->vertices.size(); ++i) {
                const glm::vec3 v = MeshVertex(*this, i);
                min = glm::min(min, v);
                max = glm::max(max, v);
            }
            return;
        }
    }
}

// Tests corners and edges before the face, and the order matters: each later formula relies on the
// earlier regions having been ruled out.
glm::vec3 ClosestPointOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    // Voronoi regions of the triangle (Ericson, Real-Time Collision Detection 5.1.5).
    const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    const glm::vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    // vc is the unnormalised weight of c; at zero or below, p projects onto ab or beyond it. d1 -
    // d3 equals the squared length of ab, so the quotient is the fraction along that edge.
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    const glm::vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    // The same test for edge bc: d4 - d3 and d5 - d6 measure p from b and from c along the edge,
    // and add up to its squared length.
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Only the face is left, so the weights are scaled to sum to one. For a = (0, 0, 0), b = (4,
    // 0, 0), c = (0, 4, 0) and p = (1, 1, 5), va, vb, vc are 128, 64, 64 and the result is (1, 1,
    // 0).
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

glm::vec3 ClosestPoint(const WorldShape& s, const glm::vec3& p, bool* inside) {
    bool in = false;
    glm::vec3 result = p;
    switch (s.kind) {
        case ShapeKind::Box: {
            const glm::quat inv = glm::inverse(s.rotation);
            const glm::vec3 q = inv * (p - s.position);
            // Clamping returns a coordinate unchanged when it is in range, so exact equality is a
            // valid inside test. Points on a face count as inside.
            const glm::vec3 c = glm::clamp(q, -s.halfExtents, s.halfExtents);
            in = c == q;
            result = in ? p : s.position + s.rotation * c;
            break;
        }
        case ShapeKind::Sphere: {
            const glm::vec3 d = p - s.position;
            const float len = glm::length(d);
            in = len <= s.radius;
            // The division is reached only when len exceeds the radius, so with a radius of zero
            // or more len cannot be zero here.
            result = in ? p : s.position + d * (s.radius / len);
            break;
        }
        case ShapeKind::Capsule: {
            glm::vec3 a, b;
            s.CapsuleSegment(a, b);
            const glm::vec3 onSegment = ClosestOnSegment(p, a, b);
            const glm::vec3 d = p - onSegment;
            const float len = glm::length(d);
            in = len <= s.radius;
            result = in ? p : onSegment + d * (s.radius / len);
            break;
        }
        case ShapeKind::Mesh: {
            float best = std::numeric_limits<float>::max();
            if (s.mesh) {
                const auto& idx = s.mesh->indices;
                // Writing t + 2 < size avoids the unsigned wrap that size - 2 would give on an
                // empty list, and skips an incomplete last triangle.
                for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
                    const glm::vec3 c = ClosestPointOnTriangle(p, MeshVertex(s, idx[t]), MeshVertex(s, idx[t + 1]),
                                                               MeshVertex(s, idx[t + 2]));
                    const float d2 = glm::dot(c - p, c - p);
                    // Strictly less, so among equally near triangles the first one wins.
                    if (d2 < best) {
                        best = d2;
                        result = c;
                    }
                }
            }
            break;
        }
    }
    if (inside) *inside = in;
    return result;
}

// Compares squared distances to save a root. A centre inside a solid shape is its own closest
// point, so the distance is zero; exact touching counts as overlap.
bool OverlapsSphere(const WorldShape& s, const glm::vec3& centre, float radius) {
    const glm::vec3 c = ClosestPoint(s, centre);
    return glm::dot(c - centre, c - centre) <= radius * radius;
}

// The comparisons are strict, unlike the inside flag of ClosestPoint: a point exactly on a box
// face is inside there but not contained here. A box with a zero half extent contains nothing.
bool ContainsPoint(const WorldShape& s, const glm::vec3& p) {
    switch (s.kind) {
        case ShapeKind::Box: {
            const glm::vec3 q = glm::inverse(s.rotation) * (p - s.position);
            return std::fabs(q.x) < s.halfExtents.x && std::fabs(q.y) < s.halfExtents.y &&
                   std::fabs(q.z) < s.halfExtents.z;
        }
        case ShapeKind::Sphere: return glm::dot(p - s.position, p - s.position) < s.radius * s.radius;
        case ShapeKind::Capsule: {
            glm::vec3 a, b;
            s.CapsuleSegment(a, b);
            const glm::vec3 d = p - ClosestOnSegment(p, a, b);
            return glm::dot(d, d) < s.radius * s.radius;
        }
        case ShapeKind::Mesh: return false;
    }
    return false;
}

void AppendTriangles(const WorldShape& s, std::vector<glm::vec3>& vertices, std::vector<std::uint32_t>& indices,
                     int segments) {
    // Indices must count from the vertices already in the buffer, so this is read before anything
    // is appended.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    switch (s.kind) {
        case ShapeKind::Box: {
            // Each face: centre n·h, tangents u, v with cross(u, v) = n, so the winding faces out.
            static const glm::vec3 kFaces[6][3] = {
                {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
            };
            const glm::vec3& h = s.halfExtents;
            for (int f = 0; f < 6; ++f) {
                const glm::vec3 n = kFaces[f][0] * h, u = kFaces[f][1] * h, v = kFaces[f][2] * h;
                // Faces do not share corners: each adds four vertices and two triangles, 24 and 12
                // for the whole box.
                const std::uint32_t first = static_cast<std::uint32_t>(vertices.size());
                for (const glm::vec3& corner : {n - u - v, n + u - v, n + u + v, n - u + v})
                    vertices.push_back(s.position + s.rotation * corner);
                for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(first + i);
            }
            return;
        }
        case ShapeKind::Sphere:
        case ShapeKind::Capsule: {
            WorldShape c = s;
            // A sphere is built as a capsule with no straight part. The capsule-only fields are
            // overwritten because their values mean nothing for a sphere.
            if (s.kind == ShapeKind::Sphere) c.halfSegment = 0.0f, c.axis = 1;
            segments = std::max(6, segments);
            const glm::quat frame = CapsuleFrame(c);
            // Rings climb from the lower pole to the upper one: (height along the axis, ring radius).
            const int quarter = std::max(2, segments / 4);
            std::vector<glm::vec2> rings;
            for (int r = 0; r <= quarter; ++r) {
                const float lat = static_cast<float>(r) / static_cast<float>(quarter) * (kTwoPi / 4.0f);
                rings.emplace_back(-c.halfSegment - std::cos(lat) * c.radius, std::sin(lat) * c.radius);
            }
            // The equator is emitted again at the other end of the straight part, so the band
            // between the two rings forms the cylinder. For a sphere those rings coincide and the
            // band has no area. With 12 segments, quarter is 3, giving 8 rings and 96 vertices.
            for (int r = 0; r <= quarter; ++r) {
                const float lat = static_cast<float>(r) / static_cast<float>(quarter) * (kTwoPi / 4.0f);
                rings.emplace_back(c.halfSegment + std::sin(lat) * c.radius, std::cos(lat) * c.radius);
            }
            for (const glm::vec2& ring : rings)
                for (int j = 0; j < segments; ++j) {
                    const float a = kTwoPi * static_cast<float>(j) / static_cast<float>(segments);
                    vertices.push_back(c.position + frame * glm::vec3(std::cos(a) * ring.y, ring.x, std::sin(a) * ring.y));
                }
            const auto seg = static_cast<std::uint32_t>(segments);
            for (std::uint32_t r = 0; r + 1 < rings.size(); ++r) {
                const std::uint32_t lo = base + r * seg, hi = base + (r + 1) * seg;
                for (std::uint32_t j = 0; j < seg; ++j) {
                    // The last column wraps to the first, so the seam shares vertices instead of
                    // doubling them.
                    const std::uint32_t j1 = (j + 1) % seg;
                    // Two triangles per cell, ordered so that their normals point away from the
                    // axis; swapping two indices would turn the surface inwards.
                    for (std::uint32_t i : {lo + j, hi + j1, lo + j1, lo + j, hi + j, hi + j1}) indices.push_back(i);
                }
            }
            return;
        }
        case ShapeKind::Mesh: {
            if (!s.mesh) return;
            // Vertices are copied whole and in order, even unused ones, so that adding base is
            // enough to remap the indices.
            for (std::uint32_t i = 0; i < s.mesh->vertices.size(); ++i) vertices.push_back(MeshVertex(s, i));
            for (std::uint32_t i : s.mesh->indices) indices.push_back(base + i);
            return;
        }
    }
}

std::size_t AppendWireframe(const WorldShape& s, const math::Color& colour, std::span<DebugLine> out,
                            std::size_t count) {
    auto line = [&](const glm::vec3& a, const glm::vec3& b) {
        // Lines that do not fit are dropped silently. count is this function's own copy, advanced
        // here and returned at the end.
        if (count < out.size()) out[count++] = DebugLine{a, b, colour};
    };
    // Draws n chords starting at u and turning towards v. An arc of kTwoPi closes the circle; half
    // of it makes a dome from u over v to -u.
    auto circle = [&](const glm::vec3& centre, const glm::vec3& u, const glm::vec3& v, float r, int n, float arc) {
        glm::vec3 prev = centre + u * r;
        for (int i = 1; i <= n; ++i) {
            const float a = arc * static_cast<float>(i) / static_cast<float>(n);
            const glm::vec3 next = centre + (u * std::cos(a) + v * std::sin(a)) * r;
            line(prev, next);
            prev = next;
        }
    };
    switch (s.kind) {
        case ShapeKind::Box: {
            glm::vec3 c[8];
            for (int i = 0; i < 8; ++i) {
                // The bits of i pick the signs of x, y and z: corner 5 is (+, -, +).
                const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
                c[i] = s.position + s.rotation * (sign * s.halfExtents);
            }
            // Corners joined by an edge differ in one bit. Drawing only from the corner where that
            // bit is clear gives each of the 12 edges once.
            for (int i = 0; i < 8; ++i)
                for (int bit : {1, 2, 4})
                    if (!(i & bit)) line(c[i], c[i | bit]);
            break;
        }
        case ShapeKind::Sphere: {
            const glm::vec3 x = s.rotation * glm::vec3(1, 0, 0), y = s.rotation * glm::vec3(0, 1, 0),
                            z = s.rotation * glm::vec3(0, 0, 1);
            circle(s.position, x, y, s.radius, 16, kTwoPi);
            circle(s.position, y, z, s.radius, 16, kTwoPi);
            circle(s.position, z, x, s.radius, 16, kTwoPi);
            break;
        }
        case ShapeKind::Capsule: {
            const glm::quat frame = CapsuleFrame(s);
            const glm::vec3 up = frame * glm::vec3(0, 1, 0), u = frame * glm::vec3(1, 0, 0),
                            v = frame * glm::vec3(0, 0, 1);
            const glm::vec3 top = s.position + up * s.halfSegment, bottom = s.position - up * s.halfSegment;
            circle(top, u, v, s.radius, 16, kTwoPi);
            circle(bottom, u, v, s.radius, 16, kTwoPi);
            for (const glm::vec3& side : {u, -u, v, -v}) line(bottom + side * s.radius, top + side * s.radius);
            // Two crossing half circles outline each cap; the bottom ones use -up to bulge the
            // other way. The capsule takes 68 lines in all.
            circle(top, u, up, s.radius, 8, kTwoPi / 2.0f);
            circle(top, v, up, s.radius, 8, kTwoPi / 2.0f);
            circle(bottom, u, -up, s.radius, 8, kTwoPi / 2.0f);
            circle(bottom, v, -up, s.radius, 8, kTwoPi / 2.0f);
            break;
        }
        case ShapeKind::Mesh: {
            if (!s.mesh) break;
            const auto& idx = s.mesh->indices;
            // Stops once the output is full, so a large mesh is not transformed for lines that
            // would be dropped.
            for (std::size_t t = 0; t + 2 < idx.size() && count < out.size(); t += 3) {
                const glm::vec3 a = MeshVertex(s, idx[t]), b = MeshVertex(s, idx[t + 1]), c = MeshVertex(s, idx[t + 2]);
                line(a, b);
                line(b, c);
                line(c, a);
            }
            break;
        }
    }
    return count;
}

}  // namespace engine::physics
