/*
 * Keeps enabled lights listed in RenderRegistry::lights and derives their direction from the
 * transform.
 */
#include "engine/render/Light.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <glm/geometric.hpp>

namespace engine::render {

void Light::OnEnable() { RenderRegistry::Join(&RenderRegistry::lights, *this, GetWorld()); }
void Light::OnDisable() { RenderRegistry::Leave(&RenderRegistry::lights, *this); }
// Covers destruction without a prior OnDisable, which would leave a dangling entry.
Light::~Light() { RenderRegistry::Leave(&RenderRegistry::lights, *this); }

math::Vector3 Light::Direction() const { return glm::normalize(GetTransform().Forward()); }

}  // namespace engine::render
