#pragma once
// Triangles in, Detour navigation mesh data out: the Recast pipeline (rasterise, filter, erode,
// regions, contours, polygons, detail) for one tile covering the whole level. Internal.
#include "engine/nav/NavMeshSettings.h"
#include "engine/nav/NavStatus.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <span>

namespace engine::nav::internal {

class RecastBuilder {
public:
    explicit RecastBuilder(const NavMeshSettings& settings) : _settings(settings) {}
    // On success *data (from dtAlloc, owned by the caller) and *size hold the mesh.
    NavStatus Build(std::span<const glm::vec3> vertices, std::span<const std::uint32_t> indices, unsigned char** data,
                    int* size) const;

private:
    const NavMeshSettings& _settings;
};

}  // namespace engine::nav::internal
