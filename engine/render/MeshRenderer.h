#pragma once
// MeshRenderer: draws the mesh of the MeshFilter on its object with its material, placed by the
// object's transform, for every camera whose culling mask has the object's layer. Only live
// renderers (enabled, object active in hierarchy) are drawn.
#include "engine/core/Ref.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace engine::render {

class MeshRenderer final : public Renderer {
public:
    void OnEnable() override;
    void OnDisable() override;
    ~MeshRenderer() override;

    // The mesh drawn: the filter's, found on the object when first needed.
    const Mesh* CurrentMesh() const;
    // World-space box around the mesh (empty at the object's position without a mesh).
    Bounds WorldBounds() const;

    static void Describe(data::Fields<MeshRenderer>& f);

private:
    friend class RenderRegistry;
    RegistryLink _link;
    mutable Ref<MeshFilter> _filter;
};

}  // namespace engine::render
