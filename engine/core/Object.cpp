/*
 * Implements the object operations that involve the world or the log.
 */
#include "engine/core/Object.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Object::Object(World& world, std::string name) : _world(&world), _name(std::move(name)) {}

Object::~Object() = default;

void Object::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log().error("Layer {} of '{}' is outside 0..31", layer, _name);
        return;
    }
    _layer = layer;
}

void Object::SetActive(bool active) {
    // A removed object keeps its flag; the world hears only of real changes.
    if (_activeSelf == active || _removed) return;
    _activeSelf = active;
    _world->RefreshActivity(*this);
}

Component* Object::Attach(std::unique_ptr<Component> c, std::uint32_t hooks) {
    Component* raw = c.get();
    raw->_object = this;
    raw->_hooks = hooks;
    _components.push_back(std::move(c));
    // On an inactive object, or while hooks are held, the component is only stored with its owner
    // and hook mask.
    if (_activeInHierarchy && !_hooksHeld && !_removed) _world->ActivateComponent(*raw);
    return raw;
}

}  // namespace engine
