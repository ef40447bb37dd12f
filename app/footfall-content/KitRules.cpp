/*
 * Turns the kit's JSON text into plain structs once, then answers questions about them by level
 * number. Parse reads the root object and hands its sections to the readers in the unnamed
 * namespace, which share one FieldReader and report a bad value through its Fail with the node at
 * fault. What can be judged from the text alone is checked here: types, ranges, rising ramp
 * levels, one layout a level. Room and point names, and indices against the rooms a level really
 * has, are left to LevelKit, which loads the rooms. Ramp and AuthoredLevel work on the finished
 * vectors and rely on the order and uniqueness that Parse enforced.
 */
#include "app/footfall-content/KitRules.h"

#include "engine/data/FieldReader.h"

#include <climits>
#include <cmath>
#include <stdexcept>

namespace footfall_content {
namespace {

using engine::data::FieldReader;
using engine::data::JsonNode;

// The highest level number a ramp step, an unlock, an enemy kind or an authored layout may name.
constexpr int kMaxLevel = 10000;

// The bounds go to Integer as ints, so a value that passes them fits the cast. An absent key gives
// the fallback.
int Int(const FieldReader& r, const JsonNode& o, std::string_view key, int fallback, int min = 0, int max = INT_MAX) {
    return static_cast<int>(r.Integer(o, key, fallback, min, max));
}

// Member's result is dropped: the call is there to refuse a missing key before Int could quietly
// turn it into 0.
int RequiredInt(const FieldReader& r, const JsonNode& o, std::string_view key, int min = 0, int max = INT_MAX) {
    r.Member(o, key);
    return Int(r, o, key, 0, min, max);
}

// The elements of an optional array member.
const std::vector<JsonNode>& Items(const FieldReader& r, const JsonNode& o, std::string_view key) {
    // Static because the function returns a reference, which must outlive the call when the key is
    // absent.
    static const std::vector<JsonNode> kNone;
    const JsonNode* v = o.Find(key);
    if (!v) return kNone;
    // An absent key means no elements, but a key that is present with another type is an error,
    // not an empty list.
    if (!v->IsArray()) r.Fail(*v, "expected an array");
    return v->Items();
}

// Accepts finite numbers from -10000 to 10000. IsNumber has to be tested first, since Number is
// read in the tests after it.
double Coordinate(const FieldReader& r, const JsonNode& v) {
    if (!v.IsNumber() || !std::isfinite(v.Number()) || std::fabs(v.Number()) > 1e4) r.Fail(v, "expected a number of metres");
    return v.Number();
}

// Checks for a whole number from 0 to 1000 and no more. Whether that room exists is tested when
// LevelKit lays the level out, and a prop index wraps round the location's list there.
int Index(const FieldReader& r, const JsonNode& v, const char* what) {
    if (!v.IsInteger() || v.Integer() < 0 || v.Integer() > 1000) r.Fail(v, std::string("expected ") + what);
    return static_cast<int>(v.Integer());
}

// Once this returns, v[0] to v[size - 1] exist, so callers index the elements without further
// tests. Their types are still unchecked.
const JsonNode& Tuple(const FieldReader& r, const JsonNode& v, std::size_t size, const char* what) {
    if (!v.IsArray() || v.Size() != size) r.Fail(v, std::string("expected ") + what);
    return v;
}

// The rooms string is a prefix: LevelKit appends the room's name and ".json" to it directly, so it
// has to end with its own slash.
KitRules::Location ReadLocation(const FieldReader& r, const JsonNode& l) {
    r.ExpectObject(l);
    r.OnlyFields(l, {"name", "rooms", "environment", "music", "props"});
    KitRules::Location location{r.String(l, "name"), r.String(l, "rooms"), r.String(l, "environment"), r.String(l, "music"), {}};
    for (const JsonNode& p : r.List(l, "props", "props").Items()) {
        r.ExpectObject(p);
        r.OnlyFields(p, {"template", "name", "y"});
        location.props.push_back({r.String(p, "template"), r.String(p, "name"), r.Number(p, "y", 0.0, -100.0, 100.0)});
    }
    return location;
}

std::vector<KitRules::RampStep> ReadRamp(const FieldReader& r, const JsonNode& root) {
    std::vector<KitRules::RampStep> ramp;
    for (const JsonNode& s : r.List(root, "ramp", "steps").Items()) {
        r.ExpectObject(s);
        r.OnlyFields(s, {"level", "rooms", "enemies", "guns", "doors", "props", "perRoom"});
        KitRules::RampStep step;
        step.level = RequiredInt(r, s, "level", 1, kMaxLevel);
        // Levels must rise strictly. Ramp divides by the gap between two neighbouring steps, so
        // equal levels would divide by zero, and it stops at the first step past the wanted level,
        // so the order matters too.
        if (!ramp.empty() && step.level <= ramp.back().level) r.Fail(*s.Find("level"), "expected a level after the step before");
        step.rooms = RequiredInt(r, s, "rooms", 0, 64);
        step.enemies = RequiredInt(r, s, "enemies", 0, 1000);
        step.guns = RequiredInt(r, s, "guns", 0, 100);
        step.doors = RequiredInt(r, s, "doors", 0, 100);
        step.props = RequiredInt(r, s, "props", 0, 100);
        step.perRoom = RequiredInt(r, s, "perRoom", 0, 100);
        ramp.push_back(step);
    }
    return ramp;
}

// Serves both middle rooms and guns; key is the member that holds the name, "room" or "gun". The
// file's order is kept, and it counts: the first gun a level has reached is the one its first
// pickup gets.
std::vector<KitRules::Unlock> ReadUnlocks(const FieldReader& r, const JsonNode& root, std::string_view list, std::string_view key) {
    std::vector<KitRules::Unlock> out;
    for (const JsonNode& m : r.List(root, list, "entries").Items()) {
        r.ExpectObject(m);
        r.OnlyFields(m, {key, "from", "weight"});
        // A missing weight is one lot. Zero is refused, so an entry that has been reached can be
        // drawn.
        out.push_back({r.String(m, key), RequiredInt(r, m, "from", 1, kMaxLevel), Int(r, m, "weight", 1, 1, 100)});
    }
    return out;
}

// Without a placement section the struct's defaults stand: no distances to keep, caps too high to
// reach and one cell an enemy, which amounts to no rules.
KitRules::Placement ReadPlacement(const FieldReader& r, const JsonNode& root) {
    KitRules::Placement p;
    const JsonNode* o = r.Section(root, "placement");
    if (!o) return p;
    r.OnlyFields(*o, {"clearOfStart", "clearOfDoorways", "clearOfGuns", "gunClearOfEntry", "gunClearOfDoorways",
                      "propClearOfDoorways", "firstRoomMax", "heavyPerRoom", "cellsPerEnemy", "firstRoomKinds"});
    // An absent distance reads as 0, which switches that rule off, because the placement code
    // refuses cells nearer than the distance.
    const auto metres = [&](std::string_view key) { return r.Number(*o, key, 0.0, 0.0, 1000.0); };
    p.clearOfStart = metres("clearOfStart");
    p.clearOfDoorways = metres("clearOfDoorways");
    p.clearOfGuns = metres("clearOfGuns");
    p.gunClearOfEntry = metres("gunClearOfEntry");
    p.gunClearOfDoorways = metres("gunClearOfDoorways");
    p.propClearOfDoorways = metres("propClearOfDoorways");
    // The struct's own default is the fallback, so leaving a cap out means no cap. An explicit 0
    // is accepted and keeps enemies out of the room after the start.
    p.firstRoomMax = Int(r, *o, "firstRoomMax", p.firstRoomMax);
    p.heavyPerRoom = Int(r, *o, "heavyPerRoom", p.heavyPerRoom);
    // At least 1, because PlaceEnemies divides a room's cell count by it.
    p.cellsPerEnemy = Int(r, *o, "cellsPerEnemy", 1, 1);
    // An empty set lets any kind into the first room; repeated names collapse into one.
    for (const JsonNode& k : Items(r, *o, "firstRoomKinds")) {
        if (!k.IsString()) r.Fail(k, "expected an enemy kind");
        p.firstRoomKinds.insert(k.String());
    }
    return p;
}

std::vector<KitRules::EnemyKind> ReadEnemyKinds(const FieldReader& r, const JsonNode& root) {
    std::vector<KitRules::EnemyKind> kinds;
    for (const JsonNode& k : r.List(root, "enemies", "enemy kinds").Items()) {
        r.ExpectObject(k);
        r.OnlyFields(k, {"kind", "from", "weight", "perRoom", "afterGun", "heavy"});
        // A missing perRoom becomes 1 << 20, far above the 1000 enemies a ramp step may ask for,
        // so that kind is uncapped.
        kinds.push_back({r.String(k, "kind"), RequiredInt(r, k, "from", 1, kMaxLevel), Int(r, k, "weight", 1, 1, 100),
                         Int(r, k, "perRoom", 1 << 20), r.Boolean(k, "afterGun", false), r.Boolean(k, "heavy", false)});
    }
    return kinds;
}

KitRules::Authored ReadAuthored(const FieldReader& r, const JsonNode& a) {
    r.ExpectObject(a);
    r.OnlyFields(a, {"number", "rooms", "props", "pickups", "enemies"});
    KitRules::Authored level;
    level.number = RequiredInt(r, a, "number", 1, kMaxLevel);
    for (const JsonNode& room : r.List(a, "rooms", "rooms").Items()) {
        r.ExpectObject(room);
        r.OnlyFields(room, {"room", "join", "door"});
        KitRules::AuthoredRoom ar;
        ar.room = r.String(room, "room");
        // A room without "join" keeps joined false, and LevelKit then places it by its start point
        // instead of against another room.
        if (const JsonNode* join = room.Find("join")) {
            const char* form = "[the room it joins, its point, this room's point]";
            Tuple(r, *join, 3, form);
            if (!(*join)[1].IsString() || !(*join)[2].IsString()) r.Fail(*join, std::string("expected ") + form);
            ar.joined = true;
            // Counts from 0 in the order of the rooms list. That it really names an earlier room
            // is checked during layout.
            ar.parent = Index(r, (*join)[0], "the index of an earlier room");
            ar.theirs = (*join)[1].String();
            ar.ours = (*join)[2].String();
        }
        ar.door = r.Boolean(room, "door", false);
        level.rooms.push_back(std::move(ar));
    }
    for (const JsonNode& p : Items(r, a, "props")) {
        Tuple(r, p, 4, "[prop, room, x, z]");
        level.props.push_back({Index(r, p[0], "the index of a prop"), Index(r, p[1], "the index of a room"), Coordinate(r, p[2]),
                               Coordinate(r, p[3])});
    }
    for (const JsonNode& p : Items(r, a, "pickups")) {
        Tuple(r, p, 4, "[gun, room, x, z]");
        if (!p[0].IsString()) r.Fail(p[0], "expected a gun's name");
        level.pickups.push_back({p[0].String(), Index(r, p[1], "the index of a room"), Coordinate(r, p[2]), Coordinate(r, p[3])});
    }
    for (const JsonNode& e : Items(r, a, "enemies")) {
        r.ExpectObject(e);
        r.OnlyFields(e, {"kind", "patrol", "room", "route"});
        KitRules::AuthoredEnemy enemy{r.String(e, "kind"), r.String(e, "patrol"), RequiredInt(r, e, "room", 0, 1000), {}};
        const JsonNode& route = r.List(e, "route", "points");
        // AddEnemy turns the enemy from its first point towards its second and sets the patrol
        // going at index 1, so one point is not enough.
        if (route.Size() < 2) r.Fail(route, "an enemy's route needs two points");
        for (const JsonNode& point : route.Items()) {
            Tuple(r, point, 3, "[x, z, wait]");
            enemy.route.push_back({Coordinate(r, point[0]), Coordinate(r, point[1]), Coordinate(r, point[2])});
        }
        level.enemies.push_back(std::move(enemy));
    }
    return level;
}

}  // namespace

KitRules KitRules::Parse(std::string_view text, const std::string& file) {
    const FieldReader r(file);
    const JsonNode root = r.ParseObject(text);
    r.OnlyFields(root, {"seed", "levelsPerLocation", "locations", "ramp", "placement", "middleRooms", "enemies", "guns", "authored"});
    KitRules rules;
    // The seed has no default: every generated level depends on it, so a missing one is refused
    // here before Integer could fall back to 0.
    r.Member(root, "seed");
    rules.seed = static_cast<std::uint64_t>(r.Integer(root, "seed", 0, 0, INT64_MAX));
    rules.levelsPerLocation = Int(r, root, "levelsPerLocation", 30, 1, 1000);
    for (const JsonNode& l : r.List(root, "locations", "locations").Items()) rules.locations.push_back(ReadLocation(r, l));
    rules.ramp = ReadRamp(r, root);
    rules.placement = ReadPlacement(r, root);
    rules.middleRooms = ReadUnlocks(r, root, "middleRooms", "room");
    rules.enemies = ReadEnemyKinds(r, root);
    rules.guns = ReadUnlocks(r, root, "guns", "gun");
    for (const JsonNode& a : Items(r, root, "authored")) {
        rules.authored.push_back(ReadAuthored(r, a));
        // Compares the newest layout with those before it; the bound i + 1 leaves out the newest
        // itself. AuthoredLevel returns the first match, so a second layout would otherwise be
        // silently ignored.
        for (std::size_t i = 0; i + 1 < rules.authored.size(); ++i)
            if (rules.authored[i].number == rules.authored.back().number) r.Fail(*a.Find("number"), "a second layout of this level");
    }
    return rules;
}

// The path doubles as the name that error messages carry.
KitRules KitRules::Load(const std::filesystem::path& file) {
    return Parse(engine::data::FieldReader::ReadText(file), file.string());
}

// Walks the steps with below trailing one behind, and needs at least one step because it starts
// from front(). The count is passed as a member pointer, so one walk serves rooms, enemies, guns
// and the rest.
int KitRules::Ramp(int number, int RampStep::*count) const {
    const RampStep* below = &ramp.front();
    for (const RampStep& step : ramp) {
        if (step.level == number) return step.*count;
        if (step.level > number) {
            // Here number lies before the first step, as below still points at that same step. Its
            // count is held, and the division by a zero gap is avoided.
            if (step.level == below->level) return step.*count;
            const double a = below->*count, b = step.*count;
            // Rounds to the nearest whole count, halves upwards. With 4 at level 1 and 9 at level
            // 11, level 6 gives 4 + 5 * 5 / 10 = 6.5, which becomes 7.
            return static_cast<int>(std::floor(a + (b - a) * (number - below->level) / (step.level - below->level) + 0.5));
        }
        below = &step;
    }
    return below->*count;
}

// The pointer leads into this object's authored vector, so it lasts only as long as that vector is
// unchanged. Null tells LevelKit to generate the level.
const KitRules::Authored* KitRules::AuthoredLevel(int number) const {
    for (const Authored& a : authored)
        if (a.number == number) return &a;
    return nullptr;
}

}  // namespace footfall_content
