#pragma once
// Names of the 32 physics layers, as content spells them in layer masks and object layers.
// content/settings/physics.json supplies them when present, either as
//   {"layers": {"0": "Default", "4": "Water", ...}}   or   {"layers": ["Default", "TransparentFX", ...]}
// (other keys of that file belong to physics); otherwise the built-in table holds
// 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
#include "engine/data/JsonNode.h"

#include <array>
#include <string>
#include <string_view>

namespace engine::data {

class ReadContext;

class LayerNames {
public:
    LayerNames();  // the built-in table

    // Replaces the table with the "layers" member of a physics settings document; throws
    // ContentError through ctx on a malformed table. A document without "layers" keeps the defaults.
    void Load(const JsonNode& settings, ReadContext& ctx);

    // -1 for a name no layer has.
    int IndexOf(std::string_view name) const;
    const std::string& NameOf(int layer) const;

private:
    std::array<std::string, 32> _names;
};

}  // namespace engine::data
