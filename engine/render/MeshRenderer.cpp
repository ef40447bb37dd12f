/*
 * Joins the render registry on enable, leaves it on disable and destruction, and finds the mesh
 * and world box to draw.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Object.h"
#include "engine/render/Culling.h"

namespace engine::render {

void MeshRenderer::OnEnable() { RenderRegistry::Join(&RenderRegistry::meshRenderers, *this, GetWorld()); }
void MeshRenderer::OnDisable() { RenderRegistry::Leave(&RenderRegistry::meshRenderers, *this); }
MeshRenderer::~MeshRenderer() { RenderRegistry::Leave(&RenderRegistry::meshRenderers, *this); }

const Mesh* MeshRenderer::CurrentMesh() const {
    MeshFilter* filter = _filter.Get();
    // An empty reference triggers a new search on each call, so a filter added later is still
    // found.
    if (!filter) {
        filter = GetObject().GetComponent<MeshFilter>();
        _filter = filter;
    }
    return filter ? filter->mesh.get() : nullptr;
}

Bounds MeshRenderer::WorldBounds() const {
    const Mesh* mesh = CurrentMesh();
    const glm::mat4& m = GetTransform().LocalToWorld();
    // Column 3 of the matrix is the object's world position.
    if (!mesh) return {math::Vector3(m[3]), math::Vector3(0.0f)};
    return TransformBounds(m, mesh->LocalBounds());
}

}  // namespace engine::render
