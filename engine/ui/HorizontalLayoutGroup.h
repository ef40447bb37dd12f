#pragma once
// Children side by side in a row, left to right (see HorizontalOrVerticalLayoutGroup).
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine::ui {

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    static void Describe(engine::data::Fields<HorizontalLayoutGroup>& f);

protected:
    void Arrange(const Rect& self, const Rect& inner) override;
};

}  // namespace engine::ui
