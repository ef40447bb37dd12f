#pragma once
// Children side by side in a column, top to bottom (see HorizontalOrVerticalLayoutGroup).
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine::ui {

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    static void Describe(engine::data::Fields<VerticalLayoutGroup>& f);

protected:
    void Arrange(const Rect& self, const Rect& inner) override;
};

}  // namespace engine::ui
