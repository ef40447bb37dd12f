/*
 * Swaps the object's children for one randomly drawn template, placed at the object's own origin
 * without rotation.
 */
#include "game/flow/RandomSpawner.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/core/Utility.h"
#include "game/core/Extensions.h"

namespace game::flow {

void RandomSpawner::Spawn() {
    core::TransformExtensions::Clear(GetTransform());
    if (templates.empty()) return;
    const engine::data::TemplateRef& pick = core::GetRandom(templates);
    // An unset entry can be drawn too; the old children are already cleared by then.
    if (!pick) return;
    if (engine::Object* spawned = pick->Instantiate(GetWorld(), &GetTransform()))
        spawned->GetTransform().SetLocalPose(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
}

}  // namespace game::flow
