#include "game/ui/ContentTypes.h"

#include "game/ui/MenuPlayButton.h"

namespace game::ui {

void RegisterContentTypes(engine::data::TypeRegistry& r) { r.Register<MenuPlayButton>("MenuPlayButton"); }

}  // namespace game::ui
