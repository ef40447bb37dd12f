#pragma once
// Children side by side in a row, left to right (see HorizontalOrVerticalLayoutGroup).
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine::ui {

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
protected:
    void Arrange(const Rect& self, const Rect& inner) override;
};

}  // namespace engine::ui
