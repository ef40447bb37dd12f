#pragma once
// Light: the scene's directional light, shining along its object's forward (+z) axis. One is used
// per frame: the first that went live; further lights are ignored.
#include "engine/core/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/math/Types.h"
#include "engine/render/RenderRegistry.h"

namespace engine::render {

class Light final : public Component {
public:
    math::Color color{1.0f, 0.97f, 0.92f, 1.0f};
    float intensity = 1.0f;

    void OnEnable() override;
    void OnDisable() override;
    ~Light() override;

    // The direction the light travels, in world space (unit length).
    math::Vector3 Direction() const;

    static void Describe(data::Fields<Light>& f);

private:
    friend class RenderRegistry;
    RegistryLink _link;
};

}  // namespace engine::render
