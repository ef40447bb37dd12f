/*
 * Lists the settings in their world's registry while enabled; leaving again on destruction is
 * harmless because Leave ignores slot -1.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/World.h"

namespace engine::render {

void RenderSettings::OnEnable() { RenderRegistry::Join(&RenderRegistry::settings, *this, GetWorld()); }
void RenderSettings::OnDisable() { RenderRegistry::Leave(&RenderRegistry::settings, *this); }
RenderSettings::~RenderSettings() { RenderRegistry::Leave(&RenderRegistry::settings, *this); }

}  // namespace engine::render
