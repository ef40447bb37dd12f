// Fuzz target over the baked navigation mesh reader: the input is a baked file. Inputs whose
// header's reserved word is 0 (as every real file's is) get their checksum made right first, so
// that mutations reach the tile's own checks instead of stopping at the checksum, as a hand edit
// would. A mesh that is taken is walked: its outline drawn, points snapped and paths found
// between its corners. A crash, a leak or a sanitizer report is a finding.
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "tests/support/BakedNavMesh.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.size() >= test::kBakedHeaderSize && bytes.compare(12, 4, std::string(4, '\0')) == 0) test::Reseal(bytes);
    engine::World world;
    engine::nav::NavMesh mesh(world);
    if (!mesh.LoadBaked(bytes, "fuzz input")) return 0;
    (void)mesh.PolygonCount();
    std::array<engine::physics::DebugLine, 64> lines;
    const std::size_t drawn = mesh.DebugLines(lines);
    engine::nav::NavMeshPath path;
    for (std::size_t i = 0; i + 1 < drawn; i += 3) {
        glm::vec3 onMesh;
        mesh.FindNearest(lines[i].a, onMesh);
        mesh.CalculatePath(lines[i].a, lines[drawn - 1 - i].b, path);
    }
    return 0;
}
