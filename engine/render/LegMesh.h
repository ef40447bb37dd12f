#pragma once
// LegMesh: a generated skinned leg over the three-bone leg rig (thigh, shin, foot), hanging
// down −y from the hip at the mesh origin, toes towards +z. Bone 0 is the thigh (at the hip),
// bone 1 the shin (at the knee), bone 2 the foot (at the ankle); vertices near the knee and the
// ankle are shared between the two bones around them. The bind poses are the rig at rest.
//
// Every look is built on the same rig: the trouser leg, the sock below its hem and the trainer
// can each be left out, and solids added to a bone (thighParts, shinParts, footParts, placed
// relative to that bone's joint at rest: hip, knee, ankle) follow that bone alone. Boots, skates,
// hooves and metal legs are made that way without a rig of their own.
#include "engine/data/FieldsFwd.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitive.h"

#include <array>
#include <memory>
#include <vector>

namespace engine::render {

struct LegShape {
    float thighLength = 0.46f;
    float shinLength = 0.44f;
    float hipRadius = 0.095f;
    float kneeRadius = 0.07f;
    float ankleRadius = 0.05f;
    float footLength = 0.28f;
    float footWidth = 0.115f;
    float footHeight = 0.09f;
    int segments = 8;
    math::Color trousers{0.20f, 0.30f, 0.55f, 1.0f};
    math::Color sock{0.95f, 0.93f, 0.88f, 1.0f};
    math::Color shoe{0.96f, 0.96f, 0.97f, 1.0f};
    math::Color accent{0.95f, 0.35f, 0.15f, 1.0f};
    math::Color sole{0.18f, 0.18f, 0.20f, 1.0f};
    float hem = 0.13f;  // height of the trouser hem above the ankle
    bool drawTrousers = true;
    bool drawSock = true;
    bool drawShoe = true;
    std::vector<Primitive> thighParts;
    std::vector<Primitive> shinParts;
    std::vector<Primitive> footParts;

    static void Describe(data::Fields<LegShape>& f);
};

struct LegRig {
    std::shared_ptr<Mesh> mesh;
    // Rest position of each bone relative to its parent (the thigh's relative to the mesh origin).
    std::array<math::Vector3, 3> boneLocalPositions;
};

class LegMesh {
public:
    // Throws std::invalid_argument for a part MeshBuilder::Compose would refuse.
    static LegRig Build(const LegShape& shape = {});
};

}  // namespace engine::render
