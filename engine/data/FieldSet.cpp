/*
 * Works on objects through untyped pointers: each field pairs an address function with a type
 * description that copies, reads or dumps the value found there. The order of declaration is the
 * order of defaults, copies and dumps. ReadObject applies defaults, then the given members, then
 * checks the required ones. The pointers passed in must point to the type the set was declared
 * for.
 */
#include "engine/data/FieldSet.h"

#include "engine/data/DumpWriter.h"
#include "engine/data/JsonNode.h"
#include "engine/data/ReadContext.h"
#include "engine/data/TypeDesc.h"

#include <stdexcept>

namespace engine::data {

void* TypeDesc::Child(void*, const PathStep&) const { return nullptr; }

const FieldInfo* FieldSet::Find(std::string_view name) const {
    for (const FieldInfo& f : _fields)
        if (f.name == name) return &f;
    return nullptr;
}

const MethodInfo* FieldSet::FindMethod(std::string_view name) const {
    for (const MethodInfo& m : _methods)
        if (m.name == name) return &m;
    return nullptr;
}

void FieldSet::Add(FieldInfo field) {
    // Names starting with '$' are kept for content keys such as "$type".
    if (field.name.empty() || field.name.front() == '$') throw std::logic_error("field name '" + field.name + "' is reserved");
    if (Find(field.name)) throw std::logic_error("field '" + field.name + "' is declared twice");
    _fields.push_back(std::move(field));
}

void FieldSet::AddMethod(MethodInfo method) {
    if (FindMethod(method.name)) throw std::logic_error("method '" + method.name + "' is declared twice");
    _methods.push_back(std::move(method));
}

void FieldSet::ApplyDefaults(void* self) const {
    // A field without a declared default keeps the value it already has.
    for (const FieldInfo& f : _fields)
        if (f.defaultValue) f.type->Copy(f.address(self), f.defaultValue.get());
}

void FieldSet::CopyFields(void* dst, const void* src) const {
    for (const FieldInfo& f : _fields) f.type->Copy(f.address(dst), f.address(const_cast<void*>(src)));
}

void FieldSet::ReadObject(const JsonNode& node, void* self, ReadContext& ctx, const TypeDesc* owner, std::string_view ownerName,
                          std::string_view skip) const {
    ctx.Expect(node, JsonNode::Kind::Object, "an object");
    // Must come before the loop, or defaults would overwrite the values read; a field absent from
    // the node ends up with its declared default.
    ApplyDefaults(self);
    for (std::size_t i = 0; i < node.Size(); ++i) {
        const std::string& key = node.KeyAt(i);
        if (!skip.empty() && key == skip) continue;
        const FieldInfo* f = Find(key);
        if (!f) ctx.Fail(node[i], "unknown field '" + key + "' of " + std::string(ownerName));
        StepScope step(ctx, owner, IndexOf(*f));
        f->type->Read(node[i], f->address(self), ctx);
    }
    for (const FieldInfo& f : _fields) {
        if (!f.required) continue;
        const JsonNode* given = node.Find(f.name);
        // A missing member is reported at the object, a null one at its own value.
        if (!given || given->IsNull()) ctx.Fail(given ? *given : node, std::string(ownerName) + " needs '" + f.name + "' set");
    }
}

void FieldSet::Dump(const void* self, DumpWriter& out) const {
    out.BeginObject();
    for (const FieldInfo& f : _fields) {
        out.Key(f.name);
        f.type->Dump(f.address(const_cast<void*>(self)), out);
    }
    out.EndObject();
}

}  // namespace engine::data
