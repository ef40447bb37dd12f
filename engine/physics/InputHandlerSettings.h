#pragma once
// InputHandlerSettings: which input source a reader of named actions uses (a camera rig, a
// foot). Authored as a component that implements input::InputSource; Initialize falls back to
// the first such component on a given object when none was authored. Held weakly.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/input/InputSource.h"

namespace engine::physics {

struct InputHandlerSettings {
    Ref<Component> inputComponent;

    void Initialize(Object& owner);
    // The source, or nullptr when it is missing, gone or no input source.
    const input::InputSource* Source() const;

    static void Describe(engine::data::Fields<InputHandlerSettings>& f) {
        f("inputComponent", &InputHandlerSettings::inputComponent);
    }
};

}  // namespace engine::physics
