// The sixty shipped levels as the game builds them: rooms joined at facing connection points
// without overlapping, every door standing in a joined doorway, the finish reached on the level's
// own navigation mesh from the start point, every enemy standing on it, and the ramp of the two
// locations.
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "game/GameHost.h"
#include "game/combat/Door.h"
#include "game/combat/Entity.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Room.h"
#include "game/player/WeaponCollectable.h"
#include "tests/support/SourceDir.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A rectangle on the ground plane: x holds the world's x and y holds the world's z. Height is left
// out.
struct Box {
    glm::vec2 lo, hi;
};

// The floor of a room in level metres (rooms turn by multiples of 90 degrees).
std::vector<Box> FloorOf(const game::flow::Room& room) {
    std::vector<Box> out;
    // A floor may carry several box colliders, and each gives a rectangle of its own.
    std::vector<engine::physics::BoxCollider*> boxes;
    room.floor.Get()->GetComponents(boxes);
    for (const auto* b : boxes) {
        const engine::Transform& t = b->GetObject().GetTransform();
        // Two opposite corners are enough at quarter turns, but a turn can swap which one is
        // smaller, so they are sorted on each axis. Corners (-2, -1) and (2, 1) turned by 90
        // degrees still give lo (-1, -2) and hi (1, 2).
        const glm::vec3 a = t.TransformPoint(b->center - b->size * 0.5f), c = t.TransformPoint(b->center + b->size * 0.5f);
        out.push_back({glm::min(glm::vec2(a.x, a.z), glm::vec2(c.x, c.z)), glm::max(glm::vec2(a.x, a.z), glm::vec2(c.x, c.z))});
    }
    return out;
}

// What Inspect found in one level. Faults are gathered as text rather than asserted on the spot,
// so the inspection runs to its end and the caller decides how to report.
struct Counted {
    int rooms = 0, enemies = 0, guns = 0, doors = 0;
    std::vector<std::string> faults;
};

// Builds one level, checks it and removes it again. The result holds only numbers and strings, so
// it stays valid after the level's objects are gone. The world must hold no other level meanwhile,
// since the start and finish are looked up in the whole world.
Counted Inspect(engine::World& world, engine::data::Assets& assets, engine::nav::NavMesh& nav, int number) {
    Counted out;
    char path[64];
    std::snprintf(path, sizeof path, "templates/levels/level_%02d.json", number);
    engine::Object* level = assets.LoadTemplate(path)->Instantiate(world);
    std::vector<game::flow::Room*> rooms;
    level->GetComponentsInChildren(rooms, true);
    out.rooms = static_cast<int>(rooms.size());
    // One connection point in world space: its position, the direction it faces and whether
    // another room is joined there.
    struct Point {
        const game::flow::Room* room;
        glm::vec3 at, out;
        bool used;
    };
    std::vector<Point> points;
    for (const auto* room : rooms)
        for (const auto& cp : room->connectedPoints) {
            const engine::Object& o = *cp.point.Get();
            // At a joined point the slab that closes the opening is switched off, so an inactive
            // object means used. The flag on the room has to say the same.
            const bool used = !o.ActiveSelf();
            if (used != cp.isUsed) out.faults.push_back(o.Name() + " of " + room->GetObject().Name() + ": slab and isUsed disagree");
            points.push_back({room, o.GetTransform().Position(), o.GetTransform().Forward(), used});
        }
    // A used point needs exactly one partner: a used point of another room within 1 cm that faces
    // the opposite way. A dot product below -0.99 allows about 8 degrees of deviation. None would
    // be an opening into nowhere, and two would mean rooms stacked on one doorway.
    for (const Point& p : points) {
        if (!p.used) continue;
        int partners = 0;
        for (const Point& q : points)
            if (q.room != p.room && q.used && glm::distance(p.at, q.at) < 0.01f && glm::dot(p.out, q.out) < -0.99f) ++partners;
        if (partners != 1) out.faults.push_back(p.room->GetObject().Name() + ": a used point with " + std::to_string(partners) + " facing partners");
    }
    // Starting j after i visits each pair of rooms once and never compares a room with itself.
    for (std::size_t i = 0; i < rooms.size(); ++i)
        for (std::size_t j = i + 1; j < rooms.size(); ++j)
            for (const Box& a : FloorOf(*rooms[i]))
                for (const Box& b : FloorOf(*rooms[j])) {
                    // The size of the shared area on each axis. Floors from 0 to 4 and from 4 to 8
                    // share a width of 0 and merely touch; a negative value means a gap. Only more
                    // than 1 cm on both axes counts as an overlap.
                    const glm::vec2 lap = glm::min(a.hi, b.hi) - glm::max(a.lo, b.lo);
                    if (lap.x > 0.01f && lap.y > 0.01f)
                        out.faults.push_back(rooms[i]->GetObject().Name() + " overlaps " + rooms[j]->GetObject().Name());
                }
    std::vector<game::combat::Door*> doors;
    level->GetComponentsInChildren(doors, true);
    out.doors = static_cast<int>(doors.size());
    for (const auto* door : doors) {
        // The door's parent is what stands in the doorway, so its position and direction are
        // compared, not those of the door itself.
        const engine::Transform& set = *door->GetTransform().Parent();
        // The set may face either way through the opening, so only the size of the dot product
        // counts, not its sign.
        bool inDoorway = false;
        for (const Point& p : points)
            inDoorway = inDoorway || (p.used && glm::distance(p.at, set.Position()) < 0.01f && std::abs(glm::dot(p.out, set.Forward())) > 0.99f);
        if (!inDoorway) out.faults.push_back(set.GetObject().Name() + " stands in no joined doorway");
    }
    // Only direct children are counted. Those with "Route" in their name are left out here, but if
    // they carry an Entity the check against the navigation mesh further down still covers them.
    for (engine::Transform* child : level->GetTransform().Children()) {
        const std::string& name = child->GetObject().Name();
        if (name.find("Route") == std::string::npos && child->GetObject().GetComponent<game::combat::Entity>()) ++out.enemies;
    }
    // The mesh is built once the level stands in the world, and the path and enemy checks below
    // depend on it.
    const auto status = nav.Build();
    if (!status.ok) out.faults.push_back("no navigation mesh: " + status.message);
    engine::Object* start = world.Find("StartPoint");
    engine::Object* finish = world.FindWithTag("Finish");
    engine::nav::NavMeshPath way;
    if (!start || !finish) {
        out.faults.push_back("no start point or no finish");
    } else {
        glm::vec3 goal = finish->GetTransform().Position();
        // The goal is brought down to height 0 so that the finish object's own height does not
        // count towards the distance allowed below.
        goal.y = 0.0f;
        // A path that was found may still stop short, so its last corner must also lie within half
        // a metre of the goal.
        if (!nav.CalculatePath(start->GetTransform().Position(), goal, way) || way.Corners().empty() ||
            glm::distance(way.Corners().back(), goal) > 0.5f)
            out.faults.push_back("the finish cannot be reached from the start point");
    }
    for (engine::Transform* child : level->GetTransform().Children()) {
        if (!child->GetObject().GetComponent<game::combat::Entity>()) continue;
        glm::vec3 on;
        const glm::vec3 at = child->Position();
        // Only the horizontal distance counts, so an enemy whose origin is above or below the mesh
        // still passes if it is within 0.3 m sideways.
        if (!nav.FindNearest(at, on) || glm::distance(glm::vec2(on.x, on.z), glm::vec2(at.x, at.z)) > 0.3f)
            out.faults.push_back(child->GetObject().Name() + " stands off the navigation mesh");
    }
    std::vector<game::player::WeaponCollectable*> guns;
    level->GetComponentsInChildren(guns, true);
    out.guns = static_cast<int>(guns.size());
    // Removed at once, not at the end of a frame: the next level is built without a step in
    // between and would otherwise share the world with this one.
    world.DestroyImmediate(level);
    return out;
}

