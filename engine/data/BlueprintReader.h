#pragma once
// Turns the JSON of a template or a scene into a Blueprint, in two passes: first the object tree
// (own objects, nested templates flattened in with their overrides of names, flags and poses),
// then every component value, so references may point anywhere in the tree.
//
// An object entry: {"name", "id", "active", "layer" (name or 0..31), "tag", "position",
// "rotation" (Euler degrees), "scale", "components": [{"$type": "Entity", "$enabled": true,
// field: value...}], "children": [entries]}.
// A nested template entry: {"template": "templates/x.json", the root keys above to override,
// "components" and "children" to add to its root, "overrides": [{"object": path inside it,
// the object keys to override, "components": [{"$type", "$index" (which one of that type),
// field: value...}]}]}.
// A scene: {"roots": [entries]}.
//
// Problems are collected in the context (one per bad key or field) rather than stopping at the
// first; the caller refuses the file if there is any.
#include "engine/data/Blueprint.h"
#include "engine/data/JsonNode.h"
#include "engine/data/ReadContext.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace engine::data {

class BlueprintReader final : public RefResolver {
public:
    BlueprintReader(ReadContext& ctx, Blueprint& out) : _ctx(ctx), _out(out) {}

    void ReadTemplate(const JsonNode& root, const std::string& defaultName);
    void ReadScene(const JsonNode& doc);

    int FindObject(const JsonNode& at, std::string_view path, ReadContext& ctx) override;
    std::size_t ComponentCount(int object) const override;
    const ComponentType* ComponentAt(int object, std::size_t index) const override;
    std::string ObjectName(int object) const override;

private:
    struct PendingComponent {
        int object;
        std::size_t component;
        const JsonNode* node;
        bool override;  // values replace those of a nested template
    };

    void ReadEntry(const JsonNode& n, int parent, const std::string& defaultName);
    int ReadObjectEntry(const JsonNode& n, int parent, const std::string& defaultName);
    int ReadNestedEntry(const JsonNode& n, int parent);
    // An object key shared by entries and overrides; false when key is not one of them.
    bool ReadObjectKey(const std::string& key, const JsonNode& value, int object);
    void ReadComponentHeaders(const JsonNode& list, int object);
    void ReadOverride(const JsonNode& n, int nestedRoot);
    void ReadComponentValues(const PendingComponent& p);
    int FindFrom(const JsonNode& at, int start, std::string_view path, ReadContext& ctx);
    // Runs f, collecting a ContentError as a problem of this file instead of stopping.
    template <class F>
    void Collecting(F&& f);

    ReadContext& _ctx;
    Blueprint& _out;
    bool _scene = false;
    std::unordered_map<std::string, int> _ids;
    std::vector<PendingComponent> _pending;
};

}  // namespace engine::data
