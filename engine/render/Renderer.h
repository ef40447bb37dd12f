#pragma once
// Renderer: what every drawn component shares — its material, whether it casts shadows, and the
// object's layer deciding which cameras see it (Camera::cullingMask).
#include "engine/core/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/render/Material.h"
#include "engine/render/RenderRegistry.h"

#include <memory>

namespace engine::render {

class Renderer : public Component {
public:
    // The material to draw with; without one, the renderer's default (white, lit) is used.
    std::shared_ptr<Material> material;
    bool castShadows = true;

    int Layer() const;

    static void Describe(data::Fields<Renderer>& f);
};

}  // namespace engine::render
