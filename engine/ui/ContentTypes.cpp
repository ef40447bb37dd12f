/*
 * Binds the UI components to the names that content uses for them. Each Describe pairs string keys
 * with member pointers, and derived types take over their parent's keys through Base, so a shared
 * key is written once. RegisterUiTypes then adds the concrete components to the registry under
 * their class names. Fields are bound to the members themselves, so a range check that sits in a
 * setter has to be repeated elsewhere for loaded values. ReadSpriteName turns a sprite name from
 * content into a pointer obtained from the shared atlas.
 */
#include "engine/ui/ContentTypes.h"

#include "engine/data/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputButton.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiCodecs.h"
#include "engine/ui/UiResources.h"
#include "engine/ui/ValueLabel.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine::ui {

// A JSON null means no sprite and gives nullptr. Otherwise the result comes from the atlas, so the
// caller must not delete it.
const Sprite* ReadSpriteName(const data::JsonNode& n, data::ReadContext& ctx) {
    if (n.IsNull()) return nullptr;
    const std::string& name = data::codec::ReadString(n, ctx);
    const SpriteAtlas& atlas = UiResources::Get().Sprites();
    if (const Sprite* s = atlas.Find(name)) return s;
    std::string known;
    // Lists the valid names for the error text: with sprites circle and ring it reads "circle,
    // ring", the separator being skipped before the first.
    for (const Sprite& s : atlas.Sprites()) known += (known.empty() ? "" : ", ") + s.name;
    // Fail must not return, since no value follows it.
    ctx.Fail(n, "unknown sprite '" + name + "' (the atlas has " + known + ")");
}

// Screen size and serial are left out because they are set at run time, not by content.
void Canvas::Describe(data::Fields<Canvas>& f) { f("sortingOrder", &Canvas::_sortingOrder); }

// Bypasses the setter, so CanvasScaler::OnCreate applies the floor afterwards: a loaded 0 becomes
// 0.01.
void CanvasScaler::Describe(data::Fields<CanvasScaler>& f) { f("scaleFactor", &CanvasScaler::_scaleFactor); }

void RectTransform::Describe(data::Fields<RectTransform>& f) {
    f("anchorMin", &RectTransform::_anchorMin)("anchorMax", &RectTransform::_anchorMax)("pivot", &RectTransform::_pivot)(
        "anchoredPosition", &RectTransform::_anchoredPosition)("sizeDelta", &RectTransform::_sizeDelta);
}

void Graphic::Describe(data::Fields<Graphic>& f) {
    f("color", &Graphic::_color)("raycastTarget", &Graphic::_raycastTarget);
    f.Method("SetEnabled", &Component::SetEnabled);
}

void Image::Describe(data::Fields<Image>& f) {
    f.Base<Graphic>()("sprite", &Image::_sprite)("type", &Image::_type)("fillMethod", &Image::_fillMethod)(
        "fillAmount", &Image::_fillAmount)("fillOrigin", &Image::_fillOrigin)("fillClockwise", &Image::_fillClockwise)(
        "preserveAspect", &Image::_preserveAspect);
    f.Method("SetFillAmount", &Image::SetFillAmount);
}

void Text::Describe(data::Fields<Text>& f) {
    f.Base<Graphic>()("text", &Text::_text)("fontSize", &Text::_fontSize)("alignment", &Text::_alignment)("wrap", &Text::_wrap)(
        "lineSpacing", &Text::_lineSpacing);
}

// A plain value, not a component: Selectable holds one under "colors", so it is described here but
// not registered by name.
void ColorBlock::Describe(data::Fields<ColorBlock>& f) {
    f("normal", &ColorBlock::normal)("pressed", &ColorBlock::pressed)("disabled", &ColorBlock::disabled);
}

void Selectable::Describe(data::Fields<Selectable>& f) {
    f("interactable", &Selectable::_interactable)("targetGraphic", &Selectable::_target)("colors", &Selectable::_colors);
    f.Method("SetInteractable", &Selectable::SetInteractable);
}

