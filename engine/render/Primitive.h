#pragma once
// Primitive: one solid of a generated mesh, as content describes it. A composition (a crate with
// slats, a gun, an enemy's head) is a list of primitives baked into one flat-shaded mesh by
// MeshBuilder::Compose. Sizes are full sizes in metres; each solid is centred on its position.
#include "engine/math/Types.h"

namespace engine::render {

enum class PrimitiveType {
    Box,       // size.x × size.y × size.z
    Cylinder,  // along y: radius at the bottom, topRadius at the top (0 makes a cone), height
    Capsule,   // along y: radius, total height including both caps
    Sphere,    // radius
    Plane,     // size.x × size.z, facing +y
    Wedge,     // a ramp: size.x × size.y × size.z, low edge at −z, high edge at +z
};

struct Primitive {
    PrimitiveType type = PrimitiveType::Box;
    math::Vector3 size{1.0f};
    float radius = 0.5f;
    float topRadius = -1.0f;  // cylinder only; negative means the same as radius
    float height = 1.0f;
    int segments = 12;  // around the y axis (cylinder, capsule, sphere)
    int rings = 8;      // from pole to pole (capsule, sphere)
    math::Vector3 position{0.0f};
    math::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    math::Color color = math::Color::White();
    // Plane only: with a tile size above 0, tiles of that size from the −x, −z corner alternate
    // between color and checkerColor (cut at the far edges), as floor tiles.
    float checkerTile = 0.0f;
    math::Color checkerColor = math::Color::White();
};

}  // namespace engine::render
