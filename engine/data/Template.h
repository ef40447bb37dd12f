#pragma once
// A template: an object tree parsed once from content/templates/**.json into a blueprint, then
// instantiated any number of times. Get one from Assets::LoadTemplate or a TemplateRef field.
//
// Pose of the clone's root:
//   Instantiate(world)                     the template's own pose, at the scene root
//   Instantiate(world, parent)             the template's pose as local values under parent
//   Instantiate(world, parent, true)       the template's pose as a world pose, under parent
//   Instantiate(world, pos, rot[, parent]) that world pose, at the root or under parent
// The root is named "<name>(Clone)". References inside the template point into the new copy;
// references to other templates and to asset records are shared. Every active component has
// had its creation and enable hooks when the call returns; under an inactive parent they run on
// first activation.
#include "engine/data/Blueprint.h"

#include <string>

namespace engine::data {

class Template {
public:
    Template(std::string path, Blueprint blueprint) : _path(std::move(path)), _blueprint(std::move(blueprint)) {}

    // The content path it was loaded from, "templates/bullet.json".
    const std::string& Path() const { return _path; }
    // The name of its root object (the clone adds "(Clone)").
    const std::string& Name() const { return _blueprint.objects.front().name; }
    const Blueprint& GetBlueprint() const { return _blueprint; }

    Object* Instantiate(World& world) const;
    Object* Instantiate(World& world, Transform* parent, bool worldSpace = false) const;
    Object* Instantiate(World& world, const math::Vector3& position, const math::Quaternion& rotation, Transform* parent = nullptr) const;
    // A copy made ahead of its use (the template's pose under parent), left inactive with none of
    // its hooks run: they run at its first activation, as under an inactive parent.
    Object* InstantiateInactive(World& world, Transform* parent = nullptr) const;

    // The same, returning the root's component of type T (nullptr if it has none).
    template <class T, class... A>
    T* InstantiateAs(World& world, A&&... args) const {
        Object* root = Instantiate(world, std::forward<A>(args)...);
        return root ? root->GetComponent<T>() : nullptr;
    }

private:
    Object* Place(World& world, const Blueprint::Placement& placement) const;

    std::string _path;
    Blueprint _blueprint;
};

}  // namespace engine::data
