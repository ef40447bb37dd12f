/*
 * Asks the owning object on each call, keeping no copy.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Object.h"

namespace engine::render {

int Renderer::Layer() const { return GetObject().Layer(); }

}  // namespace engine::render
