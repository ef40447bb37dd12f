/*
 * Maps layer names to indices 0..31 and back, and says which tags are allowed. The constructor
 * fills a built-in table, which Load replaces when the settings have a "layers" member. Unnamed
 * layers are held as empty strings, so lookups treat an empty name as no name.
 */
#include "engine/data/LayerNames.h"

#include "engine/data/ReadContext.h"

#include <cstdlib>

namespace engine::data {

LayerNames::LayerNames() {
    _names[0] = "Default";
    _names[1] = "TransparentFX";
    _names[2] = "Ignore Raycast";
    _names[4] = "Water";
    _names[5] = "UI";
}

void LayerNames::Load(const JsonNode& settings, ReadContext& ctx) {
    ctx.Expect(settings, JsonNode::Kind::Object, "an object");
    if (const JsonNode* tags = settings.Find("tags")) {
        ctx.Expect(*tags, JsonNode::Kind::Array, "an array of tags");
        std::vector<std::string> list;
        for (std::size_t i = 0; i < tags->Size(); ++i) {
            ctx.Expect((*tags)[i], JsonNode::Kind::String, "a tag");
            list.push_back((*tags)[i].String());
        }
        _tags = std::move(list);
        _haveTags = true;
    }
    const JsonNode* layers = settings.Find("layers");
    if (!layers) return;
    // Names gather in a fresh table that takes over at the end, so built-in names missing from the
    // file are gone and a failure leaves the old table as it was.
    std::array<std::string, 32> names;
    auto set = [&](const JsonNode& at, int index, const JsonNode& name) {
        if (!name.IsString()) ctx.Fail(name, "expected a layer name");
        // An empty name leaves the layer unnamed, and must return before the duplicate check,
        // since unused slots are empty too.
        if (name.String().empty()) return;
        for (int i = 0; i < 32; ++i)
            if (names[static_cast<std::size_t>(i)] == name.String()) ctx.Fail(name, "layer name '" + name.String() + "' is used twice");
        if (index < 0 || index > 31) ctx.Fail(at, "layer index must be 0..31");
        names[static_cast<std::size_t>(index)] = name.String();
    };
    if (layers->IsArray()) {
        if (layers->Size() > 32) ctx.Fail(*layers, "at most 32 layers");
        for (std::size_t i = 0; i < layers->Size(); ++i) set((*layers)[i], static_cast<int>(i), (*layers)[i]);
    } else if (layers->IsObject()) {
        for (std::size_t i = 0; i < layers->Size(); ++i) {
            const std::string& key = layers->KeyAt(i);
            char* end = nullptr;
            // The range is checked on the long before it is narrowed: "40" is passed to set as -1
            // and refused there, and "4x" fails because parsing stops at the x.
            const long index = std::strtol(key.c_str(), &end, 10);
            if (key.empty() || *end != '\0') ctx.Fail((*layers)[i], "layer key '" + key + "' is not a number");
            set((*layers)[i], index < 0 || index > 31 ? -1 : static_cast<int>(index), (*layers)[i]);
        }
    } else {
        ctx.Fail(*layers, "expected a list of layer names or {\"index\": name}");
    }
    _names = std::move(names);
}

int LayerNames::IndexOf(std::string_view name) const {
    // Without this, "" would match the first unnamed slot, which is 3 in the built-in table.
    if (name.empty()) return -1;
    for (std::size_t i = 0; i < _names.size(); ++i)
        if (_names[i] == name) return static_cast<int>(i);
    return -1;
}

bool LayerNames::KnowsTag(std::string_view tag) const {
    if (!_haveTags || tag == "Untagged") return true;
    for (const std::string& t : _tags)
        if (t == tag) return true;
    return false;
}

const std::string& LayerNames::NameOf(int layer) const {
    static const std::string none;
    return layer >= 0 && layer < 32 ? _names[static_cast<std::size_t>(layer)] : none;
}

}  // namespace engine::data
