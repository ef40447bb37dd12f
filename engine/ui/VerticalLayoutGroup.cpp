/*
 * Arranges children along axis 1 with the shared base routine.
 */
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine::ui {

void VerticalLayoutGroup::Arrange(const Rect& self, const Rect& inner) { ArrangeAlong(1, self, inner); }

}  // namespace engine::ui
