#pragma once
// A component type content can name: its name (the game's class name), its declared fields and
// methods, the engine hook mask and a factory. Made by TypeRegistry::Register<T>.
#include "engine/core/Component.h"
#include "engine/data/FieldSet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace engine::data {

class ComponentType {
public:
    using Factory = std::unique_ptr<Component> (*)();
    using SelfOf = void* (*)(Component*);

    ComponentType(std::string name, std::type_index type, const FieldSet& fields, std::uint32_t hooks, Factory create, SelfOf self)
        : _name(std::move(name)), _type(type), _fields(&fields), _hooks(hooks), _create(create), _self(self) {}

    const std::string& Name() const { return _name; }
    std::type_index Type() const { return _type; }
    const FieldSet& Fields() const { return *_fields; }
    std::uint32_t Hooks() const { return _hooks; }

    std::unique_ptr<Component> Create() const { return _create(); }
    // The component as its own type, the address its fields are declared against.
    void* Self(Component* c) const { return _self(c); }

    // Whether an instance of this type passes test (a dynamic_cast to some class); worked out
    // once per test on a probe instance.
    bool IsA(bool (*test)(const Component*)) const;

private:
    std::string _name;
    std::type_index _type;
    const FieldSet* _fields;
    std::uint32_t _hooks;
    Factory _create;
    SelfOf _self;
    mutable std::unordered_map<bool (*)(const Component*), bool> _isA;
};

}  // namespace engine::data
