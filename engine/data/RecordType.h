#pragma once
// A record type content files can hold ("$type": "FootData"): a plain struct with declared
// fields, loaded once per file and shared read-only. Made by TypeRegistry::RegisterRecord<R>.
#include "engine/data/FieldSet.h"

#include <memory>
#include <string>
#include <typeindex>

namespace engine::data {

class TypeDesc;

class RecordType {
public:
    using Maker = std::shared_ptr<void> (*)();

    RecordType(std::string name, std::type_index type, const FieldSet& fields, const TypeDesc& desc, Maker make)
        : _name(std::move(name)), _type(type), _fields(&fields), _desc(&desc), _make(make) {}

    const std::string& Name() const { return _name; }
    std::type_index Type() const { return _type; }
    const FieldSet& Fields() const { return *_fields; }
    const TypeDesc& Desc() const { return *_desc; }
    std::shared_ptr<void> Make() const { return _make(); }

private:
    std::string _name;
    std::type_index _type;
    const FieldSet* _fields;
    const TypeDesc* _desc;
    Maker _make;
};

}  // namespace engine::data
