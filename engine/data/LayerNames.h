#pragma once
// Names of the 32 physics layers, as content spells them in layer masks and object layers.
// content/settings/physics.json supplies them when present, either as
//   {"layers": {"0": "Default", "4": "Water", ...}}   or   {"layers": ["Default", "TransparentFX", ...]}
// (other keys of that file belong to physics); otherwise the built-in table holds
// 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
// The same file's "tags" list, when present, is the set of tags objects may carry (besides
// "Untagged"); without it any tag is accepted.
#include "engine/data/JsonNode.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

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

    bool KnowsTag(std::string_view tag) const;

private:
    std::array<std::string, 32> _names;
    bool _haveTags = false;
    std::vector<std::string> _tags;
};

}  // namespace engine::data
