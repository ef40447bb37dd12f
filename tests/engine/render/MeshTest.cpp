// Generated meshes: every face of every primitive is flat, wound clockwise seen from its front,
// and faces outwards; sizes come out as asked; bad descriptions are refused naming the part.
#include "engine/math/Rotation.h"
#include "engine/math/Scalar.h"
#include "engine/render/MeshBuilder.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>

namespace {

using engine::math::Vector3;
using namespace engine::render;

// Sets every measure to a different number, so a shape that reads the wrong field or swaps two
// axes comes out with the wrong extents. The capsule's expected half height of 2.5 shows that
// `height` 5 includes its rounded ends.
Primitive Of(PrimitiveType type) {
    Primitive p;
    p.type = type;
    p.size = {2.0f, 4.0f, 6.0f};
    p.radius = 1.5f;
    p.height = 5.0f;
    p.segments = 7;
    p.rings = 6;
    return p;
}

TEST(MeshBuilder, PrimitivesAreFlatClockwiseAndOutward) {
    struct Case {
        const char* name;
        Primitive primitive;
        Vector3 inside;      // a point inside the solid (below the plane)
        // An x of 0 marks a round shape: its width is then checked against a range, and only its
        // height exactly.
        Vector3 halfExtents;  // of the mesh bounds
        std::size_t triangles;
    };
    Primitive cone = Of(PrimitiveType::Cylinder);
    cone.topRadius = 0.0f;
    const float rim = 1.5f * std::cos(engine::math::kPi / 7.0f);  // a 7-gon's nearest reach
    // Counts per segment: a cylinder has two wall triangles and one in each cap, 7 * 4 = 28. The
    // cone's top shrinks to a point, which takes away the top cap and one wall triangle, leaving
    // 14. The sphere's 6 rings give two each, less one at each pole: 70. The wedge's inside point
    // is off centre because its slope passes through the origin, where the outward test would give
    // 0.
    const Case cases[] = {
        {"box", Of(PrimitiveType::Box), {0, 0, 0}, {1, 2, 3}, 12},
        {"plane", Of(PrimitiveType::Plane), {0, -1, 0}, {1, 0, 3}, 2},
        {"wedge", Of(PrimitiveType::Wedge), {0, -0.5f, 0.5f}, {1, 2, 3}, 8},
        {"cylinder", Of(PrimitiveType::Cylinder), {0, 0, 0}, {0, 2.5f, 0}, 7 * 4},
        {"cone", cone, {0, -1, 0}, {0, 2.5f, 0}, 7 * 2},
        {"sphere", Of(PrimitiveType::Sphere), {0, 0, 0}, {0, 1.5f, 0}, 7 * (6 * 2 - 2)},
        {"capsule", Of(PrimitiveType::Capsule), {0, 0, 0}, {0, 2.5f, 0}, 7 * 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = MeshBuilder::Compose({c.primitive}, c.name);
        EXPECT_EQ(mesh->TriangleCount(), c.triangles);
        const auto& v = mesh->Vertices();
        const auto& idx = mesh->Indices();
        for (std::size_t t = 0; t < idx.size(); t += 3) {
            const Vertex &a = v[idx[t]], &b = v[idx[t + 1]], &d = v[idx[t + 2]];
            // With x right, y up and z forward, this product points at a viewer who sees a, b, d
            // run clockwise. A triangle without area gives NaN here, which fails both comparisons
            // below, so tips and poles must not produce one.
            const Vector3 n = glm::normalize(glm::cross(b.position - a.position, d.position - a.position));
            // Flat: all three corners carry the face normal, which is the clockwise-front one.
            for (const Vertex* corner : {&a, &b, &d}) EXPECT_NEAR(glm::distance(corner->normal, n), 0.0f, 1e-4f);
            const Vector3 centroid = (a.position + b.position + d.position) / 3.0f;
            EXPECT_GT(glm::dot(n, centroid - c.inside), 0.0f) << "triangle " << t / 3 << " faces inwards";
        }
        const Bounds bounds = mesh->LocalBounds();
        EXPECT_NEAR(bounds.extents.y, c.halfExtents.y, 1e-4f);
        if (c.halfExtents.x > 0.0f) {
            EXPECT_NEAR(bounds.extents.x, c.halfExtents.x, 1e-4f);
            EXPECT_NEAR(bounds.extents.z, c.halfExtents.z, 1e-4f);
        } else {
            // Half the width of a 7-gon depends on where its corners fall, so it may lie anywhere
            // from 1.5 * cos(pi / 7), about 1.351, up to the full radius.
            EXPECT_GE(bounds.extents.x, rim - 1e-4f);
            EXPECT_LE(bounds.extents.x, 1.5f + 1e-4f);
        }
    }
}

TEST(MeshBuilder, CompositionsPlaceAndColourEachPart) {
    Primitive left;
    left.size = Vector3(1.0f);
    left.position = {-2, 0, 0};
    left.color = {1, 0, 0, 1};
    Primitive right = left;
    right.position = {2, 0, 0};
    right.rotation = engine::math::Euler(0, 0, 45);
    right.color = {0, 0, 1, 1};
    const auto mesh = MeshBuilder::Compose({left, right}, "Pair");
    ASSERT_EQ(mesh->TriangleCount(), 24u);
    int red = 0, blue = 0;
    for (const Vertex& v : mesh->Vertices()) {
        if (v.color == engine::math::Color{1, 0, 0, 1}) {
            ++red;
            // The left box ends at -2 + 0.5 = -1.5. The right one, turned 45 degrees, reaches half
            // a diagonal, about 0.707, to each side of x = 2.
            EXPECT_LE(v.position.x, -1.5f + 1e-5f);
        } else if (v.color == engine::math::Color{0, 0, 1, 1}) {
            ++blue;
            EXPECT_GE(v.position.x, 2.0f - std::sqrt(0.5f) - 1e-5f);
        }
    }
    // 12 triangles of 3 corners: no two triangles share a vertex, even within one face of the box.
    EXPECT_EQ(red, 36);
    EXPECT_EQ(blue, 36);
    EXPECT_NEAR(mesh->LocalBounds().Max().x, 2.0f + std::sqrt(0.5f), 1e-4f);
}

TEST(MeshBuilder, BadDescriptionsAreRefusedNamingThePart) {
    Primitive fine;
    Primitive negative;
    negative.size = {1, -1, 1};
    Primitive few;
    few.type = PrimitiveType::Cylinder;
    few.segments = 2;
    Primitive nan;
    // NaN compares false with everything, so a test for negative values alone would let it
    // through.
    nan.radius = std::nanf("");
    struct Case {
        std::vector<Primitive> parts;
        const char* says;
    };
    const Case cases[] = {
        {{fine, negative}, "primitive 1: size must be finite and not negative"},
        {{few}, "primitive 0: needs at least 3 segments"},
        {{fine, fine, nan}, "primitive 2: radius and height must be finite and not negative"},
    };
    for (const Case& c : cases) {
        try {
            MeshBuilder::Compose(c.parts, "Bad");
            ADD_FAILURE() << "accepted: " << c.says;
        } catch (const std::invalid_argument& e) {
            // The whole text is compared, and parts are numbered from 0 in the order they were
            // passed.
            EXPECT_STREQ(e.what(), c.says);
        }
    }
}

TEST(Mesh, GeometryIsCheckedAndCopiesAreNewMeshes) {
    Mesh mesh("Broken");
    std::vector<Vertex> three(3);
    // Two indices do not make a whole triangle.
    EXPECT_THROW(mesh.SetGeometry(three, {0, 1}), std::invalid_argument);
    try {
        mesh.SetGeometry(three, {0, 1, 3});
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("mesh 'Broken': index 2 is 3 but there are only 3 vertices"), std::string::npos)
            << e.what();
    }
    // No geometry has been accepted yet, and two weights would not fit the three vertices either:
    // there must be one per vertex.
    EXPECT_THROW(mesh.SetBoneWeights(std::vector<BoneWeight>(2)), std::invalid_argument);
    const std::uint32_t before = mesh.Version();
    mesh.SetGeometry(three, {0, 1, 2});
    EXPECT_GT(mesh.Version(), before);
    const Mesh copy(mesh);
    EXPECT_NE(copy.Id(), mesh.Id());
    EXPECT_EQ(copy.Indices(), mesh.Indices());
}

}  // namespace
