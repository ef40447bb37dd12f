#pragma once
// The level kit's rules, content/levels/kit.json, read whole and checked when the kit is made:
// every member's type and range, unknown members refused, each problem a data::ContentError with
// the file, the JSON pointer and the line, as the game's own content reports. Nothing reads the
// JSON afterwards.
#include <array>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace footfall_content {

struct KitRules {
    struct Prop {
        std::string path, name;
        double y = 0;
    };
    struct Location {
        std::string name, rooms, environment, music;
        std::vector<Prop> props;
    };
    // The counts a level gets, authored at some levels and ramped between them.
    struct RampStep {
        int level = 1;
        int rooms = 0, enemies = 0, guns = 0, doors = 0, props = 0, perRoom = 0;
    };
    // A room type or a gun, from a level on; weight: how many lots it gets in a draw.
    struct Unlock {
        std::string name;
        int from = 1, weight = 1;
    };
    struct EnemyKind {
        std::string kind;
        int from = 1, weight = 1, perRoom = 1 << 20;
        bool afterGun = false, heavy = false;
    };
    struct Placement {
        double clearOfStart = 0, clearOfDoorways = 0, clearOfGuns = 0;
        double gunClearOfEntry = 0, gunClearOfDoorways = 0, propClearOfDoorways = 0;
        int firstRoomMax = 1 << 20, heavyPerRoom = 1 << 20, cellsPerEnemy = 1;
        std::set<std::string> firstRoomKinds;
    };
    // A level laid out by hand.
    struct AuthoredRoom {
        std::string room;
        bool joined = false;  // the first room stands alone
        int parent = 0;
        std::string theirs, ours;
        bool door = false;
    };
    struct AuthoredProp {
        int prop = 0, room = 0;
        double x = 0, z = 0;
    };
    struct AuthoredPickup {
        std::string gun;
        int room = 0;
        double x = 0, z = 0;
    };
    struct AuthoredEnemy {
        std::string kind, patrol;
        int room = 0;
        std::vector<std::array<double, 3>> route;
    };
    struct Authored {
        int number = 0;
        std::vector<AuthoredRoom> rooms;
        std::vector<AuthoredProp> props;
        std::vector<AuthoredPickup> pickups;
        std::vector<AuthoredEnemy> enemies;
    };

    std::uint64_t seed = 0;
    int levelsPerLocation = 30;
    std::vector<Location> locations;
    std::vector<RampStep> ramp;  // ascending levels
    Placement placement;
    std::vector<Unlock> middleRooms, guns;
    std::vector<EnemyKind> enemies;
    std::vector<Authored> authored;

    // Throws data::ContentError naming file (its name in messages as given).
    static KitRules Parse(std::string_view text, const std::string& file);
    static KitRules Load(const std::filesystem::path& file);

    // The ramp's value at level number: linear between the authored steps, held past the last.
    int Ramp(int number, int RampStep::*count) const;
    const Authored* AuthoredLevel(int number) const;
};

}  // namespace footfall_content
