/*
 * Serves items from a pool of inactive copies, keyed by template. OnStart fills _prepared with one
 * copy per WeaponCollectable in the world; TrySetItem drops the held weapon, takes a matching copy
 * or instantiates one, and then raises the change notification.
 */
#include "game/player/Hand.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/data/Template.h"
#include "game/player/Weapon.h"
#include "game/player/WeaponCollectable.h"

namespace game::player {
namespace {
const glm::vec3 kOrigin(0.0f);
const glm::quat kUnturned(1.0f, 0.0f, 0.0f, 0.0f);
}  // namespace

engine::Transform& Hand::Parent() {
    engine::Object* point = Point.Get();
    return point ? point->GetTransform() : GetTransform();
}

void Hand::OnStart() {
    std::vector<WeaponCollectable*> pickups;
    GetWorld().FindObjectsOfType(pickups);
    for (WeaponCollectable* pickup : pickups) PrepareItems(pickup->WeaponTemplate, 1);
}

// Gives up at the first copy that cannot be made; those made before it stay in the pool.
void Hand::PrepareItems(const engine::data::TemplateRef& itemTemplate, int count) {
    if (!itemTemplate) return;
    for (int i = 0; i < count; ++i) {
        // Its hooks wait for the copy's first activation, as a gun's do when it is taken.
        engine::Object* item = itemTemplate->InstantiateInactive(GetWorld(), &Parent());
        if (!item) return;
        item->GetTransform().SetLocalPose(kOrigin, kUnturned);
        if (Weapon* weapon = item->GetComponent<Weapon>()) weapon->Prepare();
        _prepared.push_back({itemTemplate.get(), item->GetRef()});
    }
}

engine::Object* Hand::TakePrepared(const engine::data::Template& itemTemplate) {
    // Copies of it destroyed meanwhile are dropped on the way.
    for (auto it = _prepared.begin(); it != _prepared.end();) {
        // Compared by address: two templates with equal contents do not share copies.
        if (it->itemTemplate != &itemTemplate) {
            ++it;
            continue;
        }
        engine::Object* item = it->item.Get();
        // Erased before the null test, so a dead handle leaves the list as well; erase returns the
        // next position, which keeps the walk valid.
        it = _prepared.erase(it);
        if (item) return item;
    }
    return nullptr;
}

bool Hand::TrySetItem(const engine::data::TemplateRef& itemTemplate) {
    if (!itemTemplate) return false;
    if (engine::Object* held = currentItem.Get())
        if (Weapon* weapon = held->GetComponent<Weapon>()) weapon->DropMe();
    engine::Object* item = TakePrepared(*itemTemplate);
    if (item) {
        // Point may have changed since the copy was prepared, so the copy is moved to the present
        // parent first.
        if (item->GetTransform().Parent() != &Parent()) item->GetTransform().SetParent(&Parent(), false);
        item->GetTransform().SetLocalPose(kOrigin, kUnturned);
        item->SetActive(true);
    } else {
        item = itemTemplate->Instantiate(GetWorld(), &Parent());
        if (item) item->GetTransform().SetLocalPose(kOrigin, kUnturned);
    }
    currentItem = item;
    OnChangeCurrentItem.Raise();
    return true;
}

}  // namespace game::player
