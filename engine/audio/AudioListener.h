#pragma once
// AudioListener: the ears, usually on the camera. The audio system hears from the first listener
// that went live in its world (one per scene is the rule; a second one is ignored while the first
// is live). Its world position and right axis drive distance attenuation and pan.
#include "engine/audio/Spatial.h"

#include "engine/core/Component.h"

namespace engine {
class World;
}

namespace engine::audio {

class AudioListener final : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    ListenerPose Pose() const;

    // The listener in charge for a world, or nullptr.
    static AudioListener* Active(const World& world);
};

}  // namespace engine::audio
