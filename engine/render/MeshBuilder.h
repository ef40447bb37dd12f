#pragma once
// MeshBuilder: accumulates flat-shaded triangles (each face its own normal) with a current colour,
// a current placement and, for skinned meshes, a rule giving each vertex its bone weights. Used
// for every generated mesh: primitives, their compositions and the skinned leg.
//
// Faces are given as corner lists; closed primitives orient each face away from their centre, so
// callers never have to get the winding right by hand.
#include "engine/render/Mesh.h"
#include "engine/render/Primitive.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::render {

class MeshBuilder {
public:
    using SkinRule = std::function<BoneWeight(const math::Vector3& meshPosition)>;

    void SetColor(const math::Color& color) { _color = color; }
    // Placement of the geometry added from now on (mesh space = transform · local).
    void SetTransform(const glm::mat4& transform) { _transform = transform; }
    // Gives every vertex added from now on its weights, from its mesh-space position.
    void SetSkinRule(SkinRule rule) { _skin = std::move(rule); }

    // A triangle, clockwise seen from its front. Degenerate (zero-area) triangles are dropped.
    void AddTriangle(const math::Vector3& a, const math::Vector3& b, const math::Vector3& c,
                     const math::Vector2& uvA = {0, 0}, const math::Vector2& uvB = {0, 1},
                     const math::Vector2& uvC = {1, 1});
    // A quad a, b, c, d, clockwise seen from its front (bottom left, top left, top right, bottom right).
    void AddQuad(const math::Vector3& a, const math::Vector3& b, const math::Vector3& c, const math::Vector3& d);
    // A quad or triangle turned so its front faces away from inside (local coordinates).
    void AddFaceOutward(const math::Vector3* corners, int count, const math::Vector3& inside);

    void AddPrimitive(const Primitive& primitive);
    // A surface of revolution about y from a profile of (radius, y) points, end to end. Side bands
    // face away from the axis; flat bands (caps) face away from inside.
    void AddLathe(const std::vector<math::Vector2>& profile, int segments, const math::Vector3& inside);

    std::size_t VertexCount() const { return _vertices.size(); }
    std::shared_ptr<Mesh> Build(std::string name) const;

    // Most tiles one checkered plane may have.
    static constexpr int kMaxCheckerTiles = 16384;

    // Bakes a list of primitives into one mesh. Throws std::invalid_argument naming the part for
    // sizes that are negative or not finite, for fewer than 3 segments and for a checker of more
    // than kMaxCheckerTiles tiles.
    static std::shared_ptr<Mesh> Compose(const std::vector<Primitive>& parts, std::string name);
    // The checks Compose makes of one part (index names it in the message).
    static void CheckPart(const Primitive& part, std::size_t index);

private:
    // The solids of AddPrimitive, in the primitive's own frame (h: half its size).
    void AddBox(const math::Vector3& h);
    void AddCheckerPlane(const Primitive& primitive, const math::Color& second);
    void AddWedge(const math::Vector3& h);
    static std::vector<math::Vector2> SphereProfile(const Primitive& primitive);
    static std::vector<math::Vector2> CapsuleProfile(const Primitive& primitive);

    void Emit(const math::Vector3& p, const math::Vector3& n, const math::Vector2& uv);

    math::Color _color = math::Color::White();
    glm::mat4 _transform{1.0f};
    SkinRule _skin;
    std::vector<Vertex> _vertices;
    std::vector<std::uint32_t> _indices;
    std::vector<BoneWeight> _weights;
};

}  // namespace engine::render
