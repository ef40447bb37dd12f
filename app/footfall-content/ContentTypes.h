#pragma once
// The component and record types content may name. The content tool and the game register the
// same set, so what validates is what the game loads.
#include "engine/data/TypeRegistry.h"

namespace footfall_content {

void RegisterContentTypes(engine::data::TypeRegistry& registry);

}  // namespace footfall_content
