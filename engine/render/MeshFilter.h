#pragma once
// MeshFilter: names the mesh a MeshRenderer on the same object draws. Meshes are shared; give
// a renderer a private copy with std::make_shared<Mesh>(*shared) before changing it.
#include "engine/core/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/render/Mesh.h"

#include <memory>

namespace engine::render {

class MeshFilter final : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> m) : mesh(std::move(m)) {}
    std::shared_ptr<Mesh> mesh;

    static void Describe(data::Fields<MeshFilter>& f);
};

}  // namespace engine::render
