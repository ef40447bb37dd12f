#include "engine/physics/PhysicsSettings.h"

#include "engine/data/JsonPointer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace engine::physics {
namespace {

using nlohmann::json;

std::string EmptyName() { return {}; }

[[noreturn]] void Fail(std::string_view source, const std::string& pointer, const std::string& what) {
    throw SettingsError(std::string(source) + ": " + (pointer.empty() ? "/" : pointer) + ": " + what);
}

int LayerIndex(const PhysicsSettings& s, const json& value, std::string_view source, const std::string& at) {
    if (value.is_string()) {
        const int layer = s.NameToLayer(value.get<std::string>());
        if (layer < 0) Fail(source, at, "unknown layer \"" + value.get<std::string>() + "\"");
        return layer;
    }
    if (value.is_number_integer()) {
        const auto layer = value.get<long long>();
        if (layer < 0 || layer >= kLayerCount) Fail(source, at, "layer index must be 0..31");
        return static_cast<int>(layer);
    }
    Fail(source, at, "expected a layer name or index");
}

}  // namespace

PhysicsSettings::PhysicsSettings() {
    layerNames[0] = "Default";
    layerNames[1] = "TransparentFX";
    layerNames[2] = "Ignore Raycast";
    layerNames[4] = "Water";
    layerNames[5] = "UI";
    collisionMasks.fill(0xffffffffu);
}

PhysicsSettings PhysicsSettings::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SettingsError(file.string() + ": cannot be opened");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

PhysicsSettings PhysicsSettings::Parse(std::string_view text, std::string_view source) {
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // Report the place as a line and column of the file.
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        const auto colon = what.rfind(": ");
        throw SettingsError(std::string(source) + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
                            ": invalid JSON (" + (colon == std::string::npos ? what : what.substr(colon + 2)) + ")");
    }
    if (!doc.is_object()) Fail(source, "", "expected an object");

    PhysicsSettings s;
    static const std::set<std::string> kKnown = {"gravity", "queriesHitTriggers", "layers", "ignoreCollisions", "tags",
                                                 "navigation"};
    for (const auto& [key, value] : doc.items()) {
        (void)value;
        if (!kKnown.count(key)) Fail(source, "/" + data::PointerToken(key), "unknown setting");
    }

    if (doc.contains("gravity")) {
        const json& g = doc["gravity"];
        if (!g.is_array() || g.size() != 3) Fail(source, "/gravity", "expected an array of three numbers");
        for (std::size_t i = 0; i < 3; ++i) {
            if (!g[i].is_number()) Fail(source, "/gravity/" + std::to_string(i), "expected a number");
            // Beyond this the solver explodes; a typo, not a world.
            const double v = g[i].get<double>();
            if (!(v >= -1000.0 && v <= 1000.0)) Fail(source, "/gravity/" + std::to_string(i), "expected -1000 to 1000 m/s²");
            s.gravity[static_cast<int>(i)] = static_cast<float>(v);
        }
    }
    if (doc.contains("queriesHitTriggers")) {
        if (!doc["queriesHitTriggers"].is_boolean()) Fail(source, "/queriesHitTriggers", "expected true or false");
        s.queriesHitTriggers = doc["queriesHitTriggers"].get<bool>();
    }
    if (doc.contains("layers")) {
        const json& layers = doc["layers"];
        if (!layers.is_object()) Fail(source, "/layers", "expected an object of index: name");
        s.layerNames.fill(EmptyName());
        for (const auto& [key, value] : layers.items()) {
            const std::string at = "/layers/" + data::PointerToken(key);
            int index = -1;
            if (!key.empty() && key.size() <= 2 && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
                index = std::stoi(key);
            if (index < 0 || index >= kLayerCount) Fail(source, at, "layer index must be 0..31");
            if (!value.is_string() || value.get<std::string>().empty()) Fail(source, at, "expected a non-empty layer name");
            const std::string name = value.get<std::string>();
            for (int other = 0; other < kLayerCount; ++other)
                if (s.layerNames[static_cast<std::size_t>(other)] == name)
                    Fail(source, at, "layer name \"" + name + "\" is already layer " + std::to_string(other));
            s.layerNames[static_cast<std::size_t>(index)] = name;
        }
    }
    if (doc.contains("ignoreCollisions")) {
        const json& pairs = doc["ignoreCollisions"];
        if (!pairs.is_array()) Fail(source, "/ignoreCollisions", "expected an array of [layer, layer] pairs");
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const std::string at = "/ignoreCollisions/" + std::to_string(i);
            if (!pairs[i].is_array() || pairs[i].size() != 2) Fail(source, at, "expected a pair [layer, layer]");
            const int a = LayerIndex(s, pairs[i][0], source, at + "/0");
            const int b = LayerIndex(s, pairs[i][1], source, at + "/1");
            s.SetLayersCollide(a, b, false);
        }
    }
    if (doc.contains("tags")) {
        const json& tags = doc["tags"];
        if (!tags.is_array()) Fail(source, "/tags", "expected an array of strings");
        for (std::size_t i = 0; i < tags.size(); ++i) {
            const std::string at = "/tags/" + std::to_string(i);
            if (!tags[i].is_string() || tags[i].get<std::string>().empty()) Fail(source, at, "expected a non-empty string");
            const std::string tag = tags[i].get<std::string>();
            if (std::find(s.tags.begin(), s.tags.end(), tag) != s.tags.end()) Fail(source, at, "duplicate tag \"" + tag + "\"");
            s.tags.push_back(tag);
        }
    }
    return s;
}

int PhysicsSettings::NameToLayer(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (layerNames[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

const std::string& PhysicsSettings::LayerToName(int layer) const {
    static const std::string kNone;
    if (layer < 0 || layer >= kLayerCount) return kNone;
    return layerNames[static_cast<std::size_t>(layer)];
}

bool PhysicsSettings::IsTag(std::string_view tag) const {
    return tag == "Untagged" || std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool PhysicsSettings::LayersCollide(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (collisionMasks[static_cast<std::size_t>(a)] >> b) & 1u;
}

void PhysicsSettings::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
    auto set = [&](int x, int y) {
        auto& m = collisionMasks[static_cast<std::size_t>(x)];
        m = collide ? (m | (1u << y)) : (m & ~(1u << y));
    };
    set(a, b);
    set(b, a);
}

}  // namespace engine::physics
