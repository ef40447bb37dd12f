#pragma once
// Whether bytes are one Detour tile that dtNavMesh can take whole: Detour trusts every count,
// offset and index of a tile and reads (and writes) wherever they point, so a baked file is
// checked here before Detour sees it. Internal.
#include <cstddef>
#include <span>
#include <string>

namespace engine::nav::internal {

// "" when the tile's header, its sections and every index in them fit the data and Detour's
// limits; otherwise what does not, as "its tile claims 200000 polygons, ...".
std::string CheckTile(std::span<const unsigned char> data);

}  // namespace engine::nav::internal
