/*
 * Generates a grid of rooms made of boxes and draws the random choices made on it. MakeLevel lays
 * the floors, then the walls, then picks the look target; LevelTriangles turns the same boxes into
 * triangle lists. The draws share one generator, so results for a seed depend on the order and
 * number of calls.
 */
#include "bench/physics/BenchLevel.h"

#include "engine/physics/WorldShape.h"

#include <cmath>

namespace bench_physics {

BenchLevel MakeLevel(int cols, int rows) {
    BenchLevel level;
    const float room = level.roomSize, height = 3.5f, thick = 0.3f, door = 1.4f, doorHeight = 2.4f;
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < rows; ++j) {
            const glm::vec3 c((static_cast<float>(i) + 0.5f) * room, 0.0f, (static_cast<float>(j) + 0.5f) * room);
            // Centres are stored column by column, so room (i, j) sits at i * rows + j. The floor
            // box is 0.5 thick and centred 0.25 down, which puts its top at y = 0.
            level.roomCentres.push_back(c);
            level.boxes.push_back({c - glm::vec3(0, 0.25f, 0), {room, 0.5f, room}});
        }
    // A wall segment of one room's length; inner ones get a doorway in the middle.
    auto wall = [&](const glm::vec3& mid, bool alongX, bool doorway) {
        auto box = [&](float offset, float length, float bottom, float top) {
            glm::vec3 centre = mid + (alongX ? glm::vec3(offset, 0, 0) : glm::vec3(0, 0, offset));
            centre.y = (bottom + top) * 0.5f;
            const glm::vec3 size = alongX ? glm::vec3(length, top - bottom, thick) : glm::vec3(thick, top - bottom, length);
            level.boxes.push_back({centre, size});
        };
        if (!doorway) {
            box(0.0f, room, 0.0f, height);
            return;
        }
        // For a 12 m room each side piece is (12 - 1.4) / 2 = 5.3 long and centred 3.35 from the
        // middle, covering 0.7 to 6.0. The third box closes the wall above the door, from 2.4 to
        // 3.5.
        const float side = (room - door) * 0.5f;
        box(-(door + side) * 0.5f, side, 0.0f, height);
        box((door + side) * 0.5f, side, 0.0f, height);
        box(0.0f, door, doorHeight, height);
    };
    // Walls stand on grid lines, so neighbours share one; the first and last lines are the solid
    // outer walls.
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i < cols; ++i)
            wall({(static_cast<float>(i) + 0.5f) * room, 0, static_cast<float>(j) * room}, true, j > 0 && j < rows);
    for (int i = 0; i <= cols; ++i)
        for (int j = 0; j < rows; ++j)
            wall({static_cast<float>(i) * room, 0, (static_cast<float>(j) + 0.5f) * room}, false, i > 0 && i < cols);
    // Index rows + 1 is room (1, 1), at (18, 1, 18) by default; this needs at least two columns
    // and two rows.
    level.lookTarget = level.roomCentres[static_cast<std::size_t>(rows + 1)] + glm::vec3(0, 1.0f, 0);
    return level;
}

void LevelTriangles(const BenchLevel& level, std::vector<glm::vec3>& vertices, std::vector<std::uint32_t>& indices) {
    for (const LevelBox& b : level.boxes) {
        engine::physics::WorldShape s;
        s.kind = engine::physics::ShapeKind::Box;
        s.position = b.centre;
        s.halfExtents = b.size * 0.5f;
        engine::physics::AppendTriangles(s, vertices, indices);
    }
}

glm::vec3 Choices::SpawnPoint(const BenchLevel& level) {
    // Offsets of up to 4 m in a 12 m room keep spawns 2 m or more from the wall lines.
    std::uniform_real_distribution<float> off(-4.0f, 4.0f);
    const glm::vec3 c = level.roomCentres[static_cast<std::size_t>(Index(static_cast<int>(level.roomCentres.size())))];
    return c + glm::vec3(off(_rng), 0.0f, off(_rng));
}

glm::vec3 Choices::Target(const BenchLevel& level) {
    return level.roomCentres[static_cast<std::size_t>(Index(static_cast<int>(level.roomCentres.size())))];
}

glm::vec3 Choices::HorizontalDirection() {
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    const float a = angle(_rng);
    return glm::vec3(std::cos(a), 0.0f, std::sin(a));
}

// Both bounds are inclusive, hence count - 1; count must be at least 1.
int Choices::Index(int count) { return std::uniform_int_distribution<int>(0, count - 1)(_rng); }

}  // namespace bench_physics
