#pragma once
// ValueLabel: a Text that shows a value a widget sends it, wired in content through the widget's
// event: a slider's onValueChanged to SetValue ("Volume: 0.50"), a button's onClick to Add with
// a constant ("Clicks: 3"), a toggle's onValueChanged to SetOn ("Music: on" / "Music: off").
// Numbers show as prefix + the value with `decimals` digits after the point. Until the first
// call the Text keeps its authored string; `value` is where Add starts counting.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"

#include <string>

namespace engine::ui {

class Text;

class ValueLabel final : public Component {
public:
    static constexpr int kMaxDecimals = 6;

    float Value() const { return _value; }
    void SetValue(float v);
    void Add(float amount) { SetValue(_value + amount); }
    void SetOn(bool on);

    void OnReset();
    static void Describe(engine::data::Fields<ValueLabel>& f);

private:
    void Show(std::string_view s);

    Ref<Text> _text;
    std::string _prefix;
    int _decimals = 0;
    std::string _onText = "on", _offText = "off";
    float _value = 0.0f;
    std::string _shown;
};

}  // namespace engine::ui
