#include "engine/nav/NavMeshSettings.h"

#include "engine/physics/PhysicsSettings.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace engine::nav {
namespace {

using nlohmann::json;
using physics::SettingsError;

[[noreturn]] void Fail(std::string_view source, const std::string& pointer, const std::string& what) {
    throw SettingsError(std::string(source) + ": " + pointer + ": " + what);
}

float Positive(const json& v, std::string_view source, const std::string& at, bool allowZero = false) {
    if (!v.is_number()) Fail(source, at, "expected a number");
    const float f = v.get<float>();
    if (f < 0.0f || (!allowZero && f == 0.0f)) Fail(source, at, allowZero ? "must not be negative" : "must be positive");
    return f;
}

}  // namespace

NavMeshSettings NavMeshSettings::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SettingsError(file.string() + ": cannot be opened");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

NavMeshSettings NavMeshSettings::Parse(std::string_view text, std::string_view source) {
    // The whole file first: it checks the JSON and gives the layer names.
    const physics::PhysicsSettings physicsSettings = physics::PhysicsSettings::Parse(text, source);
    const json doc = json::parse(text.begin(), text.end());
    NavMeshSettings s;
    if (!doc.contains("navigation")) return s;
    const json& nav = doc["navigation"];
    if (!nav.is_object()) Fail(source, "/navigation", "expected an object");

    struct Field {
        const char* key;
        float NavMeshSettings::*member;
        bool allowZero;
    };
    static const Field kFields[] = {
        {"agentRadius", &NavMeshSettings::agentRadius, true},
        {"agentHeight", &NavMeshSettings::agentHeight, false},
        {"agentClimb", &NavMeshSettings::agentClimb, true},
        {"agentSlope", &NavMeshSettings::agentSlope, true},
        {"cellSize", &NavMeshSettings::cellSize, false},
        {"cellHeight", &NavMeshSettings::cellHeight, false},
        {"regionMinSize", &NavMeshSettings::regionMinSize, true},
        {"regionMergeSize", &NavMeshSettings::regionMergeSize, true},
        {"edgeMaxLength", &NavMeshSettings::edgeMaxLength, true},
        {"edgeMaxError", &NavMeshSettings::edgeMaxError, false},
        {"detailSampleDistance", &NavMeshSettings::detailSampleDistance, true},
        {"detailSampleMaxError", &NavMeshSettings::detailSampleMaxError, true},
    };
    for (const auto& [key, value] : nav.items()) {
        const std::string at = "/navigation/" + key;
        bool known = false;
        for (const Field& f : kFields)
            if (key == f.key) {
                s.*(f.member) = Positive(value, source, at, f.allowZero);
                known = true;
            }
        if (known) continue;
        if (key == "sourceLayers") {
            if (!value.is_array()) Fail(source, at, "expected an array of layer names");
            s.sourceLayers = 0;
            for (std::size_t i = 0; i < value.size(); ++i) {
                const std::string item = at + "/" + std::to_string(i);
                if (!value[i].is_string()) Fail(source, item, "expected a layer name");
                const int layer = physicsSettings.NameToLayer(value[i].get<std::string>());
                if (layer < 0) Fail(source, item, "unknown layer \"" + value[i].get<std::string>() + "\"");
                s.sourceLayers |= 1u << layer;
            }
        } else if (key == "querySnap") {
            if (!value.is_array() || value.size() != 3) Fail(source, at, "expected an array of three numbers");
            for (std::size_t i = 0; i < 3; ++i)
                s.querySnap[static_cast<int>(i)] = Positive(value[i], source, at + "/" + std::to_string(i));
        } else if (key == "maxPathPolygons" || key == "maxCorners" || key == "maxSearchNodes") {
            if (!value.is_number_integer() || value.get<long long>() < 2 || value.get<long long>() > 65535)
                Fail(source, at, "expected a whole number from 2 to 65535");
            const int v = value.get<int>();
            (key == "maxPathPolygons" ? s.maxPathPolygons : key == "maxCorners" ? s.maxCorners : s.maxSearchNodes) = v;
        } else {
            Fail(source, at, "unknown navigation setting");
        }
    }
    if (s.agentSlope > 90.0f) Fail(source, "/navigation/agentSlope", "must be at most 90 degrees");
    return s;
}

}  // namespace engine::nav
