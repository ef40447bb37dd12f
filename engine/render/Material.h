#pragma once
// Material: how a surface is coloured. The final colour is base colour × vertex colour (when
// used) × texture (when set), then lit by the scene's directional and ambient light (unless
// unlit) and fogged. Blend picks opaque drawing or, for glass and effects, alpha or additive
// blending drawn after everything opaque, back to front.
#include "engine/data/FieldsFwd.h"
#include "engine/math/Types.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace engine::render {

enum class Shading { Lit, Unlit };
enum class Blend { Opaque, Alpha, Additive };

class Material {
public:
    explicit Material(std::string name = "Material") : _name(std::move(name)) {}

    static std::shared_ptr<Material> Lit(const math::Color& color = math::Color::White(), std::string name = "Lit");
    static std::shared_ptr<Material> Unlit(const math::Color& color = math::Color::White(), std::string name = "Unlit");

    const std::string& Name() const { return _name; }
    std::uint64_t Id() const { return _id; }

    math::Color baseColor = math::Color::White();
    bool vertexColors = true;
    std::shared_ptr<Texture> texture;
    Shading shading = Shading::Lit;
    Blend blend = Blend::Opaque;
    // Fog applies unless switched off (first-person overlays, effects that glow through haze).
    bool fog = true;

    static void Describe(data::Fields<Material>& f);

private:
    static std::uint64_t NextId();
    std::string _name;
    std::uint64_t _id = NextId();
};

}  // namespace engine::render