TEST(Levels, EveryLevelJoinsItsRoomsAtFacingPointsWithoutOverlapWithItsDoorsInDoorwaysAndRampsAsTheLocationsSay) {
    test::TestWorld world(1.0f / 60.0f);
    game::GameHost host(world, game::GameHostSettings{test::ContentDir()});
    // 61 entries let the level number serve as the index; entry 0 stays empty.
    std::vector<Counted> levels(61);
    for (int n = 1; n <= 60; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        levels[n] = Inspect(world, host.Assets(), host.Navigation(), n);
        // The message is evaluated only when the expectation fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(levels[n].faults.empty()) << levels[n].faults.front();
        EXPECT_GE(levels[n].rooms, 3);
        EXPECT_GE(levels[n].enemies, 1);
    }
    // level, at least rooms, enemies, guns, doors
    struct Step {
        int level, rooms, enemies, guns, doors;
    };
    // Lower bounds at four points of the ramp, so levels may grow without breaking the test. The
    // exact numbers below hold only its two ends in place.
    for (const Step& s : {Step{1, 3, 1, 0, 0}, Step{10, 5, 6, 1, 1}, Step{30, 8, 12, 2, 1}, Step{60, 8, 16, 2, 1}}) {
        SCOPED_TRACE("level " + std::to_string(s.level));
        EXPECT_GE(levels[s.level].rooms, s.rooms);
        EXPECT_GE(levels[s.level].enemies, s.enemies);
        EXPECT_GE(levels[s.level].guns, s.guns);
        EXPECT_GE(levels[s.level].doors, s.doors);
    }
    EXPECT_EQ(levels[1].rooms, 3) << "a start room, a corridor and an end room";
    EXPECT_EQ(levels[1].enemies, 1);
    EXPECT_EQ(levels[60].enemies, 16);
}

// The list the game plays: sixty levels, thirty a location, each location with its own music.
TEST(Levels, TheListHoldsSixtyLevelsInTwoLocationsOfThirtyWithTheirOwnMusic) {
    std::ifstream in(test::ContentDir() / "templates" / "levels" / "level_list.json");
    const nlohmann::json list = nlohmann::json::parse(in);
    // The records are a field of the template's first component, so that component has to stay
    // first.
    const nlohmann::json& levels = list["components"][0]["levels"];
    // Stops the test on a wrong count, because the loop below indexes all sixty entries.
    ASSERT_EQ(levels.size(), 60u);
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        EXPECT_EQ(levels[i]["Number"], i + 1);
        // Index 29 is level 30, the last with the first location's music; level 31 begins the
        // second.
        EXPECT_EQ(levels[i]["Music"], i < 30 ? "music_depot" : "music_tower");
        EXPECT_GT(levels[i]["GameTime"].get<double>(), 0.0);
        char path[64];
        // The number is padded to two digits, so the first entry must name level_01.json. Inspect
        // loads its levels by the same pattern, which ties this list to the files checked there.
        std::snprintf(path, sizeof path, "templates/levels/level_%02d.json", i + 1);
        EXPECT_EQ(levels[i]["LevelTemplate"], path);
    }
}

}  // namespace
