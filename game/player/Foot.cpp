/*
 * Ties the leg's model, its kick animation and the damage of the current foot together. Foot data
 * is fetched from FootManager at each use, while the model is kept in _render and replaced by
 * RefreshView. A kick runs from Kick through the hit callback to the finish callback, which hides
 * the model that Kick showed.
 */
#include "game/player/Foot.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/combat/Damager.h"
#include "game/feet/FootManager.h"
#include "game/player/Player.h"

#include <glm/geometric.hpp>

namespace game::player {

const feet::FootRef& Foot::Data() const { return feet::FootManager::CurrentFoot(); }

// Also false when the animator is gone, which is why Kick can use Animator without a test of its
// own.
bool Foot::CanKick() const {
    const FootAnimator* animator = Animator.Get();
    return animator && !animator->IsAnimating();
}

bool Foot::SceneHasPlayer() const { return GetWorld().FindObjectOfType<Player>() != nullptr; }

void Foot::OnStart() {
    // The model has to be built before the subscription, which reports only later changes of foot.
    RefreshView();
    _onChangedCurrent = engine::Subscription::Make<&Foot::RefreshView>(feet::FootManager::OnChangedCurrent(), this);
    if (!SceneHasPlayer())
        if (FootAnimator* animator = Animator.Get()) animator->Play_Dance();
}

void Foot::RefreshView() {
    if (engine::Object* old = _render.Get()) GetWorld().Destroy(old);
    // Cleared before the checks below, so an early return leaves no reference to the destroyed
    // model.
    _render = nullptr;
    FootAnimator* animator = Animator.Get();
    const feet::FootRef& data = Data();
    if (!animator || !data || !data->Template) return;
    engine::Object* render = animator->Wear(*data->Template);
    if (!render) return;
    _render = render;
    // In a scene with a player, a foot changed during a kick gets a hidden model, which stays
    // hidden until the next kick.
    render->SetActive(!SceneHasPlayer());
}

void Foot::Kick() {
    if (!CanKick()) return;
    SetActiveRender(true);
    Animator->Play_Kick();
}

void Foot::OnKickCallback() {
    const feet::FootRef& data = Data();
    const engine::render::Camera* camera = engine::render::Camera::Main(GetWorld());
    if (!data || !camera) return;
    const engine::Transform& view = camera->GetTransform();
    combat::Ray ray{view.Position(), glm::normalize(view.Forward())};
    // A copy, so clearing Owner below leaves the foot's shared data as it was.
    combat::DamageInfo record = data->DamageInfo;
    record.Owner = nullptr;
    bool withCollision = false;
    combat::Damager::SphereCastDamage(record, ray, Radius, data->Distance, layerMask.bits, withCollision);
    // Stays silent when the sweep met nothing, as withCollision starts out false.
    if (withCollision) PlayAudioRandom(hitAudioList.get());
}

void Foot::OnFinishCallback() { SetActiveRender(false); }

void Foot::SetActiveRender(bool isActive) {
    if (engine::Object* render = _render.Get()) render->SetActive(isActive);
}

void Foot::PlayAudioRandom(const audio::AudioClipList* audioClipList) {
    engine::audio::AudioSource* source = audioSource.Get();
    if (!audioClipList || !source) return;
    const engine::audio::ClipRef& clip = audioClipList->GetRandom();
    if (clip) source->PlayOneShot(clip);
}

}  // namespace game::player
