#pragma once
// Layer names and masks through the process-wide physics settings (Physics::Settings()).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine::physics {

class LayerMask {
public:
    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr std::uint32_t Of(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }
};

}  // namespace engine::physics
