#pragma once
// The level check (footfall-content levels check): builds each level of the level list with its
// navigation mesh, as the game does, and reports what would keep a player from finishing it: a
// finish that cannot be reached from the start point, a door on the way that the weakest foot
// cannot break, an enemy standing off the mesh, a patrol point its enemy cannot reach, and a
// time limit shorter than the walk from the start to the finish. Each problem names its level
// and object.
#include <filesystem>
#include <string>
#include <vector>

namespace footfall_content {

// Throws std::runtime_error when the content itself cannot be loaded. `checked` is set to the
// number of levels in the level list.
std::vector<std::string> CheckLevels(const std::filesystem::path& content, int& checked);

}  // namespace footfall_content
