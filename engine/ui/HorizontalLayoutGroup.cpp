/*
 * Runs the shared row-or-column arrangement along axis 0, which is x.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

namespace engine::ui {

void HorizontalLayoutGroup::Arrange(const Rect& self, const Rect& inner) { ArrangeAlong(0, self, inner); }

}  // namespace engine::ui
