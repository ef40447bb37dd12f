#pragma once
// What a value reader needs while it reads one content file: the file's name for messages, the
// layer names, the type registry, the asset cache (records and templates named by path), the
// objects of the template or scene being read (for references) and the list of references found
// so far in the current field, each with the steps that lead to it.
#include "engine/data/ContentError.h"
#include "engine/data/JsonNode.h"
#include "engine/data/TypeDesc.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine::data {

class Assets;
class ComponentType;
class LayerNames;
class Template;
class TypeRegistry;

// The objects a reference may name: the template or scene being read.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    // Index of the object at path; fails through ctx when there is none or it is ambiguous.
    virtual int FindObject(const JsonNode& at, std::string_view path, ReadContext& ctx) = 0;
    virtual std::size_t ComponentCount(int object) const = 0;
    virtual const ComponentType* ComponentAt(int object, std::size_t index) const = 0;
    virtual std::string ObjectName(int object) const = 0;
};

using ComponentTest = bool (*)(const Component*);

class ReadContext {
public:
    ReadContext(std::string file, const TypeRegistry& types, const LayerNames& layers, Assets* assets = nullptr,
                RefResolver* refs = nullptr);

    const std::string& File() const { return _file; }
    const TypeRegistry& Types() const { return _types; }
    const LayerNames& Layers() const { return _layers; }
    Assets* GetAssets() const { return _assets; }
    RefResolver* Refs() const { return _refs; }
    void SetRefs(RefResolver* refs) { _refs = refs; }

    [[noreturn]] void Fail(const JsonNode& at, const std::string& message) const;
    Problem ProblemAt(const JsonNode& at, const std::string& message) const;
    // Fails with "expected <what>" unless node has the kind.
    void Expect(const JsonNode& node, JsonNode::Kind kind, const char* what) const;

    // Outside references by content path (a string node; null gives null).
    std::shared_ptr<const void> LoadRecord(const JsonNode& at, std::type_index type);
    std::shared_ptr<const Template> LoadTemplate(const JsonNode& at);

    // An inside reference: a path string ("Body/Head", "." for the root, "#id"), or
    // {"object": path, "component": "TypeName"}. For a component reference, test picks the
    // first fitting component unless a type name is given.
    struct Target {
        int object = -1;
        int component = -1;
        const ComponentType* type = nullptr;
        std::string path;  // as written, for messages
    };
    Target ResolveReference(const JsonNode& at, bool wantComponent, ComponentTest test, std::string_view wantName);
    // The first component on object whose type has the method, or -1.
    Target FindComponentWithMethod(int object, std::string_view method) const;

    // The steps from the field being read to the value being read, and the references found.
    void PushStep(const TypeDesc* container, std::size_t index, std::string key = {});
    void PopStep() { _steps.pop_back(); }
    void AddFixup(RefSetter set, int object, int component);
    std::vector<Fixup> TakeFixups();

    // Problems collected so far by readers that go on after an error (one per field).
    std::vector<Problem>& Problems() { return _problems; }
    void Collect(const ContentError& e);

private:
    std::string _file;
    const TypeRegistry& _types;
    const LayerNames& _layers;
    Assets* _assets;
    RefResolver* _refs;
    std::vector<PathStep> _steps;
    std::vector<Fixup> _fixups;
    std::vector<Problem> _problems;
};

// Pushes one step for the lifetime of the scope.
class StepScope {
public:
    StepScope(ReadContext& ctx, const TypeDesc* container, std::size_t index, std::string key = {}) : _ctx(ctx) {
        _ctx.PushStep(container, index, std::move(key));
    }
    ~StepScope() { _ctx.PopStep(); }
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;

private:
    ReadContext& _ctx;
};

// A readable name of a C++ type for messages (registered name when there is one).
std::string TypeDisplayName(std::type_index type, const TypeRegistry* types = nullptr);

}  // namespace engine::data
