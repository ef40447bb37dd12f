#pragma once
// The audio module's components as content names them: AudioSource (its clip by name, see
// ClipCodec.h) and AudioListener. Register them once, with the other modules' types, before
// loading content.
#include "engine/data/TypeRegistry.h"

namespace engine::audio {

void RegisterAudioTypes(data::TypeRegistry& registry);
// The name the content tool calls in every module that has a ContentTypes.h.
inline void RegisterContentTypes(data::TypeRegistry& registry) { RegisterAudioTypes(registry); }

}  // namespace engine::audio
