#pragma once
// The benchmark level, generated in code: a grid of rooms with floors, walls and doorways, all
// boxes, and the random choices the scenarios make (spawn points, targets, bullet directions),
// so the engine run and the direct run do the same work.
#include <glm/vec3.hpp>

#include <random>
#include <vector>

namespace bench_physics {

struct LevelBox {
    glm::vec3 centre;
    glm::vec3 size;
};

struct BenchLevel {
    std::vector<LevelBox> boxes;
    std::vector<glm::vec3> roomCentres;  // on the floor
    glm::vec3 lookTarget{0.0f};          // what every enemy's line of sight aims at
    float roomSize = 12.0f;
};

// cols × rows rooms of 12 m, walls 3.5 m high, doorways 1.4 × 2.4 m between neighbours.
BenchLevel MakeLevel(int cols = 6, int rows = 5);

// Triangles of every box, for building the navigation mesh directly.
void LevelTriangles(const BenchLevel& level, std::vector<glm::vec3>& vertices, std::vector<std::uint32_t>& indices);

struct ScenarioSize {
    int enemies;
    int bullets;
};

inline constexpr ScenarioSize kS1{10, 50};
inline constexpr ScenarioSize kS2{200, 500};
inline constexpr float kStep = 0.02f;
inline constexpr float kBulletSpeed = 40.0f;
inline constexpr float kEnemySpeed = 3.0f;

// The shared stream of random choices.
class Choices {
public:
    explicit Choices(unsigned seed) : _rng(seed) {}
    glm::vec3 SpawnPoint(const BenchLevel& level);
    glm::vec3 Target(const BenchLevel& level);
    glm::vec3 HorizontalDirection();
    int Index(int count);

private:
    std::mt19937 _rng;
};

}  // namespace bench_physics
