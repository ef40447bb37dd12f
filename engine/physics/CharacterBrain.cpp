/*
 * Sets a body's walk velocity from a 2D move action, once per physics step. The step finds the
 * body, reads the source that Source() picks, builds a forward and right pair on the plane across
 * the body's up, and hands over their weighted sum. With no source the move is zero, so the body
 * is told to stand.
 */
#include "engine/physics/CharacterBrain.h"

#include "engine/physics/CharacterBody.h"

#include <glm/geometric.hpp>

namespace engine::physics {

const input::InputSource* CharacterBrain::Source() const {
    if (Component* c = inputComponent.Get())
        if (const auto* s = dynamic_cast<const input::InputSource*>(c)) return s;
    return input;
}

void CharacterBrain::OnCreate() {
    if (!body) body = GetObject().GetComponent<CharacterBody>();
}

void CharacterBrain::OnPhysicsStep() {
    CharacterBody* b = body.Get();
    if (!b) {
        b = GetObject().GetComponent<CharacterBody>();
        body = b;
        if (!b) return;
    }
    const input::InputSource* source = Source();
    glm::vec2 move = source ? source->GetVector2(moveAction) : glm::vec2(0.0f);
    const float length = glm::length(move);
    // Only long input is shortened: (1, 1) becomes about (0.71, 0.71), while (0.5, 0) stays and
    // walks at half speed.
    if (length > 1.0f) move /= length;

    const glm::vec3 up = b->Up();
    const Transform& heading = view ? view->GetTransform() : b->GetTransform();
    glm::vec3 forward = heading.Forward();
    forward -= up * glm::dot(forward, up);
    if (glm::dot(forward, forward) < 1e-8f) {
        // Looking straight down or up: the view's up points where its forward would.
        forward = heading.Up();
        forward -= up * glm::dot(forward, up);
    }
    if (glm::dot(forward, forward) < 1e-8f) {
        b->SetWalkVelocity(glm::vec3(0.0f));
        return;
    }
    forward = glm::normalize(forward);
    // With up (0, 1, 0) and forward (0, 0, 1) this gives (1, 0, 0); swapping the operands would
    // mirror left and right.
    const glm::vec3 right = glm::cross(up, forward);
    b->SetWalkVelocity((right * move.x + forward * move.y) * speed);
}

void CharacterBrain::OnDisable() {
    if (CharacterBody* b = body.Get()) b->SetWalkVelocity(glm::vec3(0.0f));
}

}  // namespace engine::physics
