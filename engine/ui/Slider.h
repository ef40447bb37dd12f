#pragma once
// Slider: a value between a minimum and a maximum, set by pressing on the track (it jumps to the
// point) and by dragging. onValueChanged carries the new value and is raised only on a real
// change: assigning the current value, or a value that clamps to it, raises nothing. Changing
// the range clamps the value again (raising when that moves it). The fill rectangle's anchors
// and the handle's anchors follow the value; the track is the handle's parent rectangle (or the
// fill's parent, or the slider's own rectangle).
#include "engine/core/Ref.h"
#include "engine/data/EnumNames.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class RectTransform;

class Slider final : public Selectable, public DragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    UiEvent<float> onValueChanged;

    float Value() const { return _value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float MinValue() const { return _min; }
    float MaxValue() const { return _max; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool WholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool on);
    float NormalizedValue() const;
    void SetNormalizedValue(float n);
    Direction GetDirection() const { return _direction; }
    void SetDirection(Direction d) { _direction = d; UpdateVisuals(); }

    RectTransform* FillRect() const { return _fill.Get(); }
    RectTransform* HandleRect() const { return _handle.Get(); }
    void SetFillRect(RectTransform* r) { _fill = r; UpdateVisuals(); }
    void SetHandleRect(RectTransform* r) { _handle = r; UpdateVisuals(); }

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnCreate() override;
    void OnEnable() override;

    static void Describe(engine::data::Fields<Slider>& f);

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void SetFromPointer(glm::vec2 screenPoint);
    void UpdateVisuals();
    RectTransform& Track() const;

    float _min = 0.0f;
    float _max = 1.0f;
    float _value = 0.0f;
    bool _wholeNumbers = false;
    Direction _direction = Direction::LeftToRight;
    Ref<RectTransform> _fill;
    Ref<RectTransform> _handle;
};
FOOTFALL_ENUM_NAMES(Slider::Direction, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

}  // namespace engine::ui
