/*
 * Turns parsed JSON into the object list of a Blueprint. The first pass appends specs to
 * _out.objects and queues component entries in _pending; the second decodes the queued entries,
 * when ids and names are known, so FindObject can resolve a reference to an object authored later.
 * Objects are passed around as indices because the list grows while it is read. The queue holds
 * pointers into the JSON, which must stay alive until the read returns. A reader serves one
 * document, since _ids and _pending are not cleared between reads.
 */
#include "engine/data/BlueprintReader.h"

#include "engine/data/Codec.h"
#include "engine/data/ComponentType.h"
#include "engine/data/LayerNames.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"

namespace engine::data {

// Where a call is wrapped decides how much one problem skips: the rest of f is abandoned and the
// caller goes on with its next key, entry or field. What f had already written stays, and
// exceptions other than ContentError pass through.
template <class F>
void BlueprintReader::Collecting(F&& f) {
    try {
        f();
    } catch (const ContentError& e) {
        _ctx.Collect(e);
    }
}

// The root may itself be a nested template entry. defaultName is then unused, and the name comes
// from that template unless the entry gives one.
void BlueprintReader::ReadTemplate(const JsonNode& root, const std::string& defaultName) {
    _scene = false;
    Collecting([&] { ReadEntry(root, -1, defaultName); });
    // Empty when the root entry failed before its spec was appended; nothing can be pending then
    // either.
    if (_out.objects.empty()) return;
    for (const PendingComponent& p : _pending) Collecting([&] { ReadComponentValues(p); });
}

void BlueprintReader::ReadScene(const JsonNode& doc) {
    // Makes FindObject start paths at the roots by name instead of at object 0.
    _scene = true;
    // Outside Collecting, like the two checks on "roots" below: without a list of roots there is
    // nothing to go on with, so these errors reach the caller.
    _ctx.Expect(doc, JsonNode::Kind::Object, "an object {\"roots\": [...]}");
    const JsonNode* roots = nullptr;
    for (std::size_t i = 0; i < doc.Size(); ++i) {
        if (doc.KeyAt(i) == "roots")
            roots = &doc[i];
        else
            _ctx.Collect(ContentError(_ctx.ProblemAt(doc[i], "unknown key '" + doc.KeyAt(i) + "' of a scene")));
    }
    if (!roots) _ctx.Fail(doc, "a scene needs \"roots\"");
    _ctx.Expect(*roots, JsonNode::Kind::Array, "an array of root objects");
    for (std::size_t i = 0; i < roots->Size(); ++i) Collecting([&] { ReadEntry((*roots)[i], -1, "Object"); });
    for (const PendingComponent& p : _pending) Collecting([&] { ReadComponentValues(p); });
}

// The mere presence of "template" picks the nested form, even with a null value, which
// ReadNestedEntry then refuses.
void BlueprintReader::ReadEntry(const JsonNode& n, int parent, const std::string& defaultName) {
    _ctx.Expect(n, JsonNode::Kind::Object, "an object entry");
    if (n.Find("template"))
        ReadNestedEntry(n, parent);
    else
        ReadObjectEntry(n, parent, defaultName);
}

// Writes straight into the spec, so for a nested root or an override target the new value replaces
// the one copied from the template, and keys not given keep theirs.
bool BlueprintReader::ReadObjectKey(const std::string& key, const JsonNode& v, int object) {
    auto spec = [&]() -> ObjectSpec& { return _out.objects[static_cast<std::size_t>(object)]; };
    if (key == "name") {
        spec().name = codec::ReadString(v, _ctx);
    } else if (key == "active") {
        spec().active = codec::ReadBool(v, _ctx);
    } else if (key == "tag") {
        spec().tag = codec::ReadString(v, _ctx);
        if (spec().tag.empty()) _ctx.Fail(v, "a tag cannot be empty");
        if (!_ctx.Layers().KnowsTag(spec().tag)) _ctx.Fail(v, "unknown tag '" + spec().tag + "' (not in the tags of settings/physics.json)");
    } else if (key == "layer") {
        if (v.IsString()) {
            const int layer = _ctx.Layers().IndexOf(v.String());
            if (layer < 0) _ctx.Fail(v, "unknown layer '" + v.String() + "'");
            spec().layer = layer;
        } else if (v.IsInteger()) {
            // Checked before the cast to int, so the narrowing cannot change the number: 0 and 31
            // pass, -1 and 32 fail.
            if (v.Integer() < 0 || v.Integer() > 31) _ctx.Fail(v, "a layer is 0..31");
            spec().layer = static_cast<int>(v.Integer());
        } else {
            _ctx.Fail(v, "expected a layer name or number");
        }
    } else if (key == "position") {
        Codec<math::Vector3>::Read(v, spec().position, _ctx);
    } else if (key == "rotation") {
        spec().rotation = codec::ReadRotation(v, _ctx);
    } else if (key == "scale") {
        Codec<math::Vector3>::Read(v, spec().scale, _ctx);
    } else if (key == "id") {
        // Ids live in this reader and not in ObjectSpec, so ids declared inside a nested template
        // cannot be reached with '#' from the file that nests it. An id on the nested entry names
        // that template's root.
        const std::string& id = codec::ReadString(v, _ctx);
        if (id.empty()) _ctx.Fail(v, "an id cannot be empty");
        // emplace leaves an existing entry alone, so the first object keeps the id.
        if (!_ids.emplace(id, object).second) _ctx.Fail(v, "duplicate id '" + id + "'");
    } else {
        return false;
    }
    return true;
}

int BlueprintReader::ReadObjectEntry(const JsonNode& n, int parent, const std::string& defaultName) {
    const int index = static_cast<int>(_out.objects.size());
    ObjectSpec spec;
    spec.name = defaultName;
    spec.parent = parent;
    // Appended before its keys are read, because ReadObjectKey and ReadComponentHeaders reach the
    // object through its index, and because a parent must precede its children.
    _out.objects.push_back(std::move(spec));
    const JsonNode* children = nullptr;
    for (std::size_t i = 0; i < n.Size(); ++i) {
        const std::string& key = n.KeyAt(i);
        Collecting([&] {
            if (ReadObjectKey(key, n[i], index)) return;
            if (key == "components")
                ReadComponentHeaders(n[i], index);
            else if (key == "children")
                children = &n[i];
            else
                _ctx.Fail(n[i], "unknown key '" + key + "' of an object");
        });
    }
    // Children wait until the object's other keys are done, so the order of keys in the JSON does
    // not affect the order of _pending.
    if (children) {
        _ctx.Expect(*children, JsonNode::Kind::Array, "an array of child objects");
        // The recursion gives depth-first order: a root 0 with children A and B, where A has one
        // child, yields A = 1, A's child = 2, B = 3.
        for (std::size_t i = 0; i < children->Size(); ++i) Collecting([&] { ReadEntry((*children)[i], index, "Object"); });
    }
    return index;
}

int BlueprintReader::ReadNestedEntry(const JsonNode& n, int parent) {
    const JsonNode& pathNode = *n.Find("template");
    if (pathNode.IsNull()) _ctx.Fail(pathNode, "expected the content path of a template");
    TemplateRef nested = _ctx.LoadTemplate(pathNode);
    const Blueprint& source = nested->GetBlueprint();
    // Shifts the template's indices to their place in this list. With 5 objects already here, its
    // object 2 with parent 1 becomes object 7 with parent 6, a fixup to object 0 becomes one to 5,
    // and its root takes the parent of this entry.
    const int offset = static_cast<int>(_out.objects.size());
    for (const ObjectSpec& o : source.objects) {
        ObjectSpec copy = o;
        copy.parent = o.parent < 0 ? parent : o.parent + offset;
        // The decoded values are shared with the template through their pointers; the fixups are
        // this copy's own and can be shifted without touching the template.
        for (ComponentSpec& c : copy.components)
            for (FieldValue& v : c.values)
                for (Fixup& f : v.fixups) f.object += offset;
        _out.objects.push_back(std::move(copy));
    }
    // A template's root is its object 0, so it lands exactly at offset.
    const int root = offset;
    const JsonNode* children = nullptr;
    const JsonNode* overrides = nullptr;
    for (std::size_t i = 0; i < n.Size(); ++i) {
        const std::string& key = n.KeyAt(i);
        if (key == "template") continue;
        Collecting([&] {
            if (ReadObjectKey(key, n[i], root)) return;
            if (key == "components")
                ReadComponentHeaders(n[i], root);
            else if (key == "children")
                children = &n[i];
            else if (key == "overrides")
                overrides = &n[i];
            else
                _ctx.Fail(n[i], "unknown key '" + key + "' of a nested template");
        });
    }
    // Applied before the added children are read, so an override path sees just the template's own
    // objects and a new child of the same name cannot make it ambiguous. Components added to the
    // root above are already there and count for "$index". Overrides run in order: after one
    // renames an object, later paths must use the new name.
    if (overrides) {
        _ctx.Expect(*overrides, JsonNode::Kind::Array, "an array of overrides");
        for (std::size_t i = 0; i < overrides->Size(); ++i) Collecting([&] { ReadOverride((*overrides)[i], root); });
    }
    if (children) {
        _ctx.Expect(*children, JsonNode::Kind::Array, "an array of child objects");
        for (std::size_t i = 0; i < children->Size(); ++i) Collecting([&] { ReadEntry((*children)[i], root, "Object"); });
    }
    return root;
}

void BlueprintReader::ReadComponentHeaders(const JsonNode& list, int object) {
    _ctx.Expect(list, JsonNode::Kind::Array, "an array of components");
    for (std::size_t i = 0; i < list.Size(); ++i) {
        Collecting([&] {
            const JsonNode& c = list[i];
            _ctx.Expect(c, JsonNode::Kind::Object, "a component {\"$type\": ..., fields...}");
            const JsonNode* type = c.Find("$type");
            if (!type) _ctx.Fail(c, "a component needs \"$type\"");
            const std::string& name = codec::ReadString(*type, _ctx);
            const ComponentType* t = _ctx.Types().FindComponent(name);
            if (!t) _ctx.Fail(*type, "unknown component type '" + name + "'");
            // Filled in completely before it is appended, so a bad type or "$enabled" leaves
            // neither a half-made component nor a pending entry.
            ComponentSpec spec;
            spec.type = t;
            spec.file = _ctx.File();
            spec.pointer = c.Pointer();
            if (const JsonNode* enabled = c.Find("$enabled")) spec.enabled = codec::ReadBool(*enabled, _ctx);
            auto& components = _out.objects[static_cast<std::size_t>(object)].components;
            components.push_back(std::move(spec));
            // Stored as indices because both vectors may still reallocate. They stay right since
            // objects and components are appended, never removed or reordered.
            _pending.push_back(PendingComponent{object, components.size() - 1, &c, false});
        });
    }
}

void BlueprintReader::ReadOverride(const JsonNode& n, int nestedRoot) {
    _ctx.Expect(n, JsonNode::Kind::Object, "an override {\"object\": path, ...}");
    const JsonNode* path = n.Find("object");
    if (!path) _ctx.Fail(n, "an override needs \"object\"");
    // Goes to FindFrom directly, so the path is relative to the nested root, "." means that root,
    // and a leading '#' is not an id lookup.
    const int object = FindFrom(*path, nestedRoot, codec::ReadString(*path, _ctx), _ctx);
    for (std::size_t i = 0; i < n.Size(); ++i) {
        const std::string& key = n.KeyAt(i);
        if (key == "object") continue;
        Collecting([&] {
            // Must come before ReadObjectKey, which would accept the key and register the id.
            if (key == "id") _ctx.Fail(n[i], "ids belong to a template's own objects");
            if (ReadObjectKey(key, n[i], object)) return;
            if (key != "components") _ctx.Fail(n[i], "unknown key '" + key + "' of an override");
            const JsonNode& list = n[i];
            _ctx.Expect(list, JsonNode::Kind::Array, "an array of component overrides");
            for (std::size_t k = 0; k < list.Size(); ++k) {
                Collecting([&] {
                    const JsonNode& c = list[k];
                    _ctx.Expect(c, JsonNode::Kind::Object, "a component override {\"$type\": ..., fields...}");
                    const JsonNode* type = c.Find("$type");
                    if (!type) _ctx.Fail(c, "a component override needs \"$type\"");
                    const std::string& name = codec::ReadString(*type, _ctx);
                    std::int64_t which = 0;
                    if (const JsonNode* index = c.Find("$index")) which = codec::ReadInteger(*index, _ctx, 0, 1 << 20);
                    auto& components = _out.objects[static_cast<std::size_t>(object)].components;
                    std::int64_t seen = 0;
                    for (std::size_t m = 0; m < components.size(); ++m) {
                        // seen advances only on a matching name, as || stops early. For components
                        // Light, Door, Light and "$index" 1: the first Light compares 0 with 1 and
                        // is passed, Door is not counted, the second Light compares 1 with 1 and
                        // is taken.
                        if (components[m].type->Name() != name || seen++ != which) continue;
                        if (const JsonNode* enabled = c.Find("$enabled")) components[m].enabled = codec::ReadBool(*enabled, _ctx);
                        // Queued after any entry that declared the component in this file, so the
                        // override's values are applied last.
                        _pending.push_back(PendingComponent{object, m, &c, true});
                        return;
                    }
                    _ctx.Fail(*type, "'" + ObjectName(object) + "' has no component " + name +
                                         (which ? " number " + std::to_string(which) : std::string()) + " to override");
                });
            }
        });
    }
}

void BlueprintReader::ReadComponentValues(const PendingComponent& p) {
    // Holding a reference is fine in this pass: no objects or components are added any more.
    ComponentSpec& spec = _out.objects[static_cast<std::size_t>(p.object)].components[p.component];
    const FieldSet& fields = spec.type->Fields();
    const JsonNode& n = *p.node;
    for (std::size_t i = 0; i < n.Size(); ++i) {
        const std::string& key = n.KeyAt(i);
        // "$index" is skipped for overrides alone; in a declared component it is reported as an
        // unknown field.
        if (key == "$type" || key == "$enabled" || (p.override && key == "$index")) continue;
        Collecting([&] {
            const FieldInfo* f = fields.Find(key);
            if (!f) _ctx.Fail(n[i], "unknown field '" + key + "' of " + spec.type->Name());
            FieldValue v;
            v.field = f;
            std::shared_ptr<void> value = f->type->Make();
            // Drops fixups left behind by an earlier field whose read failed midway; otherwise
            // they would be attached to this one.
            _ctx.TakeFixups();
            {
                StepScope step(_ctx, nullptr, fields.IndexOf(*f));
                f->type->Read(n[i], value.get(), _ctx);
            }
            v.fixups = _ctx.TakeFixups();
            v.value = std::move(value);
            // Keeps one value per field. The whole entry is replaced, fixups included, so an
            // overridden list is not merged with the template's, and the template's own value
            // stays as it was.
            for (FieldValue& old : spec.values)
                if (old.field == f) {
                    old = std::move(v);
                    return;
                }
            spec.values.push_back(std::move(v));
        });
    }
    if (p.override) return;  // the template that declared it was checked
    // A missing key and an explicit null both fail. The problem points at the null when there is
    // one, else at the component entry.
    for (const FieldInfo& f : fields.Fields()) {
        if (!f.required) continue;
        const JsonNode* given = n.Find(f.name);
        if (given && given->GetKind() != JsonNode::Kind::Null) continue;
        Collecting([&] { _ctx.Fail(given ? *given : n, spec.type->Name() + " needs '" + f.name + "' set"); });
    }
}

// "#door" looks up an id anywhere in this file's own entries. "Panel/Icon" starts below object 0
// in a template, while in a scene Panel must be a root. at only locates the error.
int BlueprintReader::FindObject(const JsonNode& at, std::string_view path, ReadContext& ctx) {
    if (!path.empty() && path.front() == '#') {
        auto it = _ids.find(std::string(path.substr(1)));
        if (it == _ids.end()) ctx.Fail(at, "no object has the id '" + std::string(path.substr(1)) + "'");
        return it->second;
    }
    if (_scene) return FindFrom(at, -1, path, ctx);
    if (_out.objects.empty()) ctx.Fail(at, "no object at '" + std::string(path) + "'");
    return FindFrom(at, 0, path, ctx);
}

int BlueprintReader::FindFrom(const JsonNode& at, int start, std::string_view path, ReadContext& ctx) {
    if (path.empty() || path == ".") {
        if (start < 0) ctx.Fail(at, "a scene reference starts with a root object's name");
        return start;
    }
    int current = start;
    std::size_t begin = 0;
    // Using <= lets a trailing slash produce an empty last name, which is looked up like any other
    // instead of being ignored. For "A/B", begin goes 0, 2, 4 and the loop ends, as 4 exceeds the
    // length 3.
    while (begin <= path.size()) {
        std::size_t end = path.find('/', begin);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view name = path.substr(begin, end - begin);
        int found = -1;
        int count = 0;
        // Children have higher indices than their parent, so the scan can start just after it; for
        // -1 it starts at 0 and matches roots. It runs to the end because siblings may be
        // separated by their descendants and duplicates must be counted.
        for (std::size_t i = current < 0 ? 0 : static_cast<std::size_t>(current) + 1; i < _out.objects.size(); ++i) {
            if (_out.objects[i].parent != current || _out.objects[i].name != name) continue;
            if (found < 0) found = static_cast<int>(i);
            ++count;
        }
        if (found < 0) ctx.Fail(at, "no object at '" + std::string(path) + "'");
        // Siblings may share a name as long as no path goes through it; the same name under
        // different parents is never ambiguous.
        if (count > 1)
            ctx.Fail(at, "'" + std::string(path) + "' is ambiguous: " + std::to_string(count) + " objects there are named '" +
                             std::string(name) + "' (give one an id)");
        current = found;
        begin = end + 1;
    }
    return current;
}

std::size_t BlueprintReader::ComponentCount(int object) const {
    return _out.objects[static_cast<std::size_t>(object)].components.size();
}

// Neither index is checked: object must come from FindObject and index must be below
// ComponentCount(object).
const ComponentType* BlueprintReader::ComponentAt(int object, std::size_t index) const {
    return _out.objects[static_cast<std::size_t>(object)].components[index].type;
}

std::string BlueprintReader::ObjectName(int object) const { return _out.objects[static_cast<std::size_t>(object)].name; }

}  // namespace engine::data
