/*
 * Both factories construct a named material, which takes the next id from a counter starting at 1,
 * then set its colour; Unlit also replaces the default shading.
 */
#include "engine/render/Material.h"

namespace engine::render {

std::uint64_t Material::NextId() {
    static std::uint64_t next = 1;
    return next++;
}

std::shared_ptr<Material> Material::Lit(const math::Color& color, std::string name) {
    auto m = std::make_shared<Material>(std::move(name));
    m->baseColor = color;
    return m;
}

std::shared_ptr<Material> Material::Unlit(const math::Color& color, std::string name) {
    auto m = std::make_shared<Material>(std::move(name));
    m->baseColor = color;
    m->shading = Shading::Unlit;
    return m;
}

}  // namespace engine::render
