/*
 * Works out a room's parts from the names of its direct children, lists its free connection points
 * and tags its floor pieces at start. OnReset runs the name search; OnStart does its own matching
 * and does not use the stored references.
 */
#include "game/flow/Room.h"

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"

namespace game::flow {

// The result holds copies, so setting isUsed on one leaves the room's own list unchanged.
std::vector<ConnectedPoint> Room::UnusedConnectedPoints() const {
    std::vector<ConnectedPoint> unused;
    for (const ConnectedPoint& p : connectedPoints)
        if (!p.isUsed) unused.push_back(p);
    return unused;
}

void Room::EDITOR_FindPoints() {
    // Rebuilding the list also returns each point to unused; walls, floor and roof keep their old
    // reference when no child matches.
    connectedPoints.clear();
    for (engine::Transform* child : GetTransform().Children()) {
        engine::Object& o = child->GetObject();
        const std::string& name = o.Name();
        // Matching is case-sensitive and stops at the first hit, so "FakeWall_floor" becomes a
        // connection point and not the floor.
        if (name.find("FakeWall") != std::string::npos) {
            connectedPoints.push_back(ConnectedPoint{o.GetRef(), false});
            if (!o.GetComponent<engine::physics::BoxCollider>()) o.AddComponent<engine::physics::BoxCollider>();
        } else if (name.find("walls") != std::string::npos) {
            walls = o.GetRef();
        } else if (name.find("floor") != std::string::npos) {
            floor = o.GetRef();
        } else if (name.find("roof") != std::string::npos) {
            roof = o.GetRef();
        }
    }
}

void Room::OnReset() {
    ID = GetObject().Name();
    EDITOR_FindPoints();
}

void Room::OnStart() {
    for (engine::Transform* child : GetTransform().Children())
        if (child->GetObject().Name().find("_floor") != std::string::npos) child->GetObject().SetTag("Floor");
}

}  // namespace game::flow
