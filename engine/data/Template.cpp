/*
 * Turns the parsed blueprint into live objects: the overloads fill in a placement, and Place
 * builds the tree and returns its root, or nullptr if no root came out.
 */
#include "engine/data/Template.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine::data {

Object* Template::Place(World& world, const Blueprint::Placement& placement) const {
    std::vector<Object*> roots;
    roots.reserve(1);
    _blueprint.Instantiate(world, placement, &roots);
    return roots.empty() ? nullptr : roots.front();
}

Object* Template::Instantiate(World& world) const {
    Blueprint::Placement p;
    p.rootSuffix = "(Clone)";
    return Place(world, p);
}

Object* Template::Instantiate(World& world, Transform* parent, bool worldSpace) const {
    Blueprint::Placement p;
    p.parent = parent;
    p.worldSpace = worldSpace;
    p.rootSuffix = "(Clone)";
    return Place(world, p);
}

Object* Template::Instantiate(World& world, const math::Vector3& position, const math::Quaternion& rotation, Transform* parent) const {
    Blueprint::Placement p;
    p.parent = parent;
    p.hasPose = true;
    p.position = position;
    p.rotation = rotation;
    p.rootSuffix = "(Clone)";
    return Place(world, p);
}

Object* Template::InstantiateInactive(World& world, Transform* parent) const {
    // The batch stays open until the function returns, after the root has been deactivated. Hooks
    // held back by it therefore meet an inactive root and wait for its first activation; without
    // the batch they would run inside Instantiate.
    World::HookBatch batch(world);
    Object* root = Instantiate(world, parent);
    if (root) root->SetActive(false);
    return root;
}

}  // namespace engine::data
