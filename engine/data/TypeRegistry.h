#pragma once
// The component and record types content may name, by the game's class names. Register every
// type once at start-up, before loading content:
//   registry.Register<Entity>("Entity");
//   registry.RegisterRecord<FootData>("FootData");
// Default() is the process-wide registry the game and the content tool use; tests make their own.
#include "engine/core/Object.h"
#include "engine/data/Argument.h"
#include "engine/data/ComponentType.h"
#include "engine/data/ContentError.h"
#include "engine/data/Fields.h"
#include "engine/data/RecordType.h"

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine::data {

class Assets;

class TypeRegistry {
public:
    static TypeRegistry& Default();

    template <class T>
    const ComponentType& Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T> && !std::is_abstract_v<T>, "a registered component type is a concrete Component");
        return Add(ComponentType(
            std::move(name), typeid(T), FieldSet::Of<T>(), Component::HooksOf<T>(),
            []() -> std::unique_ptr<Component> { return std::make_unique<T>(); },
            [](Component* c) -> void* { return static_cast<T*>(c); }));
    }

    template <class R>
    const RecordType& RegisterRecord(std::string name) {
        static_assert(DescribedRecord<R>, "a record type declares static void Describe(Fields<R>&)");
        return AddRecord(RecordType(std::move(name), typeid(R), FieldSet::Of<R>(), engine::data::TypeOf<R>(),
                                    []() -> std::shared_ptr<void> { return std::make_shared<R>(); }));
    }

    const ComponentType* FindComponent(std::string_view name) const;
    const ComponentType* FindComponent(std::type_index type) const;
    const ComponentType* TypeOf(const Component& c) const { return FindComponent(typeid(c)); }
    const RecordType* FindRecord(std::string_view name) const;
    const RecordType* FindRecord(std::type_index type) const;
    std::vector<std::string> ComponentNames() const;

    // Calls the registered method on every component of object whose type has one that takes
    // this argument (nothing, or an argument of the method's kind), in component order. Returns
    // how many were called; the caller decides whether none is an error.
    int CallMethod(Object& object, std::string_view method, const Argument& argument = {}) const;

    // A component's declared fields as JSON text; "{}" for an unregistered type.
    std::string Dump(const Component& c) const;

    // Rules over whole content that loading alone cannot see (a game rule across several objects),
    // added by the module that owns the types. The content validator runs each over the folder
    // after loading every file and reports what they return.
    using ContentCheck = std::function<std::vector<Problem>(Assets&)>;
    void AddContentCheck(ContentCheck check) { _checks.push_back(std::move(check)); }
    const std::vector<ContentCheck>& ContentChecks() const { return _checks; }

private:
    const ComponentType& Add(ComponentType type);
    const RecordType& AddRecord(RecordType type);

    std::deque<ComponentType> _components;
    std::unordered_map<std::string, const ComponentType*> _componentByName;
    std::unordered_map<std::type_index, const ComponentType*> _componentByType;
    std::deque<RecordType> _records;
    std::unordered_map<std::string, const RecordType*> _recordByName;
    std::unordered_map<std::type_index, const RecordType*> _recordByType;
    std::vector<ContentCheck> _checks;
};

}  // namespace engine::data
