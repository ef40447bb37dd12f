#include "app/footfall-content/ContentTypes.h"

namespace footfall_content {

void RegisterContentTypes(engine::data::TypeRegistry& registry) {
    // Each engine and game module that defines content types registers them here, e.g.
    // game::combat::RegisterContentTypes(registry). None are defined yet.
    (void)registry;
}

}  // namespace footfall_content
