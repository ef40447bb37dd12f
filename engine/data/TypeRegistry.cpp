/*
 * Stores component and record types in two deques and finds them by name or C++ type through maps
 * that point into those deques. Registration checks for clashes, then fills a deque and its two
 * maps. CallMethod and Dump start from a component's dynamic type to reach its declared methods
 * and fields.
 */
#include "engine/data/TypeRegistry.h"

#include "engine/data/DumpWriter.h"

#include <stdexcept>

namespace engine::data {

TypeRegistry& TypeRegistry::Default() {
    static TypeRegistry registry;
    return registry;
}

const ComponentType& TypeRegistry::Add(ComponentType type) {
    // Components and records share one set of names, so a record cannot reuse a component's name.
    // Both checks come before anything is stored, so a clash throws with the registry unchanged.
    if (_componentByName.count(type.Name()) || _recordByName.count(type.Name()))
        throw std::logic_error("content type '" + type.Name() + "' is registered twice");
    if (_componentByType.count(type.Type()))
        throw std::logic_error("component class of '" + type.Name() + "' is already registered as '" +
                               _componentByType.at(type.Type())->Name() + "'");
    _components.push_back(std::move(type));
    // A deque does not move its elements when it grows at the end, so this pointer, the map
    // entries and the returned reference outlast later registrations. A vector would break them on
    // reallocation.
    const ComponentType* t = &_components.back();
    _componentByName.emplace(t->Name(), t);
    _componentByType.emplace(t->Type(), t);
    return *t;
}

const RecordType& TypeRegistry::AddRecord(RecordType type) {
    if (_componentByName.count(type.Name()) || _recordByName.count(type.Name()))
        throw std::logic_error("content type '" + type.Name() + "' is registered twice");
    if (_recordByType.count(type.Type()))
        throw std::logic_error("record class of '" + type.Name() + "' is already registered as '" +
                               _recordByType.at(type.Type())->Name() + "'");
    _records.push_back(std::move(type));
    const RecordType* t = &_records.back();
    _recordByName.emplace(t->Name(), t);
    _recordByType.emplace(t->Type(), t);
    return *t;
}

const ComponentType* TypeRegistry::FindComponent(std::string_view name) const {
    auto it = _componentByName.find(std::string(name));
    return it == _componentByName.end() ? nullptr : it->second;
}

// The match is exact: an unregistered class derived from a registered one gives nullptr, not its
// base's entry.
const ComponentType* TypeRegistry::FindComponent(std::type_index type) const {
    auto it = _componentByType.find(type);
    return it == _componentByType.end() ? nullptr : it->second;
}

const RecordType* TypeRegistry::FindRecord(std::string_view name) const {
    auto it = _recordByName.find(std::string(name));
    return it == _recordByName.end() ? nullptr : it->second;
}

const RecordType* TypeRegistry::FindRecord(std::type_index type) const {
    auto it = _recordByType.find(type);
    return it == _recordByType.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::ComponentNames() const {
    std::vector<std::string> out;
    for (const ComponentType& t : _components) out.push_back(t.Name());
    return out;
}

int TypeRegistry::CallMethod(Object& object, std::string_view method, const Argument& argument) const {
    int called = 0;
    // The list may change under a called method; index it and skip components removed meanwhile.
    for (std::size_t i = 0; i < object.Components().size(); ++i) {
        Component* c = object.Components()[i].get();
        const ComponentType* type = TypeOf(*c);
        if (!type) continue;
        const MethodInfo* m = type->Fields().FindMethod(method);
        if (!m) continue;
        const ArgKind given = KindOf(argument);
        // A method that takes no argument is called whatever was given; one that takes an argument
        // needs exactly that kind, so an empty argument skips it.
        if (m->arg != ArgKind::None && m->arg != given) continue;
        m->invoke(type->Self(c), m->arg == ArgKind::None ? Argument{} : argument);
        ++called;
    }
    return called;
}

std::string TypeRegistry::Dump(const Component& c) const {
    const ComponentType* type = TypeOf(c);
    if (!type) return "{}";
    DumpWriter out;
    // Self takes a non-const pointer, hence the cast. It converts the base address to that of the
    // registered class, which can differ under multiple inheritance.
    type->Fields().Dump(type->Self(const_cast<Component*>(&c)), out);
    return out.Text();
}

}  // namespace engine::data
