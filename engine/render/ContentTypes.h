#pragma once
// The renderer's components as content names them (their class names), fields under their
// member names: Camera, Light, RenderSettings, MeshFilter, MeshRenderer, ParticleSystem,
// TrailRenderer and SkinnedMeshRenderer. Meshes, materials and masks are spelled as RenderCodecs.h says. Register them
// once, with the other modules' types, before loading content.
#include "engine/data/TypeRegistry.h"

namespace engine::render {

void RegisterRenderTypes(data::TypeRegistry& registry);
// The name the content tool calls in every module that has a ContentTypes.h.
inline void RegisterContentTypes(data::TypeRegistry& registry) { RegisterRenderTypes(registry); }

}  // namespace engine::render
