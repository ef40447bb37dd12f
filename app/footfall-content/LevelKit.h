#pragma once
// LevelKit: assembles the levels of the game from the room kit. The rules (content/levels/kit.json)
// give each location its rooms, props, light and music and ramp the rooms, enemies, guns, doors
// and props per level; a few levels are laid out by hand there. Rooms are the real room
// templates, loaded and instantiated once so their floor cells and connection points are read
// from what the game builds.
//
// A level is a chain: the start room (its start point at the origin), middle rooms, the end room,
// each joined to the previous one at a pair of connection points facing each other (both points
// marked used and their slabs switched off); a room that would overlap another is tried elsewhere.
// Doors stand in some of the joins. Guns lie just inside their room's entrance. Enemies patrol
// routes of free floor cells by the placement rules: never in the start room nor near the start
// point, off the doorways and the guns, a few to a room, the weakest next to the start, the heavy
// kinds spread one to a room and gunners only past a gun. Props stand by the walls, never in a
// doorway or on the finish.
// Everything follows from the level's seed: the same rules write the same text.
#include "app/footfall-content/KitRules.h"
#include "engine/core/Random.h"

#include <nlohmann/json.hpp>

#include <array>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class World;
}
namespace engine::data {
class Assets;
}

namespace footfall_content {

class LevelKit {
public:
    // Throws data::ContentError (file, JSON pointer, line) when the rules cannot be used and
    // std::runtime_error naming the file and the room when a room cannot.
    LevelKit(const std::filesystem::path& content, engine::data::Assets& assets, engine::World& world);

    int LevelCount() const { return static_cast<int>(_locations.size()) * _rules.levelsPerLocation; }
    int Location(int number) const { return (number - 1) / _rules.levelsPerLocation; }

    // The level template of level `number` (1-based). Throws std::runtime_error when its rooms
    // cannot be joined without overlapping.
    nlohmann::ordered_json Level(int number) const;
    // The content path of its template, "templates/levels/level_07.json".
    static std::string LevelPath(int number);
    // Its time limit guessed from its length and its enemies, for a level the bot has not timed.
    float EstimatedTime(int number) const;
    const std::string& Music(int number) const { return _locations[Location(number)].music; }

private:
    struct Pose {
        double x = 0, z = 0;
        int yaw = 0;  // degrees, a multiple of 90; the point's +z faces out of the room
    };
    struct Shape {
        std::string path, kind;
        std::vector<std::pair<int, int>> cells;         // 2 m floor cells, room coordinates
        std::vector<std::pair<std::string, Pose>> points;  // connection points, template order
        std::set<std::pair<int, int>> closed;            // cells by a doorway or under the finish
        Pose start, finish;
        bool hasStart = false, hasFinish = false;
        const Pose* Point(const std::string& name) const;
    };
    struct Placed {
        const Shape* shape = nullptr;
        double x = 0, z = 0;
        int yaw = 0;
        std::set<std::string> used;
        std::set<std::pair<int, int>> world;  // its cells in level cells
        std::set<std::pair<int, int>> taken;  // its own cells something stands on
        std::pair<double, double> World(double lx, double lz) const;
        Pose PointPose(const std::string& name) const;
    };
    struct Join {
        int parent = -1;
        std::string theirs, ours;
        bool door = false;
    };
    using Prop = KitRules::Prop;
    struct LocationRules {
        std::string name, rooms, environment, music;
        std::vector<Prop> props;
        std::map<std::string, Shape> shapes;  // by room name ("long")
    };
    struct Plan {  // what a level holds, either authored or drawn from its seed
        int number = 0;
        const LocationRules* location = nullptr;
        std::vector<std::pair<const Shape*, Join>> rooms;
        std::vector<Placed> placed;
        nlohmann::ordered_json children = nlohmann::ordered_json::array();
        std::map<std::string, int> names;  // things of each name so far, for "Crate3"
        int enemies = 0;
    };

    const Shape& LoadShape(LocationRules& location, const std::string& room, engine::data::Assets& assets, engine::World& world);
    bool Fit(Plan& plan, const Shape& shape, const Join& join) const;
    void Authored(const KitRules::Authored& spec, Plan& plan) const;
    // A level drawn from its seed, in steps that each draw from the same generator in turn.
    void Generated(Plan& plan) const;
    void JoinRooms(Plan& plan, int rooms, engine::Random& random) const;
    void PlaceDoors(Plan& plan, int rooms, engine::Random& random) const;
    void PlaceProps(Plan& plan, int rooms, engine::Random& random) const;
    struct Guns {
        std::vector<std::pair<double, double>> at;  // level coordinates
        int firstRoom = 0;                          // the room count when there is none
    };
    Guns PlaceGuns(Plan& plan, int rooms, engine::Random& random) const;
    void PlaceEnemies(Plan& plan, int rooms, const Guns& guns, engine::Random& random) const;
    // The names of a list's entries open at this level, each as often as its weight.
    static std::vector<std::string> Available(const std::vector<KitRules::Unlock>& list, int number);
    // A cell's middle with a little jitter, in room metres.
    static double Jitter(int cell, engine::Random& random);
    nlohmann::ordered_json Write(const Plan& plan) const;
    static void AddProp(Plan& plan, int prop, int room, double x, double z, int yaw);
    static void AddPickup(Plan& plan, const std::string& gun, int room, double x, double z);
    static void AddEnemy(Plan& plan, const std::string& kind, const std::string& patrol, int room,
                         const std::vector<std::array<double, 3>>& route);
    // Cells of the room nothing stands on, off the doorways and the finish; by a wall only if asked.
    static std::vector<std::pair<int, int>> FreeCells(const Placed& room, bool byWall);
    // Level metres from the middle of a room's cell to a point of the level.
    static double Distance(const Placed& room, const std::pair<int, int>& cell, double x, double z);
    // The cells a player walks through a room by, and those beside them: no place for a prop.
    static std::set<std::pair<int, int>> Way(const Placed& room);
    // Whether the middle of a room's cell is seen from a point of its doorway across its own floor.
    static bool InView(const Placed& room, const std::pair<int, int>& cell, double x, double z);

    std::filesystem::path _file;
    KitRules _rules;
    std::vector<LocationRules> _locations;
};

}  // namespace footfall_content
