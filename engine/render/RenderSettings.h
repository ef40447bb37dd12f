#pragma once
// RenderSettings: a scene's ambient light and distance fog, carried by one object of the scene.
// Without one, ambient is a soft grey and there is no fog. Fog is linear: none up to
// fogStartDistance from the camera, full fogColor at fogEndDistance.
#include "engine/core/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/math/Types.h"
#include "engine/render/RenderRegistry.h"

namespace engine::render {

class RenderSettings final : public Component {
public:
    math::Color ambientLight{0.42f, 0.44f, 0.50f, 1.0f};
    bool fog = false;
    math::Color fogColor{0.60f, 0.66f, 0.74f, 1.0f};
    float fogStartDistance = 10.0f;
    float fogEndDistance = 60.0f;

    void OnEnable() override;
    void OnDisable() override;
    ~RenderSettings() override;

    static void Describe(data::Fields<RenderSettings>& f);

private:
    friend class RenderRegistry;
    RegistryLink _link;
};

}  // namespace engine::render
