#include "game/player/Hand.h"

#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "game/player/Weapon.h"

namespace game::player {

bool Hand::TrySetItem(const engine::data::TemplateRef& itemTemplate) {
    if (!itemTemplate) return false;
    if (engine::Object* held = currentItem.Get())
        if (Weapon* weapon = held->GetComponent<Weapon>()) weapon->DropMe();
    engine::Object* point = Point.Get();
    engine::Transform& parent = point ? point->GetTransform() : GetTransform();
    engine::Object* item = itemTemplate->Instantiate(GetWorld(), &parent);
    if (item) item->GetTransform().SetLocalPose(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    currentItem = item;
    OnChangeCurrentItem.Raise();
    return true;
}

}  // namespace game::player
