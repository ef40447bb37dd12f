#pragma once
// CharacterBrain: turns the named movement action of an input source into the walk of a
// CharacterBody. Each physics step it reads the 2D action (x right, y forward, length capped at
// 1), turns it into a direction relative to the view's heading (the view's forward flattened
// onto the plane across the body's up) and sets the body's walk velocity to that times `speed`.
// Disabled, it stops the walk; gravity keeps working on the body.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldsFwd.h"
#include "engine/input/InputSource.h"

#include <string>

namespace engine::physics {

class CharacterBody;

class CharacterBrain : public Component {
public:
    std::string moveAction = "Move";
    float speed = 4.0f;
    // The view whose heading steers (a camera rig); without one the body's own forward is used.
    Ref<Object> view;
    // The input source: a component implementing input::InputSource (held weakly) or, when that
    // is absent, a plain source the caller keeps alive.
    Ref<Component> inputComponent;
    const input::InputSource* input = nullptr;
    // The body to walk; the one on this object when absent.
    Ref<CharacterBody> body;

    void SetView(Transform* t) { view = t ? Ref<Object>(&t->GetObject()) : Ref<Object>(); }
    const input::InputSource* Source() const;

    void OnCreate() override;
    void OnPhysicsStep() override;
    void OnDisable() override;
    static void Describe(engine::data::Fields<CharacterBrain>& f);
};

}  // namespace engine::physics
