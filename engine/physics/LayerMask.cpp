/*
 * Answers layer name lookups from the process-wide settings, so results follow the settings in
 * force at the call.
 */
#include "engine/physics/LayerMask.h"

#include "engine/physics/Physics.h"

namespace engine::physics {

int LayerMask::NameToLayer(std::string_view name) { return Physics::Settings().NameToLayer(name); }

const std::string& LayerMask::LayerToName(int layer) { return Physics::Settings().LayerToName(layer); }

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    // With the default names, "Default" (0) and "Water" (4) give 1 | 16 = 17.
    for (std::string_view n : names) mask |= Of(NameToLayer(n));
    return mask;
}

}  // namespace engine::physics
