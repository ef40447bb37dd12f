#pragma once
// Where a room joins another: the room's child that closes the doorway while nothing is joined
// there (its name contains "FakeWall").
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"

namespace game::flow {

struct ConnectedPoint {
    engine::Ref<engine::Object> point;
    bool isUsed = false;

    static void Describe(engine::data::Fields<ConnectedPoint>& f) {
        f("point", &ConnectedPoint::point)("isUsed", &ConnectedPoint::isUsed, false);
    }
};

}  // namespace game::flow
