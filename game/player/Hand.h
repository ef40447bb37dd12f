#pragma once
// Where the player holds one item at a time (a gun). TrySetItem throws away the gun held before,
// then puts a new copy of the template at Point (the hand's own object when Point is not set), at
// its origin and unturned, and raises OnChangeCurrentItem. A held gun that throws itself away
// raises nothing here: CurrentItem simply reads as absent from then on.
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"

namespace game::player {

class Hand : public engine::Component {
public:
    engine::Ref<engine::Object> Point;
    engine::Notification<> OnChangeCurrentItem;

    engine::Object* CurrentItem() const { return currentItem.Get(); }
    // False only for a missing template, which changes nothing.
    bool TrySetItem(const engine::data::TemplateRef& itemTemplate);

    static void Describe(engine::data::Fields<Hand>& f) { f("Point", &Hand::Point); }

private:
    engine::Ref<engine::Object> currentItem;
};

}  // namespace game::player
