/*
 * Builds a level as a JSON template from prefabricated rooms that join at their connection points.
 * The constructor instantiates each location's rooms once and keeps their measurements as Shapes:
 * floor cells, points, start, finish and the cells to keep free. Level fills a Plan, either from
 * an authored layout or by drawing one in the order rooms, doors, props, guns, enemies, and Write
 * turns the Plan into JSON. Both routes place rooms through Fit and things through AddProp,
 * AddPickup and AddEnemy, which take positions in the room's own coordinates and mark the cells
 * they use. Generated levels draw from one random sequence seeded by level number, so adding,
 * dropping or reordering a draw changes what comes after it.
 */
#include "app/footfall-content/LevelKit.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/physics/BoxCollider.h"
#include "game/flow/Room.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace footfall_content {
namespace {

// The side of a floor cell in metres. Cell c covers c * 2 to c * 2 + 2 and its centre is (c + 0.5)
// * 2, so cell 3 is centred on 7.
constexpr double kCell = 2.0;
// Connection points are wall objects with this prefix. LoadShape strips it to get the point's name
// and Write puts it back to address the object.
constexpr std::string_view kFakeWall = "FakeWall_";
constexpr double kWalkSpeed = 3.0;  // metres a second, a careful player

using Json = nlohmann::ordered_json;

// Short decimals stay short: 2.7 - 0.45 is written 2.25.
double Num(double v) { return std::round(v * 10000.0) / 10000.0; }
Json Vec(double x, double y, double z) { return Json::array({Num(x), Num(y), Num(z)}); }

// One quarter turn maps (x, z) to (z, -x), so (0, 1) at yaw 90 becomes (1, 0), matching Outward.
// The double modulo brings negative yaws into range, -90 becoming three turns, which InView needs
// to turn back. make_pair copies both values before either is overwritten.
std::pair<double, double> Rotate(double x, double z, int yaw) {
    for (int k = 0; k < ((yaw / 90) % 4 + 4) % 4; ++k) std::tie(x, z) = std::make_pair(z, -x);
    return {x, z};
}

// Turns the forward axis and snaps its heading to the nearest quarter, from 0 to 270: a heading of
// -90 comes back as 270. Rotate and Outward handle quarter turns only.
int YawOf(const glm::quat& q) {
    const glm::vec3 f = q * glm::vec3(0, 0, 1);
    const int yaw = static_cast<int>(std::lround(glm::degrees(std::atan2(f.x, f.z)) / 90.0)) * 90;
    return ((yaw % 360) + 360) % 360;
}

// The unit step out of the room through a point with this yaw. Subtracting it from the point leads
// one metre into the room.
std::pair<int, int> Outward(int yaw) {
    switch (yaw) {
        case 90: return {1, 0};
        case 180: return {0, -1};
        case 270: return {-1, 0};
        default: return {0, 1};
    }
}

std::pair<int, int> CellAt(double x, double z) {
    // floor, not a cast, so -0.5 falls in cell -1 rather than 0. The small addition absorbs
    // rounding left by turning and moving: 3.9999999 still counts as 4 and lands in cell 2.
    return {static_cast<int>(std::floor(x / kCell + 1e-6)), static_cast<int>(std::floor(z / kCell + 1e-6))};
}

template <class T>
void Shuffle(std::vector<T>& v, engine::Random& random) {
    // Swaps from the back, drawing once for each element but the first. Range leaves out its upper
    // bound, hence i + 1, so that an element may stay where it is.
    for (int i = static_cast<int>(v.size()) - 1; i > 0; --i) std::swap(v[i], v[random.Range(0, i + 1)]);
}

std::string Capitalised(std::string s) {
    // The cast through unsigned char is needed because toupper is undefined for negative char
    // values.
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Null when the shape has no such point. The result points into the shape, which must stay in
// place while it is used.
const LevelKit::Pose* LevelKit::Shape::Point(const std::string& name) const {
    for (const auto& [n, pose] : points)
        if (n == name) return &pose;
    return nullptr;
}

// Turns first, then moves. For a room at (10, 4) with yaw 90, the local point (1, 3) turns to (3,
// -1) and lands at (13, 3).
std::pair<double, double> LevelKit::Placed::World(double lx, double lz) const {
    const auto [rx, rz] = Rotate(lx, lz, yaw);
    return {x + rx, z + rz};
}

LevelKit::Pose LevelKit::Placed::PointPose(const std::string& name) const {
    // The name must belong to this shape, because the result of Point is dereferenced untested.
    // Authored checks its names first; the generator takes them from the shape itself.
    const Pose& p = *shape->Point(name);
    const auto [wx, wz] = World(p.x, p.z);
    return {wx, wz, (p.yaw + yaw) % 360};
}

// _rules is loaded from _file, which works only while _file is the earlier of the two members in
// the class. A missing or unsuitable room throws here, before any level is made.
LevelKit::LevelKit(const std::filesystem::path& content, engine::data::Assets& assets, engine::World& world)
    : _file(content / "levels" / "kit.json"), _rules(KitRules::Load(_file)) {
    for (const KitRules::Location& l : _rules.locations)
        _locations.push_back(LocationRules{l.name, l.rooms, l.environment, l.music, l.props, {}});
    // A second loop, so that _locations has stopped growing. Plans later keep pointers to a
    // location and its shapes, so neither may be moved after this.
    for (LocationRules& location : _locations) {
        LoadShape(location, "start", assets, world);
        LoadShape(location, "end", assets, world);
        // Middle rooms are named once for the whole kit, so each location has to supply a template
        // for every one of them.
        for (const KitRules::Unlock& m : _rules.middleRooms) LoadShape(location, m.name, assets, world);
    }
}

// Measures a room by instantiating it in the world, reading what it needs in the room's local
// coordinates and destroying it again. Loading the same name twice replaces the earlier shape.
const LevelKit::Shape& LevelKit::LoadShape(LocationRules& location, const std::string& room, engine::data::Assets& assets,
                                           engine::World& world) {
    Shape shape;
    shape.path = location.rooms + room + ".json";
    const std::string where = _file.string() + ": room '" + shape.path + "'";
    engine::data::TemplateRef made = assets.LoadTemplate(shape.path);
    if (!made) throw std::runtime_error(where + " cannot be loaded");
    engine::Object* root = made->Instantiate(world);
    auto* component = root ? root->GetComponent<game::flow::Room>() : nullptr;
    if (!component) throw std::runtime_error(where + " has no Room");
    // rfind at position 0 tests for a prefix: a template named "RoomHall" gets the kind "Hall",
    // and other names are used whole.
    shape.kind = made->Name().rfind("Room", 0) == 0 ? made->Name().substr(4) : made->Name();
    if (engine::Object* floor = component->floor.Get()) {
        std::vector<engine::physics::BoxCollider*> boxes;
        floor->GetComponents(boxes);
        for (const auto* b : boxes) {
            // Floor boxes are snapped to the nearest cell edges, the upper edge left out. A box of
            // 4 by 8 m centred on the origin runs from -2 to 2 and -4 to 4, giving cells -1 to 0
            // by -2 to 1, eight in all. The floor's own rotation is not taken into account.
            const glm::vec3 lo = floor->GetTransform().LocalPosition() + b->center - b->size * 0.5f;
            const glm::vec3 hi = lo + b->size;
            for (int cz = static_cast<int>(std::lround(lo.z / kCell)); cz < std::lround(hi.z / kCell); ++cz)
                for (int cx = static_cast<int>(std::lround(lo.x / kCell)); cx < std::lround(hi.x / kCell); ++cx)
                    shape.cells.emplace_back(cx, cz);
        }
    }
    // Without cells a room could never overlap another, and nothing could be placed in it.
    if (shape.cells.empty()) throw std::runtime_error(where + " has no floor cells");
    for (const game::flow::ConnectedPoint& cp : component->connectedPoints) {
        engine::Object* point = cp.point.Get();
        if (!point || point->Name().rfind(kFakeWall, 0) != 0) throw std::runtime_error(where + ": a connection point that is not a FakeWall");
        const engine::Transform& t = point->GetTransform();
        Pose pose{t.LocalPosition().x, t.LocalPosition().z, YawOf(t.LocalRotation())};
        shape.points.emplace_back(point->Name().substr(kFakeWall.size()), pose);
        const auto [dx, dz] = Outward(pose.yaw);
        // The cell just inside the doorway is kept free whether or not the point gets used. A
        // point at (3, 6) facing yaw 0 steps back to (3, 5), which is cell (1, 2).
        shape.closed.insert(CellAt(pose.x - dx, pose.z - dz));
    }
    if (shape.points.empty()) throw std::runtime_error(where + " has no connection points");
    for (engine::Transform* child : root->GetTransform().Children()) {
        const engine::Object& o = child->GetObject();
        const glm::vec3 p = child->LocalPosition();
        // Only direct children of the room's root are looked at, so a StartPoint or Finish nested
        // deeper is not found.
        if (o.Name() == "StartPoint") {
            shape.start = {p.x, p.z, YawOf(child->LocalRotation())};
            shape.hasStart = true;
            shape.closed.insert(CellAt(p.x, p.z));
        } else if (o.Name() == "Finish") {
            shape.finish = {p.x, p.z, 0};
            shape.hasFinish = true;
            if (const auto* box = o.GetComponent<engine::physics::BoxCollider>())
                for (const auto& [cx, cz] : shape.cells) {
                    const double x = (cx + 0.5) * kCell, z = (cz + 0.5) * kCell;
                    // Closes cells whose centre is inside the finish's box or within half a metre
                    // of it. For a box 2 m wide, a centre 1 m away is closed and one 3 m away
                    // stays free.
                    if (std::abs(x - p.x) < box->size.x / 2 + 0.5 && std::abs(z - p.z) < box->size.z / 2 + 0.5) shape.closed.insert({cx, cz});
                }
        }
    }
    world.DestroyImmediate(root);
    // Fit puts the start room's start point at the origin, so a start room without one cannot be
    // used.
    if (room == "start" && !shape.hasStart) throw std::runtime_error(where + " has no StartPoint");
    if (room == "end" && !shape.hasFinish) throw std::runtime_error(where + " has no Finish");
    return location.shapes[room] = std::move(shape);
}

// Two digits at least: level 7 gives level_07 and level 123 gives level_123.
std::string LevelKit::LevelPath(int number) {
    char name[64];
    std::snprintf(name, sizeof name, "templates/levels/level_%02d.json", number);
    return name;
}

// Works out where the room would stand, tests its floor against the rooms already there and
// changes the plan only if it fits. On false the plan is as it was, so JoinRooms can try the next
// pair of points. Both point names must exist.
bool LevelKit::Fit(Plan& plan, const Shape& shape, const Join& join) const {
    Placed room;
    room.shape = &shape;
    if (join.parent < 0) {
        // Shifts the room so that its start point becomes the world's origin. PlaceEnemies relies
        // on this when it measures clearOfStart from (0, 0).
        room.x = -shape.start.x;
        room.z = -shape.start.z;
    } else {
        const Pose theirs = plan.placed[join.parent].PointPose(join.theirs);
        const Pose& ours = *shape.Point(join.ours);
        // The two points have to face each other. If theirs faces 90 and ours faces 0, the room
        // turns by 90 + 180 - 0 = 270, and ours then faces 270, opposite to 90.
        room.yaw = ((theirs.yaw + 180 - ours.yaw) % 360 + 360) % 360;
        // With the turn known, the room moves until its own point lies on the other room's point.
        const auto [rx, rz] = Rotate(ours.x, ours.z, room.yaw);
        room.x = theirs.x - rx;
        room.z = theirs.z - rz;
    }
    for (const auto& [cx, cz] : shape.cells) {
        // Cell centres are turned rather than corners, because a turned corner would belong to a
        // different cell.
        const auto [wx, wz] = room.World((cx + 0.5) * kCell, (cz + 0.5) * kCell);
        room.world.insert(CellAt(wx, wz));
    }
    for (const Placed& other : plan.placed)
        for (const auto& c : room.world)
            if (other.world.count(c)) return false;
    // Used points get no second join, have their fake walls switched off by Write, and count as
    // doorways when things are placed.
    if (join.parent >= 0) {
        plan.placed[join.parent].used.insert(join.theirs);
        room.used.insert(join.ours);
    }
    // placed and rooms grow together, so an index names the same room in both. The push may move
    // the elements of placed, so a reference into it taken before Fit must not be used after a
    // success.
    plan.placed.push_back(std::move(room));
    plan.rooms.emplace_back(&shape, join);
    return true;
}

// The cell is in the room's own grid while x and z are world metres.
double LevelKit::Distance(const Placed& room, const std::pair<int, int>& cell, double x, double z) {
    const auto [wx, wz] = room.World((cell.first + 0.5) * kCell, (cell.second + 0.5) * kCell);
    return std::hypot(wx - x, wz - z);
}

std::set<std::pair<int, int>> LevelKit::Way(const Placed& room) {
    // The cells inside its doorways, its start point and its finish, joined by shortest walks over
    // its floor, and the cells beside those.
    const Shape& shape = *room.shape;
    // A doorway counts only if its point is used, so the rooms must all be joined before this is
    // called.
    const std::set<std::pair<int, int>> floor(shape.cells.begin(), shape.cells.end());
    std::vector<std::pair<int, int>> ends;
    for (const auto& [name, pose] : shape.points)
        if (room.used.count(name)) {
            const auto [dx, dz] = Outward(pose.yaw);
            ends.push_back(CellAt(pose.x - dx, pose.z - dz));
        }
    if (shape.hasStart) ends.push_back(CellAt(shape.start.x, shape.start.z));
    if (shape.hasFinish) ends.push_back(CellAt(shape.finish.x, shape.finish.z));
    static constexpr std::array<std::pair<int, int>, 4> kSteps{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    std::set<std::pair<int, int>> way;
    if (ends.empty()) return way;
    // A breadth-first search from the first end; from holds the cell each one was reached from,
    // and the first end points at itself. emplace fails for a cell already seen, which keeps the
    // shortest way and ends the search.
    std::map<std::pair<int, int>, std::pair<int, int>> from{{ends.front(), ends.front()}};
    std::vector<std::pair<int, int>> queue{ends.front()};
    // The queue grows during the loop, so it is walked by index; iterators could be invalidated by
    // push_back.
    for (std::size_t i = 0; i < queue.size(); ++i)
        for (const auto& [dx, dz] : kSteps) {
            const std::pair<int, int> next{queue[i].first + dx, queue[i].second + dz};
            if (floor.count(next) && from.emplace(next, queue[i]).second) queue.push_back(next);
        }
    // Each end is traced back to the first. c is a copy because the walk overwrites it, and an end
    // the search did not reach is skipped.
    for (auto c : ends) {
        if (!from.count(c)) continue;
        for (; c != ends.front(); c = from[c]) way.insert(c);
        way.insert(c);
    }
    // Neighbours go into a copy, so the ones just added are not widened again. Some may lie off
    // the floor, which does not matter to PlaceProps, as it looks up floor cells only.
    std::set<std::pair<int, int>> beside = way;
    for (const auto& [x, z] : way)
        for (const auto& [dx, dz] : kSteps) beside.insert({x + dx, z + dz});
    return beside;
}

bool LevelKit::InView(const Placed& room, const std::pair<int, int>& cell, double x, double z) {
    // Along the sight line every step stands on the room's own floor; the first half metre is the
    // doorway itself.
    const std::set<std::pair<int, int>> floor(room.shape->cells.begin(), room.shape->cells.end());
    const auto [lx, lz] = Rotate(x - room.x, z - room.z, -room.yaw);  // the doorway in the room's terms
    const double cx = (cell.first + 0.5) * kCell, cz = (cell.second + 0.5) * kCell;
    const double length = std::hypot(cx - lx, cz - lz);
    // Samples the line every quarter of a metre. A cell centre within half a metre of the doorway
    // gets no samples and counts as seen, which also keeps a zero length out of the division.
    for (double d = 0.5; d < length; d += 0.25) {
        const double t = d / length;
        if (!floor.count(CellAt(lx + (cx - lx) * t, lz + (cz - lz) * t))) return false;
    }
    return true;
}

// Returns cells in the shape's own order, less those closed by the shape or taken by something
// placed. With byWall it keeps cells lacking a floor neighbour on at least one side; an open
// doorway counts as such a side too. The shuffles start from this order, so changing it changes
// the levels.
std::vector<std::pair<int, int>> LevelKit::FreeCells(const Placed& room, bool byWall) {
    std::set<std::pair<int, int>> inside(room.shape->cells.begin(), room.shape->cells.end());
    std::vector<std::pair<int, int>> out;
    for (const auto& c : room.shape->cells) {
        if (room.shape->closed.count(c) || room.taken.count(c)) continue;
        const auto [x, z] = c;
        const bool wall = !inside.count({x + 1, z}) || !inside.count({x - 1, z}) || !inside.count({x, z + 1}) || !inside.count({x, z - 1});
        if (!byWall || wall) out.push_back(c);
    }
    return out;
}

void LevelKit::AddProp(Plan& plan, int prop, int room, double x, double z, int yaw) {
    // An index past the end wraps round: 5 in a list of 3 picks prop 2. One authored layout can
    // thus serve locations with fewer props, but the list must not be empty.
    const Prop& p = plan.location->props.at(static_cast<std::size_t>(prop) % plan.location->props.size());
    const auto [wx, wz] = plan.placed[room].World(x, z);
    plan.placed[room].taken.insert(CellAt(x, z));
    // Numbered per prop name within the level, so two props called Crate become Crate1 and Crate2.
    Json thing{{"template", p.path}, {"name", p.name + std::to_string(++plan.names[p.name])}, {"position", Vec(wx, p.y, wz)}};
    // The prop's turn adds to its room's, and a total of a whole turn is left out of the JSON.
    if ((yaw + plan.placed[room].yaw) % 360) thing["rotation"] = Json::array({0, (yaw + plan.placed[room].yaw) % 360, 0});
    plan.children.push_back(std::move(thing));
}

// The gun's name becomes part of the template path, so it has to match a pickup template.
void LevelKit::AddPickup(Plan& plan, const std::string& gun, int room, double x, double z) {
    const auto [wx, wz] = plan.placed[room].World(x, z);
    plan.placed[room].taken.insert(CellAt(x, z));
    plan.children.push_back(Json{{"template", "templates/pickups/" + gun + "_pickup.json"}, {"position", Vec(wx, 0, wz)}});
}

// Adds the enemy and, as separate objects, a marker for each route point that its PatrolState
// refers to. The route is in room coordinates and must have at least two points.
void LevelKit::AddEnemy(Plan& plan, const std::string& kind, const std::string& patrol, int room,
                        const std::vector<std::array<double, 3>>& route) {
    // It stands on its route's first point facing the second; the markers follow it.
    const std::string name = Capitalised(kind) + std::to_string(++plan.enemies);
    std::vector<std::pair<double, double>> at;
    // Only where it stands is its own: routes may cross.
    plan.placed[room].taken.insert(CellAt(route[0][0], route[0][1]));
    for (const auto& r : route) at.push_back(plan.placed[room].World(r[0], r[1]));
    // Heading in whole degrees, measured from +z towards +x: from (0, 0) to (2, 2) is 45.
    const int yaw = static_cast<int>(std::lround(glm::degrees(std::atan2(at[1].first - at[0].first, at[1].second - at[0].second))));
    Json points = Json::array(), markers = Json::array();
    for (std::size_t n = 0; n < route.size(); ++n) {
        const std::string id = Lower(name) + "_route_" + std::to_string(n);
        markers.push_back(Json{{"name", name + "Route" + std::to_string(n)}, {"id", id}, {"position", Vec(at[n].first, 0, at[n].second)}});
        points.push_back(Json{{"Transform", "#" + id}, {"Delay", Num(route[n][2])}});
    }
    // The patrol begins at index 1 because the enemy already stands on point 0.
    Json patrolState{{"$type", "PatrolState"}, {"PatrolType", patrol}, {"CurrentIndex", 1}, {"Points", points}};
    plan.children.push_back(Json{{"template", "templates/enemies/" + kind + ".json"},
                                 {"name", name},
                                 {"position", Vec(at[0].first, 0, at[0].second)},
                                 {"rotation", Json::array({0, yaw, 0})},
                                 {"overrides", Json::array({Json{{"object", "."}, {"components", Json::array({patrolState})}}})}});
    // Markers become children of the level, not of the enemy, since children would move along with
    // it.
    for (auto& m : markers) plan.children.push_back(std::move(m));
}

// Follows the layout as written: the distances and caps of the placement rules are not applied
// here, but overlapping rooms and bad references are refused.
void LevelKit::Authored(const KitRules::Authored& spec, Plan& plan) const {
    const std::string where = _file.string() + ": authored level " + std::to_string(plan.number);
    for (const KitRules::AuthoredRoom& r : spec.rooms) {
        const auto shape = plan.location->shapes.find(r.room);
        if (shape == plan.location->shapes.end()) throw std::runtime_error(where + ": no room '" + r.room + "' in the kit");
        Join join;
        if (r.joined) {
            join = {r.parent, r.theirs, r.ours, r.door};
            // The parent must already be placed, so a room can join only an earlier one. This test
            // has to come first, as the next one indexes placed with it.
            if (join.parent >= static_cast<int>(plan.placed.size()) || !plan.placed[join.parent].shape->Point(join.theirs) ||
                !shape->second.Point(join.ours))
                throw std::runtime_error(where + ": room " + std::to_string(plan.placed.size() + 1) + " joins at a point that does not exist");
        }
        if (!Fit(plan, shape->second, join))
            throw std::runtime_error(where + ": room " + std::to_string(plan.placed.size() + 1) + " (" + r.room + ") overlaps another room");
    }
    // AddProp and its siblings index placed unchecked, so each room number passes through here
    // first. Parse has already refused negative ones.
    const auto room = [&](int index) {
        if (index >= static_cast<int>(plan.placed.size()))
            throw std::runtime_error(where + ": something stands in room " + std::to_string(index) + ", which it does not have");
        return index;
    };
    for (const KitRules::AuthoredProp& p : spec.props) AddProp(plan, p.prop, room(p.room), p.x, p.z, 0);
    for (const KitRules::AuthoredPickup& p : spec.pickups) AddPickup(plan, p.gun, room(p.room), p.x, p.z);
    for (const KitRules::AuthoredEnemy& e : spec.enemies) AddEnemy(plan, e.kind, e.patrol, room(e.room), e.route);
}

// Lists a name once for each unit of weight, so an even draw becomes a weighted one: weights 3 and
// 1 give the first name three chances in four. List order is kept.
std::vector<std::string> LevelKit::Available(const std::vector<KitRules::Unlock>& list, int number) {
    std::vector<std::string> out;
    for (const KitRules::Unlock& m : list)
        if (m.from <= number)
            for (int w = 0; w < m.weight; ++w) out.push_back(m.name);
    return out;
}

// The cell's centre moved by up to 0.3 m either way in steps of 0.1: cell 2 gives 4.7 to 5.3. That
// never leaves the cell, so the Add methods mark the cell that was chosen.
double LevelKit::Jitter(int cell, engine::Random& random) { return (cell + 0.5) * kCell + random.Range(-3, 4) * 0.1; }

void LevelKit::Generated(Plan& plan) const {
    // Each level has its own sequence, so a level can be made alone and comes out the same as when
    // all are made.
    engine::Random random(_rules.seed + static_cast<std::uint64_t>(plan.number));
    // Three is the least that gives a start, a middle room and an end; PlaceGuns and PlaceEnemies
    // count on a room between the two.
    const int rooms = std::max(3, _rules.Ramp(plan.number, &KitRules::RampStep::rooms));
    JoinRooms(plan, rooms, random);
    PlaceDoors(plan, rooms, random);
    PlaceProps(plan, rooms, random);
    const Guns guns = PlaceGuns(plan, rooms, random);
    PlaceEnemies(plan, rooms, guns, random);
}

// Builds a chain in which each room joins the one before it, starting over when it gets stuck. At
// least one middle room must be unlocked at this level, or there is nothing to draw from.
void LevelKit::JoinRooms(Plan& plan, int rooms, engine::Random& random) const {
    const std::vector<std::string> middle = Available(_rules.middleRooms, plan.number);
    bool joined = false;
    // The random sequence runs on between attempts, so a fresh start takes different draws instead
    // of repeating the same dead end.
    for (int attempt = 0; attempt < 200 && !joined; ++attempt) {
        plan.placed.clear();
        plan.rooms.clear();
        Fit(plan, plan.location->shapes.at("start"), Join{});
        joined = true;
        for (int i = 1; i < rooms && joined; ++i) {
            joined = false;
            // Each try draws another middle room. For the last place it is always the end, and
            // just the order of the points changes.
            for (int tries = 0; tries < 6 && !joined; ++tries) {
                const Shape& shape = plan.location->shapes.at(i == rooms - 1 ? "end" : middle[random.Range(0, static_cast<int>(middle.size()))]);
                const Placed& parent = plan.placed.back();
                std::vector<std::string> theirs, ours;
                for (const auto& [n, _] : parent.shape->points)
                    if (!parent.used.count(n)) theirs.push_back(n);
                for (const auto& [n, _] : shape.points) ours.push_back(n);
                Shuffle(theirs, random);
                Shuffle(ours, random);
                for (const auto& t : theirs)
                    for (const auto& o : ours)
                        if (!joined) joined = Fit(plan, shape, Join{i - 1, t, o, false});
            }
        }
    }
    if (!joined)
        throw std::runtime_error(_file.string() + ": level " + std::to_string(plan.number) + ": its rooms cannot be joined without overlapping");
}

void LevelKit::PlaceDoors(Plan& plan, int rooms, engine::Random& random) const {
    // Doors in some of the joins, never the first (the player sees the way on from the start).
    std::vector<int> joins;
    // Entry i of plan.rooms holds the join between room i and an earlier one, so 1 is the way out
    // of the start and is left out. Five rooms offer joins 2, 3 and 4.
    for (int i = 2; i < rooms; ++i) joins.push_back(i);
    Shuffle(joins, random);
    const int doors = std::min<int>(_rules.Ramp(plan.number, &KitRules::RampStep::doors), static_cast<int>(joins.size()));
    for (int d = 0; d < doors; ++d) plan.rooms[joins[d]].second.door = true;
}

void LevelKit::PlaceProps(Plan& plan, int rooms, engine::Random& random) const {
    // Props stand by the walls, in every room but the end, where the room is wide enough to walk
    // past them and away from the doorways.
    const int props = _rules.Ramp(plan.number, &KitRules::RampStep::props);
    for (int r = 0; r + 1 < rooms; ++r) {
        // The reference stays good through the loop: AddProp adds to this room's taken cells but
        // does not grow placed.
        const Placed& room = plan.placed[r];
        const std::set<std::pair<int, int>> inside(room.shape->cells.begin(), room.shape->cells.end());
        std::vector<std::pair<int, int>> cells;
        const std::set<std::pair<int, int>> way = Way(room);
        for (const auto& c : FreeCells(room, true)) {
            bool clear = !way.count(c);
            // For each side where the cell has no floor beside it, the two cells opposite must be
            // floor, leaving 4 m to walk past. A cell with its wall towards +x at cell 5 needs
            // cells 4 and 3. In a corner both walls are tested.
            for (const auto& [dx, dz] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
                if (!inside.count({c.first + dx, c.second + dz}) &&
                    (!inside.count({c.first - dx, c.second - dz}) || !inside.count({c.first - 2 * dx, c.second - 2 * dz})))
                    clear = false;
            for (const std::string& used : room.used) {
                const Pose p = room.PointPose(used);
                if (Distance(room, c, p.x, p.z) < _rules.placement.propClearOfDoorways) clear = false;
            }
            if (clear) cells.push_back(c);
        }
        Shuffle(cells, random);
        // The ramp's number or one more, limited by the cells left. Each prop takes a different
        // cell from the shuffled list, so two never share one.
        const int count = std::min<int>(props + random.Range(0, 2), static_cast<int>(cells.size()));
        for (int k = 0; k < count; ++k) {
            // Drawn last to first, the order the levels were first built in.
            const int yaw = random.Range(0, 4) * 90;
            const double z = Jitter(cells[k].second, random);
            const double x = Jitter(cells[k].first, random);
            const int prop = random.Range(0, static_cast<int>(plan.location->props.size()));
            AddProp(plan, prop, r, x, z, yaw);
        }
    }
}

LevelKit::Guns LevelKit::PlaceGuns(Plan& plan, int rooms, engine::Random& random) const {
    // Guns lie just inside the entrance of their room, so a player picks one up before the fight it
    // is for: the first is a pistol, the rest any gun the level has come to.
    const std::vector<std::string> guns = Available(_rules.guns, plan.number);
    const int gunCount = _rules.Ramp(plan.number, &KitRules::RampStep::guns);
    Guns placed;
    // One past the last room means no gun yet. If none gets placed it stays so, and kinds marked
    // afterGun are then barred from every room.
    placed.firstRoom = rooms;
    const KitRules::Placement& fair = _rules.placement;
    for (int g = 0; g < gunCount; ++g) {
        // Spreads the guns evenly over the rooms between start and end: with 6 rooms and 2 guns
        // they go to rooms 1 and 3. The division rounds down, so the result never reaches the end
        // room.
        const int r = rooms == 3 ? 1 : 1 + g * (rooms - 2) / gunCount;
        std::vector<std::pair<int, int>> cells = FreeCells(plan.placed[r], false);
        // A room with no free cell loses its gun, and the level simply has one fewer.
        if (cells.empty()) continue;
        const Placed& room = plan.placed[r];
        // The point this room was joined by, which is the doorway a player comes in through.
        const Pose entry = room.PointPose(plan.rooms[r].second.ours);
        // Off the way through the doorways: one lying beside a door leaves the player kicking it
        // from the jamb.
        std::vector<std::pair<int, int>> aside;
        for (const auto& c : cells) {
            bool clear = Distance(room, c, entry.x, entry.z) >= fair.gunClearOfEntry;
            for (const std::string& used : room.used) {
                const Pose p = room.PointPose(used);
                if (used != plan.rooms[r].second.ours && Distance(room, c, p.x, p.z) < fair.gunClearOfDoorways) clear = false;
            }
            if (clear) aside.push_back(c);
        }
        // If no cell keeps all the distances, the gun goes on any free cell rather than being
        // dropped.
        if (!aside.empty()) cells = aside;
        Shuffle(cells, random);
        // The sort is stable after a shuffle, so cells equally near the entrance keep their random
        // order and the draw decides between them.
        std::stable_sort(cells.begin(), cells.end(), [&](const auto& a, const auto& b) {
            return Distance(room, a, entry.x, entry.z) < Distance(room, b, entry.x, entry.z);
        });
        const double x = Jitter(cells.front().first, random), z = Jitter(cells.front().second, random);
        // The first gun is not drawn: it is the first in kit.json's list that this level has
        // reached, so the order there matters.
        AddPickup(plan, g == 0 ? guns.front() : guns[random.Range(0, static_cast<int>(guns.size()))], r, x, z);
        placed.at.push_back(plan.placed[r].World(x, z));
        placed.firstRoom = std::min(placed.firstRoom, r);
    }
    return placed;
}

void LevelKit::PlaceEnemies(Plan& plan, int rooms, const Guns& guns, engine::Random& random) const {
    // Enemies patrol the rooms after the start, in turn, a few to a room, off the start point, the
    // doorways and the guns, so no fight starts before the player has stepped in and looked. The
    // room next to the start holds the weakest; kinds with a cap per room are spread out, and those
    // marked so wait for the rooms after a gun.
    const KitRules::Placement& fair = _rules.placement;
    const double clearOfStart = fair.clearOfStart, clearOfDoorways = fair.clearOfDoorways, clearOfGuns = fair.clearOfGuns;
    const int number = plan.number;
    // The usual number of enemies a room may hold; later passes raise it, and the first room has
    // its own cap instead.
    const int perRoom = _rules.Ramp(number, &KitRules::RampStep::perRoom);
    std::vector<KitRules::EnemyKind> kinds;
    for (const KitRules::EnemyKind& k : _rules.enemies)
        if (k.from <= number) kinds.push_back(k);
    const int enemies = _rules.Ramp(number, &KitRules::RampStep::enemies);
    // Indexed by room number, so entry 0, the start room, stays unused.
    std::vector<std::map<std::string, int>> tally(static_cast<std::size_t>(rooms));
    std::vector<int> held(static_cast<std::size_t>(rooms), 0), heavy(static_cast<std::size_t>(rooms), 0);
    int placed = 0;
    // Should the rooms be too few or too small for the rules, later passes let a room hold one
    // more, then let small rooms hold as many and enemies stand near the doorways and the guns,
    // then let capped kinds share a room, and last let them stand nearer the start.
    for (int pass = 0; pass < 5 && placed < enemies; ++pass) {
        // Passes 0 to 4 give 0, 1, 1, 2 and 2 extra places a room.
        const int extra = std::min(pass, 1) + (pass >= 3 ? 1 : 0);
        // Goes round rooms 1 to rooms - 1 and back to 1, one enemy at a time, so they spread out.
        // misses counts refusals in a row; once every room has refused, the pass can place no
        // more.
        for (int r = 1, misses = 0; placed < enemies && misses < rooms - 1; r = r % (rooms - 1) + 1) {
            const Placed& room = plan.placed[r];
            std::vector<std::pair<double, double>> doorways;
            for (const std::string& used : room.used) {
                const Pose p = room.PointPose(used);
                doorways.emplace_back(p.x, p.z);
            }
            auto clear = [&](const std::pair<int, int>& c) {
                // The start point is the world's origin, where Fit put it. This distance is kept
                // in all passes, at half its length in the last.
                if (Distance(room, c, 0.0, 0.0) < (pass == 4 ? clearOfStart / 2 : clearOfStart)) return false;
                if (pass >= 2) return true;
                bool seen = doorways.empty();
                // The cell must be in sight of at least one used doorway, so that a player can see
                // the enemy on stepping in.
                for (const auto& [x, z] : doorways) seen = seen || InView(room, c, x, z);
                if (!seen) return false;
                for (const auto& [x, z] : doorways)
                    if (Distance(room, c, x, z) < clearOfDoorways) return false;
                for (const auto& [x, z] : guns.at)
                    if (Distance(room, c, x, z) < clearOfGuns) return false;
                return true;
            };
            std::vector<std::pair<int, int>> cells = FreeCells(room, false);
            cells.erase(std::remove_if(cells.begin(), cells.end(), [&](const auto& c) { return !clear(c); }), cells.end());
            std::vector<std::string> allowed;
            for (const KitRules::EnemyKind& k : kinds) {
                if (r == 1 && !fair.firstRoomKinds.empty() && !fair.firstRoomKinds.count(k.kind)) continue;
                const int share = pass >= 3 ? 1 : 0;
                // Caps by kind and for heavy kinds rise by one from pass 3. The afterGun rule is
                // never eased, and the gun's own room is barred as well, since firstRoom itself
                // fails the test.
                if (tally[r][k.kind] >= k.perRoom + share || (k.heavy && heavy[r] >= fair.heavyPerRoom + share) ||
                    (k.afterGun && r <= guns.firstRoom))
                    continue;
                for (int w = 0; w < k.weight; ++w) allowed.push_back(k.kind);
            }
            // One enemy for every cellsPerEnemy floor cells, but at least one: 12 cells at 5 an
            // enemy hold 2. From pass 2 on the limit is out of reach.
            const int roomy = pass >= 2 ? 1 << 20 : std::max(1, static_cast<int>(room.shape->cells.size()) / fair.cellsPerEnemy);
            // The first room's cap stays fixed through all passes; the others take the smaller of
            // the two limits.
            const int cap = r == 1 ? fair.firstRoomMax : std::min(perRoom + extra, roomy);
            // Two cells are the least a route needs, as its points stand in different cells.
            if (held[r] >= cap || cells.size() < 2 || allowed.empty()) {
                ++misses;
                continue;
            }
            misses = 0;
            Shuffle(cells, random);
            const int points = std::min<int>(2 + random.Range(0, 2), static_cast<int>(cells.size()));
            std::vector<std::array<double, 3>> route;
            // The braces fix the order of the draws, x then z then wait, which plain function
            // arguments would not. Waits run from 0.5 to 2 in quarter steps.
            for (int k = 0; k < points; ++k) route.push_back({Jitter(cells[k].first, random), Jitter(cells[k].second, random), random.Range(2, 9) * 0.25});
            static const char* const kPatrols[] = {"Loop", "Random"};
            const std::string& kind = allowed[random.Range(0, static_cast<int>(allowed.size()))];
            // Two points can only be walked back and forth, so no patrol type is drawn; with three
            // the level draws Loop or Random.
            AddEnemy(plan, kind, points == 2 ? "Linear" : kPatrols[random.Range(0, 2)], r, route);
            ++tally[r][kind];
            ++held[r];
            for (const KitRules::EnemyKind& k : kinds)
                if (k.kind == kind && k.heavy) ++heavy[r];
            ++placed;
        }
    }
    // Too few enemies is an error, not a thinner level: the message gives both counts so the rules
    // or the ramp can be adjusted.
    if (placed < enemies)
        throw std::runtime_error(_file.string() + ": level " + std::to_string(number) + ": its rooms hold " + std::to_string(placed) + " of its " +
                                 std::to_string(enemies) + " enemies by the placement rules");
}

// Writes the environment, then the rooms in plan order, the doors, and last the props, pickups,
// enemies and markers in the order they were added. EstimatedTime depends on the room order.
Json LevelKit::Write(const Plan& plan) const {
    Json children = Json::array({Json{{"template", plan.location->environment}}});
    std::vector<std::pair<int, Pose>> doors;  // the room whose point the door stands in, and where
    for (std::size_t i = 0; i < plan.rooms.size(); ++i) {
        const Join& join = plan.rooms[i].second;
        // A door stands on the parent's side of the join and takes its position and yaw from the
        // parent's point.
        if (join.door) doors.emplace_back(join.parent, plan.placed[join.parent].PointPose(join.theirs));
    }
    for (std::size_t i = 0; i < plan.placed.size(); ++i) {
        const Placed& room = plan.placed[i];
        const std::string entry = "Room" + std::to_string(i + 1) + "_" + room.shape->kind;
        Json overrides = Json::array();
        // Switches off the fake wall at each joined point, which opens the way. Walls at unused
        // points stay and close the room.
        for (const std::string& p : room.used) overrides.push_back(Json{{"object", std::string(kFakeWall) + p}, {"active", false}});
        Json points = Json::array();
        for (const auto& [p, _] : room.shape->points)
            points.push_back(Json{{"point", Json{{"object", entry + "/" + std::string(kFakeWall) + p}}}, {"isUsed", room.used.count(p) > 0}});
        Json component{{"$type", "Room"}, {"connectedPoints", points}};
        Json own = Json::array();
        // The room a door stands in lists it. The number is the index in doors plus one, as in the
        // loop that writes the doors below, and the two must agree.
        for (std::size_t d = 0; d < doors.size(); ++d)
            if (doors[d].first == static_cast<int>(i)) own.push_back(Json{{"object", "Door" + std::to_string(d + 1) + "/Door"}});
        if (!own.empty()) component["doors"] = own;
        overrides.push_back(Json{{"object", "."}, {"components", Json::array({component})}});
        children.push_back(Json{{"template", room.shape->path},
                                {"name", entry},
                                {"position", Vec(room.x, 0, room.z)},
                                {"rotation", Json::array({0, room.yaw, 0})},
                                {"overrides", overrides}});
    }
    for (std::size_t d = 0; d < doors.size(); ++d)
        children.push_back(Json{{"template", "templates/props/door.json"},
                                {"name", "Door" + std::to_string(d + 1)},
                                {"position", Vec(doors[d].second.x, 0, doors[d].second.z)},
                                {"rotation", Json::array({0, doors[d].second.yaw, 0})}});
    for (const auto& c : plan.children) children.push_back(c);
    char name[32];
    std::snprintf(name, sizeof name, "Level%02d", plan.number);
    return Json{{"name", name}, {"components", Json::array({Json{{"$type", "LevelMap"}}})}, {"children", children}};
}

// Builds the plan afresh on every call and keeps nothing, so the same number always gives the same
// JSON.
Json LevelKit::Level(int number) const {
    if (number < 1 || number > LevelCount()) throw std::runtime_error("no level " + std::to_string(number));
    Plan plan;
    plan.number = number;
    plan.location = &_locations[Location(number)];
    // An authored layout replaces generation entirely for its level.
    if (const KitRules::Authored* authored = _rules.AuthoredLevel(number))
        Authored(*authored, plan);
    else
        Generated(plan);
    return Write(plan);
}

float LevelKit::EstimatedTime(int number) const {
    // The chain's length walked, a few seconds an enemy, with the same margin the bot's times get.
    const Json level = Level(number);
    double length = 0, x = 0, z = 0;
    int enemies = 0;
    for (const auto& child : level.at("children")) {
        const std::string path = child.value("template", "");
        // Rooms and enemies are told apart by their template paths, so a location's rooms prefix
        // has to contain "/rooms/" for its rooms to count.
        if (path.find("/rooms/") != std::string::npos) {
            const double nx = child["position"][0].get<double>(), nz = child["position"][1 + 1].get<double>();
            // Adds straight lines between room origins in the order they were written, beginning
            // at the world's origin, where the start point is.
            length += std::hypot(nx - x, nz - z);
            x = nx;
            z = nz;
        } else if (path.find("/enemies/") != std::string::npos) {
            ++enemies;
        }
    }
    // 50 m and 4 enemies give 50 * 1.5 / 3 = 25, plus 16, times 1.6 = 65.6 seconds, which the next
    // line rounds up to 70. Results go up to a multiple of 5 and are never under 20.
    const double seconds = (length * 1.5 / kWalkSpeed + 4.0 * enemies) * 1.6;
    return static_cast<float>(std::max(20.0, std::ceil(seconds / 5.0) * 5.0));
}

}  // namespace footfall_content
