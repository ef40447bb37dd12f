#pragma once
// How the loader handles one C++ value type: reading it from JSON, copying it, dumping it, and
// stepping into its parts (record members, list elements, map values) so that references found
// while reading can be patched in every instantiated copy. TypeOf<T>() gives the descriptor of
// a supported type (see Codec.h for the list).
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Component;
class Object;
}  // namespace engine

namespace engine::data {

class DumpWriter;
class JsonNode;
class ReadContext;
class TypeDesc;

// One step from a value into a part of it, taken by container->Child().
struct PathStep {
    const TypeDesc* container = nullptr;
    std::size_t index = 0;  // member index, list index or listener index
    std::string key;        // map key, or which part of a listener
};

// Stores the target into the reference found at `at`.
using RefSetter = void (*)(void* at, Object* object, Component* component);

// A reference inside a prepared value: where it sits (steps from the field) and what it names
// (an object of the blueprint and one of its components, or -1 for the object itself).
struct Fixup {
    std::vector<PathStep> steps;
    RefSetter set = nullptr;
    int object = -1;
    int component = -1;
};

class TypeDesc {
public:
    virtual ~TypeDesc() = default;
    // For messages: "float", "list of DamageInfo"...
    virtual std::string Name() const = 0;
    virtual std::shared_ptr<void> Make() const = 0;
    virtual void Copy(void* dst, const void* src) const = 0;
    // Reads node into dst (which holds a value of this type); fails through ctx.
    virtual void Read(const JsonNode& node, void* dst, ReadContext& ctx) const = 0;
    virtual void Dump(const void* src, DumpWriter& out) const = 0;
    virtual void* Child(void* self, const PathStep& step) const;
};

template <class T>
const TypeDesc& TypeOf();

}  // namespace engine::data
