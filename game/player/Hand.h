#pragma once
// Where the player holds one item at a time (a gun). TrySetItem throws away the gun held before,
// then puts a new copy of the template at Point (the hand's own object when Point is not set), at
// its origin and unturned, and raises OnChangeCurrentItem. A held gun that throws itself away
// raises nothing here: CurrentItem simply reads as absent from then on.
//
// Copies are made ahead where they can be: at its start the hand makes one for every gun pickup
// in the scene (PrepareItems), each waiting inactive at Point with its bullets and drop copy
// ready, and TrySetItem takes a waiting copy of its template before it makes one, so picking up
// a gun in play instantiates nothing.
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"

#include <vector>

namespace game::player {

class Hand : public engine::Component {
public:
    engine::Ref<engine::Object> Point;
    engine::Notification<> OnChangeCurrentItem;

    engine::Object* CurrentItem() const { return currentItem.Get(); }
    // False only for a missing template, which changes nothing.
    bool TrySetItem(const engine::data::TemplateRef& itemTemplate);

    // `count` more copies of the template waiting for TrySetItem.
    void PrepareItems(const engine::data::TemplateRef& itemTemplate, int count);
    std::size_t PreparedCount() const { return _prepared.size(); }

    void OnStart() override;

    static void Describe(engine::data::Fields<Hand>& f) { f("Point", &Hand::Point); }

private:
    struct Prepared {
        const engine::data::Template* itemTemplate;
        engine::Ref<engine::Object> item;
    };
    engine::Transform& Parent();
    engine::Object* TakePrepared(const engine::data::Template& itemTemplate);

    engine::Ref<engine::Object> currentItem;
    std::vector<Prepared> _prepared;
};

}  // namespace game::player
