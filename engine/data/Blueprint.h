#pragma once
// A template or scene parsed once: its objects in tree order (parents before children) with
// their prepared component values. Building objects from a blueprint touches no JSON: each value
// is copied into the new component and every reference inside the blueprint is pointed at the
// new copy of its target. References to templates and asset records are shared as they are.
#include "engine/core/World.h"
#include "engine/data/TypeDesc.h"
#include "engine/math/Types.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::data {

class ComponentType;
struct FieldInfo;

// One field value taken from content, ready to copy.
struct FieldValue {
    const FieldInfo* field = nullptr;
    std::shared_ptr<const void> value;
    std::vector<Fixup> fixups;  // references inside the value, by blueprint object index
};

struct ComponentSpec {
    const ComponentType* type = nullptr;
    bool enabled = true;
    std::vector<FieldValue> values;
    // Where it was authored, for checks that name it: the file as messages show it and the JSON
    // pointer of its entry there ("/components/0"); a nested template's components keep their own.
    std::string file;
    std::string pointer;
};

struct ObjectSpec {
    std::string name = "Object";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    int parent = -1;  // index in the blueprint; -1 for a root
    math::Vector3 position{0.0f};
    math::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    math::Vector3 scale{1.0f};
    std::vector<ComponentSpec> components;
};

class Blueprint {
public:
    // Where the roots go. With a pose, each root gets that world pose; otherwise its authored
    // pose, as local values under parent (or as a world pose when worldSpace is set).
    struct Placement {
        Transform* parent = nullptr;
        bool worldSpace = false;
        bool hasPose = false;
        math::Vector3 position{0.0f};
        math::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
        std::string_view rootSuffix;  // appended to root names, "(Clone)" for templates
    };

    std::string file;  // as messages name it
    std::vector<ObjectSpec> objects;

    // Creates the objects inside a hook batch: every component starts from its declared defaults,
    // then its authoring reset, then the blueprint's values. Creation and enable hooks of what is
    // active run when the outermost batch closes (before this returns, unless a batch is open);
    // under an inactive parent they wait for activation. On failure nothing stays in the world.
    // Appends the new roots to roots when given.
    void Instantiate(World& world, const Placement& placement, std::vector<Object*>* roots = nullptr) const;
};

}  // namespace engine::data