void Button::Describe(data::Fields<Button>& f) {
    f.Base<Selectable>()("onClick", &Button::onClick);
    f.Method("Press", &Button::Press);
}

void Toggle::Describe(data::Fields<Toggle>& f) {
    f.Base<Selectable>()("isOn", &Toggle::_isOn)("checkmark", &Toggle::_checkmark)("onValueChanged", &Toggle::onValueChanged);
    f.Method("SetIsOn", &Toggle::SetIsOn);
}

void Slider::Describe(data::Fields<Slider>& f) {
    f.Base<Selectable>()("minValue", &Slider::_min)("maxValue", &Slider::_max)("wholeNumbers", &Slider::_wholeNumbers)(
        "value", &Slider::_value)("direction", &Slider::_direction)("fillRect", &Slider::_fill)("handleRect", &Slider::_handle)(
        "onValueChanged", &Slider::onValueChanged);
    f.Method("SetValue", &Slider::SetValue);
}

void ValueLabel::Describe(data::Fields<ValueLabel>& f) {
    f("text", &ValueLabel::_text)("prefix", &ValueLabel::_prefix)("decimals", &ValueLabel::_decimals)(
        "onText", &ValueLabel::_onText)("offText", &ValueLabel::_offText)("value", &ValueLabel::_value);
    f.Method("SetValue", &ValueLabel::SetValue);
    f.Method("Add", &ValueLabel::Add);
    f.Method("SetOn", &ValueLabel::SetOn);
}

void Padding::Describe(data::Fields<Padding>& f) {
    f("left", &Padding::left)("right", &Padding::right)("top", &Padding::top)("bottom", &Padding::bottom);
}

void LayoutGroup::Describe(data::Fields<LayoutGroup>& f) {
    f("padding", &LayoutGroup::_padding)("childAlignment", &LayoutGroup::_alignment);
}

void HorizontalOrVerticalLayoutGroup::Describe(data::Fields<HorizontalOrVerticalLayoutGroup>& f) {
    using G = HorizontalOrVerticalLayoutGroup;
    f.Base<LayoutGroup>()("spacing", &G::_spacing)("childControlWidth", &G::_controlWidth)("childControlHeight", &G::_controlHeight)(
        "childForceExpandWidth", &G::_expandWidth)("childForceExpandHeight", &G::_expandHeight);
}

// The horizontal and vertical groups add no keys of their own, so both accept the same content
// fields.
void HorizontalLayoutGroup::Describe(data::Fields<HorizontalLayoutGroup>& f) { f.Base<HorizontalOrVerticalLayoutGroup>(); }

void VerticalLayoutGroup::Describe(data::Fields<VerticalLayoutGroup>& f) { f.Base<HorizontalOrVerticalLayoutGroup>(); }

// Spacing is not part of the LayoutGroup base: a grid takes one value per axis, while rows and
// columns take a single number.
void GridLayoutGroup::Describe(data::Fields<GridLayoutGroup>& f) {
    f.Base<LayoutGroup>()("cellSize", &GridLayoutGroup::_cell)("spacing", &GridLayoutGroup::_spacing)(
        "startCorner", &GridLayoutGroup::_corner)("startAxis", &GridLayoutGroup::_axis)("constraint", &GridLayoutGroup::_constraint)(
        "constraintCount", &GridLayoutGroup::_count);
}

// Bases such as Graphic, Selectable and LayoutGroup are not registered here; their keys reach
// content through the derived types. A new component needs a line here besides its Describe. The
// string is the name content refers to, so changing it breaks content that uses the old one.
void RegisterUiTypes(data::TypeRegistry& registry) {
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasScaler>("CanvasScaler");
    registry.Register<RectTransform>("RectTransform");
    registry.Register<Image>("Image");
    registry.Register<Text>("Text");
    registry.Register<Button>("Button");
    registry.Register<Toggle>("Toggle");
    registry.Register<Slider>("Slider");
    registry.Register<InputButton>("InputButton");
    registry.Register<ValueLabel>("ValueLabel");
    registry.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    registry.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    registry.Register<GridLayoutGroup>("GridLayoutGroup");
}

}  // namespace engine::ui
