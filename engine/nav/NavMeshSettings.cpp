/*
 * Turns the navigation section of a physics settings text into a NavMeshSettings value, or throws
 * SettingsError. Load reads the file as bytes and hands the text to Parse, which starts from the
 * defaults and overwrites a field for each key it finds. The text is parsed twice: as full physics
 * settings, and as a raw JSON tree whose nodes carry the position that Fail reports. Settings are
 * returned only once the whole section has passed, so a caller never gets half-read ones.
 */
#include "engine/nav/NavMeshSettings.h"

#include "engine/physics/PhysicsSettings.h"

#include <fstream>
#include <sstream>
#include <string>

namespace engine::nav {
namespace {

using data::JsonNode;
using physics::SettingsError;

// Pointer, line and column come from the node passed in, so pass the offending value itself, not
// its parent.
[[noreturn]] void Fail(std::string_view source, const JsonNode& at, const std::string& what) {
    throw SettingsError(data::Problem{std::string(source), at.Pointer(), what, at.Line(), at.Column()});
}

// Narrows to float before testing, so a positive number too small for a float, such as 1e-60,
// counts as zero and is refused unless allowZero is set.
float Positive(const JsonNode& v, std::string_view source, bool allowZero = false) {
    if (!v.IsNumber()) Fail(source, v, "expected a number");
    const float f = static_cast<float>(v.Number());
    if (f < 0.0f || (!allowZero && f == 0.0f)) Fail(source, v, allowZero ? "must not be negative" : "must be positive");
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
    const JsonNode doc = physics::PhysicsSettings::ReadDocument(text, source);
    NavMeshSettings s;
    const JsonNode* navigation = doc.Find("navigation");
    // A text without the section is valid and gives the defaults, though it must still pass as
    // physics settings.
    if (!navigation) return s;
    const JsonNode& nav = *navigation;
    if (!nav.IsObject()) Fail(source, nav, "expected an object");

    struct Field {
        const char* key;
        float NavMeshSettings::*member;
        bool allowZero;
    };
    // A new float setting needs a row here and no other parsing code: the member pointer says
    // where the value goes. allowZero is false for cellSize and cellHeight because the build
    // divides by them.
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
    for (std::size_t k = 0; k < nav.Size(); ++k) {
        const std::string& key = nav.KeyAt(k);
        const JsonNode& value = nav[k];
        bool known = false;
        for (const Field& f : kFields)
            if (key == f.key) {
                s.*(f.member) = Positive(value, source, f.allowZero);
                known = true;
            }
        if (known) continue;
        if (key == "sourceLayers") {
            if (!value.IsArray()) Fail(source, value, "expected an array of layer names");
            s.sourceLayers = 0;
            for (const JsonNode& item : value.Items()) {
                if (!item.IsString()) Fail(source, item, "expected a layer name");
                const int layer = physicsSettings.NameToLayer(item.String());
                if (layer < 0) Fail(source, item, "unknown layer \"" + item.String() + "\"");
                // Layer numbers become bits: layers 0 and 3 give 1 | 8 = 9, and a name listed
                // twice changes nothing.
                s.sourceLayers |= 1u << layer;
            }
        } else if (key == "querySnap") {
            if (!value.IsArray() || value.Size() != 3) Fail(source, value, "expected an array of three numbers");
            for (std::size_t i = 0; i < 3; ++i) s.querySnap[static_cast<int>(i)] = Positive(value[i], source);
        } else if (key == "maxPathPolygons" || key == "maxCorners" || key == "maxSearchNodes") {
            // Type and range are tested before the cast to int, so the cast cannot lose anything.
            if (!value.IsInteger() || value.Integer() < 2 || value.Integer() > 65535)
                Fail(source, value, "expected a whole number from 2 to 65535");
            const int v = static_cast<int>(value.Integer());
            (key == "maxPathPolygons" ? s.maxPathPolygons : key == "maxCorners" ? s.maxCorners : s.maxSearchNodes) = v;
        } else {
            Fail(source, value, "unknown navigation setting");
        }
    }
    // The default of 45 passes, so a slope above 90 came from the text; its node is looked up
    // again to report the position.
    if (s.agentSlope > 90.0f)
        if (const JsonNode* slope = nav.Find("agentSlope")) Fail(source, *slope, "must be at most 90 degrees");
    return s;
}

}  // namespace engine::nav
