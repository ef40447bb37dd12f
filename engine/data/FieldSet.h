#pragma once
// The declared fields and content-callable methods of one component or record type, built once
// from the type's static Describe(Fields<T>&) (see Fields.h). Serves loading (Find), defaults
// (ApplyDefaults), the authoring reset and the debug dump.
#include "engine/data/Argument.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::data {

class DumpWriter;
class JsonNode;
class ReadContext;
class TypeDesc;

struct FieldInfo {
    std::string name;  // as content spells it
    const TypeDesc* type = nullptr;
    std::function<void*(void*)> address;       // member address from the owner's address
    std::shared_ptr<const void> defaultValue;  // null: the constructor's value is the default
    bool required = false;                     // content that leaves it out or null is refused
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;  // None: takes no argument
    std::function<void(void* self, const Argument&)> invoke;
};

class FieldSet {
public:
    // Defined in Fields.h.
    template <class T>
    static const FieldSet& Of();

    const std::vector<FieldInfo>& Fields() const { return _fields; }
    const std::vector<MethodInfo>& Methods() const { return _methods; }
    const FieldInfo* Find(std::string_view name) const;
    std::size_t IndexOf(const FieldInfo& field) const { return static_cast<std::size_t>(&field - _fields.data()); }
    const MethodInfo* FindMethod(std::string_view name) const;
    bool HasReset() const { return static_cast<bool>(_reset); }

    // Writes every declared default into the owner at self.
    void ApplyDefaults(void* self) const;
    // Field by field, for records that have an identity and cannot be copied as a whole.
    void CopyFields(void* dst, const void* src) const;
    void Reset(void* self) const {
        if (_reset) _reset(self);
    }
    // Reads a JSON object of field values into self (defaults first, then the members given);
    // skip names a member to leave alone ("$type"). Unknown names fail through ctx.
    void ReadObject(const JsonNode& node, void* self, ReadContext& ctx, const TypeDesc* owner, std::string_view ownerName,
                    std::string_view skip = {}) const;
    // {"field": value, ...} in declaration order.
    void Dump(const void* self, DumpWriter& out) const;

private:
    template <class T>
    friend class Fields;
    void Add(FieldInfo field);
    void AddMethod(MethodInfo method);

    std::vector<FieldInfo> _fields;
    std::vector<MethodInfo> _methods;
    std::function<void(void*)> _reset;
};

}  // namespace engine::data
