/*
 * Finds the input source for a reader of actions, taking the first match in the owner's component
 * order when none is set.
 */
#include "engine/physics/InputHandlerSettings.h"

#include "engine/core/Object.h"

namespace engine::physics {

void InputHandlerSettings::Initialize(Object& owner) {
    // A component already set is kept even if it is no input source; Source() then returns
    // nullptr.
    if (inputComponent) return;
    for (const auto& c : owner.Components())
        if (dynamic_cast<const input::InputSource*>(c.get())) {
            inputComponent = c.get();
            return;
        }
}

const input::InputSource* InputHandlerSettings::Source() const {
    return dynamic_cast<const input::InputSource*>(inputComponent.Get());
}

}  // namespace engine::physics
