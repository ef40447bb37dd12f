#include "game/ui/ContentTypes.h"

#include "game/ui/DisableUIInChildrens.h"
#include "game/ui/MenuPlayButton.h"
#include "game/ui/TapToStart.h"

namespace game::ui {

void RegisterContentTypes(engine::data::TypeRegistry& r) {
    r.Register<MenuPlayButton>("MenuPlayButton");
    r.Register<TapToStart>("TapToStart");
    r.Register<DisableUIInChildrens>("DisableUIInChildrens");
}

}  // namespace game::ui
