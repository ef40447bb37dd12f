/*
 * Holds the state of reading one content file and turns its nodes into records, templates and
 * object references, throwing a located ContentError on a fault. ResolveReference yields object
 * and component indexes instead of pointers; AddFixup stores such indexes with the current path of
 * steps, and TakeFixups hands the stored list over. Collect gathers problems from caught errors,
 * so reading can go on and report several together.
 */
#include "engine/data/ReadContext.h"

#include "engine/data/Assets.h"
#include "engine/data/ComponentType.h"
#include "engine/data/FieldReader.h"
#include "engine/data/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine::data {

// assets and refs may be null: a record or template path then fails, as does any reference, while
// a null record or template node still gives nullptr.
ReadContext::ReadContext(std::string file, const TypeRegistry& types, const LayerNames& layers, Assets* assets, RefResolver* refs)
    : _file(std::move(file)), _types(types), _layers(layers), _assets(assets), _refs(refs) {}

Problem ReadContext::ProblemAt(const JsonNode& at, const std::string& message) const {
    // Without data:: the name would find this two-argument member, which hides the free function.
    return data::ProblemAt(_file, at, message);
}

void ReadContext::Fail(const JsonNode& at, const std::string& message) const { throw ContentError(ProblemAt(at, message)); }

void ReadContext::Expect(const JsonNode& node, JsonNode::Kind kind, const char* what) const {
    if (node.GetKind() != kind) Fail(node, std::string("expected ") + what);
}

std::shared_ptr<const void> ReadContext::LoadRecord(const JsonNode& at, std::type_index type) {
    if (at.IsNull()) return nullptr;
    if (!at.IsString()) Fail(at, "expected the content path of a record file");
    if (!_assets) Fail(at, "records cannot be loaded here");
    return _assets->LoadRecordFrom(at.String(), type, *this, at);
}

std::shared_ptr<const Template> ReadContext::LoadTemplate(const JsonNode& at) {
    if (at.IsNull()) return nullptr;
    if (!at.IsString()) Fail(at, "expected the content path of a template");
    if (!_assets) Fail(at, "templates cannot be loaded here");
    return _assets->LoadTemplateFrom(at.String(), *this, at);
}

ReadContext::Target ReadContext::ResolveReference(const JsonNode& at, bool wantComponent, ComponentTest test, std::string_view wantName) {
    if (!_refs) Fail(at, "references to objects are only allowed in templates and scenes");
    std::string path;
    const JsonNode* componentName = nullptr;
    const JsonNode* pathNode = &at;
    if (at.IsString()) {
        path = at.String();
    } else if (at.IsObject()) {
        // Cleared so the check after the loop can tell a missing "object" from an empty path,
        // which is accepted.
        pathNode = nullptr;
        for (std::size_t i = 0; i < at.Size(); ++i) {
            const std::string& key = at.KeyAt(i);
            if (key == "object") {
                Expect(at[i], JsonNode::Kind::String, "an object path");
                path = at[i].String();
                pathNode = &at[i];
            } else if (key == "component") {
                Expect(at[i], JsonNode::Kind::String, "a component type name");
                componentName = &at[i];
            } else {
                Fail(at[i], "unknown key '" + key + "' in a reference");
            }
        }
        if (!pathNode) Fail(at, "a reference needs \"object\"");
    } else {
        Fail(at, "expected a reference: an object path or {\"object\": path, \"component\": type}");
    }
    const int object = _refs->FindObject(*pathNode, path, *this);
    const std::string shown = path.empty() ? std::string(".") : path;
    // A component index of -1 marks a target that is the object itself.
    if (!wantComponent) {
        if (componentName) Fail(*componentName, "an object reference names no component");
        return Target{object, -1, nullptr, shown};
    }
    const std::size_t count = _refs->ComponentCount(object);
    if (componentName) {
        const std::string& name = componentName->String();
        // The name must match exactly, so a base type's name does not find a derived component.
        // The first match decides: if it fails the type test, the search ends with an error.
        for (std::size_t k = 0; k < count; ++k) {
            const ComponentType* type = _refs->ComponentAt(object, k);
            if (type->Name() != name) continue;
            if (!type->IsA(test)) Fail(*componentName, "component " + name + " is not a " + std::string(wantName));
            return Target{object, static_cast<int>(k), type, shown};
        }
        Fail(*componentName, "'" + shown + "' has no component " + name);
    }
    // With no name given, the lowest slot that passes the test wins: if slots 1 and 3 both fit,
    // the result is 1.
    for (std::size_t k = 0; k < count; ++k) {
        const ComponentType* type = _refs->ComponentAt(object, k);
        if (type->IsA(test)) return Target{object, static_cast<int>(k), type, shown};
    }
    Fail(at, "'" + shown + "' has no component of type " + std::string(wantName));
}

// Finding nothing is not an error here: the caller must check for component -1 and a null type.
// Needs a resolver, since _refs is used without a test.
ReadContext::Target ReadContext::FindComponentWithMethod(int object, std::string_view method) const {
    const std::size_t count = _refs->ComponentCount(object);
    for (std::size_t k = 0; k < count; ++k) {
        const ComponentType* type = _refs->ComponentAt(object, k);
        if (type->Fields().FindMethod(method)) return Target{object, static_cast<int>(k), type, {}};
    }
    return Target{object, -1, nullptr, {}};
}

void ReadContext::PushStep(const TypeDesc* container, std::size_t index, std::string key) {
    _steps.push_back(PathStep{container, index, std::move(key)});
}

void ReadContext::AddFixup(RefSetter set, int object, int component) {
    // The first step is the field itself, which the fixup starts from.
    Fixup f;
    // Steps {field, element 2, member} are stored as {element 2, member}; a lone field leaves the
    // list empty. They are copied because _steps is still the path of the value being read.
    if (_steps.size() > 1) f.steps.assign(_steps.begin() + 1, _steps.end());
    f.set = set;
    f.object = object;
    f.component = component;
    _fixups.push_back(std::move(f));
}

std::vector<Fixup> ReadContext::TakeFixups() {
    std::vector<Fixup> out;
    // The swap empties _fixups, so a second call does not hand over the same fixups again.
    out.swap(_fixups);
    return out;
}

void ReadContext::Collect(const ContentError& e) {
    for (const Problem& p : e.Problems()) _problems.push_back(p);
}

std::string TypeDisplayName(std::type_index type, const TypeRegistry* types) {
    if (types) {
        if (const ComponentType* c = types->FindComponent(type)) return c->Name();
        if (const RecordType* r = types->FindRecord(type)) return r->Name();
    }
    int status = 0;
    // The returned buffer is malloc'ed and ours to free, once name has copied it. On failure the
    // mangled name is used, and free accepts the null pointer.
    char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && raw ? raw : type.name();
    std::free(raw);
    // "game::FootData" becomes "FootData". Template names stay whole, because the last "::" may
    // lie inside the arguments: "List<game::Foot>" would be cut to "Foot>".
    if (name.find('<') == std::string::npos) {
        const auto colon = name.rfind("::");
        if (colon != std::string::npos) name = name.substr(colon + 2);
    }
    return name;
}

}  // namespace engine::data
