#include "engine/ui/ValueLabel.h"

#include "engine/core/FloatChars.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace engine::ui {

void ValueLabel::SetValue(float v) {
    _value = v;
    // Room for any float in fixed notation with kMaxDecimals digits after the point.
    char digits[64];
    Show(std::string_view(digits, WriteFixed(v, std::clamp(_decimals, 0, kMaxDecimals), digits, sizeof digits)));
}

void ValueLabel::SetOn(bool on) { Show(on ? _onText : _offText); }

// The label's own buffer, so a change of value reuses its storage.
void ValueLabel::Show(std::string_view s) {
    _shown.assign(_prefix);
    _shown.append(s);
    if (Text* t = _text.Get()) t->SetText(_shown);
}

void ValueLabel::OnReset() { _text = GetObject().GetComponent<Text>(); }

}  // namespace engine::ui
