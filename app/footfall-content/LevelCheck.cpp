/*
 * Plays the part of the game far enough to judge its levels without a player. CheckLevels starts a
 * world with a game host, runs the start-up scene until the level list and the feet are there, and
 * works out the weakest kick and the walking speed once. CheckLevel then takes the levels one at a
 * time through the same world: instantiate, run a frame, build the navigation mesh, search for the
 * start, finish, doors and enemies, and destroy the level again. The searches cover the whole
 * world, so a level must be gone before the next is made. Findings are gathered as text and the
 * check carries on; exceptions are kept for start-up failures.
 */
#include "app/footfall-content/LevelCheck.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CharacterBrain.h"
#include "game/GameHost.h"
#include "game/ai/PatrolState.h"
#include "game/combat/Door.h"
#include "game/combat/Entity.h"
#include "game/core/Bootstraper.h"
#include "game/feet/FootManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/StartPoint.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>

namespace footfall_content {
namespace {

constexpr int kMaxKicks = 3;          // a door the weakest foot needs more kicks for blocks the way
constexpr float kOnMesh = 0.3f;       // metres an enemy may stand beside the mesh
constexpr float kReached = 0.6f;      // a path ending this near its goal reaches it
constexpr float kOnTheWay = 1.0f;     // a door this near the path stands in the way

// Height is left out, so a goal whose origin sits above or below the mesh still counts as reached.
float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// Horizontal distance from p to the segment a–b.
float ToSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec2 q(p.x, p.z), s(a.x, a.z), e(b.x, b.z);
    const glm::vec2 d = e - s;
    const float len2 = glm::dot(d, d);
    // Clamping keeps the nearest point on the segment: with a (0, 0), b (4, 0) and p (6, 1), t is
    // 1.5, held to 1, and the distance is measured from b, about 2.24. Two equal corners have no
    // direction, so t stays 0 and the distance is to a.
    const float t = len2 > 0.0f ? std::clamp(glm::dot(q - s, d) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(q - (s + t * d));
}

// The topmost ancestor is left out, since the message already names the level: a wall in a room
// reads "Room/Wall", without the level's root in front.
std::string Path(const engine::Object& o) {
    std::string path = o.Name();
    for (const engine::Transform* t = o.GetTransform().Parent(); t && t->Parent(); t = t->Parent())
        path = t->GetObject().Name() + "/" + path;
    return path;
}

std::string At(const glm::vec3& p) { return fmt::format("({:.1f}, {:.1f}, {:.1f})", p.x, p.y, p.z); }

// The player's walking speed as its template authors it.
float WalkSpeed(game::GameHost& host) {
    // Starts from the engine's default, because a template lists only the values it sets; if it
    // sets no speed, the default is what the player walks at.
    float speed = engine::physics::CharacterBrain().speed;
    const auto player = host.Assets().LoadTemplate("templates/player.json");
    for (const auto& object : player->GetBlueprint().objects)
        for (const auto& component : object.components) {
            if (component.type->Name() != "CharacterBrain") continue;
            const auto* field = component.type->Fields().Find("speed");
            for (const auto& value : component.values)
                if (value.field == field) speed = *static_cast<const float*>(value.value.get());
        }
    return speed;
}

// Appends to problems and goes on where it can. A missing template or navigation mesh ends the
// level early, since the later checks need both.
void CheckLevel(engine::World& world, game::GameHost& host, const game::flow::LevelInfo& level, float speed, float weakest,
                std::vector<std::string>& problems) {
    auto problem = [&](const std::string& what) { problems.push_back(fmt::format("level {}: {}", level.Number, what)); };
    if (!level.LevelTemplate) {
        problem("no level template");
        return;
    }
    // From here on, each way out has to destroy root, or the next level's searches would find this
    // one's start, finish, doors and enemies.
    engine::Object* root = level.LevelTemplate->Instantiate(world);
    world.Frame(0.0f);  // first-frame hooks: the rooms tag their floors
    engine::nav::NavMesh& nav = host.Navigation();
    // The game would refuse a baked mesh that Detour cannot take and build one; the check goes
    // on with the built mesh either way. (A stale one is what levels build --check names.)
    const std::filesystem::path baked = nav.BakedFolder() / game::flow::LevelInfo::NavMeshPath(level.LevelTemplate->Path());
    // The error_code form of exists does not throw: a path that cannot be examined simply counts
    // as having no baked mesh.
    if (std::error_code ec; !nav.BakedFolder().empty() && std::filesystem::exists(baked, ec))
        if (const engine::nav::NavStatus taken = engine::nav::NavMesh::Check(baked); !taken)
            problem("baked navigation mesh refused: " + taken.message + "; the game builds one instead");
    const engine::nav::NavStatus built = nav.Build();
    if (!built.ok) {
        problem("no navigation mesh: " + built.message);
        world.DestroyImmediate(root);
        return;
    }
    const auto* start = world.FindObjectOfType<game::player::StartPoint>();
    engine::Object* finish = world.FindWithTag("Finish");
    engine::nav::NavMeshPath path;
    if (!start) problem("no start point");
    if (!finish) problem("no finish (an object tagged \"Finish\")");
    if (start && finish) {
        const glm::vec3 from = start->Position(), to = finish->GetTransform().Position();
        const bool found = nav.CalculatePath(from, to, path);
        const auto& corners = path.Corners();
        // A path can be found and still stop short of its goal, so its last corner is measured
        // against the finish as well.
        if (!found || corners.empty() || Flat(corners.back(), to) > kReached) {
            problem(fmt::format("the finish '{}' at {} cannot be reached from the start point '{}' at {}", Path(*finish), At(to),
                                Path(start->GetObject()), At(from)));
        } else {
            // Adds up the path's legs in three dimensions, so slopes count at their full length.
            float length = 0.0f;
            for (std::size_t i = 1; i < corners.size(); ++i) length += glm::length(corners[i] - corners[i - 1]);
            // A speed of zero makes the walk endless, and any finite GameTime is then reported. At
            // 3 m/s a 45 m path takes 15 s, so a limit of 12 s is a problem and 15 s is not.
            const float walk = speed > 0.0f ? length / speed : std::numeric_limits<float>::infinity();
            if (level.GameTime < walk)
                problem(fmt::format("GameTime {:g} s is shorter than the {:.1f} s walk ({:.1f} m at {:g} m/s) from the start to the finish '{}'",
                                    level.GameTime, walk, length, speed, Path(*finish)));
            // Doors are judged only once the finish is known to be reachable, because "on the way"
            // is measured against the corners of that path.
            std::vector<game::combat::Door*> doors;
            world.FindObjectsOfType(doors);
            for (const game::combat::Door* door : doors) {
                const glm::vec3 p = door->GetTransform().Position();
                bool onTheWay = false;
                // Looks at each leg of the path until one passes near the door's origin. The
                // distance is flat, so a door on another storey straight above the path would
                // count too.
                for (std::size_t i = 1; i < corners.size() && !onTheWay; ++i) onTheWay = ToSegment(p, corners[i - 1], corners[i]) < kOnTheWay;
                if (!onTheWay) continue;
                // Part of a kick is a whole kick: 100 health against 30 damage is 3.33, so 4, one
                // over the limit. -1 stands for a foot that does no damage.
                const int kicks = weakest > 0.0f ? static_cast<int>(std::ceil(door->Health() / weakest)) : -1;
                // Tested before the kicks, so a door without a body gets this one message whatever
                // its health.
                if (!door->Rigidbody)
                    problem(fmt::format("door '{}' on the way has no body to knock loose", Path(door->GetObject())));
                else if (kicks < 0 || kicks > kMaxKicks)
                    problem(fmt::format("door '{}' on the way needs {} kicks of the weakest foot (damage {:g}); at most {} are fair",
                                        Path(door->GetObject()), kicks < 0 ? std::string("endless") : std::to_string(kicks), weakest, kMaxKicks));
            }
        }
    }
    std::vector<game::combat::Entity*> entities;
    world.FindObjectsOfType(entities);
    for (const game::combat::Entity* enemy : entities) {
        const glm::vec3 p = enemy->Position();
        glm::vec3 onMesh;
        // FindNearest must come first, as it fills onMesh for the two tests after it. Beside the
        // flat limit, the enemy may stand at most half a metre above or below the mesh.
        if (!nav.FindNearest(p, onMesh) || Flat(onMesh, p) > kOnMesh || std::abs(onMesh.y - p.y) > 0.5f) {
            problem(fmt::format("enemy '{}' at {} stands off the navigation mesh", Path(enemy->GetObject()), At(p)));
            // An enemy off the mesh has no sound place to start a path from, so its patrol points
            // are skipped and it is reported once.
            continue;
        }
        const auto* patrol = enemy->GetObject().GetComponent<game::ai::PatrolState>();
        if (!patrol) continue;
        for (const auto& point : patrol->Points) {
            if (!point.Transform) continue;
            const glm::vec3 goal = point.Position();
            // Each point is tried from where the enemy stands, not from the point before it.
            const bool found = nav.CalculatePath(p, goal, path);
            if (!found || path.Corners().empty() || Flat(path.Corners().back(), goal) > kReached)
                problem(fmt::format("patrol point '{}' at {} cannot be reached by '{}'", Path(*point.Transform), At(goal),
                                    Path(enemy->GetObject())));
        }
    }
    world.DestroyImmediate(root);
    world.Frame(0.0f);
}

}  // namespace

// Problems come back in level order, with an empty list meaning nothing was found.
std::vector<std::string> CheckLevels(const std::filesystem::path& content, int& checked) {
    std::vector<std::string> problems;
    engine::World world;
    game::GameHost host(world, game::GameHostSettings{content});
    // The start-up scene's steps hand over the level list and the foot catalogue, as in the game.
    if (!world.Scenes().LoadScene(0)) throw std::runtime_error("the build list has no start-up scene");
    // Gives the start-up steps at most 120 frames of a sixtieth, two seconds of game time, and
    // stops as soon as they are done.
    for (int i = 0; i < 120 && !game::core::Bootstraper::IsInitialized(); ++i) world.Frame(1.0f / 60.0f);
    if (!game::core::Bootstraper::IsInitialized()) throw std::runtime_error("the start-up scene ran no start-up steps");
    float weakest = std::numeric_limits<float>::infinity();
    for (const auto& foot : game::feet::FootManager::Foots())
        if (foot) weakest = std::min(weakest, foot->DamageInfo.Damage);
    // Infinity is left over when there are no feet. Zero takes its place, so a door with a body
    // that stands on the way is reported as needing endless kicks.
    if (!std::isfinite(weakest)) weakest = 0.0f;
    const float speed = WalkSpeed(host);
    const auto& levels = game::flow::LevelManager::Levels();
    // Counts the list as it stands, including entries without a template, which CheckLevel
    // reports.
    checked = static_cast<int>(levels.size());
    if (levels.empty()) problems.push_back("the level list is empty");
    for (const auto& level : levels) CheckLevel(world, host, level, speed, weakest, problems);
    return problems;
}

}  // namespace footfall_content
