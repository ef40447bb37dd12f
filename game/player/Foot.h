#pragma once
// The first-person leg of the current foot and its kick.
//
// It shows the current foot's leg model (rebuilt whenever the current foot changes) on the rig
// of its FootAnimator. In a scene with a Player the leg is shown only while a kick plays; in a
// scene without one (the menu) it stays shown and dances.
//
// Kick() starts the kick state unless it already plays. The kick clip calls OnKickCallback at
// its hit moment: a sphere swept from the main camera along its view, with the current foot's
// hit and reach, damages and pushes the first thing in reach, and an impact sound plays when the
// sphere touched anything. OnFinishCallback at the clip's end hides the leg again. Both are
// called by the Animator on this object, so Foot sits beside the rig's Animator.
#include "engine/audio/AudioSource.h"
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/data/LayerMask.h"
#include "game/feet/FootData.h"
#include "game/player/FootAnimator.h"
#include "game/audio/AudioClipList.h"

namespace game::player {

class Foot final : public engine::Component {
public:
    float Radius = 0.25f;
    engine::data::LayerMask layerMask = engine::data::LayerMask::Everything();
    engine::Ref<FootAnimator> Animator;
    engine::Ref<engine::audio::AudioSource> audioSource;
    engine::data::AssetRef<audio::AudioClipList> hitAudioList;

    // The current foot; null only with an empty catalogue.
    const feet::FootRef& Data() const;
    bool CanKick() const;

    void OnStart() override;

    void RefreshView();
    void Kick();
    void OnKickCallback();
    void OnFinishCallback();
    void SetActiveRender(bool isActive);
    void PlayAudioRandom(const audio::AudioClipList* audioClipList);

    // The leg model of the current foot; none before the first refresh.
    engine::Object* Render() const { return _render.Get(); }

    static void Describe(engine::data::Fields<Foot>& f) {
        f("Radius", &Foot::Radius)("layerMask", &Foot::layerMask)("Animator", &Foot::Animator)("audioSource", &Foot::audioSource)(
            "hitAudioList", &Foot::hitAudioList);
        f.Method("RefreshView", &Foot::RefreshView)
            .Method("Kick", &Foot::Kick)
            .Method("OnKickCallback", &Foot::OnKickCallback)
            .Method("OnFinishCallback", &Foot::OnFinishCallback)
            .Method("SetActiveRender", &Foot::SetActiveRender);
    }

private:
    bool SceneHasPlayer() const;

    engine::Ref<engine::Object> _render;
    engine::Subscription _onChangedCurrent;
};

}  // namespace game::player
