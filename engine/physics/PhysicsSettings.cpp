/*
 * Loads, checks and answers for the physics settings: gravity, the trigger default, layer names,
 * the collision matrix and tags. Load reads the file and hands its text to Parse, which starts
 * from the constructor's defaults and overrides what the document mentions. The first bad value
 * throws a SettingsError that names its place, so a caller never gets half-read settings. Names
 * live in an array indexed by layer, and collisions in one 32-bit mask per layer, kept symmetric
 * by SetLayersCollide.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/data/JsonReader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine::physics {
namespace {

using data::JsonNode;

std::string EmptyName() { return {}; }

// The file and the value's JSON pointer, line and column, as every content error names them.
[[noreturn]] void Fail(std::string_view source, const JsonNode& at, const std::string& what) {
    // The document root has an empty pointer, shown as "/" so that the message still names a
    // place.
    const std::string pointer = at.Pointer();
    throw SettingsError(data::Problem{std::string(source), pointer.empty() ? "/" : pointer, what, at.Line(), at.Column()});
}

// Accepts a name or an index. Names are looked up in the settings being built, so the layer names
// must already be in place. An index may point at a layer without a name.
int LayerIndex(const PhysicsSettings& s, const JsonNode& value, std::string_view source) {
    if (value.IsString()) {
        const int layer = s.NameToLayer(value.String());
        if (layer < 0) Fail(source, value, "unknown layer \"" + value.String() + "\"");
        return layer;
    }
    if (value.IsInteger()) {
        if (value.Integer() < 0 || value.Integer() >= kLayerCount) Fail(source, value, "layer index must be 0..31");
        return static_cast<int>(value.Integer());
    }
    Fail(source, value, "expected a layer name or index");
}

}  // namespace

SettingsError::SettingsError(data::Problem problem) : data::ContentError(std::move(problem)) {}
// For failures with no place in a document, such as a file that cannot be opened; source and
// pointer stay empty.
SettingsError::SettingsError(const std::string& whole) : data::ContentError(data::Problem{{}, {}, whole}) {}

PhysicsSettings::PhysicsSettings() {
    // Index 3 and those from 6 up stay unnamed.
    layerNames[0] = "Default";
    layerNames[1] = "TransparentFX";
    layerNames[2] = "Ignore Raycast";
    layerNames[4] = "Water";
    layerNames[5] = "UI";
    // All bits set: every layer starts out colliding with every other and with itself.
    collisionMasks.fill(0xffffffffu);
}

PhysicsSettings PhysicsSettings::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SettingsError(file.string() + ": cannot be opened");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

data::JsonNode PhysicsSettings::ReadDocument(std::string_view text, std::string_view source) {
    try {
        return data::JsonReader::Parse(text, std::string(source));
    } catch (const data::ContentError& e) {
        // Rethrown as SettingsError so callers have one type to catch; only the first problem is
        // carried over.
        throw SettingsError(e.Problems().front());
    }
}

PhysicsSettings PhysicsSettings::Parse(std::string_view text, std::string_view source) {
    const JsonNode doc = ReadDocument(text, source);
    if (!doc.IsObject()) Fail(source, doc, "expected an object");

    PhysicsSettings s;
    // Any other key is an error, so a misspelt setting is reported instead of being silently
    // ignored. "navigation" is allowed through, though this function does not read it.
    static const char* const kKnown[] = {"gravity", "queriesHitTriggers", "layers", "ignoreCollisions", "tags", "navigation"};
    for (std::size_t i = 0; i < doc.Size(); ++i)
        if (std::find_if(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return doc.KeyAt(i) == k; }) == std::end(kKnown))
            Fail(source, doc[i], "unknown setting");

    if (const JsonNode* g = doc.Find("gravity")) {
        if (!g->IsArray() || g->Size() != 3) Fail(source, *g, "expected an array of three numbers");
        for (std::size_t i = 0; i < 3; ++i) {
            const JsonNode& v = (*g)[i];
            if (!v.IsNumber()) Fail(source, v, "expected a number");
            // Beyond this the solver explodes; a typo, not a world.
            if (!(v.Number() >= -1000.0 && v.Number() <= 1000.0)) Fail(source, v, "expected -1000 to 1000 m/s²");
            // The range test above is written as a negation so that NaN, which fails both
            // comparisons, is refused as well.
            s.gravity[static_cast<int>(i)] = static_cast<float>(v.Number());
        }
    }
    if (const JsonNode* q = doc.Find("queriesHitTriggers")) {
        if (!q->IsBool()) Fail(source, *q, "expected true or false");
        s.queriesHitTriggers = q->Bool();
    }
    if (const JsonNode* layers = doc.Find("layers")) {
        if (!layers->IsObject()) Fail(source, *layers, "expected an object of index: name");
        // A "layers" object replaces the default names instead of adding to them: {"8": "Player"}
        // leaves layer 8 as the only named one, and "Default" becomes unknown.
        s.layerNames.fill(EmptyName());
        for (std::size_t i = 0; i < layers->Size(); ++i) {
            const std::string& key = layers->KeyAt(i);
            const JsonNode& value = (*layers)[i];
            // Stays -1 unless the key is one or two digits. That limit keeps stoi at 99 or below,
            // so it cannot overflow; "32" converts and then fails the range check, as "-1" and "x"
            // do by leaving -1.
            int index = -1;
            if (!key.empty() && key.size() <= 2 && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
                index = std::stoi(key);
            if (index < 0 || index >= kLayerCount) Fail(source, value, "layer index must be 0..31");
            if (!value.IsString() || value.String().empty()) Fail(source, value, "expected a non-empty layer name");
            const std::string& name = value.String();
            // Names must be unique because NameToLayer returns the first match, and a second layer
            // of the same name could not be reached by it.
            for (int other = 0; other < kLayerCount; ++other)
                if (s.layerNames[static_cast<std::size_t>(other)] == name)
                    Fail(source, value, "layer name \"" + name + "\" is already layer " + std::to_string(other));
            s.layerNames[static_cast<std::size_t>(index)] = name;
        }
    }
    if (const JsonNode* pairs = doc.Find("ignoreCollisions")) {
        if (!pairs->IsArray()) Fail(source, *pairs, "expected an array of [layer, layer] pairs");
        for (const JsonNode& pair : pairs->Items()) {
            if (!pair.IsArray() || pair.Size() != 2) Fail(source, pair, "expected a pair [layer, layer]");
            // Runs after the layers block whatever the order of keys in the file, so pairs can use
            // names defined there. A pair may name one layer twice, which stops that layer
            // colliding with itself.
            s.SetLayersCollide(LayerIndex(s, pair[0], source), LayerIndex(s, pair[1], source), false);
        }
    }
    if (const JsonNode* tags = doc.Find("tags")) {
        if (!tags->IsArray()) Fail(source, *tags, "expected an array of strings");
        for (const JsonNode& tag : tags->Items()) {
            if (!tag.IsString() || tag.String().empty()) Fail(source, tag, "expected a non-empty string");
            if (std::find(s.tags.begin(), s.tags.end(), tag.String()) != s.tags.end())
                Fail(source, tag, "duplicate tag \"" + tag.String() + "\"");
            s.tags.push_back(tag.String());
        }
    }
    return s;
}

int PhysicsSettings::NameToLayer(std::string_view name) const {
    // Unnamed slots hold empty strings, so without this an empty name would match the first of
    // them.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (layerNames[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

const std::string& PhysicsSettings::LayerToName(int layer) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string kNone;
    if (layer < 0 || layer >= kLayerCount) return kNone;
    return layerNames[static_cast<std::size_t>(layer)];
}

bool PhysicsSettings::IsTag(std::string_view tag) const {
    // "Untagged" is valid without being listed in the settings.
    return tag == "Untagged" || std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool PhysicsSettings::LayersCollide(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    // Reading a's row is enough, since SetLayersCollide writes both directions.
    return (collisionMasks[static_cast<std::size_t>(a)] >> b) & 1u;
}

void PhysicsSettings::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
    // Changes one bit of one row; it runs for both orders to keep the matrix symmetric. From the
    // defaults, turning off layers 4 and 5 clears bit 5 in row 4 (0xffffffdf) and bit 4 in row 5
    // (0xffffffef).
    auto set = [&](int x, int y) {
        auto& m = collisionMasks[static_cast<std::size_t>(x)];
        m = collide ? (m | (1u << y)) : (m & ~(1u << y));
    };
    set(a, b);
    set(b, a);
}

}  // namespace engine::physics
