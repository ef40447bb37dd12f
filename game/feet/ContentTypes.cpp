/*
 * Ties the class names used in authored content to their C++ types. FootData goes in as a record,
 * the others through Register, so content can be loaded only afterwards.
 */
#include "game/feet/ContentTypes.h"

#include "game/feet/FootData.h"
#include "game/feet/FootStorage.h"
#include "game/feet/GiftView.h"
#include "game/feet/ShopItem.h"
#include "game/feet/ShopView.h"
#include "game/feet/TypeShopButton.h"

namespace game::feet {

void RegisterContentTypes(engine::data::TypeRegistry& r) {
    r.RegisterRecord<FootData>("FootData");
    r.Register<FootStorage>("FootStorage");
    r.Register<ShopView>("ShopView");
    r.Register<ShopItem>("ShopItem");
    r.Register<TypeShopButton>("TypeShopButton");
    r.Register<GiftView>("GiftView");
}

}  // namespace game::feet
