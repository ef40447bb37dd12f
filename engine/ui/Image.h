#pragma once
// Image: a sprite of the UI atlas (plain white when none) stretched over the rectangle, 9-sliced
// by the sprite's border, or filled: a horizontal or vertical bar or a radial sweep cut at the
// fill amount (0..1), as progress bars and cooldown rings are drawn.
#include "engine/data/EnumNames.h"
#include "engine/ui/Graphic.h"

#include <string_view>

namespace engine::ui {

struct Sprite;

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
FOOTFALL_ENUM_NAMES(ImageType, Simple, Sliced, Filled)
FOOTFALL_ENUM_NAMES(FillMethod, Horizontal, Vertical, Radial360)
// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
enum class FillOrigin { Left = 0, Right = 1, Bottom = 0, Top = 1, RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3 };

class Image final : public Graphic {
public:
    const Sprite* GetSprite() const { return _sprite; }
    void SetSprite(const Sprite* sprite) { _sprite = sprite; }
    // By name from the generated atlas; an unknown name logs an error, keeps no sprite, returns false.
    bool SetSprite(std::string_view name);

    ImageType Type() const { return _type; }
    void SetType(ImageType t) { _type = t; }
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod m) { _fillMethod = m; }
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);  // clamped to [0, 1]
    int GetFillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin) { _fillOrigin = origin; }
    void SetFillOrigin(FillOrigin origin) { _fillOrigin = static_cast<int>(origin); }
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool cw) { _fillClockwise = cw; }
    // Simple images keep the sprite's aspect, centred in the rectangle.
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool on) { _preserveAspect = on; }

    void Populate(DrawList& list, const RectTransform::Resolved& placement) override;
    void OnCreate() override;

    static void Describe(engine::data::Fields<Image>& f);

private:
    const Sprite* _sprite = nullptr;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    float _fillAmount = 1.0f;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    bool _preserveAspect = false;
};

}  // namespace engine::ui
