#pragma once
// Room: one piece of the level kit. It records its shape and its parts for level authoring; at
// run time it only tags its floor pieces (direct children whose name contains "_floor") "Floor"
// before the first frame, which is how a loose door knows the floor it lands on.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "game/flow/ConnectedPoint.h"
#include "game/flow/RoomType.h"

#include <string>
#include <vector>

namespace game::flow {

class Room final : public engine::Component {
public:
    std::string ID;
    RoomType type = RoomType::None;
    engine::Ref<engine::Object> walls;
    engine::Ref<engine::Object> floor;
    engine::Ref<engine::Object> roof;
    std::vector<engine::Ref<engine::Object>> doors;
    std::vector<ConnectedPoint> connectedPoints;

    // The connection points nothing is joined to yet, in list order (a new list).
    std::vector<ConnectedPoint> UnusedConnectedPoints() const;

    // Authoring: finds the connection points ("FakeWall", each given a box collider when it has
    // none) and the walls, floor and roof children by name; the last match of each wins.
    void EDITOR_FindPoints();

    void OnReset();
    void OnStart() override;

    static void Describe(engine::data::Fields<Room>& f) {
        f("ID", &Room::ID)("type", &Room::type, RoomType::None)("walls", &Room::walls)("floor", &Room::floor)(
            "roof", &Room::roof)("doors", &Room::doors)("connectedPoints", &Room::connectedPoints);
    }
};

}  // namespace game::flow
