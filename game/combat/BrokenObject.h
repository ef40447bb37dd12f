#pragma once
// BrokenObject: the fragments of a breakable prop, hidden until the prop shatters. Smash puts
// them where the prop was and sends each off with the prop's motion.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/physics/Rigidbody.h"

#include <vector>

namespace game::combat {

class BrokenObject final : public engine::Component {
public:
    std::vector<engine::Ref<engine::physics::Rigidbody>> Parts;

    void Smash(engine::physics::Rigidbody& owner);

    void OnCreate() override;

    static void Describe(engine::data::Fields<BrokenObject>& f) { f("Parts", &BrokenObject::Parts); }
};

}  // namespace game::combat
