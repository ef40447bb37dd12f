/*
 * Tracks live listeners in one process-wide list of raw pointers, from which the first one
 * belonging to a world is chosen. Disabling and destroying must both remove the entry, or it would
 * dangle.
 */
#include "engine/audio/AudioListener.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <algorithm>
#include <vector>

namespace engine::audio {
namespace {
// Live listeners of every world, in the order they went live.
std::vector<AudioListener*>& LiveListeners() {
    static std::vector<AudioListener*> list;
    return list;
}
void Forget(AudioListener* l) {
    auto& list = LiveListeners();
    list.erase(std::remove(list.begin(), list.end(), l), list.end());
}
}  // namespace

void AudioListener::OnEnable() {
    // Removing first keeps entries unique. A listener that is re-enabled goes to the back, behind
    // others in its world.
    Forget(this);
    LiveListeners().push_back(this);
}

void AudioListener::OnDisable() { Forget(this); }
void AudioListener::OnDestroy() { Forget(this); }

ListenerPose AudioListener::Pose() const {
    const Transform& t = GetTransform();
    return {t.Position(), t.Right()};
}

AudioListener* AudioListener::Active(const World& world) {
    for (AudioListener* l : LiveListeners())
        if (&l->GetWorld() == &world) return l;
    return nullptr;
}

}  // namespace engine::audio
